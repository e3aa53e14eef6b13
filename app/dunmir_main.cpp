/*
 * Sets the brand to dunmir, then hands the process to runClient.
 */
#include "app/client_main.h"
#include "config/brand_config.h"

#include <QString>

int main(int argc, char *argv[])
{
    BrandConfig::initialize(QStringLiteral("dunmir"));
    return runClient(argc, argv);
}
