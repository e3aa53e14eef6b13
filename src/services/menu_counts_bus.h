#pragma once

#include "models/menu_counts.h"

#include <QCoroTask>
#include <QObject>

// The counters behind the menus' count chips. Fetched on first demand and
// again whenever goals, source adapters or subjects change; screens read them
// synchronously and rebuild on changed().
class MenuCountsBus : public QObject
{
    Q_OBJECT

public:
    static MenuCountsBus &instance();
    // A bus of the caller's own (a test's), for pages that are handed one.
    MenuCountsBus();

    const MenuCounts &counts() const { return m_counts; }
    bool loading() const { return m_loading; }
    // True once a fetch has finished, successfully or not.
    bool loaded() const { return m_loaded; }
    int seenEntityVersion() const { return m_seenEntityVersion; }

    // Starts a fetch unless the counts are loaded or a fetch runs.
    void ensureLoaded();
    // Never throws. A call while a fetch runs is dropped, except that an
    // entity change seen during a fetch queues one more fetch after it, so
    // the chips never stay behind an edit.
    QCoro::Task<void> refresh();

    void resetForTesting();

Q_SIGNALS:
    void changed();

private:
    void onEntitiesChanged();

    MenuCounts m_counts;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_followUp = false;
    int m_seenEntityVersion = -1;
};
