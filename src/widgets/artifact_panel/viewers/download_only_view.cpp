/*
 * Builds a centred card for a document that is offered as a download instead of being drawn. The
 * two factory functions differ only in the document format and the sentence they pass to the
 * shared constructor. A press on the button goes through download() to the DownloadRun, which is
 * handed copyRequest() as a callable along with a setter for the button's label. The run's
 * finished signal is passed on as downloadFinished, so a listener needs to know only the card.
 */
#include "widgets/artifact_panel/viewers/download_only_view.h"

#include "services/documents/artifact_io.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/toast.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr char32_t kDownloadOnlyDocumentGlyph = 0xE0CC;
}

DownloadOnlyArtifactView::DownloadOnlyArtifactView(
    DioClient &http, QString url, DocumentFormat format, const QString &message, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_url(std::move(url))
    , m_format(format)
    , m_title(title)
{
    auto *column = kit::columnLayout(this, { 32, 32, 32, 32 }, 12);
    column->addStretch(1);
    column->addWidget(new ViewerGlyph(
                          kDownloadOnlyDocumentGlyph, 44, [] { return AppTheme::txtTertiary(); }, this),
        0, Qt::AlignHCenter);

    // The label starts with the full title, but its text is replaced below once the font is
    // settled, because the cut depends on that font's widths.
    m_titleLabel = ViewerSupport::plainLabel(title, this);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setAlignment(Qt::AlignHCenter);
    m_titleLabel->setWordWrap(true);
    // At most two lines: longer titles end in an ellipsis.
    const QFontMetrics metrics(titleFont);
    // Two lines and two spare pixels: with a line spacing of 19 the label may grow to 40 pixels.
    m_titleLabel->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
    // Measured as one run of 640 pixels, the room of two lines of 320. The cut affects the label
    // only; m_title keeps the whole title.
    m_titleLabel->setText(metrics.elidedText(title, Qt::ElideRight, 2 * 320));
    column->addWidget(m_titleLabel);

    m_message = ViewerSupport::plainLabel(message, this);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, AppTheme::txtSecondary());
    m_message->setPalette(palette);
    column->addWidget(m_message);

    m_button = new PrimaryButton(
        QStringLiteral("Download"), [this] { download(); }, this);
    column->addSpacing(8);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    // One share of the spare height lies above the content and two below, so with 300 spare pixels
    // the card starts 100 down.
    column->addStretch(2);
    // The run takes m_button and a callback that writes to it, so it is made after the button.
    m_downloadRun = new ViewerSupport::DownloadRun(this,
        { m_button, [this](const QString &label) { m_button->setText(label); }, QStringLiteral("Saving"),
            [this] { return copyRequest(); }, "download the document" });
    connect(m_downloadRun, &ViewerSupport::DownloadRun::finished, this, &DownloadOnlyArtifactView::downloadFinished);
}

DownloadOnlyArtifactView *DownloadOnlyArtifactView::docx(
    DioClient &http, const QString &url, const QString &title, QWidget *parent)
{
    return new DownloadOnlyArtifactView(http, url, DocumentFormat::Docx,
        QStringLiteral("Ready to download. Word documents open in Word or Pages."), title, parent);
}

DownloadOnlyArtifactView *DownloadOnlyArtifactView::pptx(
    DioClient &http, const QString &url, const QString &title, QWidget *parent)
{
    return new DownloadOnlyArtifactView(http, url, DocumentFormat::Pptx,
        QStringLiteral("Ready to download. Presentations open in PowerPoint or Keynote."), title, parent);
}

// Answers with the title as it was given, not with the label's text, which may end in an ellipsis.
QString DownloadOnlyArtifactView::titleText() const
{
    return m_title;
}

QString DownloadOnlyArtifactView::messageText() const
{
    return m_message->text();
}

// The file name comes from the title and the format together, so the same title gets its name by
// way of the format that docx() or pptx() set.
ViewerSupport::CopyRequest DownloadOnlyArtifactView::copyRequest() const
{
    return { .http = &m_http,
        .url = m_url,
        .fileName = ArtifactIO::documentFilename(m_title, m_format),
        .texts = { QStringLiteral("Saved"), QStringLiteral("Couldn't download the file"),
            QStringLiteral("This link has expired"), QStringLiteral("Ask for the document again in chat.") } };
}

void DownloadOnlyArtifactView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::documentCanvas());
}
