/*
 * Routes a tapped link by trying three targets in order: the navigator, the document panel, then
 * the external opener. The order of the checks in open() decides the target, because the first
 * route that claims a link ends the search. The panel route only starts a detached coroutine and
 * then counts as taken, so a load that fails later is logged and may show a toast, but does not
 * fall back to the external opener.
 */
#include "theme/ui/markdown/markdown_link_router.h"

#include "services/documents/artifact_panel_controller.h"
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
    QPointer<ArtifactPanelController> panel(ArtifactPanelController::current());
    if (!panel)
        co_return;
    ArtifactOpenRequest request;
    request.url = url.toString();
    request.format = format;
    request.title = std::move(title);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> opening = panel->openFromUrl(std::move(request));
        co_await std::move(opening);
    } catch (const std::exception &error) {
        qCWarning(lcMarkdownLink).noquote()
            << "[DocPanel] openFromUrl failed for" << url.toString() << ":" << error.what();
        // Kept until after the await, which can outlast the widget: the toast needs a context that
        // still exists and is visible.
        failure = friendlyErrorMessage(error);
    }
    // The panel keeps the error the open put into it.
    if (failure && context && context->isVisible())
        showError(context, QStringLiteral("Could not open document"), *failure);
}

bool tryOpenInPanel(const QString &url, QWidget *context)
{
    if (!context || !ArtifactPanelController::current() || !ResponsiveUtils::isExpanded(context))
        return false;
    // Strict parsing turns down text that Qt's tolerant default would repair, such as a raw space
    // in the path.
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
    const QString &last = segments.last();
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
        // Also reached without a navigator, so an in-app path never gets to the panel or the
        // external opener.
        return;
    }
    if (tryOpenInPanel(trimmed, context))
        return;
    ExternalUrlOpener::open(QUrl(trimmed));
}
