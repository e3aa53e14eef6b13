/*
 * Runs FcInit on a new thread; destroying the returned jthread waits for it.
 */
#include "platform/ui/font_config.h"

#include <fontconfig/fontconfig.h>

std::jthread FontConfig::setUpOnThread()
{
    return std::jthread([] { FcInit(); });
}
