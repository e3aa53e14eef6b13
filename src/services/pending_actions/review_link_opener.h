#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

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

} // namespace reviewlinks
