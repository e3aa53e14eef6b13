/*
 * Shows a PDF below a strip of actions and moves between loading, pages and message in one stacked
 * area. The load coroutine fetches the bytes, asks the factory for a page view and hands it the
 * bytes; each step that fails ends in its own message and state. Fetched bytes are kept, so a
 * download can use them too. A retry raises a counter that the coroutine compares after waiting,
 * which keeps an outdated attempt from touching the view.
 */
#include "widgets/artifact_panel/viewers/pdf_artifact_view.h"

#include "platform/ui/pdf_view_loader.h"
#include "platform/ui/pdf_view_plugin.h"
#include "services/clipboard.h"
#include "services/documents/artifact_io.h"
#include "services/external_url_opener.h"
#include "theme/app_theme.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr char32_t kPdfDownloadGlyph = 0xE0B2;
constexpr char32_t kPdfOpenGlyph = 0xE1F0;
constexpr char32_t kPdfCopyGlyph = 0xE09E;
constexpr char32_t kPdfFailedGlyph = 0xE0CD;
constexpr char32_t kPdfRetryGlyph = 0xE145;

class PdfActionStrip : public QWidget
{
public:
    explicit PdfActionStrip(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(38);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::subtleOverlay(0.03));
        // A one-pixel line along the bottom edge separates the strip from the pages.
        painter.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrHairline());
    }
};

bool isWebLink(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && !url.host().isEmpty();
}
} // namespace

PdfArtifactView::PdfArtifactView(DioClient &http, QString url, QString title, QWidget *parent, ViewFactory factory)
    : QWidget(parent)
    , m_http(http)
    , m_url(std::move(url))
    , m_title(std::move(title))
    , m_factory(factory ? std::move(factory) : ViewFactory(&PdfViewLoader::createView))
{
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    auto *strip = new PdfActionStrip(this);
    auto *row = kit::rowLayout(strip, { 8, 4, 8, 4 }, 4);
    m_download = new ViewerActionButton(
        kPdfDownloadGlyph, QStringLiteral("Download"), [this] { download(); }, strip);
    row->addWidget(m_download);
    m_downloadRun = new ViewerSupport::DownloadRun(this,
        { m_download, [this](const QString &label) { m_download->setLabel(label); }, QStringLiteral("Saving…"),
            [this] { return copyRequest(); }, "download the PDF" });
    connect(m_downloadRun, &ViewerSupport::DownloadRun::finished, this, &PdfArtifactView::downloadFinished);
    row->addWidget(new ViewerActionButton(
        kPdfOpenGlyph, QStringLiteral("Open in browser"), [this] { openExternal(); }, strip));
    row->addWidget(new ViewerActionButton(
        kPdfCopyGlyph, QStringLiteral("Copy link"), [this] { copyLink(); }, strip));
    row->addStretch(1);
    column->addWidget(strip);

    auto *bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    m_loading = new QWidget(bodyHost);
    ViewerSupport::addLoadingColumn(m_loading, QStringLiteral("Loading PDF…"));
    m_body->addWidget(m_loading);
    column->addWidget(bodyHost, 1);
    // Runs up to its first wait inside this call, so the stack and the loading page have to exist
    // by now.
    detachTask(load(), this, "load the PDF");
}

// Defined here because destroying the unique_ptr needs the complete PdfDocumentView, which the
// header only declares.
PdfArtifactView::~PdfArtifactView() = default;

int PdfArtifactView::pageCount() const
{
    // The state is tested too, because m_pages is already set while the bytes are still being read
    // into it.
    return m_pages && m_state == State::Shown ? m_pages->pageCount() : 0;
}

QString PdfArtifactView::messageText() const
{
    return m_message && m_state != State::Shown && m_state != State::Loading ? m_message->text() : QString();
}

QWidget *PdfArtifactView::pages() const
{
    return m_pages && m_state == State::Shown ? m_pages->widget() : nullptr;
}

void PdfArtifactView::setState(State state)
{
    // Stored before the signal goes out, so a slot that calls state() gets the new value.
    m_state = state;
    emit stateChanged(state);
}

void PdfArtifactView::dropMessage()
{
    // Later: the message's own "Try again" may be what is running now.
    if (m_message) {
        m_body->removeWidget(m_message);
        m_message->hide();
        m_message->deleteLater();
    }
    // Both pointers are cleared at once although deletion comes later, so retryButton() never
    // hands out a button of a dropped message.
    m_message = nullptr;
    m_retry = nullptr;
}

