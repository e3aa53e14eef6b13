/*
 * Runs the full-page deck editor: a bar with Back, Export and Save above a stack that shows a
 * loading column, the embedded web view or a failure message. createView() makes the view and its
 * session as a pair, setState(Failed) drops both, and retry() makes a new pair. The view's
 * callbacks drive the state, while the session's changed signal refreshes the bar. Coroutines that
 * touch the page after a wait hold it in a QPointer and look again first. The deck must not be
 * null, and the HTTP client must outlive the page.
 */
#include "pages/documents/deck_editor_page.h"

#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/panel_chrome.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/studio/studio_missing_artifact_page.h"
#include "widgets/web_docs/deck_artifact_view.h"
#include "widgets/web_docs/deck_editor_session.h"
#include "widgets/web_docs/deck_export_menu.h"
#include "widgets/web_docs/web_view_bridges.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr char32_t kEditorDeckGlyph = 0xE4AE;
constexpr char32_t kEditorExportGlyph = 0xE152;
constexpr char32_t kEditorRetryGlyph = 0xE145;
constexpr const char *kEditorFallbackRoute = "/dashboard";

// Saves on the way out: whether the edits are now saved.
QCoro::Task<bool> saveBeforeLeaving(QPointer<DeckEditorPage> page)
{
    QCoro::Task<void> saving = page->save();
    co_await std::move(saving);
    // A failed save keeps the user here with the edits.
    co_return page && !page->isDirty();
}

} // namespace

