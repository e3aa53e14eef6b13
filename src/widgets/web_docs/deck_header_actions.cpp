/*
 * Builds the row of deck buttons for the panel header and runs what they start, along with the
 * small dialog that asks for an image size. A press sets a busy flag, refreshes the buttons and
 * detaches a coroutine; when the work ends, the coroutine clears the flag, refreshes again and
 * emits a finished signal with the path. Downloads fetch the deck's own address, while exports go
 * through the shared export menu's code. Image exports take a detour through the dialog first, and
 * a dismissed dialog ends them before the busy flag is set.
 */
#include "widgets/web_docs/deck_header_actions.h"

#include "services/conversation_service.h"
#include "services/documents/artifact_io.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/panel_chrome.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/web_docs/deck_export_menu.h"
#include "widgets/web_docs/deck_version_history_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr char32_t kDeckEditorGlyph = 0xE1F9;
constexpr char32_t kDeckExportGlyph = 0xE152;
constexpr char32_t kDeckDownloadGlyph = 0xE0B2;
constexpr char32_t kDeckHistoryGlyph = 0xE1F5;

// The characters a file name cannot hold, as the document names replace them.
QString replaceReserved(QString name)
{
    // Static, so the pattern is compiled once. A title such as "Q3: plan/final" becomes "Q3_
    // plan_final".
    static const QRegularExpression reserved(QStringLiteral("[\\\\/:*?\"<>|]"));
    return name.replace(reserved, QStringLiteral("_"));
}

} // namespace

