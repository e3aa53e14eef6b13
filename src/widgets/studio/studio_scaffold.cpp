/*
 * Frames an editor with a top bar, a Save button and slots for body, side rail and bottom, and
 * guards unsaved edits. The session's dirty signal drives the button; a press runs the save as a
 * coroutine, which reports success, failure or a conflict with a newer copy. Leaving goes through
 * a question first when there are edits, and may run that same save. Since the page can be
 * destroyed while a coroutine waits, each one holds a guarded pointer to it and checks that before
 * touching members again.
 */
#include "widgets/studio/studio_scaffold.h"

#include "services/documents/editor_session_contract.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/toast.h"
#include "theme/zoom_scope.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"

#include <QDebug>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace {
const QString kFallbackRoute = QStringLiteral("/dashboard");
constexpr int kRingSize = 14;
constexpr int kRingGap = 8;
constexpr int kButtonPadding = 14;

// The primary button's own label style.
TextStyle savingStyle()
{
    return TextStyle { 14, 600, 0.2, 1.2, QColor(Qt::white) };
}

// Carries the result out of the catch blocks, because C++ does not allow co_await inside a handler
// and the conflict dialog has to be awaited.
enum class SaveOutcome { Saved, Stale, Failed };
} // namespace

StudioScaffold::StudioScaffold(StudioScaffoldParams params, QWidget *parent)
    : QWidget(parent)
    , m_title(params.title)
    , m_onReload(std::move(params.onReload))
{
    setObjectName(QStringLiteral("studioScaffold"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);

    m_bar = new PageTopBar(this);
    m_bar->setTitle(m_title);
    m_bar->setShowBack(true);
    m_bar->setFallbackRoute(kFallbackRoute);
    // The bar's callback is a plain function, so the coroutine is started as a detached task.
    m_bar->setOnBack([this] { detachTask(handleBackPress(), this, "leaving the studio"); });

    m_save = PrimaryButton::topBar(QStringLiteral("Save"), {}, this);
    m_save->setObjectName(QStringLiteral("studioSave"));
    // While saving the button's own label is blank and this row shows the
    // ring and "Saving" over its face.
    m_savingRow = new QWidget(m_save);
    m_savingRow->setObjectName(QStringLiteral("studioSaving"));
    m_savingRow->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *savingLayout = kit::rowLayout(m_savingRow, { kButtonPadding, 0, kButtonPadding, 0 }, kRingGap);
    savingLayout->addWidget(
        new CircularLoader(m_savingRow, kRingSize, 1.5, QColor(255, 255, 255, 204)), 0, Qt::AlignVCenter);
    auto *savingText = new ElegantLabel(QStringLiteral("Saving"), m_savingRow);
    savingText->setWordWrap(false);
    savingText->setStyle(savingStyle());
    savingText->setColorFunction([] { return QColor(Qt::white); });
    savingLayout->addWidget(savingText, 0, Qt::AlignVCenter);
    m_savingRow->hide();
    // Installed only once the saving row exists, as the filter resizes that row.
    m_save->installEventFilter(this);

    QList<QWidget *> barActions = params.actions;
    auto *gap = new QWidget(this);
    gap->setFixedWidth(kSaveGap);
    // The caller's actions come first; the gap and Save always close the row.
    barActions << gap << m_save;
    m_bar->setActions(barActions);
    column->addWidget(m_bar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (params.body)
        row->addWidget(params.body, 1);
    else
        row->addStretch(1);
    if (params.sideRail)
        row->addWidget(params.sideRail);
    column->addLayout(row, 1);
    if (params.bottom)
        column->addWidget(params.bottom);

    // Comes last because it refreshes the Save button and the saving row, which have to exist by
    // then.
    setSession(params.session);
}

StudioScaffold::~StudioScaffold()
{
    disconnect(m_dirtySub);
}

void StudioScaffold::setSession(EditorSessionContract *session)
{
    // The connection is tested too, so the first call from the constructor goes on even with a
    // null session and gives the button its initial state.
    if (session == m_session && m_dirtySub)
        return;
    disconnect(m_dirtySub);
    m_session = session;
    // The signal only tells of later changes, so the current state is read once here. Without a
    // session the page counts as unedited.
    m_dirty = session && session->isDirty();
    if (session)
        m_dirtySub = connect(session, &EditorSessionContract::dirtyChanged, this, &StudioScaffold::onDirtyChanged);
    refreshSaveButton();
}

void StudioScaffold::setTitle(const QString &title)
{
    m_title = title;
    m_bar->setTitle(title);
}

void StudioScaffold::onDirtyChanged(bool dirty)
{
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    refreshSaveButton();
}

void StudioScaffold::setSaving(bool saving)
{
    m_saving = saving;
    refreshSaveButton();
}

void StudioScaffold::refreshSaveButton()
{
    // One width for both faces, so the bar does not shift when a save starts.
    const QFontMetricsF metrics(savingStyle().font(ZoomScope::zoomFor(this)));
    // Padding on both sides, ring, gap and the rounded-up text, plus 2 spare pixels: a text of
    // 43.4 gives 28 + 14 + 8 + 44 + 2 = 96. The font is taken at the current zoom.
    m_save->setWidth(
        2 * kButtonPadding + kRingSize + kRingGap + std::ceil(metrics.horizontalAdvance(QStringLiteral("Saving"))) + 2);
    m_save->setText(m_saving ? QString() : QStringLiteral("Save"));
    m_savingRow->setGeometry(m_save->rect());
    m_savingRow->setVisible(m_saving);
    // Only an edited page that is not saving gets a handler; in all other states the button does
    // nothing.
    if (m_dirty && !m_saving)
        m_save->setOnPressed([this] { detachTask(saveFromButton(), this, "saving"); });
    else
        m_save->setOnPressed({});
}

// performSave reports its own failures to the user, so the result is not needed. What can still
// arrive here is an exception from the conflict dialog or the reload, and that is logged.
QCoro::Task<void> StudioScaffold::saveFromButton()
{
    try {
        const bool saved = co_await performSave();
        Q_UNUSED(saved);
    } catch (const std::exception &error) {
        qWarning().noquote() << "[StudioScaffold] Save failed while handling a failure:" << error.what();
    }
}

// Returns true when there was nothing to save or the save succeeded, and false when a save is
// already running, the session is gone, the save failed or the document was stale. The saving flag
// is set for the whole run, including the conflict dialog and the reload, so a second call
// meanwhile returns false at once.
QCoro::Task<bool> StudioScaffold::performSave()
{
    if (m_saving)
        co_return false;
    if (!m_dirty)
        co_return true;
    QPointer<EditorSessionContract> session = m_session;
    if (!session)
        co_return false;
    // The page may be destroyed while the save is awaited; this pointer then turns null, and no
    // member may be used after that.
    QPointer<StudioScaffold> self(this);
    setSaving(true);

    SaveOutcome outcome = SaveOutcome::Saved;
    QString message;
    try {
        co_await session->save();
    } catch (const StaleDocumentException &error) {
        outcome = SaveOutcome::Stale;
        message = error.message();
    } catch (const std::exception &error) {
        outcome = SaveOutcome::Failed;
        message = friendlyErrorMessage(error);
    } catch (...) {
        outcome = SaveOutcome::Failed;
        message = friendlyErrorMessage(std::runtime_error("save failed"));
    }

    if (outcome == SaveOutcome::Saved) {
        // The document is saved even if the page is gone, so the answer is still true; only the
        // toast and the button are skipped.
        if (!self)
            co_return true;
        showSuccess(this, QStringLiteral("Saved"));
        setSaving(false);
        co_return true;
    }
    if (!self)
        co_return false;
    if (outcome == SaveOutcome::Failed) {
        showError(this, QStringLiteral("Could not save"), message);
        setSaving(false);
        co_return false;
    }

    // The server's copy moved on. Reloading replaces what was typed here, so
    // the dialog says so before the user picks it.
    ElegantConfirmOptions conflict;
    conflict.title = QStringLiteral("This changed elsewhere");
    conflict.body = message + QStringLiteral("\n\nReloading replaces the edits you haven't saved here.");
    conflict.confirmLabel = QStringLiteral("Reload");
    conflict.cancelLabel = QStringLiteral("Not now");
    // Copied into the coroutine before it waits, so the function stays alive should the page, and
    // its member with it, go away during the reload.
    std::function<QCoro::Task<void>()> reload = m_onReload;
    try {
        const std::optional<bool> answer = co_await showElegantConfirm(this, conflict);
        // A dismissed dialog gives an empty answer, which does not equal true and so counts as
        // "Not now".
        if (answer == true && self && reload)
            co_await reload();
    } catch (...) {
        // Without this reset a failed reload would leave the flag set, and each later save would
        // be refused as already running.
        if (self)
            setSaving(false);
        throw;
    }
    if (self)
        setSaving(false);
    // False even after a reload: the edits were not saved, so a caller waiting to leave keeps the
    // page open.
    co_return false;
}

bool StudioScaffold::eventFilter(QObject *watched, QEvent *event)
{
    // The saving row covers the Save button's face at whatever size it has.
    if (watched == m_save && event->type() == QEvent::Resize)
        m_savingRow->setGeometry(m_save->rect());
    return QWidget::eventFilter(watched, event);
}

// Tells whether the page may be left. An unedited page needs no question; otherwise the user's
// choice decides, and Save allows leaving only if the save succeeds.
QCoro::Task<bool> StudioScaffold::confirmLeave()
{
    if (!m_dirty)
        co_return true;
    QPointer<StudioScaffold> self(this);
    m_askingToLeave = true;
    const std::optional<UnsavedChangesChoice> choice = co_await showElegantUnsavedChanges(this, leavePrompt(m_title));
    if (!self)
        co_return true; // the page is gone: nothing left to hold back
    if (choice != UnsavedChangesChoice::Save) {
        m_askingToLeave = false;
        // Discard allows leaving; cancelling or dismissing the dialog keeps the page.
        co_return choice == UnsavedChangesChoice::Discard;
    }
    bool saved = false;
    try {
        // This can also be false because another save is still running, and then the page stays as
        // well.
        saved = co_await performSave();
    } catch (const std::exception &error) {
        qWarning().noquote() << "[StudioScaffold] Save failed while handling a failure:" << error.what();
        saved = false;
    }
    if (!self)
        co_return saved;
    m_askingToLeave = false;
    co_return saved;
}

QCoro::Task<void> StudioScaffold::handleBackPress()
{
    QPointer<StudioScaffold> self(this);
    const bool leave = co_await confirmLeave();
    // The page may have gone while the question was open, and leavePage uses its members.
    if (!self || !leave)
        co_return;
    leavePage();
}

void StudioScaffold::leavePage()
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    // Navigating can destroy this page before the call returns, so the flag is reset only if the
    // page is still there. If it stays, unsaved edits hold it back again.
    QPointer<StudioScaffold> self(this);
    // The question has been answered: the router's own guard lets this go.
    m_leaving = true;
    if (navigator->canPop())
        navigator->pop();
    else
        navigator->go(kFallbackRoute);
    if (self)
        m_leaving = false;
}

bool StudioScaffold::canLeave() const
{
    // Answers at once and asks nothing: edits block leaving, except while leavePage itself is
    // navigating.
    return !m_dirty || m_leaving;
}

QString StudioScaffold::leavePrompt(const QString &title)
{
    return QStringLiteral("Save your changes to \"") + title + QStringLiteral("\" before leaving?");
}

void StudioScaffold::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::bg());
}
