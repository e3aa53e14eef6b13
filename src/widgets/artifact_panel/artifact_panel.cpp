/*
 * Shows the document held by an ArtifactPanelController, with a header, warning bars and a view
 * made for the document's format. The controller owns the state; its changed() signal queues one
 * refresh(), which derives visibility, texts and the current page afresh from it. User actions run
 * the other way as coroutines: they ask about unsaved changes where needed, call the controller
 * and report failures as toasts, in the panel or in the log. Panel and controller can both vanish
 * during a wait, so guarded pointers are checked afterwards.
 */
#include "widgets/artifact_panel/artifact_panel.h"

#include "services/chat/chat_service.h"
#include "services/clipboard.h"
#include "services/connections/oauth_connection_service.h"
#include "services/documents/artifact_io.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/csv_buffer.h"
#include "services/documents/editor_session_contract.h"
#include "services/documents/markdown_buffer.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/artifact_panel/artifact_panel_header.h"
#include "widgets/artifact_panel/artifact_view_mode.h"
#include "widgets/artifact_panel/format_editor_registry.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr char32_t kBannerInfoGlyph = 0xE0F9;
constexpr char32_t kBannerLockGlyph = 0xE10B;
constexpr char32_t kUnsupportedGlyph = 0xE0CD;

// A strip that paints its own background under the child row. Colours are read at paint time, so a
// repaint is enough to pick up a theme change.
class Banner : public QWidget
{
public:
    Banner(bool warning, QWidget *parent)
        : QWidget(parent)
        , m_warning(warning)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_warning ? AppTheme::warningBg() : AppTheme::subtleOverlay(0.04));
        if (m_warning)
            painter.fillRect(
                QRectF(0, height() - 0.5, width(), 0.5), AppTheme::withOpacity(AppTheme::warningClr(), 0.3));
    }

private:
    bool m_warning;
};

// Wraps by default; the error bar turns that off for its own label after creation.
ElegantLabel *bannerText(QWidget *parent)
{
    auto *label = new ElegantLabel(
        QString(), AppTheme::textStyle(TextRole::BodySmall), [] { return AppTheme::txtSecondary(); }, parent);
    label->setWordWrap(true);
    return label;
}

// The honest card for a kind with no view here yet: what it is, and the
// download that still works.
class UnsupportedDocumentCard : public QWidget
{
public:
    UnsupportedDocumentCard(ArtifactPanel *panel, const OpenArtifact &open, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("artifactPanelUnsupported"));
        auto *column = kit::columnLayout(this, { 32, 24, 32, 24 }, 12);
        // One part of stretch above and two below place the content a little above the middle.
        column->addStretch(1);
        column->addWidget(new GlyphView(
                              kUnsupportedGlyph, 14, [] { return AppTheme::txtTertiary(); }, 16, this),
            0, Qt::AlignHCenter);
        auto *text = bannerText(this);
        text->setAlignment(Qt::AlignHCenter);
        text->setText(QStringLiteral("I can't show this kind of document here yet."));
        column->addWidget(text);
        QPointer<ArtifactPanel> guarded(panel);
        // download() returns nothing for a document that has no editable side, so the button is
        // offered only where it can do something.
        const bool downloadable = open.editable() != nullptr;
        if (downloadable)
            column->addWidget(new CleanButton(
                                  QStringLiteral("Download"), CleanButtonVariant::Outline,
                                  [guarded] {
                                      if (guarded)
                                          detachTask(guarded->download(ArtifactPanel::DownloadTarget::Native), guarded,
                                              "download the open document");
                                  },
                                  this),
                0, Qt::AlignHCenter);
        column->addStretch(2);
    }
};

// The guard asks synchronously; the dialog has already been answered.
UnsavedChangesGuard::Ask fixedAnswer(UnsavedChoice choice)
{
    // Wraps an answer already given as the callback UnsavedChangesGuard expects, so the guard's
    // own handling serves the asynchronous dialog as well.
    return [choice](const QString &) { return choice; };
}

} // namespace

