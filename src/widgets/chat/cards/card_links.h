#pragma once

#include <QString>
#include <QUrl>

// What the chat cards may open or fetch. Card links come from assistant text
// and from third-party content it relays (posts, news), so only web links
// leave the app, and in-app paths go to the router alone.
namespace card_links {

// An http or https URL with a host, parsed strictly; anything else is none.
QUrl webUrl(const QString &text);

// Opens a web link in the browser through the app's one external opener.
// Any other scheme (file:, javascript:, mailto:, custom handlers) is refused
// with a log line under the given prefix. False when nothing opened.
bool openWebLink(const QString &text, const QString &logPrefix);

// Whether the text is an in-app route: one leading "/", not "//host".
bool isInAppPath(const QString &text);

} // namespace card_links
