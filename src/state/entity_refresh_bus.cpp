#include "state/entity_refresh_bus.h"

EntityRefreshBus &EntityRefreshBus::instance()
{
    static EntityRefreshBus bus;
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
