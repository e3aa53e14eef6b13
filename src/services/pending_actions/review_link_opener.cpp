/*
 * Judges addresses and in-app paths before handing them to the browser, the router or the URL
 * opener. openExternal and openCardLink parse a URL and decide by its scheme, while pushRoute
 * looks only at how the path starts. entityRoute builds a path that pushRoute accepts, provided
 * its prefix begins with a single slash.
 */
#include "services/pending_actions/review_link_opener.h"

#include "services/conversation_service.h"
#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "utils/process_wide.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

namespace reviewlinks {

namespace {

Opener &opener()
{
    static Opener instance;
    static const ProcessWide::Registrar reset("reviewlinks.opener", [] { instance = {}; });
    return instance;
}

} // namespace

void setOpener(Opener replacement)
{
    opener() = std::move(replacement);
}

bool openExternal(const QString &address, const QStringList &appSchemes)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    // The scheme was lowercased above and the list lookup is case-sensitive, so callers must name
    // app schemes in lower case: "MyApp" in the list would match nothing.
    if (!web && !appSchemes.contains(scheme))
        return false;
    // An empty std::function tests false, which is how the default state falls through to the
    // desktop.
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

std::optional<QString> entityRoute(const QString &prefix, const QString &id)
{
    if (!ConversationService::isUsableId(id))
        return std::nullopt;
    return prefix + ConversationService::segment(id);
}

bool pushRoute(const QString &location)
{
    if (!location.startsWith(u'/') || location.startsWith(QLatin1String("//"))) {
        qWarning().noquote() << "[PendingActions] Not an in-app location, not opened";
        return false;
    }
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return false;
    navigator->push(location);
    return true;
}

void openCardLink(Navigator *navigator, const QString &link)
{
    if (link.isEmpty())
        return;
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        ExternalUrlOpener::open(url);
        return;
    }
    if (!link.startsWith(u'/') || link.startsWith(QLatin1String("//")) || !scheme.isEmpty()) {
        qWarning().noquote() << "[Links] Not an in-app location, not opened";
        return;
    }
    // Web links have already returned, so they open even when the navigator is null.
    if (navigator)
        navigator->push(link);
}

} // namespace reviewlinks