DeckEditorPage::DeckEditorPage(std::shared_ptr<DeckArtifact> deck, DioClient &http, QWidget *parent)
    : QWidget(parent)
    , m_deck(std::move(deck))
    , m_http(http)
    , m_menu(std::make_unique<DeckExportMenu>(DeckExportMenu::Options { false, 180, PopupAlign::end }))
{
    setObjectName(QStringLiteral("deckEditorPage"));
    setAutoFillBackground(false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new PageTopBar(this);
    m_bar->setTitle(m_deck->title());
    m_bar->setShowBack(true);
    m_bar->setFallbackRoute(QString::fromLatin1(kEditorFallbackRoute));
    m_bar->setOnBack([this] { detachTask(handleBack(), this, "leave the deck editor"); });
    // Export and its busy indicator share one slot in the bar; refreshBar() shows one or the other
    // according to m_exporting.
    auto *exportHost = new QWidget;
    auto *exportRow = new QHBoxLayout(exportHost);
    exportRow->setContentsMargins(0, 0, 0, 0);
    m_export = new PanelIconButton(
        QStringLiteral("Export"), kEditorExportGlyph, [this] { openExportMenu(); }, std::nullopt, exportHost);
    m_exportBusy = new PanelBusyIndicator(exportHost);
    m_exportBusy->hide();
    exportRow->addWidget(m_export);
    exportRow->addWidget(m_exportBusy);
    m_save = PrimaryButton::topBar(QStringLiteral("Save"), {}, nullptr);
    m_save->setObjectName(QStringLiteral("deckEditorSave"));
    m_bar->setActions({ exportHost, m_save });
    column->addWidget(m_bar);

    auto *body = new ViewerBackground(this);
    m_stack = new QStackedLayout(body);
    m_loading = new QWidget(body);
    ViewerSupport::addLoadingColumn(m_loading, QStringLiteral("Loading presentation…"));
    m_stack->addWidget(m_loading);
    column->addWidget(body, 1);
    // Comes after the bar and the stack are built: when no view can be made, createView() goes
    // straight to setState(Failed), which uses the stack, the loading widget and the bar's
    // buttons.
    createView();
    refreshBar();
}

// Tears down by hand while the child widgets still exist: dropView() takes the view out of
// m_stack, which would be gone once QWidget's own destructor has deleted the children.
DeckEditorPage::~DeckEditorPage()
{
    m_menu.reset();
    dropView();
}

QWidget *DeckEditorPage::missingDeckPage()
{
    return new StudioMissingArtifactPage(QStringLiteral("Presentation"), kEditorDeckGlyph,
        QStringLiteral("Couldn't open this presentation. Go back and try again."));
}

// Without a session, as after a failed load, nothing counts as unsaved, so Save gets no handler
// and leaving asks nothing.
bool DeckEditorPage::isDirty() const
{
    return m_session && m_session->isDirty();
}

bool DeckEditorPage::isSaving() const
{
    return m_session && m_session->isSaving();
}

QString DeckEditorPage::messageText() const
{
    return m_message ? m_message->text() : QString();
}

// Builds the view, then the session on top of it, then the callbacks, and loads last, so that no
// report from the load can arrive before its handler is set.
void DeckEditorPage::createView()
{
    m_view = EmbeddedWebViews::create(this);
    if (!m_view) {
        setState(State::Failed);
        return;
    }
    m_stack->addWidget(m_view->widget());
    // The view is in the stack but stays behind the loading column until onFinished brings it
    // forward.
    m_stack->setCurrentWidget(m_loading);
    // Without the presenter fragment the page opens its editor.
    const QUrl address = DeckArtifactView::pageUrl(m_deck->url());
    WebNavigationPolicy({ address }).install(m_view.get());
    m_view->setUserScripts(ZidazChromeCss::userScripts(ZidazChromeCss::splashCss + ZidazChromeCss::editorCss));
    // The session is given raw pointers to the deck and the view, so it has to be dropped before
    // the view is; dropView() keeps that order.
    m_session = new DeckEditorSession(m_deck.get(), m_view.get(), m_http, this);
    connect(m_session, &DeckEditorSession::changed, this, [this] {
        refreshBar();
        emit stateChanged();
    });
    QPointer<DeckEditorPage> self(this);
    // A view retired after a failure may still report; only the current one counts.
    EmbeddedWebView *current = m_view.get();
    // The captured `current` is only compared, never dereferenced, so it may point to a view that
    // is already gone.
    m_view->onFinished = [self, current] {
        if (!self || !self->m_session || self->m_view.get() != current)
            return;
        self->m_stack->setCurrentWidget(self->m_view->widget());
        self->setState(State::Editing);
        detachTask(self->m_session->onLoaded(), self->m_session, "read the deck's document");
    };
    // setState(Failed) retires this same view while its callback is still running, so nothing
    // after that call may use the view.
    m_view->onFailed = [self, current](const QString &reason) {
        if (!self || self->m_view.get() != current)
            return;
        qDebug().noquote() << "[DeckEditor] the page did not load:" << reason;
        self->setState(State::Failed);
    };
    m_view->load(address);
}

// Takes down whichever of the pair exists. The session is disconnected first because deleteLater()
// keeps it alive until the event loop runs, and a late changed signal would otherwise still reach
// the page.
void DeckEditorPage::dropView()
{
    if (m_session) {
        m_session->disconnect(this);
        m_session->deleteLater();
        m_session = nullptr;
    }
    if (m_view) {
        m_stack->removeWidget(m_view->widget());
        EmbeddedWebViews::retire(std::move(m_view));
    }
}

// Failed and Loading choose their own stack page here. Editing does not: onFinished has already
// raised the view before it calls this.
void DeckEditorPage::setState(State state)
{
    m_state = state;
    if (state == State::Failed) {
        dropView();
        // Built at the first failure and kept until retry() removes it; m_message is a QPointer,
        // so a deleted message reads as null and is built again.
        if (!m_message) {
            m_message = new ViewerMessage(
                kEditorDeckGlyph, QStringLiteral("Couldn't load this presentation. Ask for it again in chat."),
                [] { return AppTheme::txtSecondary(); }, m_loading->parentWidget());
            m_message->addAction(kEditorRetryGlyph, QStringLiteral("Try again"), [this] { retry(); });
            m_stack->addWidget(m_message);
        }
        m_stack->setCurrentWidget(m_message);
    } else if (state == State::Loading) {
        m_stack->setCurrentWidget(m_loading);
    }
    refreshBar();
    emit stateChanged();
}

void DeckEditorPage::refreshBar()
{
    const bool saving = isSaving();
    m_save->setText(saving ? QStringLiteral("Saving") : QStringLiteral("Save"));
    // Save has a handler only while there are edits and no save is running; otherwise an empty
    // function replaces it, so a second press cannot start a second save.
    m_save->setOnPressed(isDirty() && !saving
            ? std::function<void()>([this] { detachTask(save(), this, "save the deck"); })
            : std::function<void()>());
    m_export->setVisible(!m_exporting);
    m_exportBusy->setVisible(m_exporting);
}

QCoro::Task<void> DeckEditorPage::save()
{
    if (!m_session)
        co_return;
    QPointer<DeckEditorPage> self(this);
    QPointer<DeckEditorSession> session(m_session);
    QCoro::Task<DeckEditorSession::SaveOutcome> saving = m_session->save();
    const DeckEditorSession::SaveOutcome outcome = co_await std::move(saving);
    // The page may have closed or the session may have been deleted during the save; the outcome
    // is then dropped without a toast.
    if (!self || !session)
        co_return;
    refreshBar();
    switch (outcome) {
    case DeckEditorSession::SaveOutcome::Saved:
        showSuccess(this, QStringLiteral("Saved"));
        break;
    case DeckEditorSession::SaveOutcome::Stale: {
        ElegantConfirmOptions options;
        options.title = QStringLiteral("This presentation changed");
        options.body = session->lastMessage();
        options.confirmLabel = QStringLiteral("Reload");
        options.cancelLabel = QStringLiteral("Not now");
        QCoro::Task<std::optional<bool>> asking = showElegantConfirm(this, options);
        const std::optional<bool> reload = co_await std::move(asking);
        // Only an explicit yes reloads. "Not now" and a dialog closed without an answer both leave
        // the edits in the page.
        if (self && reload == true)
            reloadFromServer();
        break;
    }
    case DeckEditorSession::SaveOutcome::Failed:
        showError(this, QStringLiteral("Could not save"), session->lastMessage());
        break;
    case DeckEditorSession::SaveOutcome::Ignored:
        break;
    }
}

// Keeps the present view and session, unlike retry(). The state returns to Editing only when the
// view reports onFinished again.
void DeckEditorPage::reloadFromServer()
{
    if (!m_session)
        return;
    // The page's edits go; what the service refused stays in the session.
    m_stack->setCurrentWidget(m_loading);
    m_state = State::Loading;
    detachTask(m_session->reloadFromServer(), m_session, "reload the deck");
    refreshBar();
    emit stateChanged();
}

// Works only from Failed, where the old view and session are already dropped. The message is
// deleted later because its own button called this.
void DeckEditorPage::retry()
{
    if (m_state != State::Failed)
        return;
    if (m_message) {
        m_stack->removeWidget(m_message);
        m_message->hide();
        m_message->deleteLater();
        m_message = nullptr;
    }
    // Loading is set before createView(), which may fail at once; in the other order Loading would
    // cover that failure.
    setState(State::Loading);
    createView();
}

void DeckEditorPage::openExportMenu()
{
    if (m_exporting)
        return;
    QPointer<DeckEditorPage> self(this);
    m_menu->toggle(m_export, [self](const QString &format) {
        if (self)
            self->exportAs(format);
    });
}

void DeckEditorPage::exportAs(const QString &format)
{
    if (m_exporting)
        return;
    // Set before the task starts, so a second request returns above while the first is running.
    m_exporting = true;
    refreshBar();
    // Any format other than "pptx" becomes "pdf": "docx", for example, exports a PDF.
    detachTask(runExport(format == QLatin1String("pptx") ? format : QStringLiteral("pdf")), this,
        "export the deck from its editor");
}

// Takes the format by value because the caller's string may be gone by the time the coroutine
// resumes.
QCoro::Task<void> DeckEditorPage::runExport(QString format)
{
    QPointer<DeckEditorPage> self(this);
    QCoro::Task<QString> exporting = DeckExportMenu::run(
        &m_http, this, m_deck, m_deck->title(), format, std::nullopt, QStringLiteral("PDF export isn't ready yet"));
    co_await std::move(exporting);
    if (!self)
        co_return;
    m_exporting = false;
    refreshBar();
    emit stateChanged();
}

// m_leaving lets a page with unsaved edits go once handleBack() has its answer.
bool DeckEditorPage::canLeave() const
{
    return !isDirty() || m_leaving;
}

QCoro::Task<bool> DeckEditorPage::confirmLeave()
{
    if (canLeave())
        co_return true;
    const QString question = QStringLiteral("Save your changes to this presentation before leaving?");
    const std::function<QCoro::Task<bool>()> saving
        = [page = QPointer<DeckEditorPage>(this)] { return saveBeforeLeaving(page); };
    // If the user chooses to save, the answer comes from isDirty() after the save, so a stale or
    // failed save that leaves edits behind keeps the page open.
    co_return co_await leaveAfterAskingToSave(this, question, saving);
}

QCoro::Task<void> DeckEditorPage::handleBack()
{
    QPointer<DeckEditorPage> self(this);
    QCoro::Task<bool> asking = confirmLeave();
    const bool leave = co_await std::move(asking);
    if (!self || !leave)
        co_return;
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    // Answered already: the router's own question lets this go.
    m_leaving = true;
    if (navigator->canPop())
        navigator->pop();
    else
        navigator->go(QString::fromLatin1(kEditorFallbackRoute));
    // pop() or go() may have deleted the page, so the flag is reset only if it is still there.
    if (self)
        m_leaving = false;
}
