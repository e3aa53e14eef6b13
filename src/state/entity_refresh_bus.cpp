/*
 * Keeps process-wide change counters. A notify call raises its counter before it emits the one
 * shared signal, so listeners already read the new value.
 */
#include "state/entity_refresh_bus.h"

#include "utils/process_wide.h"

EntityRefreshBus &EntityRefreshBus::instance()
{
    static EntityRefreshBus bus;
    // The reset zeroes the counters without emitting changed().
    static const ProcessWide::Registrar reset("EntityRefreshBus", [] {
        bus.m_goals = 0;
        bus.m_sourceAdapters = 0;
        bus.m_subjects = 0;
        bus.m_notes = 0;
    });
    return bus;
}

void EntityRefreshBus::notifyGoalsChanged()
{
    ++m_goals;
    emit changed();
}

void EntityRefreshBus::notifySourceAdaptersChanged()
{
    ++m_sourceAdapters;
    emit changed();
}

void EntityRefreshBus::notifySubjectsChanged()
{
    ++m_subjects;
    emit changed();
}
