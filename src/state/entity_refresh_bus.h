#pragma once

#include <QObject>

// Counters that tell list pages and the menu counts that goals, source
// adapters or subjects changed elsewhere (usually in a chat turn). Counters
// only grow; listeners compare with the value they saw last.
class EntityRefreshBus : public QObject
{
    Q_OBJECT

public:
    static EntityRefreshBus &instance();

    int goals() const { return m_goals; }
    int sourceAdapters() const { return m_sourceAdapters; }
    int subjects() const { return m_subjects; }
    // Nothing raises it; the notes page still listens.
    int notes() const { return m_notes; }

    void notifyGoalsChanged();
    void notifySourceAdaptersChanged();
    void notifySubjectsChanged();

signals:
    void changed();

private:
    EntityRefreshBus() = default;
    int m_goals = 0;
    int m_sourceAdapters = 0;
    int m_subjects = 0;
    int m_notes = 0;
};
