/*
 * Shows one markdown document full-window by editing the buffer that ArtifactPanelController holds
 * open. The constructor starts bootstrap(), which either takes over the panel's open document or,
 * once unsaved edits are settled, loads one by file id through coldStart(). Both ways meet in
 * finishBootstrap(), which builds the editor session, or end in fail(). State changes reach the
 * screen through render(), which replaces the whole frame but carries the rail and the dock
 * across. When the controller later swaps the document, resyncSession() follows it. The page can
 * be destroyed during any wait, so the coroutines hold a QPointer to it and test that before
 * touching members again.
 */
#include "pages/studio/studio_workspace_page.h"

#include "pages/studio/studio_rails.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/document_service.h"
#include "services/documents/markdown_buffer.h"
#include "services/navigator.h"
#include "services/notice_sink.h"
#include "state/floating_composer_session.h"
#include "theme/ui/elegant_dialogs.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"
#include "utils/process_wide.h"
#include "utils/scope_exit.h"
#include "widgets/artifact_panel/manuscript/manuscript_chapter_rail.h"
#include "widgets/artifact_panel/panel_chrome.h"
#include "widgets/artifact_panel/panel_document_actions.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/studio/studio_missing_artifact_page.h"
#include "widgets/studio/studio_scaffold.h"

#include <QDebug>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr char32_t kStudioEditGlyph = 0xE1F9;
constexpr char32_t kStudioPreviewGlyph = 0xE0BA;
constexpr char32_t kStudioCopyGlyph = 0xE09E;
constexpr char32_t kStudioConvertGlyph = 0xE412;
constexpr char32_t kStudioPublishGlyph = 0xE152;

const QString kStudioStillProcessing = QStringLiteral("This document is still processing. Try again in a moment.");

// Maps the dialog's answer onto the guard's own enum. A missing answer is passed on as nullopt
// instead of being turned into Cancel here; the callers treat the two alike.
QCoro::Task<std::optional<UnsavedChoice>> askWithElegantDialog(QWidget *context, QString message)
{
    auto question = showElegantUnsavedChanges(context, std::move(message));
    const std::optional<UnsavedChangesChoice> answer = co_await std::move(question);
    if (!answer)
        co_return std::nullopt;
    // Cancel breaks out to the final co_return, so every path through the switch yields a value.
    switch (*answer) {
    case UnsavedChangesChoice::Save:
        co_return UnsavedChoice::Save;
    case UnsavedChangesChoice::Discard:
        co_return UnsavedChoice::Discard;
    case UnsavedChangesChoice::Cancel:
        break;
    }
    co_return UnsavedChoice::Cancel;
}

// One slot for the whole process, built on first use and empty by default. Callers test it and
// fall back to askWithElegantDialog when it is empty, which is also the state the registered reset
// puts it in.
StudioWorkspacePage::AskUnsaved &studioAskUnsaved()
{
    static StudioWorkspacePage::AskUnsaved ask;
    static const ProcessWide::Registrar reset("StudioWorkspacePage.askUnsaved", [] { ask = {}; });
    return ask;
}

// Only a JSON true counts. Missing metadata, a missing key, the string "true" or the number 1 all
// give false.
bool recordIsManuscript(const Document &record)
{
    if (!record.metadata)
        return false;
    const QJsonValue flag = record.metadata->value(QStringLiteral("manuscript"));
    return flag.isBool() && flag.toBool();
}

} // namespace

// Applies to all studio pages in the process from their next question on; an empty function brings
// the dialog back.
void StudioWorkspacePage::setAskUnsavedForTesting(AskUnsaved ask)
{
    studioAskUnsaved() = std::move(ask);
}

