/*
 * Builds a column with a header row above a stack of three pages: a spinner, a message and a
 * document preview. Each changed signal from the controller runs refresh(), which hides the panel,
 * shows the loading or error page, or hands over to showDocument() to choose between preview and
 * placeholder. m_state remembers the outcome of the last pass; bodyText() uses it to choose its
 * source, and showDocument() to decide whether the page on screen can stay. Child widgets belong
 * to the panel through Qt parenting, while the controller is only watched and may go away first.
 */
#include "widgets/artifact_panel/artifact_side_panel.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/documents/markdown_buffer.h"
#include "services/external_url_opener.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/markdown/unified_markdown_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

constexpr char32_t kCloseGlyph = 0xE1B2;
constexpr char32_t kFileGlyph = 0xE0CC;
// A preview is for reading the start of a document, not for editing it.
constexpr int kPreviewLines = 400;

class CloseGlyph : public QWidget
{
public:
    CloseGlyph(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("artifactPanelClose"));
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Close"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Icon::paintGlyph(painter, kCloseGlyph, AppTheme::txtSecondary(), QRectF(rect()), 18);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the glyph and released elsewhere does nothing, as with an
        // ordinary button. The last test skips an empty callback, which would throw when called.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

class FileGlyph : public QWidget
{
public:
    explicit FileGlyph(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Icon::paintGlyph(painter, kFileGlyph, AppTheme::txtTertiary(), QRectF(rect()), 40);
    }
};

ElegantLabel *label(const QString &text, TextRole role, QWidget *parent)
{
    auto *made = new ElegantLabel(text, parent);
    made->setStyle(AppTheme::textStyle(role));
    return made;
}

// The buffer's own text, cut to the preview's length.
QString previewOf(const OpenArtifact &open)
{
    QString text;
    // A markdown buffer supplies its current text. Without one, as for a CSV document, the stored
    // bytes are decoded as UTF-8, with invalid sequences turned into replacement characters.
    if (const auto *markdown = open.buffer<MarkdownBuffer>())
        text = markdown->rawMarkdown();
    else
        text = QString::fromUtf8(open.bytes());
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text of up to 400 lines is returned untouched. A file of 400 lines that ends in a newline
    // splits into 401 parts, so the cut drops just the empty last part and with it the final
    // newline.
    if (lines.size() > kPreviewLines) {
        lines.resize(kPreviewLines);
        text = lines.join(QLatin1Char('\n'));
    }
    return text;
}

// The link as the browser would get it: web links only.
QUrl outsideUrl(const OpenArtifact &open)
{
    // Strict parsing gives an invalid URL for malformed text instead of repairing it, so stray
    // blanks around the link are trimmed first.
    const QUrl url(open.url.trimmed(), QUrl::StrictMode);
    // An empty QUrl is the one sign of "no usable link", and both callers test for it with
    // isEmpty(). The host test turns down links with an accepted scheme but no server name.
    return ExternalUrlOpener::isAllowed(url) && !url.host().isEmpty() ? url : QUrl();
}

} // namespace

