/*
 * Passes the link to QDesktopServices and returns its answer unchanged.
 */
#include "platform/ui/system_url_opener.h"

#include <QDesktopServices>

bool SystemUrlOpener::openAllowed(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