// The order in the body matters. A QCoro task runs at once up to its first suspension, so part of
// bootstrap() executes inside this constructor and may call render(): m_pages, its loading page
// and m_controller have to be in place before it starts.
StudioWorkspacePage::StudioWorkspacePage(
    DioClient &http, QString fileId, ManuscriptOpenPayload payload, Deps deps, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_fileId(std::move(fileId))
    , m_payload(std::move(payload))
    , m_deps(std::move(deps))
{
    if (m_deps.downloadFolder.isEmpty())
        m_deps.downloadFolder = ViewerSupport::downloadFolder();
    // The dock comes and goes with the composer's chat.
    if (m_deps.composer)
        connect(m_deps.composer, &FloatingComposerSession::changed, this, [this] {
            // render() rebuilds the whole frame, so the composer's signal leads to one only when
            // the dock has to appear or go. m_dockShown holds what the last frame was built with.
            if (m_state == State::Ready && wantsDock() != m_dockShown)
                render();
        });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    auto *loading = new QWidget(m_pages);
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *caption = new QLabel(QStringLiteral("Opening…"), loading);
    caption->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(caption);
    // Added first and never removed, so it stays at index 0, which render() selects for the
    // loading state.
    m_pages->addWidget(loading);
    layout->addWidget(m_pages);
    m_controller = ArtifactPanelController::current();
    if (m_controller)
        connect(m_controller, &ArtifactPanelController::changed, this, &StudioWorkspacePage::onControllerChanged);
    detachTask(bootstrap(), this, "StudioWorkspacePage bootstrap");
}

StudioWorkspacePage::~StudioWorkspacePage()
{
    // Parked between frames they have no parent to take them along.
    delete m_rail.data();
    // Deleting through a QPointer works for both cases: a null one is a no-op, and a dock that
    // still sits in a frame detaches itself from its parent.
    delete m_dock.data();
    // The session works on the controller's buffer, so it ends before a close of that document is
    // queued.
    m_session.reset();
    if (m_coldStarted && m_controller && m_controller->openDocument()) {
        // Closed after the frame, and only if what the studio opened is
        // still what the panel shows.
        QPointer<ArtifactPanelController> controller = m_controller;
        // The id is copied because the page no longer exists when the timer fires. With the
        // controller as context object, the call is also dropped if the controller dies first.
        const QString openId = m_controller->openDocument()->id;
        QTimer::singleShot(0, controller, [controller, openId] {
            if (controller && controller->openDocument() && controller->openDocument()->id == openId)
                controller->close();
        });
    }
}

// Null without a session even if the buffer still lives, and null once the buffer has been
// destroyed, so callers need just one test.
MarkdownBuffer *StudioWorkspacePage::sessionBuffer() const
{
    return m_session ? m_buffer.data() : nullptr;
}

// Picks the way in. The panel's document is taken over only if it is the very object the payload
// carries, compared by address: the same document opened anew as another object goes the cold way.
// Without a controller nothing can be opened and the loading page is shown.
QCoro::Task<void> StudioWorkspacePage::bootstrap()
{
    QPointer<StudioWorkspacePage> self = this;
    if (!m_controller) {
        render();
        co_return;
    }
    const std::optional<OpenArtifact> &open = m_controller->openDocument();
    if (m_payload.openDocument && open && m_payload.openDocument->format == DocumentFormat::Markdown
        && m_payload.openDocument->buffer<MarkdownBuffer>()
        && m_payload.openDocument->artifact.get() == open->artifact.get()) {
        auto *buffer = open->buffer<MarkdownBuffer>();
        m_title = open->title;
        // An unset flag counts as false for now, so the frame appears without waiting.
        // checkManuscriptStamp() then asks the stored record and redraws if that says otherwise.
        m_manuscript = buffer->isManuscript().value_or(false);
        if (!buffer->isManuscript() && open->backendArtifactId)
            detachTask(checkManuscriptStamp(*open->backendArtifactId), this, "StudioWorkspacePage stamp");
        finishBootstrap();
        co_return;
    }
    auto guard = guardAgainstClobberingDirtyDoc();
    const bool goOn = co_await std::move(guard);
    if (!self)
        co_return;
    // Reached on a cancelled question or a failed save. The panel's document is left as it was and
    // the studio steps back.
    if (!goOn) {
        leave();
        co_return;
    }
    auto start = coldStart();
    co_await std::move(start);
}

// True means the panel's document may be replaced: there is none, it is not editable, it is clean,
// the user chose Discard, or the save went through. Cancel, no answer, a failed save or a
// destroyed page give false. The controller must exist on entry, which bootstrap() has checked.
QCoro::Task<bool> StudioWorkspacePage::guardAgainstClobberingDirtyDoc()
{
    QPointer<StudioWorkspacePage> self = this;
    QPointer<ArtifactPanelController> controller = m_controller;
    const std::optional<OpenArtifact> &open = controller->openDocument();
    if (!open || !open->editable() || !open->isDirty())
        co_return true;
    // The title is copied into the message before the wait, since the reference to the
    // controller's document may be stale afterwards.
    const QString message
        = QStringLiteral("You have unsaved changes to \"%1\". Save them before opening this document in Studio?")
              .arg(open->title);
    // A copy, so the callable lives through the wait even if the slot is changed or cleared
    // meanwhile.
    const AskUnsaved ask = studioAskUnsaved() ? studioAskUnsaved() : AskUnsaved(askWithElegantDialog);
    auto question = ask(this, message);
    const std::optional<UnsavedChoice> answer = co_await std::move(question);
    if (!self || !controller || !answer || *answer == UnsavedChoice::Cancel)
        co_return false;
    // Nothing is thrown away here. The edits go when coldStart() opens the new document in the
    // panel.
    if (*answer == UnsavedChoice::Discard)
        co_return true;
    try {
        auto save = controller->saveToSource();
        co_await std::move(save);
    } catch (const std::exception &error) {
        // A failed save returns false, so the unsaved text is not replaced by the document that
        // was about to open.
        NoticeSink::toast(ToastVariant::Error, QStringLiteral("Could not save"), friendlyErrorMessage(error));
        co_return false;
    }
    co_return bool(self);
}

// Fetches the record, then has the panel open its URL, and builds the session from what the panel
// ends up holding. Used for the first opening and by reload(). Both the page and the controller
// are tested after each wait, as either can go first.
QCoro::Task<void> StudioWorkspacePage::coldStart()
{
    QPointer<StudioWorkspacePage> self = this;
    QPointer<ArtifactPanelController> controller = m_controller;
    controller->beginLoading(QStringLiteral("Document"));
    try {
        DocumentService service(m_http);
        auto fetch = service.getDocumentById(m_fileId);
        const std::optional<Document> record = co_await std::move(fetch);
        if (!self || !controller)
            co_return;
        // No record and a record without a URL are handled alike. The panel's loading state, begun
        // above, is ended as well as the studio's own.
        if (!record || record->documentUrl.value_or(QString()).isEmpty()) {
            controller->cancelLoading(kStudioStillProcessing);
            fail(kStudioStillProcessing);
            co_return;
        }
        // The record's own id wins over the requested one. If m_fileId is "a1" and the record's id
        // is empty, "a1" is used for both the request and the save location.
        const QString backendId = record->id.isEmpty() ? m_fileId : record->id;
        m_manuscript = recordIsManuscript(*record);
        m_title = record->fileName.isEmpty() ? QStringLiteral("Document") : record->fileName;
        ArtifactOpenRequest request;
        request.url = *record->documentUrl;
        // Asked for whatever the record says of its type; finishBootstrap() checks what the panel
        // really opened.
        request.format = DocumentFormat::Markdown;
        request.title = m_title;
        request.backendArtifactId = backendId;
        // A record that may not be saved leaves saveUrl unset.
        if (record->canSave) {
            request.saveUrl
                = pathsegment::location(QStringLiteral("/documents"), backendId, QStringLiteral("/content"));
        }
        request.contentHash = record->contentHash;
        auto open = controller->openFromUrl(std::move(request));
        co_await std::move(open);
        if (!self || !controller)
            co_return;
        // Set only after the panel has finished opening, as the destructor takes it to mean that
        // the studio must close this document again. It is set before finishBootstrap(), so it
        // also holds when that ends on the error page.
        m_coldStarted = true;
        finishBootstrap();
    } catch (const std::exception &error) {
        if (self)
            fail(friendlyErrorMessage(error));
    }
}

// Corrects m_manuscript from the stored record. The id is taken by value because a coroutine keeps
// its own copy of value parameters, while the caller's string may change during the fetch.
QCoro::Task<void> StudioWorkspacePage::checkManuscriptStamp(QString backendId)
{
    QPointer<StudioWorkspacePage> self = this;
    if (backendId.isEmpty())
        co_return;
    DocumentService service(m_http);
    auto fetch = service.getDocumentById(backendId);
    const std::optional<Document> record = co_await std::move(fetch);
    if (!self)
        co_return;
    if (!record) {
        qWarning().noquote() << "[StudioWorkspace] manuscript-stamp check failed: no record";
        co_return;
    }
    const bool stamp = recordIsManuscript(*record);
    // The flag decides which body widget render() builds, so a change needs a new frame; an equal
    // value leaves the current frame alone.
    if (stamp != m_manuscript) {
        m_manuscript = stamp;
        render();
    }
}

// Returns to the loading page and goes through coldStart() again. Leaving Ready first matters:
// onControllerChanged() ignores the panel's signals while the document is being replaced, and
// finishBootstrap() makes the new session.
QCoro::Task<void> StudioWorkspacePage::reload()
{
    if (!m_controller)
        co_return;
    m_state = State::Loading;
    m_error.reset();
    render();
    auto start = coldStart();
    co_await std::move(start);
}

void StudioWorkspacePage::finishBootstrap()
{
    // Mixing in nullopt makes the conditional yield a new optional, so open is a local copy here
    // and not a view into the controller.
    const std::optional<OpenArtifact> &open = m_controller ? m_controller->openDocument() : std::nullopt;
    auto *buffer = open && open->format == DocumentFormat::Markdown ? open->buffer<MarkdownBuffer>() : nullptr;
    if (!buffer) {
        fail(QStringLiteral("This isn't a document Studio can open."));
        return;
    }
    // Session and buffer are set before render(), which draws the editor only when the state is
    // Ready and both are present.
    m_session = std::make_unique<ManuscriptEditorSession>(buffer, m_controller);
    m_buffer = buffer;
    m_error.reset();
    m_state = State::Ready;
    render();
}

// Buffers are compared by address, so edits and other changes to the same document end here.
// Before Ready there is no frame to bring up to date.
void StudioWorkspacePage::onControllerChanged()
{
    if (m_state != State::Ready || !m_session)
        return;
    const std::optional<OpenArtifact> &open = m_controller->openDocument();
    if (open && open->artifact.get() == m_buffer.data())
        return;
    // Put off to the next turn of the event loop, so the session is not destroyed from within the
    // controller's signal. Several signals may queue several calls; resyncSession() tests again
    // and the later ones find nothing to do.
    QTimer::singleShot(0, this, &StudioWorkspacePage::resyncSession);
}

// Moves the studio to whatever markdown document the panel holds now, or to the error page if
// there is none.
void StudioWorkspacePage::resyncSession()
{
    if (!m_controller || !m_session)
        return;
    const std::optional<OpenArtifact> &open = m_controller->openDocument();
    if (open && open->artifact.get() == m_buffer.data())
        return;
    // The document on show is no longer the one the studio opened, so the destructor must not
    // close it.
    m_coldStarted = false;
    auto *buffer = open && open->format == DocumentFormat::Markdown ? open->buffer<MarkdownBuffer>() : nullptr;
    if (!buffer) {
        // With the session gone, later controller signals are ignored and the error page stays.
        m_session.reset();
        m_buffer = nullptr;
        fail(QStringLiteral(
            "What you had open here isn't available anymore. Go back and reopen it if you still need it."));
        return;
    }
    m_title = open->title;
    // Unlike in bootstrap(), an unset flag keeps the present value: a manuscript swapped for a
    // buffer without the flag still gets the chapter rail.
    m_manuscript = buffer->isManuscript().value_or(m_manuscript);
    m_session = std::make_unique<ManuscriptEditorSession>(buffer, m_controller);
    m_buffer = buffer;
    render();
}

void StudioWorkspacePage::fail(const QString &message)
{
    m_error = message;
    m_state = State::Error;
    render();
}

// Only the view changes. The new body is built over the same buffer, so the text needs no
// reloading.
void StudioWorkspacePage::toggleViewMode()
{
    m_editing = !m_editing;
    render();
}

// Without a navigator, or with nothing to go back to, the page stays where it is.
void StudioWorkspacePage::leave()
{
    Navigator *navigator = Navigator::current();
    if (navigator && navigator->canPop())
        navigator->pop();
}

// Takes down the old frame, builds the one that m_state calls for, then announces it. Other
// methods set their members first and call this last.
void StudioWorkspacePage::render()
{
    // The QPointer clears itself when the deferred deletion runs, so a page already deleted is
    // skipped here.
    if (m_errorPage) {
        m_pages->removeWidget(m_errorPage);
        m_errorPage->deleteLater();
    }
    if (m_scaffold) {
        // The rail and the dock outlive a frame; everything else is rebuilt.
        if (m_rail)
            m_rail->setParent(nullptr);
        if (m_dock)
            m_dock->setParent(nullptr);
        m_pages->removeWidget(m_scaffold);
        // Deferred because render() can be running from a button of this very frame, as when the
        // view mode button calls toggleViewMode().
        m_scaffold->deleteLater();
    }
    if (m_state == State::Error) {
        m_errorPage = new StudioMissingArtifactPage(
            QStringLiteral("Document"), StudioMissingArtifactPage::kFileGlyph, errorMessage(), m_pages);
        m_pages->addWidget(m_errorPage);
        m_pages->setCurrentWidget(m_errorPage);
    } else if (m_state == State::Ready && m_session && m_buffer) {
        StudioScaffoldParams params;
        params.title = m_title;
        // Lent as a raw pointer; the page keeps ownership through m_session.
        params.session = m_session.get();
        params.body = m_manuscript ? static_cast<QWidget *>(new ManuscriptChapterRail(m_buffer, m_editing))
                                   : createManuscriptBody(m_buffer, m_editing, nullptr);
        params.actions = buildActions();
        // The rail reads its project once: it moves into each new frame.
        if (m_payload.projectId && !m_rail)
            m_rail = new AboutThisWorkRail(m_http, *m_payload.projectId);
        if (m_rail)
            m_rail->setParent(nullptr);
        params.sideRail = m_rail;
        const std::optional<QString> backendId = m_controller && m_controller->openDocument()
            ? m_controller->openDocument()->backendArtifactId
            : std::nullopt;
        const PanelChatSender sender = chatSender();
        m_dockShown = wantsDock();
        // The dock belongs to one backend id. One made for "a1" is kept while the document stays
        // "a1" and replaced once it is "b2". The dereference is reached only when m_dockShown is
        // true, and wantsDock() grants that only with a non-empty id.
        if (m_dock && (!m_dockShown || m_dock->property("backendId").toString() != *backendId)) {
            m_dock->deleteLater();
            // deleteLater() leaves the pointer set until the event loop runs, so it is cleared by
            // hand for the creation test below to see it as gone.
            m_dock = nullptr;
        }
        if (m_dockShown && !m_dock) {
            QPointer<StudioWorkspacePage> self = this;
            // The fingerprint is taken when asked for, through the page. The dock can outlive a
            // session, and this way it reads the buffer of the current one.
            m_dock = new AskTavoDock(sender, *backendId, [self] {
                MarkdownBuffer *buffer = self ? self->sessionBuffer() : nullptr;
                return buffer ? buffer->fingerprint() : QString();
            });
            m_dock->setProperty("backendId", *backendId);
        }
        if (m_dock)
            m_dock->setParent(nullptr);
        params.bottom = m_dock;
        QPointer<StudioWorkspacePage> self = this;
        params.onReload = [self]() -> QCoro::Task<void> {
            if (self) {
                // self is read only before the wait, so the coroutine does not need this closure
                // once reload() starts replacing the frame.
                auto again = self->reload();
                co_await std::move(again);
            }
        };
        m_scaffold = new StudioScaffold(std::move(params), m_pages);
        // Moved out of the old frame they were hidden; shown inside the new one.
        if (m_rail)
            m_rail->setVisible(true);
        if (m_dock)
            m_dock->setVisible(true);
        m_pages->addWidget(m_scaffold);
        m_pages->setCurrentWidget(m_scaffold);
        // Has to follow the setVisible(true) calls above, which would otherwise bring the rail
        // back in a narrow window.
        fitToWidth();
    } else {
        // Loading, and also Ready when the session or the buffer is gone.
        m_pages->setCurrentIndex(0);
    }
    // Sent after every render, even if m_state kept its value, and only once the new page is
    // current.
    emit stateChanged();
}

// render() relies on true meaning that a non-empty backend id exists.
bool StudioWorkspacePage::wantsDock() const
{
    const std::optional<OpenArtifact> &open = m_controller ? m_controller->openDocument() : std::nullopt;
    return m_buffer && open && open->backendArtifactId && !open->backendArtifactId->isEmpty() && bool(chatSender());
}

// An injected sender wins over the composer. The result may be empty, so callers test it before
// use.
PanelChatSender StudioWorkspacePage::chatSender() const
{
    if (m_deps.chatSender)
        return m_deps.chatSender;
    return PanelChatActions::composerSender(m_deps.composer);
}

// The conversation the document was opened from comes first: opened from c1 while c2 is active,
// the answer is c1. Without an open document there is none, whatever is active.
std::optional<QString> StudioWorkspacePage::conversationId() const
{
    if (!m_controller || !m_controller->openDocument())
        return std::nullopt;
    if (m_controller->openDocument()->openedFromConversationId)
        return m_controller->openDocument()->openedFromConversationId;
    return m_controller->activeConversationId();
}

// Unknown names give null, and so do widgets already deleted with their frame, because the map
// holds QPointers.
QWidget *StudioWorkspacePage::action(const QString &name) const
{
    return m_actions.value(name);
}

// Asks the question here, then hands the finished answer to UnsavedChangesGuard through a callback
// that just returns it. True at once when there is no document or no unsaved change to lose.
QCoro::Task<bool> StudioWorkspacePage::confirmReplacingDirtyDocument(QPointer<ArtifactPanelController> controller)
{
    QPointer<StudioWorkspacePage> self = this;
    if (!controller || !controller->openDocument() || !controller->openDocument()->isDirty())
        co_return true;
    const AskUnsaved ask = studioAskUnsaved() ? studioAskUnsaved() : AskUnsaved(askWithElegantDialog);
    auto question = ask(this,
        QStringLiteral("“") + controller->openDocument()->title
            + QStringLiteral("” has changes that are not saved yet."));
    const std::optional<UnsavedChoice> answer = co_await std::move(question);
    if (!self || !controller)
        co_return false;
    // No answer counts as Cancel from here on, because the guard's callback must return a choice.
    const UnsavedChoice choice = answer.value_or(UnsavedChoice::Cancel);
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    const UnsavedChangesGuard guard([choice](const QString &) { return choice; });
    QCoro::Task<bool> confirming = guard.confirm(controller);
    co_return co_await std::move(confirming);
}

// Builds a new row of buttons for each frame; the order of the calls is the order in the list.
// Names passed to keep() are what action() and fitToWidth() look up, so renaming one means
// changing those uses too.
QList<QWidget *> StudioWorkspacePage::buildActions()
{
    m_actions.clear();
    QList<QWidget *> actions;
    const auto keep = [this, &actions](QString name, QWidget *widget) {
        widget->setObjectName(QStringLiteral("studioAction_") + name);
        m_actions.insert(name, widget);
        actions.append(widget);
    };
    // Points into the controller's own document, so it is used only within this call.
    const OpenArtifact *open = m_controller && m_controller->openDocument() ? &*m_controller->openDocument() : nullptr;
    // Label and glyph name the mode a press leads to: while editing, the button says Preview.
    keep(QStringLiteral("viewMode"),
        new PanelIconButton(m_editing ? QStringLiteral("Preview") : QStringLiteral("Edit"),
            m_editing ? kStudioPreviewGlyph : kStudioEditGlyph, [this] { toggleViewMode(); }));
    actions.append(new PanelChromeDivider);
    QPointer<MarkdownBuffer> buffer = m_buffer;
    QPointer<StudioWorkspacePage> self = this;
    keep(QStringLiteral("copy"), new PanelIconButton(QStringLiteral("Copy"), kStudioCopyGlyph, [self, buffer] {
        if (self && buffer)
            PanelDocumentActions::copySource(self, buffer);
    }));
    m_download = new StudioDownloadAsButton(m_controller, m_deps.downloadFolder);
    keep(QStringLiteral("download"), m_download);
    const std::optional<QString> backendId = open ? open->backendArtifactId : std::nullopt;
    const std::optional<QString> conversation = conversationId();
    if (backendId && !backendId->isEmpty()) {
        keep(QStringLiteral("versions"),
            new PreviousVersionsButton(m_controller, *backendId, conversation,
                [self](QPointer<ArtifactPanelController> controller) -> QCoro::Task<bool> {
                    // If the page is gone nobody can be asked, so the answer is no and the
                    // document stays.
                    if (!self)
                        co_return false;
                    QCoro::Task<bool> asking = self->confirmReplacingDirtyDocument(controller);
                    co_return co_await std::move(asking);
                }));
    }
    m_kebab = new StudioManuscriptKebabMenu(m_controller, m_buffer);
    keep(QStringLiteral("more"), m_kebab);
    if (conversation) {
        keep(QStringLiteral("chatDivider"), new PanelChromeDivider);
        // Worked out once, when the row is built. With a conversation but no stored id, no sender
        // or an action still running, the two buttons are there but get an empty callback.
        const bool ready = backendId && !backendId->isEmpty() && chatSender() && !m_chatSending;
        keep(QStringLiteral("convert"),
            new PanelIconButton(QStringLiteral("Convert to…"), kStudioConvertGlyph,
                ready ? std::function<void()>([this] { detachTask(runChatAction(false), this, "convert the work"); })
                      : std::function<void()>()));
        keep(QStringLiteral("publish"),
            new PanelIconButton(QStringLiteral("Publish"), kStudioPublishGlyph,
                ready ? std::function<void()>([this] { detachTask(runChatAction(true), this, "publish the work"); })
                      : std::function<void()>()));
    }
    return actions;
}

// Tests everything again, since things may have changed between building the row and the press.
// The early returns come before the flag is raised, so a second press cannot lower the flag of the
// action under way.
QCoro::Task<void> StudioWorkspacePage::runChatAction(bool publish)
{
    QPointer<StudioWorkspacePage> self = this;
    const std::optional<OpenArtifact> &open = m_controller ? m_controller->openDocument() : std::nullopt;
    MarkdownBuffer *buffer = sessionBuffer();
    if (m_chatSending || !open || !open->backendArtifactId || !buffer)
        co_return;
    const PanelChatSender sender = chatSender();
    if (!sender)
        co_return;
    const QString id = *open->backendArtifactId;
    QPointer<MarkdownBuffer> guarded = buffer;
    // Tied to the buffer the action began with, unlike the dock's, which follows the session. It
    // turns empty once that buffer is destroyed.
    const std::function<QString()> fingerprint = [guarded] { return guarded ? guarded->fingerprint() : QString(); };
    m_chatSending = true;
    // Lowers the flag on every way out, exceptions included, and skips it if the page died during
    // the wait.
    const ScopeExit lower([self] {
        if (self)
            self->m_chatSending = false;
    });
    if (publish) {
        // The default lookup captures the client and not the page, so it does not depend on the
        // page's lifetime.
        DioClient *http = &m_http;
        const auto connections = m_deps.connections ? m_deps.connections
                                                    : std::function<QCoro::Task<QHash<QString, bool>>()>(
                                                        [http] { return PanelChatActions::connectedAccounts(http); });
        QCoro::Task<bool> running = PanelChatActions::publish(
            self.data(), sender, id, PublishArtifactKind::Markdown, fingerprint, connections);
        co_await std::move(running);
    } else {
        // Convert is given the text as it stands at the press; later edits do not reach this
        // argument.
        QCoro::Task<bool> running
            = PanelChatActions::convert(self.data(), sender, id, fingerprint, buffer->rawMarkdown());
        co_await std::move(running);
    }
}

void StudioWorkspacePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitToWidth();
}

// Called on resize and after each new frame. Both limits are inclusive: at 600 px the rail is
// hidden and the chat actions show, at 720 both show. The rail is left alone without a scaffold,
// because showing a widget that has no parent opens it as a window.
void StudioWorkspacePage::fitToWidth()
{
    // A narrow window keeps its room for the work: the rail goes below
    // 720 px, and the chat actions (also in the side panel) below 560.
    if (m_rail && m_scaffold)
        m_rail->setVisible(width() >= kRailMinWidth);
    // The divider goes with the buttons it sets apart. Without a conversation none of the three
    // exist and the lookup gives null.
    for (const char *name : { "chatDivider", "convert", "publish" }) {
        if (QWidget *widget = m_actions.value(QString::fromLatin1(name)))
            widget->setVisible(width() >= kChatActionsMinWidth);
    }
}