ArtifactSidePanel::ArtifactSidePanel(ArtifactPanelController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("artifactSidePanel"));
    auto *column = new QVBoxLayout(this);
    // The one pixel on the left keeps the children off the border line that paintEvent() draws
    // there.
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("artifactPanelHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 12, 12);
    headerRow->setSpacing(8);
    m_title = label(QString(), TextRole::HeadlineSmall, header);
    m_title->setObjectName(QStringLiteral("artifactPanelTitle"));
    m_title->setMaxLines(1);
    headerRow->addWidget(m_title, 1);
    m_format = label(QString(), TextRole::LabelSmall, header);
    m_format->setObjectName(QStringLiteral("artifactPanelFormat"));
    m_format->setWordWrap(false);
    m_format->setColorFunction([] { return AppTheme::txtTertiary(); });
    headerRow->addWidget(m_format);
    // The callback tests m_controller on each tap because it is a QPointer, which turns null when
    // the controller is destroyed before the panel.
    headerRow->addWidget(new CloseGlyph(
        [this] {
            if (m_controller)
                m_controller->close();
        },
        header));
    column->addWidget(header);

    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);

    m_loadingPage = new QWidget(m_pages);
    auto *loading = new QVBoxLayout(m_loadingPage);
    loading->addStretch(1);
    loading->addWidget(new CircularLoader(m_loadingPage), 0, Qt::AlignHCenter);
    m_loadingText = label(QString(), TextRole::BodyMedium, m_loadingPage);
    m_loadingText->setAlignment(Qt::AlignHCenter);
    m_loadingText->setColorFunction([] { return AppTheme::txtSecondary(); });
    loading->addWidget(m_loadingText);
    loading->addStretch(1);
    m_pages->addWidget(m_loadingPage);

    m_messagePage = new QWidget(m_pages);
    auto *message = new QVBoxLayout(m_messagePage);
    message->setContentsMargins(32, 24, 32, 24);
    message->setSpacing(12);
    // One part of stretch above and two below place the message at about a third of the spare
    // height rather than in the middle.
    message->addStretch(1);
    message->addWidget(new FileGlyph(m_messagePage), 0, Qt::AlignHCenter);
    m_message = label(QString(), TextRole::BodyMedium, m_messagePage);
    m_message->setObjectName(QStringLiteral("artifactPanelMessage"));
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setColorFunction([] { return AppTheme::txtSecondary(); });
    message->addWidget(m_message);
    m_openOutside = new CleanButton(
        QStringLiteral("Open in browser"), CleanButtonVariant::Outline, [this] { openOutside(); }, m_messagePage);
    m_openOutside->setObjectName(QStringLiteral("artifactPanelOpenOutside"));
    message->addWidget(m_openOutside, 0, Qt::AlignHCenter);
    message->addStretch(2);
    m_pages->addWidget(m_messagePage);

    m_previewPage = new QWidget(m_pages);
    // The layout stays empty here; showDocument() puts a new scroll area into it for each readable
    // document it builds.
    m_previewLayout = new QVBoxLayout(m_previewPage);
    m_previewLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_previewPage);

    if (m_controller)
        connect(m_controller, &ArtifactPanelController::changed, this, &ArtifactSidePanel::refresh);
    // The signal reports only later changes, so what the controller already holds is drawn once
    // here. Without a controller this leaves the panel hidden.
    refresh();
}

// An empty result means no format, or a value outside the cases below. showDocument() relies on
// that to pick its general message.
QString ArtifactSidePanel::labelFor(const std::optional<DocumentFormat> &format)
{
    if (!format)
        return {};
    switch (*format) {
    case DocumentFormat::Markdown:
        return QStringLiteral("Markdown");
    case DocumentFormat::Csv:
        return QStringLiteral("CSV");
    case DocumentFormat::Xlsx:
        return QStringLiteral("Spreadsheet");
    case DocumentFormat::Image:
        return QStringLiteral("Image");
    case DocumentFormat::Video:
        return QStringLiteral("Video");
    case DocumentFormat::Audio:
        return QStringLiteral("Audio");
    case DocumentFormat::Pdf:
        return QStringLiteral("PDF");
    case DocumentFormat::Docx:
        return QStringLiteral("Word document");
    case DocumentFormat::Pptx:
        return QStringLiteral("Presentation");
    case DocumentFormat::Deck:
        return QStringLiteral("Deck");
    }
    return {};
}

QString ArtifactSidePanel::title() const
{
    return m_title->text();
}

QString ArtifactSidePanel::formatLabel() const
{
    return m_format->text();
}

QString ArtifactSidePanel::bodyText() const
{
    // The states not tested here read the message label, since the error and the placeholder share
    // one page.
    if (m_state == State::Preview)
        return m_previewText;
    if (m_state == State::Loading)
        return m_loadingText->text();
    return m_message->text();
}

void ArtifactSidePanel::openOutside()
{
    // This can be called while the button is hidden, so the document and its link are checked
    // again here instead of trusting the button's visibility.
    if (!m_controller || !m_controller->openDocument())
        return;
    const QUrl url = outsideUrl(*m_controller->openDocument());
    if (!url.isEmpty())
        ExternalUrlOpener::open(url);
}

