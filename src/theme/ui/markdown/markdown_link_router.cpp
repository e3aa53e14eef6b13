#include "theme/ui/markdown/markdown_link_router.h"

#include "services/documents/document_link_opener.h"
#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "theme/responsive_utils.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>
#include <QWidget>

Q_LOGGING_CATEGORY(lcMarkdownLink, "client.markdown.link")

namespace {

QCoro::Task<void> openInPanel(QUrl url, DocumentFormat format, std::optional<QString> title, QPointer<QWidget> context)
{
    DocumentLinkOpener *opener = DocumentLinkOpener::current();
    // The generation before this open: a failed open leaves the panel
    // showing its error, since beginning the open raised the counter.
    const int generation = opener->openGeneration();
    std::optional<QString> failure;
    try {
        co_await opener->openFromUrl(url, format, title);
    } catch (const std::exception &error) {
        qCWarning(lcMarkdownLink).noquote()
            << "[DocPanel] openFromUrl failed for" << url.toString() << ":" << error.what();
        failure = friendlyErrorMessage(error);
    }
    if (!failure)
        co_return;
    if (DocumentLinkOpener *now = DocumentLinkOpener::current())
        now->closeIfStillOnGeneration(generation);
    if (context && context->isVisible())
        showError(context, QStringLiteral("Could not open document"), *failure);
}

bool tryOpenInPanel(const QString &url, QWidget *context)
{
    if (!context || !DocumentLinkOpener::current() || !ResponsiveUtils::isExpanded(context))
        return false;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const std::optional<DocumentFormat> format = DocumentFormatDetector::fromUrl(url);
    if (!format)
        return false;
    detachTask(openInPanel(parsed, *format, MarkdownLinkRouter::documentTitle(url), context), context,
        "markdown document open");
    return true;
}

} // namespace

std::optional<QString> MarkdownLinkRouter::documentTitle(const QString &url)
{
    const QStringList segments = QUrl(url).path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return std::nullopt;
    const QString last = segments.last();
    if (last.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("PDF document");
    return last;
}

void MarkdownLinkRouter::open(const QString &url, QWidget *context)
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
    if (tryOpenInPanel(trimmed, context))
        return;
    ExternalUrlOpener::open(QUrl(trimmed));
}
