/*
 * Holds the vertical onboarding answers in memory and mirrors them to the device through
 * m_service. Construction starts hydrate(), which brings in the stored record later, unless a
 * change got there first. select(), selectVertical(), complete() and goBack() build a new state
 * and pass it to replaceAndSave(), which swaps it in, saves it and then emits changed(). reset()
 * works the other way round, removing the record before it clears the memory.
 */
#include "providers/vertical_onboarding_provider.h"

#include "services/storage/preference_store.h"
#include "utils/detached_task.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QPointer>
#include <chrono>
#include <utility>

VerticalOnboardingProvider::VerticalOnboardingProvider(QObject *parent)
    : QObject(parent)
{
    startHydration();
}

VerticalOnboardingProvider::VerticalOnboardingProvider(PreferenceStore &store, QObject *parent)
    : QObject(parent)
    , m_service(store)
{
    startHydration();
}

void VerticalOnboardingProvider::startHydration()
{
    detachTask(hydrate(), this, "vertical onboarding hydration");
}

QCoro::Task<void> VerticalOnboardingProvider::hydrate()
{
    // The object can be destroyed during the waits below, so no member may be touched after them
    // until this pointer has been checked.
    QPointer<VerticalOnboardingProvider> self(this);
    // The record is read now, at creation, but applied on a later turn of
    // the event loop, so whoever made the holder can connect first and sees
    // it unhydrated until then.
    QCoro::Task<VerticalOnboardingState> load = m_service.loadState();
    VerticalOnboardingState stored = co_await std::move(load);
    auto nextTurn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(nextTurn);
    if (!self)
        co_return;
    // A record that lost to an earlier change is dropped whole, not merged; the holder still
    // counts as hydrated and still notifies.
    if (!m_changedBeforeHydration)
        m_state = std::move(stored);
    m_hydrated = true;
    emit changed();
}

QCoro::Task<void> VerticalOnboardingProvider::replaceAndSave(VerticalOnboardingState next)
{
    if (!m_hydrated)
        m_changedBeforeHydration = true;
    // Replaced before the save can suspend, so a change made meanwhile builds on this state and
    // not on the previous one.
    m_state = std::move(next);
    QPointer<VerticalOnboardingProvider> self(this);
    // Each change saves the state as it was right after that change.
    QCoro::Task<void> save = m_service.saveState(m_state);
    co_await std::move(save);
    if (self)
        emit changed();
}

QCoro::Task<void> VerticalOnboardingProvider::select(QString stepId, QString optionId)
{
    // Works on a copy, leaving m_state to replaceAndSave(). A new answer for a step replaces the
    // old one; answers to other steps stay.
    QMap<QString, QString> selections = m_state.selections;
    selections.insert(stepId, optionId);
    QCoro::Task<void> change = replaceAndSave(m_state.copyWith({ .selections = selections }));
    co_await std::move(change);
}

QCoro::Task<void> VerticalOnboardingProvider::selectVertical(QString verticalId)
{
    QCoro::Task<void> change
        = replaceAndSave(m_state.copyWith({ .verticalId = verticalId, .selections = QMap<QString, QString> {} }));
    co_await std::move(change);
}

QCoro::Task<void> VerticalOnboardingProvider::complete()
{
    QCoro::Task<void> change = replaceAndSave(m_state.copyWith({ .completedAt = QDateTime::currentDateTime() }));
    co_await std::move(change);
}

QCoro::Task<void> VerticalOnboardingProvider::goBack()
{
    if (!m_state.verticalId)
        co_return;
    const vertical::Vertical *chosen = config().find(*m_state.verticalId);
    // The stored id is not in the configuration, so there is no chain to walk: the whole state is
    // cleared, completion time included.
    if (!chosen) {
        QCoro::Task<void> change = replaceAndSave(VerticalOnboardingState {});
        co_await std::move(change);
        co_return;
    }
    // Walk the answered chain; the last step with an answer is undone. An
    // answer that names no option still counts, and ends the walk.
    std::optional<QString> lastAnswered;
    // With steps a, b, c and answers for a and b, the walk stops at c and b's answer is removed.
    // The next call removes a's, and the one after finds no answer.
    const vertical::Step *step = &chosen->firstStep;
    while (step) {
        const auto answer = m_state.selections.constFind(step->id);
        if (answer == m_state.selections.constEnd())
            break;
        lastAnswered = step->id;
        const vertical::Option *option = step->option(*answer);
        step = option ? option->next.get() : nullptr;
    }
    // Stays empty when the first step has no answer, which drops the vertical itself along with
    // everything else.
    VerticalOnboardingState next;
    if (lastAnswered) {
        QMap<QString, QString> selections = m_state.selections;
        selections.remove(*lastAnswered);
        next = m_state.copyWith({ .selections = selections });
    }
    QCoro::Task<void> change = replaceAndSave(std::move(next));
    co_await std::move(change);
}

QCoro::Task<void> VerticalOnboardingProvider::reset()
{
    // Set before the wait, so a hydration still under way cannot bring the removed record back
    // into memory.
    if (!m_hydrated)
        m_changedBeforeHydration = true;
    QPointer<VerticalOnboardingProvider> self(this);
    QCoro::Task<void> removal = m_service.resetState();
    co_await std::move(removal);
    if (!self)
        co_return;
    // Cleared only once the removal has finished; if it throws, the state stays and nothing is
    // notified.
    m_state = VerticalOnboardingState {};
    emit changed();
}