// The order of the tests matters: loading wins over an error, and showDocument() is reached only
// when neither holds. That method dereferences the open document unchecked, so a controller that
// is shown, not loading and without error must have one.
void ArtifactSidePanel::refresh()
{
    if (!m_controller || !m_controller->isShown()) {
        // Recording Hidden also makes the next showing of the same document build its page afresh.
        m_state = State::Hidden;
        hide();
        return;
    }
    // The width is read on every pass, so a new width takes effect with the controller's next
    // changed signal.
    setFixedWidth(m_controller->width().value_or(ArtifactPanelController::kDefaultWidth));
    if (m_controller->isLoading()) {
        m_state = State::Loading;
        m_title->setText(m_controller->loadingTitle());
        m_format->setText(QString());
        m_loadingText->setText(QStringLiteral("Opening…"));
        m_pages->setCurrentWidget(m_loadingPage);
    } else if (m_controller->error()) {
        m_state = State::Error;
        m_title->setText(
            m_controller->loadingTitle().isEmpty() ? QStringLiteral("Document") : m_controller->loadingTitle());
        m_format->setText(QString());
        m_message->setText(*m_controller->error());
        // The button sits on the page shared with the placeholder and may still be visible from
        // there.
        m_openOutside->hide();
        m_pages->setCurrentWidget(m_messagePage);
    } else {
        showDocument();
    }
    show();
}

// On entry m_state still holds the result of the previous pass, because refresh() leaves it alone
// on this path.
void ArtifactSidePanel::showDocument()
{
    const OpenArtifact &open = *m_controller->openDocument();
    m_title->setText(open.title);
    m_format->setText(open.kind == OpenArtifact::Kind::SagaReview ? QStringLiteral("Review") : labelFor(open.format));
    // For the same document already on screen, only the title and format are renewed; the preview
    // keeps its text and scroll position. After loading or an error another page is in front, so
    // the work below must run. The Hidden test also covers the first call, when an empty id would
    // equal the empty m_shownDocumentId.
    if (open.id == m_shownDocumentId && m_state != State::Loading && m_state != State::Error
        && m_state != State::Hidden)
        return;
    m_shownDocumentId = open.id;
    // Deleting the scroll area takes it out of the layout along with everything inside it. The
    // pointer is cleared because the placeholder path sets no new one, and the next call would
    // otherwise delete the same widget twice.
    delete m_preview;
    m_preview = nullptr;

    const bool readable = open.kind == OpenArtifact::Kind::Document
        && (open.format == DocumentFormat::Markdown || open.format == DocumentFormat::Csv);
    if (readable) {
        m_state = State::Preview;
        auto *scroll = new QScrollArea(m_previewPage);
        scroll->setObjectName(QStringLiteral("artifactPanelPreview"));
        // The inner widget follows the viewport's width, so the text is laid out to fit the panel.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *inner = new QWidget(scroll);
        auto *innerLayout = new QVBoxLayout(inner);
        innerLayout->setContentsMargins(20, 16, 20, 24);
        // Kept as a member because bodyText() returns it for the preview.
        m_previewText = previewOf(open);
        if (open.format == DocumentFormat::Markdown) {
            auto *markdown = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Conversation, inner);
            markdown->setText(m_previewText);
            innerLayout->addWidget(markdown);
        } else {
            // Cells as written: the grid editor comes with the document studio.
            innerLayout->addWidget(label(m_previewText, TextRole::BodySmall, inner));
        }
        // Pushes a short document to the top instead of spreading it over the height.
        innerLayout->addStretch(1);
        // The scroll area takes ownership of the inner widget. Its layout has to be set before
        // this call, or Qt does not show the widget.
        scroll->setWidget(inner);
        m_previewLayout->addWidget(scroll);
        m_preview = scroll;
        m_pages->setCurrentWidget(m_previewPage);
        return;
    }
    m_state = State::Placeholder;
    if (open.kind == OpenArtifact::Kind::SagaReview) {
        m_message->setText(QStringLiteral("The campaign review grid is not available in this version yet."));
        m_openOutside->hide();
    } else {
        // The plus binds tighter than the conditional, so the suffix joins only a known label: a
        // PDF gives "PDF documents open in the document studio, …", while an empty label gives the
        // first sentence alone.
        m_message->setText(labelFor(open.format).isEmpty() ? QStringLiteral("This document cannot be shown here yet.")
                                                           : labelFor(open.format)
                    + QStringLiteral(" documents open in the document studio, which this version does not have yet."));
        // The button appears only if openOutside() would accept the same link.
        m_openOutside->setVisible(!outsideUrl(open).isEmpty());
    }
    m_pages->setCurrentWidget(m_messagePage);
}

void ArtifactSidePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The card colour covers the whole panel first; the border line is painted over its left edge
    // and would vanish in the other order.
    painter.fillRect(rect(), AppTheme::bgCard());
    painter.fillRect(QRect(0, 0, 1, height()), AppTheme::bdrLight());
}
