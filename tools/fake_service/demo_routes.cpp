#include "demo_routes.h"

#include "fake_service.h"
#include "routes/auth_routes.h"

namespace fake {

void installDemoRoutes(FakeService &service)
{
    installAuthRoutes(service);
}

} // namespace fake