// Builds the header, the three bars and the two pages once; later changes only switch and fill
// them. The controller may be null, in which case the closing refresh() hides the panel.
ArtifactPanel::ArtifactPanel(ArtifactPanelController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_viewMode(new ArtifactViewModeController(this))
{
    setObjectName(QStringLiteral("artifactPanel"));
    // The left margin of one pixel leaves room for the edge line that paintEvent() draws, which
    // the children would otherwise cover.
    auto *column = kit::columnLayout(this, { 1, 0, 0, 0 }, 0);
    m_header = new ArtifactPanelHeader(this, this);
    column->addWidget(m_header);

    // Makes one hidden bar with glyph and text, and hands the label back through the last argument
    // so that the caller can fill it. The icon sits at the top to stay beside the first line when
    // the text wraps.
    const auto banner = [this, column](bool warning, char32_t glyph, ElegantLabel **text) {
        auto *made = new Banner(warning, this);
        auto *row = kit::rowLayout(made, { 12, 6, 12, 6 }, 8);
        row->addWidget(
            new GlyphView(
                glyph, 14, [warning] { return warning ? AppTheme::warningClr() : AppTheme::txtSecondary(); }, 16, made),
            0, Qt::AlignTop);
        *text = bannerText(made);
        row->addWidget(*text, 1);
        column->addWidget(made);
        made->hide();
        return made;
    };
    m_lockBanner = banner(true, kBannerLockGlyph, &m_lockText);
    // A local is enough for this label because its text is set once and does not change
    // afterwards.
    ElegantLabel *readOnly = nullptr;
    m_readOnlyBanner = banner(false, kBannerLockGlyph, &readOnly);
    readOnly->setText(readOnlyBannerText());
    m_errorBanner = banner(true, kBannerInfoGlyph, &m_errorText);
    m_errorText->setObjectName(QStringLiteral("artifactPanelError"));
    m_errorText->setWordWrap(false);
    m_errorText->setMaxLines(1);
    // The three buttons share the error bar; refresh() decides which of them are visible for an
    // error, a conflict or kept text.
    m_copyMine = new CleanButton(
        QStringLiteral("Copy my text"), CleanButtonVariant::Ghost, [this] { copyUsersText(); }, m_errorBanner);
    m_copyMine->setObjectName(QStringLiteral("artifactPanelCopyMine"));
    m_errorBanner->layout()->addWidget(m_copyMine);
    m_reload = new CleanButton(
        QStringLiteral("Reload"), CleanButtonVariant::Ghost,
        [this] { detachTask(reloadAfterConflict(), this, "reload the document"); }, m_errorBanner);
    m_reload->setObjectName(QStringLiteral("artifactPanelReload"));
    m_errorBanner->layout()->addWidget(m_reload);
    m_dismissKept = new CleanButton(
        QStringLiteral("Dismiss"), CleanButtonVariant::Ghost,
        [this] {
            if (m_controller)
                m_controller->dropRecoveredBytes();
        },
        m_errorBanner);
    m_dismissKept->setObjectName(QStringLiteral("artifactPanelDismissKept"));
    m_errorBanner->layout()->addWidget(m_dismissKept);

    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);
    // The placeholder page serves both loading and failure with no document open. An open document
    // uses the second page, whose layout receives the view in showBody().
    m_placeholder = new QWidget(m_pages);
    auto *placeholder = kit::columnLayout(m_placeholder, { 24, 24, 24, 24 }, 12);
    placeholder->addStretch(1);
    m_spinner = new CircularLoader(m_placeholder, 18, 1.5);
    placeholder->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_placeholderText = bannerText(m_placeholder);
    m_placeholderText->setObjectName(QStringLiteral("artifactPanelPlaceholder"));
    m_placeholderText->setAlignment(Qt::AlignHCenter);
    placeholder->addWidget(m_placeholderText);
    placeholder->addStretch(1);
    m_pages->addWidget(m_placeholder);
    m_documentPage = new QWidget(m_pages);
    m_documentLayout = kit::columnLayout(m_documentPage, { 0, 0, 0, 0 });
    m_pages->addWidget(m_documentPage);

    if (m_controller)
        connect(m_controller, &ArtifactPanelController::changed, this, &ArtifactPanel::scheduleRefresh);
    // Called directly and not queued, so that the state and visibility are already right when the
    // constructor returns.
    refresh();
}

ArtifactPanel::~ArtifactPanel() = default;

