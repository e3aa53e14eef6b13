/*
 * Builds the panel's title row once and afterwards only changes which controls show, what they do
 * and how they are coloured. The refresh step reads the controller's open document and derives all
 * of this from it; clicks go to the panel, the controller or the shared document actions. Slow
 * work such as reading versions, adding to a conversation or sending a chat turn runs in detached
 * coroutines that check, after waiting, that the header still exists. Their busy flags live in the
 * header, and they call refresh after changing them. The menus share one handle, so at most one is
 * held at a time.
 */
#include "widgets/artifact_panel/artifact_panel_header.h"

#include "services/connections/oauth_connection_service.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/csv_buffer.h"
#include "services/documents/deck_artifact.h"
#include "services/documents/document_service.h"
#include "services/documents/manuscript_editor_session.h"
#include "services/documents/markdown_buffer.h"
#include "services/documents/xlsx_buffer.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/scope_exit.h"
#include "widgets/artifact_panel/artifact_panel.h"
#include "widgets/artifact_panel/artifact_view_mode.h"
#include "widgets/artifact_panel/panel_chrome.h"
#include "widgets/artifact_panel/panel_document_actions.h"
#include "widgets/artifact_panel/viewers/image_artifact_view.h"
#include "widgets/web_docs/deck_header_actions.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace {

constexpr char32_t kHeaderFileGlyph = 0xE0CC;
constexpr char32_t kHeaderTableGlyph = 0xE17D;
constexpr char32_t kHeaderSheetGlyph = 0xE326;
constexpr char32_t kHeaderImageGlyph = 0xE0F6;
constexpr char32_t kHeaderVideoGlyph = 0xE1A5;
constexpr char32_t kHeaderAudioGlyph = 0xE55A;
constexpr char32_t kHeaderDeckGlyph = 0xE4AE;
constexpr char32_t kHeaderEditGlyph = 0xE1F9;
constexpr char32_t kHeaderPreviewGlyph = 0xE0BA;
constexpr char32_t kHeaderCopyGlyph = 0xE09E;
constexpr char32_t kHeaderHistoryGlyph = 0xE1F5;
constexpr char32_t kHeaderSaveGlyph = 0xE14D;
constexpr char32_t kHeaderDownloadGlyph = 0xE0B2;
constexpr char32_t kHeaderMoreGlyph = 0xE0B7;
constexpr char32_t kHeaderStudioGlyph = 0xE05F;
constexpr char32_t kHeaderConvertGlyph = 0xE412;
constexpr char32_t kHeaderPublishGlyph = 0xE152;
constexpr char32_t kHeaderCloseGlyph = 0xE1B2;
constexpr char32_t kHeaderAddGlyph = 0xE40C;
constexpr char32_t kHeaderDiscardGlyph = 0xE148;

// A document with no known format, and a format without a case of its own such as Markdown, gets
// the plain file glyph.
char32_t glyphFor(const std::optional<DocumentFormat> &format)
{
    if (!format)
        return kHeaderFileGlyph;
    switch (*format) {
    case DocumentFormat::Csv:
        return kHeaderTableGlyph;
    case DocumentFormat::Xlsx:
        return kHeaderSheetGlyph;
    case DocumentFormat::Image:
        return kHeaderImageGlyph;
    case DocumentFormat::Video:
        return kHeaderVideoGlyph;
    case DocumentFormat::Audio:
        return kHeaderAudioGlyph;
    case DocumentFormat::Deck:
        return kHeaderDeckGlyph;
    default:
        return kHeaderFileGlyph;
    }
}

// An empty optional equals none of the formats, so an unknown format falls through to nullopt.
// That answer hides Publish in refresh and also stops runPublish.
std::optional<PublishArtifactKind> publishKindFor(const std::optional<DocumentFormat> &format)
{
    if (format == DocumentFormat::Deck)
        return PublishArtifactKind::Deck;
    if (format == DocumentFormat::Image)
        return PublishArtifactKind::Image;
    if (format == DocumentFormat::Video)
        return PublishArtifactKind::Video;
    if (format == DocumentFormat::Markdown)
        return PublishArtifactKind::Markdown;
    return std::nullopt;
}

// The widget is 12 px square but the dot fills only x 6 to 12 and y 3 to 9, so the left half
// serves as the gap to the title.
class DirtyDot : public QWidget
{
public:
    explicit DirtyDot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(12, 12);
        setToolTip(QStringLiteral("Unsaved changes"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::warningClr());
        painter.drawEllipse(QRectF(6, 3, 6, 6));
    }
};

// Computed when the action asks, not when the header is drawn.
std::function<QString()> fingerprintOf(std::shared_ptr<Artifact> artifact)
{
    // The lambda shares ownership of the artifact, so it can still be asked after the panel has
    // moved on to another document. A null artifact gives an empty string.
    return [artifact = std::move(artifact)] { return artifact ? artifact->fingerprint() : QString(); };
}

} // namespace

