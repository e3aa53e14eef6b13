#include "theme/ui/markdown/markdown_link_router.h"

#include "services/external_url_opener.h"
#include "services/navigator.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcMarkdownLink, "client.markdown.link")

void MarkdownLinkRouter::open(const QString &url)
{
    const QString trimmed = url.trimmed();
    // "//host" is a network path, not one of ours.
    if (trimmed.startsWith(QLatin1Char('/')) && !trimmed.startsWith(QLatin1String("//"))) {
        if (Navigator *navigator = Navigator::current())
            navigator->push(trimmed);
        else
            qCWarning(lcMarkdownLink).noquote()
                << "[MarkdownLink] in-app push failed for" << trimmed << ": no navigator";
        return;
    }
    ExternalUrlOpener::open(QUrl(trimmed));
}
