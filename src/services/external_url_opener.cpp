/*
 * Checks a link's scheme, then passes it to the one opener held in a process-wide pointer. A link
 * that fails the check never reaches the opener, and each way of failing leaves a warning with a
 * shortened form of the link.
 */
#include "services/external_url_opener.h"

#include "utils/process_wide.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUrlOpener, "client.url")

namespace {
// Not owned: nothing here deletes the opener, so it must outlive its installation.
ExternalUrlOpener *g_opener = nullptr;
const ProcessWide::Registrar kOpenerReset("ExternalUrlOpener.current", [] { g_opener = nullptr; });
} // namespace

bool ExternalUrlOpener::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mailto URL has no host and keeps the address in its path, so the path is what must not be
    // empty.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

namespace {

// Where a link went, without its path, query or credentials: a signed
// download link carries its signature in the query, and the log is uploaded.
QString loggedPlace(const QUrl &url)
{
    // The address is the path here, so only the scheme is logged.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("mailto:");
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace

bool ExternalUrlOpener::open(const QUrl &url)
{
    if (!isAllowed(url)) {
        qCWarning(lcUrlOpener).noquote() << "Could not launch URL:" << loggedPlace(url);
        return false;
    }
    if (!g_opener) {
        qCWarning(lcUrlOpener).noquote() << "Could not launch URL:" << loggedPlace(url) << "(no opener)";
        return false;
    }
    if (!g_opener->openAllowed(url)) {
        qCWarning(lcUrlOpener).noquote() << "Could not launch URL:" << loggedPlace(url);
        return false;
    }
    return true;
}

ExternalUrlOpener *ExternalUrlOpener::current()
{
    return g_opener;
}

void ExternalUrlOpener::install(ExternalUrlOpener *opener)
{
    g_opener = opener;
}
