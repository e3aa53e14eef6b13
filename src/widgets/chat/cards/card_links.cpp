/*
 * Checks links from card text and passes the accepted ones to the external opener; an empty result
 * from webUrl is how openWebLink knows to refuse.
 */
#include "widgets/chat/cards/card_links.h"

#include "services/external_url_opener.h"

#include <QDebug>

namespace card_links {

QUrl webUrl(const QString &text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    if (url.host().isEmpty())
        return {};
    return url;
}

bool openWebLink(const QString &text, const QString &logPrefix)
{
    const QUrl url = webUrl(text);
    if (url.isEmpty()) {
        // The text can be very long, so the log line takes 200 characters at most.
        qDebug().noquote() << logPrefix << "refused to launch" << text.left(200);
        return false;
    }
    if (!ExternalUrlOpener::open(url)) {
        qDebug().noquote() << logPrefix << "cannot launch" << url.toString();
        return false;
    }
    return true;
}

bool isInAppPath(const QString &text)
{
    return text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1String("//"));
}

} // namespace card_links