QString ArtifactPanel::readOnlyBannerText()
{
    return QStringLiteral("Changes here stay in this panel until you download or save a copy.");
}

QString ArtifactPanel::keptTextBannerText()
{
    return QStringLiteral("Your text from before the reload is kept here.");
}

QString ArtifactPanel::lockBannerText() const
{
    // isHidden() reports the bar's own flag. isVisible() would also be false whenever the panel or
    // its window is not on screen.
    return m_lockBanner->isHidden() ? QString() : m_lockText->text();
}

bool ArtifactPanel::showsReadOnlyBanner() const
{
    return !m_readOnlyBanner->isHidden();
}

QString ArtifactPanel::errorBannerText() const
{
    return m_errorBanner->isHidden() ? QString() : m_errorText->text();
}

QString ArtifactPanel::placeholderText() const
{
    return m_pages->currentWidget() == m_placeholder ? m_placeholderText->text() : QString();
}

void ArtifactPanel::setPanelWidth(int width)
{
    if (m_panelWidth == width)
        return;
    // The width is remembered even while the panel is hidden; refresh() applies it when the panel
    // is next shown.
    m_panelWidth = width;
    if (m_state != State::Hidden)
        setFixedWidth(width);
}

void ArtifactPanel::scheduleRefresh()
{
    // The controller and the buffers notify from inside other work; the
    // panel redraws once that work is done.
    if (m_refreshQueued)
        return;
    // Several notifications before the event loop turns lead to one refresh: three signals in a
    // row queue a single timer.
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh so that a change raised during it queues another one and is
        // not lost.
        m_refreshQueued = false;
        refresh();
    });
}

// Picks edit or preview when the open document's id changes and leaves the mode alone otherwise,
// so a mode the user chose survives refreshes and a reload under the same id. Documents without a
// Markdown buffer leave the mode as it is.
void ArtifactPanel::syncViewMode()
{
    const std::optional<QString> id
        = m_controller && m_controller->openDocument() ? std::optional(m_controller->openDocument()->id) : std::nullopt;
    // The extra flag tells the very first call from one where no document was open before; both
    // would compare as nullopt.
    if (m_synced && id == m_syncedId)
        return;
    m_synced = true;
    m_syncedId = id;
    // Decided once per opened document: a blank one opens for typing.
    if (const auto *buffer = id ? m_controller->openDocument()->buffer<MarkdownBuffer>() : nullptr)
        m_viewMode->setMode(
            buffer->rawMarkdown().trimmed().isEmpty() ? ArtifactViewMode::Edit : ArtifactViewMode::Preview);
}

