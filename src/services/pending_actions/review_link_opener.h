#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class Navigator;

// The one way the review pages open an address the service sent: in the
// system browser, and only for web addresses (or the app schemes the caller
// names). Anything else (file:, javascript:, custom handlers) is dropped
// without a word, as is an address that does not parse.
namespace reviewlinks {

using Opener = std::function<bool(const QUrl &)>;
// Tests record what would be opened; none restores the system browser.
void setOpener(Opener opener);

// Whether the address was handed on.
bool openExternal(const QString &address, const QStringList &appSchemes = {});

// An in-app location for a record the service named: the prefix ("/strategies/")
// and the id as one encoded segment. None for an id that cannot be one ("",
// "." or "..", which a router would read as steps of the path).
std::optional<QString> entityRoute(const QString &prefix, const QString &id);

// Pushes a location of this app on the router: only paths ("/x"), never a
// scheme or another host ("//host"). Whether it was pushed.
bool pushRoute(const QString &location);

// A card's link: a web address (http, https) opens outside through the URL
// opener, a path of this app is pushed on `navigator`; anything else (a
// scheme, another host) is refused with a log line. An empty text does
// nothing.
void openCardLink(Navigator *navigator, const QString &link);

} // namespace reviewlinks