// Creates the controls in the order they stand in the row. The identity and save buttons get no
// action here, because theirs depend on the document and are set by each refresh; the others look
// up the panel or document when clicked.
ArtifactPanelHeader::ArtifactPanelHeader(ArtifactPanel *panel, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_copiedReset(new QTimer(this))
{
    setObjectName(QStringLiteral("artifactPanelHeader"));
    setFixedHeight(48);
    m_copiedReset->setSingleShot(true);
    m_copiedReset->setInterval(1600);
    // Ends the "Link copied" tooltip: the flag drops and refresh writes the normal tooltip again.
    connect(m_copiedReset, &QTimer::timeout, this, [this] {
        m_copied = false;
        refresh();
    });
    auto *row = kit::rowLayout(this, { 10, 0, 4, 0 }, 0);
    // Dividers are later addressed by their place in this list: 0 stands before Copy, 1 before
    // More and 2 before Close. Adding one in between means changing the indexes in refresh.
    const auto divider = [this, row] {
        auto *made = new PanelChromeDivider(this);
        m_dividers.append(made);
        row->addWidget(made);
    };
    row->addWidget(add(QStringLiteral("identity"), QString(), kHeaderFileGlyph));
    m_placeholderTitle = new ElegantLabel(QString(), this);
    m_placeholderTitle->setObjectName(QStringLiteral("artifactPanelTitle"));
    m_placeholderTitle->setStyle(AppTheme::textStyle(TextRole::LabelLarge));
    m_placeholderTitle->setMaxLines(1);
    // This gap is item 1 of the row, after the glyph at 0. showDeckActions inserts at index 2 and
    // relies on that, so a new item placed before the title would shift the deck controls.
    row->addSpacing(8);
    row->addWidget(m_placeholderTitle, 1);
    m_dirtyDot = new DirtyDot(this);
    row->addWidget(m_dirtyDot);
    row->addStretch(1);
    row->addWidget(add(QStringLiteral("edit"), QStringLiteral("Edit"), kHeaderEditGlyph));
    row->addWidget(add(QStringLiteral("preview"), QStringLiteral("Preview"), kHeaderPreviewGlyph));
    divider();
    row->addWidget(add(QStringLiteral("copy"), QStringLiteral("Copy"), kHeaderCopyGlyph));
    row->addWidget(add(QStringLiteral("versions"), QStringLiteral("Previous versions"), kHeaderHistoryGlyph));
    row->addWidget(add(QStringLiteral("save"), QStringLiteral("Save"), kHeaderSaveGlyph));
    // Sits beside the button it stands in for; refresh shows the indicator while a save runs and
    // the button otherwise.
    m_saveBusy = new PanelBusyIndicator(this);
    row->addWidget(m_saveBusy);
    row->addWidget(add(QStringLiteral("download"), QStringLiteral("Download"), kHeaderDownloadGlyph));
    m_exportBusy = new PanelBusyIndicator(this);
    row->addWidget(m_exportBusy);
    divider();
    row->addWidget(add(QStringLiteral("more"), QStringLiteral("More"), kHeaderMoreGlyph));
    row->addWidget(add(QStringLiteral("studio"), QStringLiteral("Open studio"), kHeaderStudioGlyph));
    row->addWidget(add(QStringLiteral("convert"), QStringLiteral("Convert to…"), kHeaderConvertGlyph));
    row->addWidget(add(QStringLiteral("publish"), QStringLiteral("Publish"), kHeaderPublishGlyph));
    m_chatBusy = new PanelBusyIndicator(this);
    row->addWidget(m_chatBusy);
    divider();
    row->addWidget(add(QStringLiteral("close"), QStringLiteral("Close"), kHeaderCloseGlyph));

    button(QStringLiteral("close"))->setAction([this] {
        if (m_panel)
            detachTask(m_panel->requestClose(), m_panel, "close the document panel");
    });
    button(QStringLiteral("edit"))->setAction([this] {
        if (m_panel)
            m_panel->viewMode()->setMode(ArtifactViewMode::Edit);
    });
    button(QStringLiteral("preview"))->setAction([this] {
        if (m_panel)
            m_panel->viewMode()->setMode(ArtifactViewMode::Preview);
    });
    button(QStringLiteral("copy"))->setAction([this] { copyText(); });
    button(QStringLiteral("versions"))->setAction([this] { showVersionsMenu(); });
    button(QStringLiteral("download"))->setAction([this] { showDownloadMenu(); });
    button(QStringLiteral("more"))->setAction([this] { showMoreMenu(); });
    button(QStringLiteral("studio"))->setAction([this] { openStudio(); });
    button(QStringLiteral("convert"))->setAction([this] { runConvert(); });
    button(QStringLiteral("publish"))->setAction([this] { runPublish(); });
}

ArtifactPanelHeader::~ArtifactPanelHeader()
{
    // The menu callbacks hold a plain pointer to this header, so an open menu must not outlive it.
    if (m_menu)
        m_menu->dismiss();
}

void ArtifactPanelHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::panelSurface());
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), AppTheme::bdrMedium());
}

// The name is the key for button() and isShown() as well as part of the object name. A second
// button added under the same name would replace the first in the lookup, and refresh would no
// longer hide or show the first.
PanelIconButton *ArtifactPanelHeader::add(const QString &name, const QString &tooltip, char32_t glyph)
{
    auto *made = new PanelIconButton(tooltip, glyph, {}, std::nullopt, this);
    made->setObjectName(QStringLiteral("panelHeader_") + name);
    m_buttons.insert(name, made);
    return made;
}

PanelIconButton *ArtifactPanelHeader::button(const QString &name) const
{
    // An unknown name gives null. Most callers use the result unchecked, so the names they pass
    // must match those given to add() in the constructor.
    return m_buttons.value(name);
}