// Brings every part of the panel in line with the controller. It may be called at any time and
// repeats without effect when nothing has changed, apart from setting the same values again.
void ArtifactPanel::refresh()
{
    // A closed document's view goes with it (a video's picture, the
    // editor's preview frame), not only when the next one opens. Later, as
    // the close may come from a control of that view.
    if (m_body && (!m_controller || !m_controller->openDocument())) {
        // Hidden at once because deleteLater() leaves the widget alive until control is back in
        // the event loop.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
        // Forgetting the key as well makes showBody() build a new view even if the same document
        // is opened again.
        m_bodyArtifact = nullptr;
        m_bodyDocumentId.clear();
    }
    if (!m_controller || !m_controller->isShown()) {
        m_state = State::Hidden;
        hide();
        return;
    }
    // A width set on the panel comes before the controller's, and the default applies when neither
    // has one.
    setFixedWidth(m_panelWidth.value_or(m_controller->width().value_or(ArtifactPanelController::kDefaultWidth)));
    // Must run before showBody(), so that a new editor is created with the mode already chosen for
    // its document.
    syncViewMode();
    m_header->refresh();
    const std::optional<OpenArtifact> &open = m_controller->openDocument();
    const auto &session = m_controller->editSession();
    // The lock matters only for an editable document with an edit session. The text in lockedBy is
    // shown as it is.
    const bool locked = open && open->editable() && session && session->lockedBy;
    m_lockBanner->setVisible(locked);
    if (locked)
        m_lockText->setText(*session->lockedBy);
    // Shown only once there are changes that cannot be saved back to the source. A lock takes
    // precedence, so the two bars do not appear together.
    m_readOnlyBanner->setVisible(!locked && open && open->editable() && !open->canSaveToSource() && open->isDirty());
    // With no document open, an error goes to the placeholder page instead of the bar. Kept text
    // yields to an error because both use the same bar.
    const bool errorShown = open && m_controller->error();
    const bool conflict = errorShown && m_controller->hasConflict();
    const bool keptShown = open && !errorShown && m_controller->recoveredBytes();
    m_errorBanner->setVisible(errorShown || keptShown);
    if (errorShown)
        m_errorText->setText(*m_controller->error());
    else if (keptShown)
        m_errorText->setText(keptTextBannerText());
    // An error keeps to one line; the note on kept text may take two.
    m_errorText->setWordWrap(keptShown);
    m_errorText->setMaxLines(keptShown ? 2 : 1);
    m_reload->setVisible(conflict);
    // A conflict on an unchanged document offers Reload alone, and with typed changes it offers
    // Copy as well. Kept text without an error offers Copy and Dismiss.
    m_copyMine->setVisible((conflict && open->isDirty()) || keptShown);
    m_dismissKept->setVisible(keptShown);
    // An open document comes before loading, so it stays on screen while the controller is loading
    // something else.
    if (open) {
        m_state = State::Document;
        showBody(*open);
        m_pages->setCurrentWidget(m_documentPage);
    } else if (m_controller->isLoading()) {
        m_state = State::Loading;
        const QString title = m_controller->loadingTitle();
        m_placeholderText->setText(
            QStringLiteral("Loading ") + (title.isEmpty() ? QStringLiteral("Document") : title) + QStringLiteral("…"));
        m_spinner->show();
        m_pages->setCurrentWidget(m_placeholder);
    } else {
        // Also the state when the panel is shown with nothing open, nothing loading and no error;
        // the text is then empty.
        m_state = State::Error;
        m_placeholderText->setText(m_controller->error().value_or(QString()));
        m_spinner->hide();
        m_pages->setCurrentWidget(m_placeholder);
    }
    // Last, so that the panel appears with its content already in place.
    show();
}

void ArtifactPanel::showBody(const OpenArtifact &open)
{
    // Keyed by the artifact object: the same buffer keeps its view (and the
    // caret), a new one always gets a fresh view.
    if (m_body && m_bodyArtifact == open.artifact.get() && m_bodyDocumentId == open.id)
        return;
    // The old view is gone before the new one is created, so the layout does not hold two. On the
    // first call the pointer is null and delete does nothing.
    delete m_body;
    m_bodyArtifact = open.artifact.get();
    m_bodyDocumentId = open.id;
    FormatEditorRegistry::Context context { m_controller, &open, m_viewMode, m_composer };
    m_body = FormatEditorRegistry::instance().create(context, m_documentPage);
    // A null result means the registry has no editor for this document, and the plain card takes
    // its place.
    m_unsupported = m_body == nullptr;
    if (!m_body)
        m_body = new UnsupportedDocumentCard(this, open, m_documentPage);
    m_documentLayout->addWidget(m_body);
}

// A sender that was set explicitly wins; otherwise messages go through the current composer
// session.
PanelChatSender ArtifactPanel::chatSender() const
{
    if (m_sender)
        return m_sender;
    return PanelChatActions::composerSender(m_composer);
}

std::function<QCoro::Task<QHash<QString, bool>>()> ArtifactPanel::connectionsSource() const
{
    if (m_connections)
        return m_connections;
    // The fallback needs a controller. The lambda captures the HTTP client and not the panel, so
    // it can outlive the panel but not the client.
    DioClient *http = &m_controller->http();
    return [http] { return PanelChatActions::connectedAccounts(http); };
}

void ArtifactPanel::setComposerSession(FloatingComposerSession *composer)
{
    // Without this disconnect the previous composer would go on triggering refreshes. Null is
    // accepted and simply leaves no composer connected.
    if (m_composer)
        disconnect(m_composer, nullptr, this, nullptr);
    m_composer = composer;
    if (m_composer)
        connect(m_composer, &FloatingComposerSession::changed, this, &ArtifactPanel::scheduleRefresh);
    scheduleRefresh();
}

