/*
 * Binds the process-wide instances; the view's pointers keep their null defaults.
 */
#include "app/client_services.h"

#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"

ClientServices ClientServices::production()
{
    return ClientServices { AuthService::instance(), DioClient::instance() };
}
