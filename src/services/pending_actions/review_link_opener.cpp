#include "services/pending_actions/review_link_opener.h"

#include <QDesktopServices>

namespace reviewlinks {

namespace {

Opener &opener()
{
    static Opener instance;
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
    if (!web && !appSchemes.contains(scheme))
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace reviewlinks