// Replaces any message still there, so the stack holds at most one. m_retry is set only when a
// retry is offered and is null otherwise.
void PdfArtifactView::showMessage(const QString &text, bool withRetry)
{
    dropMessage();
    m_message = new ViewerMessage(
        kPdfFailedGlyph, text, [] { return AppTheme::txtSecondary(); }, this);
    if (withRetry)
        m_retry = m_message->addAction(kPdfRetryGlyph, QStringLiteral("Try again"), [this] { retry(); });
    m_body->addWidget(m_message);
    m_body->setCurrentWidget(m_message);
}

// Carries one attempt from link to pages. Every exit after the wait either leaves the view alone,
// because it is gone or the attempt is outdated, or sets both what is shown and the state.
QCoro::Task<void> PdfArtifactView::load()
{
    QPointer<PdfArtifactView> self(this);
    // Remembers which attempt this is. One started at count 0 that resumes after a retry sees 1
    // and returns without a trace.
    const int attempt = m_reloadCount;
    const QString url = m_url;
    QString failure;
    try {
        if (!m_bytes) {
            QCoro::Task<QByteArray> fetching = ArtifactIO::fetchUrl(&m_http, url, true, true);
            QByteArray bytes = co_await std::move(fetching);
            if (!self || attempt != m_reloadCount)
                co_return;
            // From here on copyRequest() passes these bytes along with the link.
            m_bytes = std::move(bytes);
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // A fetch that throws lands here without having passed the check above.
    if (!self || attempt != m_reloadCount)
        co_return;
    if (!failure.isEmpty()) {
        // An expired link would fail again however often it is tried, so this message has no retry
        // button.
        if (ViewerSupport::isExpiredLinkError(failure)) {
            showMessage(QStringLiteral("This link has expired. Ask for the PDF again in chat."), false);
            setState(State::Expired);
        } else {
            showMessage(QStringLiteral("Couldn't load this PDF. Ask for it again in chat."), true);
            setState(State::Failed);
        }
        co_return;
    }
    // Each attempt gets a fresh page view.
    m_pages.reset();
    m_pages = m_factory(this);
    // The bytes stay in m_bytes, so the download this message suggests still has them at hand.
    if (!m_pages) {
        showMessage(QStringLiteral("PDFs can't be shown here. Download it to open it on this computer."), false);
        setState(State::Unavailable);
        co_return;
    }
    // An empty string means success; any other text is the reason, which goes to the log and not
    // to the user.
    const QString unreadable = m_pages->load(*m_bytes);
    if (!unreadable.isEmpty()) {
        qDebug().noquote() << "[Pdf] not shown:" << unreadable;
        m_pages.reset();
        // Bad bytes stay bad: the next try fetches them again.
        m_bytes.reset();
        showMessage(QStringLiteral("Couldn't load this PDF. Ask for it again in chat."), true);
        setState(State::Failed);
        co_return;
    }
    m_body->addWidget(m_pages->widget());
    m_body->setCurrentWidget(m_pages->widget());
    setState(State::Shown);
}

void PdfArtifactView::retry()
{
    // Only a Failed view can be retried. Expired and Unavailable are final, and during Loading a
    // second attempt would run beside the first.
    if (m_state != State::Failed)
        return;
    // Raised before load() starts, because load() reads the count as its own attempt number.
    ++m_reloadCount;
    dropMessage();
    // The loading page is put up before load(), which may reach its result without waiting and
    // must then have the last word on what is shown.
    m_body->setCurrentWidget(m_loading);
    setState(State::Loading);
    detachTask(load(), this, "load the PDF again");
}

void PdfArtifactView::openExternal()
{
    const QUrl url(m_url);
    if (isWebLink(url))
        ExternalUrlOpener::open(url);
}

void PdfArtifactView::copyLink()
{
    if (Clipboard *clipboard = Clipboard::current())
        clipboard->setText(m_url);
    showSuccess(this, QStringLiteral("Link copied"));
}

// Before the fetch has finished, and after unreadable bytes were dropped, the request carries no
// bytes but still has the link.
ViewerSupport::CopyRequest PdfArtifactView::copyRequest() const
{
    return { .http = &m_http,
        .url = m_url,
        .fileName = ArtifactIO::documentFilename(m_title, DocumentFormat::Pdf),
        .bytes = m_bytes,
        .texts = { QStringLiteral("PDF saved"), QStringLiteral("Couldn't download this PDF"),
            QStringLiteral("This link has expired"), QStringLiteral("Ask for the PDF again in chat.") } };
}

void PdfArtifactView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::documentCanvas());
}
