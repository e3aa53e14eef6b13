/*
 * Keeps the list of subjects and the id of the focused one, stores that id under a key that
 * depends on the selected leader, and passes it on to the dashboard. Restoring sets the stored id
 * first and then loads the list, because the load is what drops an id the list no longer holds.
 * Adding, renaming and removing go through the service and then reload the same list. Code that
 * resumes after a wait checks that the model still exists before it touches a member.
 */
#include "view_models/scope_context_view_model.h"

#include "services/dashboard/widget_orchestrator.h"
#include "services/service_locator.h"
#include "services/storage/preference_store.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"
#include "view_models/team_context_view_model.h"

#include <QDebug>
#include <QPointer>

namespace {
// The id is taken by value so that it lives in the coroutine's own frame, since the caller does
// not wait for the end.
QCoro::Task<void> applyScope(WidgetOrchestrator *orchestrator, std::optional<QString> subjectId)
{
    try {
        co_await orchestrator->setScope(std::move(subjectId));
    } catch (...) {
        // The next hand-over applies the scope again.
    }
}

// Not awaited: the dashboard streams in the background. Before the app
// modules have registered an orchestrator there is nobody to tell.
void handToDashboard(const std::optional<QString> &subjectId)
{
    WidgetOrchestrator *orchestrator = nullptr;
    try {
        orchestrator = &ServiceLocator::instance().widgetOrchestrator();
    } catch (...) {
        return;
    }
    detachTask(applyScope(orchestrator, subjectId), nullptr, "handing the scope to the dashboard");
}
} // namespace

namespace {
// The QPointer turns null when the view model is destroyed, so installed() cannot return a
// dangling pointer. The registrar is built once, on first use, with a callback that empties the
// slot.
QPointer<ScopeContextViewModel> &installedScopeSlot()
{
    static QPointer<ScopeContextViewModel> slot;
    static const ProcessWide::Registrar reset("ScopeContextViewModel.installed", [] { slot = nullptr; });
    return slot;
}
} // namespace

ScopeContextViewModel *ScopeContextViewModel::installed()
{
    return installedScopeSlot().data();
}

void ScopeContextViewModel::install(ScopeContextViewModel *scopeContext)
{
    installedScopeSlot() = scopeContext;
}

ScopeContextViewModel::ScopeContextViewModel(DioClient &http, QObject *parent)
    : QObject(parent)
    , m_service(http)
{ }

// The leader comes from the stored preference, not from the team view model, so a team switch must
// write that preference before anyone asks for this key. With leader "abc" the key is
// "scope.abc.currentSubjectId".
QString ScopeContextViewModel::prefsKey()
{
    const std::optional<QString> leader
        = PreferenceStore::instance().getString(QString::fromLatin1(TeamContextViewModel::kLastLeaderIdKey));
    if (leader && !leader->isEmpty())
        return QStringLiteral("scope.") + *leader + QStringLiteral(".currentSubjectId");
    return QStringLiteral("scope.currentSubjectId");
}

// An id can be set while the list is not loaded yet; the result is then nullopt although
// currentSubjectId() has a value.
std::optional<Subject> ScopeContextViewModel::currentSubject() const
{
    if (!m_currentSubjectId)
        return std::nullopt;
    for (const Subject &subject : m_available) {
        if (subject.id == *m_currentSubjectId)
            return subject;
    }
    return std::nullopt;
}

QCoro::Task<void> ScopeContextViewModel::restoreFromStorage()
{
    if (m_restoring)
        co_return;
    m_restoring = true;
    const QPointer<ScopeContextViewModel> self(this);
    // The exception is held until after the catch block so that m_restoring is reset first.
    // Without that, one failed load would block every later restore.
    std::exception_ptr failure;
    try {
        const std::optional<QString> stored = PreferenceStore::instance().getString(prefsKey());
        if (stored && !stored->isEmpty()) {
            m_currentSubjectId = *stored;
            qDebug().noquote() << "[ScopeContext] Restored from storage: " + *stored;
        }
        co_await loadAvailable();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return; // gone while the list loaded (a sign-out, a closing window)
    m_restoring = false;
    if (failure)
        std::rethrow_exception(failure);
    // The member is read again here, not the stored value, because loadAvailable() may have
    // cleared it.
    handToDashboard(m_currentSubjectId);
}

QCoro::Task<void> ScopeContextViewModel::loadAvailable()
{
    const QPointer<ScopeContextViewModel> self(this);
    // With two loads running as tickets 1 and 2, the answer to 1 finds m_loadTicket at 2 and is
    // discarded without a signal, whichever arrives first.
    const quint64 ticket = ++m_loadTicket;
    const std::optional<QList<Subject>> fetched = co_await m_service.tryFetchOperatesSubjects();
    // Several pages reload after each change; an older answer arriving last
    // must not bring back a list (or drop a focus) a newer one replaced.
    if (!self || ticket != m_loadTicket)
        co_return;
    // An empty list is a real answer and clears the focus; only nullopt, a failed fetch, leaves
    // both as they were. The signal follows in either case.
    if (fetched) {
        m_available = *fetched;
        if (m_currentSubjectId) {
            bool present = false;
            for (const Subject &subject : m_available)
                present = present || subject.id == *m_currentSubjectId;
            if (!present) {
                PreferenceStore::instance().remove(prefsKey());
                m_currentSubjectId.reset();
                qDebug().noquote() << "[ScopeContext] Cleared stale currentSubjectId";
                handToDashboard(std::nullopt);
            }
        }
    }
    Q_EMIT changed();
}

// Nothing is awaited, so the whole change is done when the call returns. The id is not checked
// against the list here; the next successful load drops one that is missing from it.
QCoro::Task<void> ScopeContextViewModel::setCurrent(std::optional<QString> id)
{
    if (id && id->isEmpty())
        id.reset();
    m_currentSubjectId = id;
    const QString key = prefsKey();
    if (!id) {
        PreferenceStore::instance().remove(key);
        qDebug().noquote() << "[ScopeContext] Cleared current scope";
    } else {
        PreferenceStore::instance().setString(key, *id);
        qDebug().noquote() << "[ScopeContext] Set current scope: " + *id;
    }
    Q_EMIT changed();
    handToDashboard(id);
    co_return;
}

QCoro::Task<Subject> ScopeContextViewModel::addOperates(
    std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name)
{
    const QPointer<ScopeContextViewModel> self(this);
    // If the service throws, the reload is skipped and the caller gets the exception. Once the
    // change has succeeded, the subject is returned even when the model has gone meanwhile.
    const Subject created
        = co_await m_service.addOperates(std::move(canonicalId), std::move(category), std::move(name));
    if (self)
        co_await loadAvailable();
    co_return created;
}

QCoro::Task<Subject> ScopeContextViewModel::renameOperates(QString id, QString name)
{
    const QPointer<ScopeContextViewModel> self(this);
    const Subject renamed = co_await m_service.renameOperates(std::move(id), std::move(name));
    if (self)
        co_await loadAvailable();
    co_return renamed;
}

QCoro::Task<void> ScopeContextViewModel::removeOperates(QString id)
{
    const QPointer<ScopeContextViewModel> self(this);
    co_await m_service.removeOperates(std::move(id));
    if (self)
        co_await loadAvailable();
}
