#include "app/client_services.h"

#include "services/auth/auth_service.h"

ClientServices ClientServices::production()
{
    return ClientServices { AuthService::instance() };
}