bool ArtifactPanelHeader::isShown(const QString &name) const
{
    const PanelIconButton *found = button(name);
    // Reads the button's own hidden flag rather than isVisible(), which would also be false
    // whenever a parent widget is not on screen.
    return found && !found->isHidden();
}

// Makes a readable title from a file name. For example "q3_sales-report.v2.md" loses ".md",
// becomes "q3 sales report.v2" and ends as "Q3 sales report.v2".
QString ArtifactPanelHeader::prettifyFileName(const QString &name)
{
    // The extension must start with a letter and have at most eight characters, so "budget 1.2"
    // keeps its ".2".
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z][A-Za-z0-9]{0,7}$"));
    static const QRegularExpression dashes(QStringLiteral("[-_]+"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression capital(QStringLiteral("[A-Z]"));
    QString text = name;
    text.remove(extension);
    text.replace(dashes, QStringLiteral(" "));
    text = text.replace(blanks, QStringLiteral(" ")).trimmed();
    // A name made only of separators or an extension, such as "---" or ".md", has nothing left
    // here; the original is better than a blank title.
    if (text.isEmpty())
        return name;
    // A capital anywhere is taken as chosen spelling and left alone: "myThesis_draft" becomes
    // "myThesis draft", not "MyThesis draft".
    if (text.contains(capital))
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

// Says whether saving to the source is possible at all: the document needs a save address and an
// edit session that holds a lease token and is not locked by someone else. Unsaved changes are not
// considered here; refresh adds that condition before it arms the button.
bool ArtifactPanelHeader::canSave() const
{
    ArtifactPanelController *controller = documentController();
    if (!controller)
        return false;
    const auto &session = controller->editSession();
    return controller->openDocument()->canSaveToSource() && session && session->leaseToken && !session->lockedBy;
}

// Gives the save button's tooltip, from the best case down. The order matters: a missing save
// address is named before any session state, and a lock before a lease that is still being
// settled. A missing session, or a settled one without a token, ends at the last line.
QString ArtifactPanelHeader::saveLabel() const
{
    ArtifactPanelController *controller = documentController();
    if (!controller)
        return {};
    const OpenArtifact &open = *controller->openDocument();
    if (canSave())
        return open.isDirty() ? QStringLiteral("Save") : QStringLiteral("Nothing to save");
    if (!open.canSaveToSource())
        return QStringLiteral("Saved copy only");
    const auto &session = controller->editSession();
    if (session && session->lockedBy)
        return QStringLiteral("Locked by another editor");
    if (session && !session->leaseSettled)
        return QStringLiteral("Preparing to edit");
    return QStringLiteral("Saved copy only");
}

QString ArtifactPanelHeader::titleText() const
{
    // The placeholder title shows only while no document is open. Otherwise the title lives in the
    // identity button's tooltip, so the text returned can include the copy hint or be "Link
    // copied".
    return m_placeholderTitle->isHidden() ? button(QStringLiteral("identity"))->toolTip() : m_placeholderTitle->text();
}

QStringList ArtifactPanelHeader::versionLabels() const
{
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    const std::optional<QString> current
        = controller && controller->openDocument() ? controller->openDocument()->backendArtifactId : std::nullopt;
    return PanelDocumentActions::versionLabels(m_versions, current);
}

// Brings the whole row in line with the controller. It can run at any moment, including for each
// keystroke, so the steps it calls return early when their document has not changed.
void ArtifactPanelHeader::refresh()
{
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    const OpenArtifact *open = controller && controller->openDocument() ? &*controller->openDocument() : nullptr;
    // Each control is shown or hidden once per refresh: hiding an anchor
    // closes its menu, so a keystroke must not blink the row.
    QHash<QWidget *, bool> wanted;
    // Everything starts as hidden and the code below only asks for what applies, so a control that
    // no branch mentions goes away by itself.
    for (PanelIconButton *each : std::as_const(m_buttons))
        wanted.insert(each, false);
    for (QWidget *each : std::as_const(m_dividers))
        wanted.insert(each, false);
    for (QWidget *each : { static_cast<QWidget *>(m_saveBusy), static_cast<QWidget *>(m_exportBusy),
             static_cast<QWidget *>(m_chatBusy), m_dirtyDot, static_cast<QWidget *>(m_placeholderTitle) })
        wanted.insert(each, false);
    const auto want = [&wanted](QWidget *widget, bool visible) { wanted.insert(widget, visible); };
    // Applies the wishes when refresh returns, by the early return without a document as well as
    // at the end. It is declared after the map it refers to and is therefore destroyed before it.
    // Only widgets that live as long as the header belong in the map; the image and deck controls
    // stay out because they can be deleted during the refresh.
    struct Apply
    {
        QHash<QWidget *, bool> &wanted;
        ~Apply()
        {
            // Hidden equal to wanted means the two disagree: a hidden widget that should show, or
            // a shown one that should not. The rest are left untouched.
            for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
                if (it.key()->isHidden() == it.value())
                    it.key()->setVisible(it.value());
        }
    } apply { wanted };
    want(button(QStringLiteral("close")), controller != nullptr);
    // Runs before the early return below, so that an image's controls also go when its document
    // does.
    placeImageActions(open);
    if (!open) {
        // Loading or failed: the title that was asked for, and Close.
        const QString title = controller ? controller->loadingTitle() : QString();
        m_placeholderTitle->setText(prettifyFileName(title.isEmpty() ? QStringLiteral("Document") : title));
        want(m_placeholderTitle, true);
        want(button(QStringLiteral("identity")), true);
        button(QStringLiteral("identity"))->setGlyph(kHeaderFileGlyph);
        button(QStringLiteral("identity"))->setAction({});
        // Passing no id empties the version list and makes a read still under way for the previous
        // document worthless.
        loadVersions(std::nullopt);
        showDeckActions(nullptr);
        return;
    }
    want(m_placeholderTitle, false);
    const bool editable = open->editable() != nullptr;
    const bool dirty = open->isDirty();
    const bool markdown = open->format == DocumentFormat::Markdown;
    const bool copyable = open->format == DocumentFormat::Markdown || open->format == DocumentFormat::Csv;
    const std::optional<PublishArtifactKind> publishKind = publishKindFor(open->format);
    qDebug().noquote() << QStringLiteral("[Header#ctrl%1] build: isDirty=%2 canEdit=%3 canSave=%4")
                              .arg(quintptr(controller), 0, 16)
                              .arg(dirty)
                              .arg(editable)
                              .arg(canSave());

    // Another document starts without the copied state; otherwise its tooltip would claim for up
    // to 1600 ms that its link had been copied.
    if (open->id != m_shownId) {
        m_shownId = open->id;
        m_copied = false;
        m_copiedReset->stop();
    }
    PanelIconButton *identity = button(QStringLiteral("identity"));
    want(identity, true);
    identity->setGlyph(glyphFor(open->format));
    // Without a link that can be opened the button keeps an empty action and its tooltip is just
    // the title.
    const bool shareable = ArtifactPanelController::isOpenableUrl(open->url) && !open->url.isEmpty();
    identity->setAction(shareable ? std::function<void()>([this] { copyLink(); }) : std::function<void()>());
    identity->setToolTip(m_copied ? QStringLiteral("Link copied")
            : shareable           ? QStringLiteral("Click to copy link to\n") + open->title
                                  : open->title);
    want(m_dirtyDot, dirty);

    if (markdown) {
        const ArtifactViewMode mode = m_panel->viewMode()->mode();
        want(button(QStringLiteral("edit")), true);
        want(button(QStringLiteral("preview")), true);
        button(QStringLiteral("edit"))
            ->setColor(mode == ArtifactViewMode::Edit ? AppTheme::txtPrimary() : AppTheme::txtTertiary());
        button(QStringLiteral("preview"))
            ->setColor(mode == ArtifactViewMode::Preview ? AppTheme::txtPrimary() : AppTheme::txtTertiary());
        want(m_dividers[0], true);
    }
    want(button(QStringLiteral("copy")), copyable);
    // Decks get no version list from here: the empty id clears it, which also keeps the versions
    // button hidden.
    if (open->format != DocumentFormat::Deck)
        loadVersions(open->backendArtifactId);
    else
        loadVersions(std::nullopt);
    showDeckActions(open);
    // One version leaves nothing to switch to. Right after a document change the list is empty, so
    // the button appears only once fetchVersions has filled it and called refresh again.
    want(button(QStringLiteral("versions")), m_versions.size() >= 2);

    if (editable) {
        const bool saving = controller->isSaving();
        want(m_saveBusy, saving);
        PanelIconButton *save = button(QStringLiteral("save"));
        want(save, !saving);
        save->setToolTip(saveLabel());
        // Both are needed. With a lease but no edits the button stays visible, uncoloured and
        // without an action, and its tooltip reads "Nothing to save".
        const bool enabled = canSave() && dirty;
        save->setColor(enabled ? std::optional<QColor>(AppTheme::accent()) : std::nullopt);
        save->setAction(enabled ? std::function<void()>([this] {
            if (m_panel)
                detachTask(m_panel->save(), m_panel, "save the open document");
        })
                                : std::function<void()>());
        const bool exporting = controller->isExporting();
        want(m_exportBusy, exporting);
        PanelIconButton *download = button(QStringLiteral("download"));
        want(download, !exporting);
        // During a save the button stays in place but does nothing, so a download cannot be
        // started from here until the save has ended.
        download->setAction(saving ? std::function<void()>() : [this] { showDownloadMenu(); });
        want(m_dividers[1], true);
        // More disappears while addToConversation runs, which keeps a second run from being
        // started. That work has no indicator of its own and borrows the export one, so the
        // indicator can show next to a Download button that is still there.
        want(button(QStringLiteral("more")), !exporting && !m_moreBusy);
        if (m_moreBusy)
            want(m_exportBusy, true);
    }
    if (markdown) {
        auto *buffer = open->buffer<MarkdownBuffer>();
        resolveManuscript(buffer, open->backendArtifactId);
        // The stamp is unset until it has been read, and unset counts as no: Studio stays hidden
        // rather than showing briefly for ordinary Markdown.
        want(button(QStringLiteral("studio")), buffer && buffer->isManuscript().value_or(false));
    }
    // A chat turn needs a stored document, a conversation (the one it was opened from or the
    // active one) and a way to send. If one is missing, Convert and Publish stay visible but have
    // an empty action.
    const bool chatReady = open->backendArtifactId.has_value()
        && (open->openedFromConversationId || controller->activeConversationId()) && m_panel->chatSender();
    if (markdown) {
        want(button(QStringLiteral("convert")), !m_sending);
        button(QStringLiteral("convert"))->setAction(chatReady ? [this] { runConvert(); } : std::function<void()>());
    }
    if (publishKind) {
        want(button(QStringLiteral("publish")), !m_sending);
        button(QStringLiteral("publish"))->setAction(chatReady ? [this] { runPublish(); } : std::function<void()>());
    }
    want(m_chatBusy, m_sending);
    // Separates Close from the controls to its left, and is left out for a document that offers
    // none of the three.
    want(m_dividers[2], copyable || editable || publishKind);
}

// Out of line: the header only declares the class.
ImageHeaderActions *ArtifactPanelHeader::imageActions() const
{
    return m_imageActions;
}

// Gives an open image its own set of controls and removes them for anything else. Refresh calls
// this each time, so the image's id is remembered as the key; the same key with controls in place,
// or with no image at all, changes nothing.
void ArtifactPanelHeader::placeImageActions(const OpenArtifact *open)
{
    const bool image = open && open->format == DocumentFormat::Image;
    const QString key = image ? open->id : QString();
    if (key == m_imageActionsFor && (m_imageActions || !image))
        return;
    m_imageActionsFor = key;
    delete m_imageActions;
    if (!image)
        return;
    // The conversation a new version belongs to: the one the image came
    // from, else the one the panel works for.
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    std::optional<QString> conversation = open->openedFromConversationId;
    if (!controller)
        return;
    if (!conversation)
        conversation = controller->activeConversationId();
    m_imageActions = new ImageHeaderActions(
        controller->http(), open->url, open->backendArtifactId, open->title, conversation, this);
    m_imageActions->setObjectName(QStringLiteral("panelHeader_imageActions"));
    auto *row = static_cast<QHBoxLayout *>(layout());
    // The position is looked up from the dot instead of being fixed, because deck controls
    // inserted near the start of the row move the later items along.
    row->insertWidget(row->indexOf(m_dirtyDot) + 1, m_imageActions);
}

// Works like placeImageActions but is keyed on the deck object rather than the document id, so a
// reload that yields a new object also gets new controls. An artifact that is not a DeckArtifact
// counts as no deck, even if the format says otherwise.
void ArtifactPanelHeader::showDeckActions(const OpenArtifact *open)
{
    std::shared_ptr<DeckArtifact> deck = open && open->format == DocumentFormat::Deck
        ? std::dynamic_pointer_cast<DeckArtifact>(open->artifact)
        : nullptr;
    // A matching deck whose controls do not exist, for instance because there was no controller
    // last time, goes on and tries again.
    if (deck.get() == m_deckActionsFor && (m_deckActions || !deck))
        return;
    // Later: the refresh may come from one of its own actions.
    if (m_deckActions) {
        // deleteLater takes effect only back in the event loop, so the old controls are hidden now
        // to keep them from standing beside the new ones.
        m_deckActions->hide();
        m_deckActions->deleteLater();
    }
    m_deckActions = nullptr;
    m_deckActionsFor = deck.get();
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    if (!deck || !controller)
        return;
    auto *actions = new DeckHeaderActions(controller->http(), deck, open->title, controller, this);
    // After the glyph, 8 px off.
    static_cast<QHBoxLayout *>(layout())->insertWidget(2, actions);
    m_deckActions = actions;
}

void ArtifactPanelHeader::loadVersions(std::optional<QString> backendId)
{
    // Every refresh comes through here, so an id already handled must return without a new
    // request. The loaded flag is needed for the very first call: an empty id would otherwise
    // equal the unset m_versionsFor.
    if (m_versionsLoaded && backendId == m_versionsFor)
        return;
    m_versionsLoaded = true;
    m_versionsFor = backendId;
    // Another document: the old list goes at once.
    m_versions.clear();
    // The number rises even when nothing is fetched below. If document A was asked for as request
    // 1 and B then makes it 2, A's late answer no longer matches and is dropped, also when B has
    // no stored id.
    const quint64 request = ++m_versionsRequest;
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    if (!backendId || !controller)
        return;
    detachTask(fetchVersions(&controller->http(), this, *backendId, request), this, "read the document's versions");
}

QCoro::Task<void> ArtifactPanelHeader::fetchVersions(
    DioClient *http, QPointer<ArtifactPanelHeader> self, QString id, quint64 request)
{
    QCoro::Task<QList<BoundArtifact>> fetching = ArtifactIO::fetchVersions(http, id);
    const QList<BoundArtifact> versions = co_await std::move(fetching);
    // The header may have been destroyed or may have moved to another document during the wait; in
    // both cases the answer belongs to nobody.
    if (!self || self->m_versionsRequest != request)
        co_return;
    self->m_versions = versions;
    // The refresh reaches loadVersions again with the same id and returns there, so this does not
    // loop.
    self->refresh();
}

void ArtifactPanelHeader::resolveManuscript(MarkdownBuffer *buffer, std::optional<QString> backendId)
{
    // An answer already present, yes or no, needs no lookup. Remembering the buffer stops repeated
    // refreshes from sending the same request while the first is still running or after it has
    // failed.
    if (!buffer || buffer == m_lookedUpBuffer || !backendId || buffer->isManuscript() || !m_panel)
        return;
    m_lookedUpBuffer = buffer;
    detachTask(readManuscriptStamp(&m_panel->controller()->http(), this, buffer, *backendId), this,
        "read the manuscript stamp");
}

QCoro::Task<void> ArtifactPanelHeader::readManuscriptStamp(
    DioClient *http, QPointer<ArtifactPanelHeader> self, QPointer<MarkdownBuffer> buffer, QString id)
{
    DocumentService service(*http);
    QCoro::Task<std::optional<Document>> reading = service.getDocumentById(id);
    const std::optional<Document> record = co_await std::move(reading);
    // If the stamp was set in some other way during the wait, that value stands and this answer is
    // ignored.
    if (!self || !buffer || buffer->isManuscript())
        co_return;
    // Only the boolean true counts; the text "true" does not.
    const QJsonValue stamp
        = record && record->metadata ? record->metadata->value(QStringLiteral("manuscript")) : QJsonValue();
    // A missing record, missing metadata or a missing key all end as false, so the buffer is then
    // marked as no manuscript.
    buffer->markManuscript(stamp.isBool() && stamp.toBool());
}

// Returns the controller only while a document is open. Callers rely on this and read
// openDocument() without checking it again, as long as they do so before anything can close it.
ArtifactPanelController *ArtifactPanelHeader::documentController() const
{
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    return controller && controller->openDocument() ? controller : nullptr;
}

// Closes the menu that is still open and says whether there was one. Callers stop on true, so a
// second click on a button closes its menu instead of reopening it. A handle whose menu was
// already dismissed counts as closed.
bool ArtifactPanelHeader::closeOpenMenu()
{
    if (!m_menu || m_menu->isDismissed())
        return false;
    m_menu->dismiss();
    m_menu.reset();
    return true;
}

void ArtifactPanelHeader::showVersionsMenu()
{
    if (closeOpenMenu())
        return;
    ArtifactPanelController *controller = documentController();
    if (!controller)
        return;
    const std::optional<QString> current = controller->openDocument()->backendArtifactId;
    QList<ElegantPopupItem<int>> items;
    const QStringList labels = versionLabels();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // The labels run opposite to m_versions, and each item carries the index into the list.
        // With three versions, row 0 stands for index 2 and row 2 for index 0.
        const int index = int(m_versions.size() - 1 - i);
        items.append({ index, labels[i], kHeaderHistoryGlyph, std::nullopt, true, false,
            current && m_versions[index].artifactId == *current });
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    m_menu = std::make_unique<ElegantPopupHandle>(showElegantPopup<int>(
        button(QStringLiteral("versions")), items,
        [this](const int &index) {
            m_menu.reset();
            // The list can be cleared or replaced while the menu is open, so the index is checked
            // against its present size.
            if (m_panel && index >= 0 && index < m_versions.size())
                detachTask(m_panel->openVersion(m_versions[index]), m_panel, "open a document version");
        },
        options));
}

void ArtifactPanelHeader::showDownloadMenu()
{
    ArtifactPanelController *controller = documentController();
    if (!controller)
        return;
    const OpenArtifact &open = *controller->openDocument();
    // The menu callback below takes a copy of this lambda, since it is called long after this
    // method has returned.
    const auto run = [this](ArtifactPanel::DownloadTarget target) {
        if (!m_panel)
            return;
        const bool converted
            = target == ArtifactPanel::DownloadTarget::Pdf || target == ArtifactPanel::DownloadTarget::Docx;
        detachTask(runDownload(this, m_panel, target, converted), this, "download the open document");
    };
    // The other formats have a single target, so the click starts the download at once without a
    // menu.
    if (open.format != DocumentFormat::Markdown && open.format != DocumentFormat::Csv) {
        run(ArtifactPanel::DownloadTarget::Native);
        return;
    }
    if (closeOpenMenu())
        return;
    using Target = ArtifactPanel::DownloadTarget;
    QList<ElegantPopupItem<int>> items;
    if (open.format == DocumentFormat::Markdown) {
        items = { { int(Target::Native), QStringLiteral("Markdown (.md)"), kHeaderFileGlyph },
            { int(Target::Pdf), QStringLiteral("PDF (.pdf)"), kHeaderFileGlyph },
            { int(Target::Docx), QStringLiteral("Word (.docx)"), kHeaderFileGlyph } };
    } else {
        items = { { int(Target::Native), QStringLiteral("CSV (.csv)"), kHeaderTableGlyph },
            { int(Target::Markdown), QStringLiteral("Markdown (.md)"), kHeaderFileGlyph } };
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = 200;
    m_menu = std::make_unique<ElegantPopupHandle>(showElegantPopup<int>(
        button(QStringLiteral("download")), items,
        [this, run](const int &target) {
            m_menu.reset();
            run(ArtifactPanel::DownloadTarget(target));
        },
        options));
}

QCoro::Task<void> ArtifactPanelHeader::runDownload(QPointer<ArtifactPanelHeader> self, QPointer<ArtifactPanel> panel,
    ArtifactPanel::DownloadTarget target, bool converted)
{
    // A conversion raises the controller's exporting flag, which swaps the
    // button for its busy form.
    Q_UNUSED(self);
    Q_UNUSED(converted);
    // The path is not needed here: the panel itself tells the user about a failure, and a cancel
    // needs no message.
    QCoro::Task<std::optional<QString>> writing = panel->download(target);
    co_await std::move(writing);
}

// Offers only what fits the document at this moment. The choice is carried out later, so the
// callback looks the document up afresh instead of using what was read for the items.
void ArtifactPanelHeader::showMoreMenu()
{
    if (closeOpenMenu())
        return;
    ArtifactPanelController *controller = documentController();
    if (!controller)
        return;
    const OpenArtifact &open = *controller->openDocument();
    enum Action { AddToConversation, SaveAsNew, ExportSheet, Discard };
    QList<ElegantPopupItem<int>> items;
    if (shouldOfferAddToConversation(*controller))
        items.append({ AddToConversation,
            open.backendArtifactId ? QStringLiteral("Add to conversation")
                                   : QStringLiteral("Save and add to conversation"),
            kHeaderAddGlyph });
    if (open.editable())
        items.append({ SaveAsNew, QStringLiteral("Save as new document"), kHeaderSaveGlyph });
    const auto *workbook = open.buffer<XlsxBuffer>();
    if (workbook && workbook->activeSheetName())
        items.append(
            { ExportSheet, QStringLiteral("Export “") + *workbook->activeSheetName() + QStringLiteral("” as CSV"),
                kHeaderTableGlyph });
    if (open.isDirty())
        items.append({ Discard, QStringLiteral("Discard changes"), kHeaderDiscardGlyph, std::nullopt, true, true });
    // Written before the empty check, so the labels never remain from an earlier document.
    m_moreLabels.clear();
    for (const auto &item : items)
        m_moreLabels.append(item.label);
    if (items.isEmpty())
        return;
    m_menu = std::make_unique<ElegantPopupHandle>(
        showElegantPopup<int>(button(QStringLiteral("more")), items, [this](const int &action) {
            m_menu.reset();
            ArtifactPanelController *controller = documentController();
            if (!controller)
                return;
            // A copy, because openFromBytes below puts another document in the controller. The
            // copy keeps the title and shares the artifact, so the workbook being exported stays
            // alive.
            const OpenArtifact open = *controller->openDocument();
            if (action == Discard) {
                controller->discardChanges();
            } else if (action == SaveAsNew) {
                detachTask(
                    PanelDocumentActions::saveAsNew(this, controller), this, "save the open document as a new one");
            } else if (action == ExportSheet) {
                if (const auto *workbook = open.buffer<XlsxBuffer>(); workbook && workbook->activeSheetName()) {
                    QString base = open.title;
                    // Only the last extension goes: sheet "Q1" of "Budget.v2.xlsx" opens as
                    // "Budget.v2 - Q1.csv".
                    base.remove(QRegularExpression(QStringLiteral("\\.[^.]+$")));
                    const QString sheet = *workbook->activeSheetName();
                    controller->openFromBytes(workbook->exportSheetAsCsv(sheet),
                        base + QStringLiteral(" - ") + sheet + QStringLiteral(".csv"));
                }
            } else if (action == AddToConversation) {
                detachTask(addToConversation(this, controller), this, "add the open document to the conversation");
            }
        }));
}

// The offer needs an active conversation the document does not belong to yet. A document opened
// from conversation A is not offered while A is active; with B active it is, unless it is already
// bound there. One opened outside any conversation counts as different from the active one.
bool ArtifactPanelHeader::shouldOfferAddToConversation(const ArtifactPanelController &controller)
{
    const std::optional<OpenArtifact> &open = controller.openDocument();
    const std::optional<QString> active = controller.activeConversationId();
    return active && open && open->editable() && open->openedFromConversationId != active
        && !controller.currentIsBoundToActiveConversation();
}

// Binds the open document to the active conversation, first storing a snapshot if it has no stored
// id. The question and the upload both wait, and the user may close or switch documents meanwhile,
// so the state is checked again after each.
QCoro::Task<void> ArtifactPanelHeader::addToConversation(
    QPointer<ArtifactPanelHeader> self, QPointer<ArtifactPanelController> controller)
{
    if (!controller || !controller->activeConversationId() || !controller->openDocument())
        co_return;
    // Remembered so that a yes given for this document is not applied to another one opened while
    // the question was showing.
    const QString openId = controller->openDocument()->id;
    if (!controller->openDocument()->backendArtifactId) {
        ElegantConfirmOptions options;
        options.title = QStringLiteral("Save snapshot to your library?");
        options.body = QStringLiteral("A copy of this document will be saved to your library so the agent can "
                                      "reference it. The snapshot won't sync if the original changes.");
        options.confirmLabel = QStringLiteral("Save snapshot");
        QCoro::Task<std::optional<bool>> asking = showElegantConfirm(self, options);
        const std::optional<bool> answer = co_await std::move(asking);
        // Saying no and closing the dialog without an answer both stop here; only an explicit true
        // goes on.
        if (!self || !controller || answer != true)
            co_return;
    }
    self->m_moreBusy = true;
    self->refresh();
    // Lowers the flag on every way out, be it an early co_return, success or an exception. Without
    // it More would stay hidden for as long as the header lives.
    const ScopeExit lower([self] {
        if (self) {
            self->m_moreBusy = false;
            self->refresh();
        }
    });
    try {
        if (!controller->openDocument() || controller->openDocument()->id != openId)
            co_return;
        // Taken before the upload, so that the title, summary and link bound below describe the
        // uploaded document even if the panel has moved on since.
        const OpenArtifact open = *controller->openDocument();
        QString artifactId = open.backendArtifactId.value_or(QString());
        if (artifactId.isEmpty()) {
            QCoro::Task<QString> uploading = controller->uploadSnapshot();
            artifactId = co_await std::move(uploading);
        }
        // The conversation is read after the upload: the document is bound to the one active now,
        // which may differ from the one active at the click. If none is active any more, nothing
        // is bound.
        if (!self || !controller || !controller->activeConversationId())
            co_return;
        BoundArtifact bound;
        bound.artifactId = artifactId;
        bound.kind = open.artifact ? open.artifact->kind() : QString();
        bound.fileName = open.title;
        bound.summary = open.summary;
        if (!open.url.isEmpty())
            bound.downloadUrl = open.url;
        controller->bindToConversation(*controller->activeConversationId(), bound);
        showSuccess(self, QStringLiteral("Added to conversation"), open.title + QStringLiteral(" is now in scope."));
    } catch (const std::exception &error) {
        if (self)
            showError(self, QStringLiteral("Could not add to conversation"), friendlyErrorMessage(error));
    }
}

void ArtifactPanelHeader::copyText()
{
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    if (controller && controller->openDocument())
        PanelDocumentActions::copySource(this, controller->openDocument()->artifact.get());
}

// Refresh installs this action only for a link that can be opened. Copying again within the 1600
// ms restarts the timer, so the confirmation lasts its full time after the last click.
void ArtifactPanelHeader::copyLink()
{
    ArtifactPanelController *controller = documentController();
    if (!controller)
        return;
    QGuiApplication::clipboard()->setText(controller->openDocument()->url);
    m_copied = true;
    m_copiedReset->start();
    refresh();
}

void ArtifactPanelHeader::openStudio()
{
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    if (!controller || !controller->openDocument() || !controller->openDocument()->backendArtifactId)
        return;
    const QString id = *controller->openDocument()->backendArtifactId;
    // The id becomes one segment of the route. Percent-encoding leaves "." and ".." as they are,
    // and those would be read as path steps, while an empty id would leave the segment out.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        return;
    ManuscriptOpenPayload payload;
    // The studio receives the document as it is open here, along with the id in the route.
    payload.openDocument = *controller->openDocument();
    // Encoding keeps the id in one segment: "a/b" becomes "a%2Fb" and adds no path level.
    if (Navigator *navigator = Navigator::current())
        navigator->push(QStringLiteral("/documents/manuscript/") + QString::fromLatin1(QUrl::toPercentEncoding(id))
                + QStringLiteral("/editor"),
            QVariant::fromValue(payload));
    else
        qDebug().noquote() << "[OpenStudioAction] no navigator to open the studio";
}

// Sends the text as it stands in the buffer, unsaved edits included, together with a fingerprint
// that is computed only when asked for. The sending flag is checked here as well as in refresh,
// because a click can arrive through an action set earlier.
void ArtifactPanelHeader::runConvert()
{
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    if (m_sending || !controller || !controller->openDocument())
        return;
    const OpenArtifact open = *controller->openDocument();
    const auto *buffer = open.buffer<MarkdownBuffer>();
    if (!buffer || !open.backendArtifactId)
        return;
    const std::shared_ptr<Artifact> artifact = open.artifact;
    detachTask(sendConvert(this, m_panel->chatSender(), *open.backendArtifactId, fingerprintOf(artifact),
                   buffer->rawMarkdown()),
        this, "convert the open document");
}

// Follows runConvert, but takes the kind from the format and passes on the source of connected
// accounts instead of the text. The artifact must exist, since its fingerprint goes with the
// request.
void ArtifactPanelHeader::runPublish()
{
    ArtifactPanelController *controller = m_panel ? m_panel->controller() : nullptr;
    if (m_sending || !controller || !controller->openDocument())
        return;
    const OpenArtifact open = *controller->openDocument();
    const std::optional<PublishArtifactKind> kind = publishKindFor(open.format);
    if (!kind || !open.backendArtifactId || !open.artifact)
        return;
    detachTask(sendPublish(this, m_panel->chatSender(), *open.backendArtifactId, fingerprintOf(open.artifact), *kind,
                   m_panel->connectionsSource()),
        this, "publish the open document");
}

QCoro::Task<void> ArtifactPanelHeader::sendConvert(QPointer<ArtifactPanelHeader> self, PanelChatSender sender,
    QString id, std::function<QString()> fingerprint, QString text)
{
    // Held until the turn went or failed: a second tap sends nothing.
    self->m_sending = true;
    // A QCoro task runs at once up to its first wait, so the flag is already up when runConvert
    // returns and self is still valid here.
    self->refresh();
    QCoro::Task<bool> running = PanelChatActions::convert(self.data(), sender, id, fingerprint, text);
    co_await std::move(running);
    // The header may be gone by now, together with its flag; otherwise the refresh brings the
    // buttons back in place of the indicator.
    if (self) {
        self->m_sending = false;
        self->refresh();
    }
}

QCoro::Task<void> ArtifactPanelHeader::sendPublish(QPointer<ArtifactPanelHeader> self, PanelChatSender sender,
    QString id, std::function<QString()> fingerprint, PublishArtifactKind kind,
    std::function<QCoro::Task<QHash<QString, bool>>()> connections)
{
    // The same flag as for Convert, so while either turn is on its way both buttons are hidden and
    // neither can start.
    self->m_sending = true;
    self->refresh();
    QCoro::Task<bool> running = PanelChatActions::publish(self.data(), sender, id, kind, fingerprint, connections);
    co_await std::move(running);
    if (self) {
        self->m_sending = false;
        self->refresh();
    }
}