DeckHeaderActions::DeckHeaderActions(DioClient &http, std::shared_ptr<DeckArtifact> deck, std::optional<QString> title,
    QPointer<ArtifactPanelController> controller, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_deck(std::move(deck))
    , m_title(std::move(title))
    , m_controller(std::move(controller))
    , m_menu(std::make_unique<DeckExportMenu>(DeckExportMenu::Options {}))
{
    setObjectName(QStringLiteral("deckHeaderActions"));
    auto *row = kit::rowLayout(this, { 0, 0, 0, 0 }, 2);
    m_editor = new ViewerActionButton(
        kDeckEditorGlyph, QStringLiteral("Open in editor"), [this] { openEditor(); }, this);
    // Export and Download start without an action; refresh() at the end of the constructor gives
    // them one that fits the busy flags.
    m_export = new ViewerActionButton(kDeckExportGlyph, QStringLiteral("Export"), {}, this);
    m_download = new ViewerActionButton(kDeckDownloadGlyph, QStringLiteral("Download"), {}, this);
    m_history = new PanelIconButton(
        QStringLiteral("Version history"), kDeckHistoryGlyph, [this] { openVersionHistory(); }, std::nullopt, this);
    row->addWidget(m_editor);
    row->addWidget(m_export);
    row->addWidget(m_download);
    row->addWidget(m_history);
    refresh();
}

DeckHeaderActions::~DeckHeaderActions() = default;

// Must run after each change of a busy flag, because labels and actions are set here and nowhere
// else. An empty function takes the action away while the work is running.
void DeckHeaderActions::refresh()
{
    m_export->setLabel(m_exporting ? QStringLiteral("Exporting…") : QStringLiteral("Export"));
    m_export->setOnPressed(m_exporting ? std::function<void()>() : [this] { toggleExportMenu(); });
    m_download->setLabel(m_downloading ? QStringLiteral("Saving…") : QStringLiteral("Download"));
    m_download->setOnPressed(m_downloading ? std::function<void()>() : [this] { download(); });
}

QString DeckHeaderActions::titleText() const
{
    // An absent or empty title falls back to the deck's own.
    return m_title && !m_title->isEmpty() ? *m_title : m_deck->title();
}

bool DeckHeaderActions::isExportMenuOpen() const
{
    return m_menu->isOpen();
}

QString DeckHeaderActions::editorLocation() const
{
    const QString id = m_deck->backendArtifactId();
    // An id that cannot be used gives an empty location, which openEditor() takes as "do nothing".
    if (!ConversationService::isUsableId(id))
        return {};
    return QStringLiteral("/documents/deck/") + ConversationService::segment(id) + QStringLiteral("/editor");
}

void DeckHeaderActions::openEditor()
{
    const QString location = editorLocation();
    Navigator *navigator = Navigator::current();
    if (location.isEmpty() || !navigator)
        return;
    // The editor works on this very deck, so a save there updates the panel's.
    navigator->push(location, QVariant::fromValue(m_deck));
}

QString DeckHeaderActions::exportFileName(
    const QString &serviceName, const QString &title, const QString &format, std::optional<int> scale)
{
    // Only the last part of the service's name: it chooses no folder.
    QString name = serviceName;
    // Backslashes turn into slashes first, so one split handles both separators: "out\q1/deck.pdf"
    // becomes "out/q1/deck.pdf" and then "deck.pdf".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = replaceReserved(name.section(QLatin1Char('/'), -1)).trimmed();
    // Empty covers a missing name and one that ends in a slash. "." and ".." stand for folders, so
    // they too fall through to a name made from the title.
    if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
        return name;
    // Image exports are named as one archive: the title "A/B" at scale 2 gives "A_B-2x.zip", and a
    // missing scale counts as 1.
    if (format == QLatin1String("png"))
        return replaceReserved(title) + QLatin1Char('-') + QString::number(scale.value_or(1)) + QStringLiteral("x.zip");
    // Whatever is neither "png" nor "pptx" gets a PDF name here.
    return ArtifactIO::documentFilename(
        title, format == QLatin1String("pptx") ? DocumentFormat::Pptx : DocumentFormat::Pdf);
}

void DeckHeaderActions::toggleExportMenu()
{
    // The menu keeps this callback while it is open, so it holds a guarded pointer instead of a
    // bare this.
    QPointer<DeckHeaderActions> self(this);
    m_menu->toggle(m_export, [self](const QString &format) {
        if (!self)
            return;
        // Images need a scale before the export can start; the other formats go straight to
        // exportAs().
        if (format == QLatin1String("png"))
            detachTask(self->askScaleAndExport(), self, "ask the scale of an image export");
        else
            self->exportAs(format);
    });
}

QCoro::Task<void> DeckHeaderActions::askScaleAndExport()
{
    QPointer<DeckHeaderActions> self(this);
    QCoro::Task<std::optional<int>> asking = DeckPngScaleDialog::ask(this);
    const std::optional<int> scale = co_await std::move(asking);
    // No scale means the dialog was dismissed, and nothing is exported.
    if (!self || !scale)
        co_return;
    exportAs(QStringLiteral("png"), scale);
}

void DeckHeaderActions::download()
{
    // The button loses its action while busy, but this method is public and can be called
    // directly, so it guards itself as well.
    if (m_downloading)
        return;
    // Set before the coroutine is started, because a QCoro task runs at once up to its first wait.
    // One that finished without waiting would otherwise clear the flag before it was set, and the
    // button would stay busy.
    m_downloading = true;
    refresh();
    detachTask(runDownload(), this, "download the deck");
}

QCoro::Task<void> DeckHeaderActions::runDownload()
{
    QPointer<DeckHeaderActions> self(this);
    // Worked out before the first wait, so the file is named by the title as it was when the user
    // pressed Download.
    const QString name = ArtifactIO::documentFilename(titleText(), DocumentFormat::Deck);
    QString written;
    try {
        QCoro::Task<QByteArray> fetching = ArtifactIO::fetchUrl(&m_http, m_deck->url(), true, true);
        const QByteArray bytes = co_await std::move(fetching);
        if (!self)
            co_return;
        QCoro::Task<std::optional<QString>> saving = ViewerSupport::saveCopyAs(this, name, bytes);
        const std::optional<QString> chosen = co_await std::move(saving);
        if (!self)
            co_return;
        // Without a path there is no toast, but the busy flag is still cleared below and
        // downloadFinished goes out with an empty path.
        if (chosen) {
            written = *chosen;
            showSuccess(this, QStringLiteral("Saved"), written);
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // The exception's text decides between the two headings; the advice under them is the
        // same.
        const bool expired = ViewerSupport::isExpiredLinkError(QString::fromUtf8(error.what()));
        showError(this,
            expired ? QStringLiteral("This link has expired") : QStringLiteral("Couldn't download this presentation"),
            QStringLiteral("Ask for it again in chat."));
    }
    // Reached after a success, a save without a path and a reported failure alike. The early
    // returns above skip it only when the widget is gone and there is no flag left to clear.
    m_downloading = false;
    refresh();
    emit downloadFinished(written);
}

void DeckHeaderActions::exportAs(const QString &format, std::optional<int> scale)
{
    // Drops a second export while one is running. Downloads have their own flag and are not held
    // up.
    if (m_exporting)
        return;
    m_exporting = true;
    refresh();
    detachTask(runExport(format, scale), this, "export the deck");
}

// The format is a copy because exportAs() has only a reference, which may be gone after the first
// wait.
QCoro::Task<void> DeckHeaderActions::runExport(QString format, std::optional<int> scale)
{
    QPointer<DeckHeaderActions> self(this);
    // The widget passes itself as the context, so toasts are shown on it and its end stops the
    // export. Failures are reported in there and come back as an empty path, so no handler is
    // needed here.
    QCoro::Task<QString> exporting = DeckExportMenu::run(
        &m_http, this, m_deck, titleText(), format, scale, QStringLiteral("That export isn't ready yet"));
    const QString written = co_await std::move(exporting);
    if (!self)
        co_return;
    // Cleared before the signal, so a listener that asks isExporting() or starts another export
    // finds the header idle.
    m_exporting = false;
    refresh();
    emit exportFinished(written);
}

void DeckHeaderActions::openVersionHistory()
{
    detachTask(
        DeckVersionHistorySheet::show(m_http, m_deck, this, m_title, m_controller), this, "show the deck's versions");
}

// Lays out the title, the explanation, the size control and the two buttons. The dialog does not
// close itself: the buttons find the modal overlay around it and finish that, with or without a
// value.
DeckPngScaleDialog::DeckPngScaleDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deckPngScaleDialog"));
    auto *column = kit::columnLayout(this, { 22, 20, 22, 18 }, 12);
    auto *title = new ElegantLabel(QStringLiteral("Export as images"), this);
    title->setStyle(AppTheme::textStyle(TextRole::HeadlineSmall));
    column->addWidget(title);
    auto *text = new ElegantLabel(QStringLiteral("Every slide saves as its own image. Choose a size. Larger sizes "
                                                 "look sharper when you zoom in or print."),
        this);
    text->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
    // A function instead of a fixed colour, so the label can ask the theme again.
    text->setColorFunction([] { return AppTheme::txtSecondary(); });
    column->addWidget(text);
    auto *segments = new ElegantSegmentedControl<int>(
        { { 1, QStringLiteral("1x size") }, { 2, QStringLiteral("2x size") }, { 3, QStringLiteral("3x size") } },
        m_scale, {}, this);
    segments->setObjectName(QStringLiteral("deckPngScale"));
    QObject::connect(segments, &ElegantSegmentedControlBase::segmentTapped, this, [this, segments](int index) {
        // Segments count from 0 and scales from 1, so a tap on the middle one (index 1) gives
        // scale 2.
        m_scale = index + 1;
        segments->setSelected(m_scale);
    });
    column->addWidget(segments, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(new TextActionButton(
        QStringLiteral("Cancel"),
        [this] {
            // Finished without a value, which ask() turns into no scale. Looked up at the press,
            // since the dialog has no overlay while it is being built.
            if (ModalOverlay *overlay = ModalOverlay::of(this))
                overlay->finish();
        },
        this));
    auto *exportButton = new PrimaryButton(
        QStringLiteral("Export"),
        [this] {
            // The scale is read at the press, so it is the last one tapped, or 1 if the user left
            // the control alone.
            if (ModalOverlay *overlay = ModalOverlay::of(this))
                overlay->finish(QVariant(m_scale));
        },
        this);
    exportButton->setObjectName(QStringLiteral("deckPngExport"));
    buttons->addWidget(exportButton);
    column->addLayout(buttons);
}

// Shows the dialog over the context's window and waits for it to finish.
QCoro::Task<std::optional<int>> DeckPngScaleDialog::ask(QWidget *context)
{
    auto *dialog = new DeckPngScaleDialog;
    ModalOptions options;
    options.maxWidth = 360;
    const std::optional<QVariant> chosen = co_await showModal(context, dialog, options);
    // Covers both a dismissed dialog and a result that is not a number, so callers have a single
    // "no answer" to handle.
    if (!chosen || !chosen->canConvert<int>())
        co_return std::nullopt;
    co_return chosen->toInt();
}

// Draws the card behind the controls. The colours are read at each paint, so a repaint after a
// theme change picks up the new ones.
void DeckPngScaleDialog::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    paintOutlinedRoundedRect(painter, QRectF(rect()), AppTheme::bgCard(), AppTheme::bdrLight(), 14);
}