QString ArtifactPanel::downloadFolder() const
{
    if (!m_downloadFolder.isEmpty())
        return m_downloadFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// Answers whether the open document may be left. With nothing open or nothing changed it is true
// without asking; otherwise the user's choice is obtained first and then carried out by
// UnsavedChangesGuard.
QCoro::Task<bool> ArtifactPanel::confirmLeave()
{
    QPointer<ArtifactPanel> self(this);
    if (!m_controller || !m_controller->openDocument() || !m_controller->openDocument()->isDirty())
        co_return true;
    UnsavedChoice choice = UnsavedChoice::Cancel;
    const QString title = m_controller->openDocument()->title;
    // A callback set in m_ask replaces the dialog and answers without a wait.
    if (m_ask) {
        choice = m_ask(title);
    } else {
        QCoro::Task<std::optional<UnsavedChangesChoice>> asking = showElegantUnsavedChanges(
            this, QStringLiteral("“") + title + QStringLiteral("” has changes that are not saved yet."));
        const std::optional<UnsavedChangesChoice> answer = co_await std::move(asking);
        // The panel was destroyed while the dialog was open. Returning false keeps callers from
        // going on, and no member may be read from here.
        if (!self)
            co_return false;
        // A dialog closed without an answer gives nullopt, which equals neither choice and so ends
        // as Cancel.
        choice = answer == UnsavedChangesChoice::Save ? UnsavedChoice::Save
            : answer == UnsavedChangesChoice::Discard ? UnsavedChoice::Discard
                                                      : UnsavedChoice::Cancel;
    }
    // A named local, so that the guard stays alive in the coroutine's frame while confirm() is
    // awaited.
    const UnsavedChangesGuard guard(fixedAnswer(choice));
    QCoro::Task<bool> confirming = guard.confirm(m_controller);
    const bool leave = co_await std::move(confirming);
    co_return leave;
}

QCoro::Task<void> ArtifactPanel::requestClose()
{
    QPointer<ArtifactPanel> self(this);
    QCoro::Task<bool> confirming = confirmLeave();
    const bool leave = co_await std::move(confirming);
    // The controller is checked again because it may have gone while the question was open.
    if (self && leave && m_controller)
        m_controller->close();
}

// Asks about unsaved changes before opening, as the new version replaces the document on show. The
// version is taken by value so that it lasts through the waits.
QCoro::Task<void> ArtifactPanel::openVersion(BoundArtifact version)
{
    QPointer<ArtifactPanel> self(this);
    QCoro::Task<bool> confirming = confirmLeave();
    const bool leave = co_await std::move(confirming);
    if (!self || !leave || !m_controller)
        co_return;
    // A guarded local copy lets the code after the question work without reading the panel's
    // members again.
    QPointer<ArtifactPanelController> controller = m_controller;
    try {
        QCoro::Task<void> opening = controller->openFromBoundArtifact(version, controller->activeConversationId());
        co_await std::move(opening);
    } catch (const std::exception &error) {
        // The controller shows the failure in the panel.
        qDebug().noquote() << "[Panel] version open failed:" << error.what();
    }
}

// Failures end here as messages, not as exceptions for the caller. The stale case has its own
// handler, placed first because handlers are tried in order and the general one would give it the
// wrong heading.
QCoro::Task<void> ArtifactPanel::save()
{
    QPointer<ArtifactPanel> self(this);
    if (!m_controller)
        co_return;
    try {
        QCoro::Task<void> saving = m_controller->saveToSource();
        co_await std::move(saving);
    } catch (const StaleDocumentException &stale) {
        // The whole sentence once, beside the bar that offers the ways on.
        if (self)
            showWarning(this, stale.message());
    } catch (const std::exception &error) {
        if (self)
            showError(this, QStringLiteral("Could not save"), friendlyErrorMessage(error));
    }
}

void ArtifactPanel::copyUsersText()
{
    if (!m_controller || !m_controller->openDocument())
        return;
    const OpenArtifact &open = *m_controller->openDocument();
    // Follows the same cases as the button's visibility: in a conflict with typed changes the text
    // is still in the document, otherwise it is what the controller kept from before a reload.
    const QByteArray bytes = m_controller->hasConflict() && open.isDirty()
        ? open.bytes()
        : m_controller->recoveredBytes().value_or(QByteArray());
    if (bytes.isEmpty())
        return;
    // The success message must not appear when the clipboard did not take the text.
    if (!copyText(QString::fromUtf8(bytes)))
        return;
    showSuccess(this, QStringLiteral("Copied"), QStringLiteral("Your text is on the clipboard."));
}

QCoro::Task<void> ArtifactPanel::reloadAfterConflict()
{
    QPointer<ArtifactPanel> self(this);
    if (!m_controller || !m_controller->openDocument())
        co_return;
    // Only typed changes need the question; an unchanged document reloads straight away.
    if (m_controller->openDocument()->isDirty()) {
        ElegantConfirmOptions options;
        options.title = QStringLiteral("Replace your changes?");
        options.body = QStringLiteral(
            "Reload shows the newer version in place of what you typed. Copy your text first to use it again.");
        options.confirmLabel = QStringLiteral("Reload");
        options.cancelLabel = QStringLiteral("Keep my text");
        QCoro::Task<std::optional<bool>> asking = showElegantConfirm(this, options);
        const std::optional<bool> answer = co_await std::move(asking);
        // Comparing with true treats a dismissed dialog, which gives nullopt, like a refusal.
        if (!self || answer != true || !m_controller)
            co_return;
    }
    try {
        QCoro::Task<void> reloading = m_controller->reloadFromSource();
        co_await std::move(reloading);
    } catch (const std::exception &error) {
        // Only logged here; the panel itself redraws from the controller's state.
        qDebug().noquote() << "[Panel] reload failed:" << error.what();
    }
}

// Produces the file first, then lets the user save it, and returns the path or nullopt. Nullopt
// covers several endings: nothing to download, no path chosen, a failure or a panel that has gone.
QCoro::Task<std::optional<QString>> ArtifactPanel::download(DownloadTarget target)
{
    QPointer<ArtifactPanel> self(this);
    QPointer<ArtifactPanelController> controller = m_controller;
    if (!controller || !controller->openDocument() || !controller->openDocument()->editable())
        co_return std::nullopt;
    // Read before the first wait, while the panel is known to exist.
    const QString folder = downloadFolder();
    try {
        DocumentFile file;
        // PDF and Word files come from a conversion of the Markdown. The other targets are
        // exported directly: Markdown names its format, and Native passes nullopt to leave the
        // format to the controller.
        if (target == DownloadTarget::Pdf || target == DownloadTarget::Docx) {
            QCoro::Task<DocumentFile> converting = controller->convertedMarkdownFile(
                target == DownloadTarget::Pdf ? QStringLiteral("pdf") : QStringLiteral("docx"));
            file = co_await std::move(converting);
        } else {
            const std::optional<DocumentFormat> format
                = target == DownloadTarget::Markdown ? std::optional(DocumentFormat::Markdown) : std::nullopt;
            QCoro::Task<DocumentFile> exporting = controller->exportFile(format);
            file = co_await std::move(exporting);
        }
        // The next step uses the panel as parent for the save, so it cannot go on without it.
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> choosing
            = ViewerSupport::saveCopyAs(this, file.fileName, file.bytes, folder);
        const std::optional<QString> path = co_await std::move(choosing);
        // Without a path there is no message, and the caller receives the same nullopt.
        if (self && path)
            showSuccess(this, QStringLiteral("Downloaded"), *path);
        co_return path;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[DownloadAs] failed:" << error.what();
        if (self) {
            // Conversion failures get a fixed sentence, while a direct export shows the translated
            // error. The full reason is in the log for both.
            if (target == DownloadTarget::Pdf)
                showError(this, QStringLiteral("Couldn't prepare the PDF just now"));
            else if (target == DownloadTarget::Docx)
                showError(this, QStringLiteral("Couldn't prepare the Word file just now"));
            else
                showError(this, QStringLiteral("Could not export"), friendlyErrorMessage(error));
        }
    }
    co_return std::nullopt;
}

void ArtifactPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::panelSurface());
    // Drawn after the surface so that the one-pixel line on the left edge stays on top.
    painter.fillRect(QRect(0, 0, 1, height()), AppTheme::bdrMedium());
}
