#pragma once

#include "models/goals/goal.h"
#include "models/screen_snapshot.h"
#include "models/strategy.h"
#include "widgets/page/list_page.h"

#include <QHash>
#include <QSet>
#include <memory>

class ScreenContextRegistrar;

// "/goals": the user's goals, 25 a page from the service, each with the
// strategies running or paused for it; searched over the goals loaded,
// without a request. A goal without a strategy offers "Strategize", one with
// strategies "Restrategize"; "New goal" starts a conversation that knows
// what the page shows. A change of the goals elsewhere (the refresh bus)
// starts the list again from page 1.
class GoalsPage : public ListPage<Goal>
{
    Q_OBJECT

public:
    explicit GoalsPage(const PageContext &context, QWidget *parent = nullptr);
    ~GoalsPage() override;

    static constexpr int kPageSize = 25;

    using StrategiesByGoal = QHash<QString, QList<Strategy>>;
    // Running before paused, each in the order received; a strategy serving
    // several goals is listed under each, an empty goal id is skipped.
    static StrategiesByGoal strategiesByGoal(const QList<Strategy> &running, const QList<Strategy> &paused);
    // The trimmed, lower-cased query in the name or the target description.
    static bool matchesSearch(const Goal &goal, const QString &query);
    static QString statusLabel(GoalStatus status);

    const StrategiesByGoal &strategies() const { return m_strategies; }
    // What a conversation started here is told the page shows.
    std::optional<ScreenSnapshot> buildScreenSnapshot(
        std::optional<ScreenIntent> intent = std::nullopt, std::optional<QString> targetEntityId = std::nullopt) const;
    // Reads the running and paused strategies again; a failure keeps the
    // ones shown, and only the newest read applies.
    QCoro::Task<void> loadStrategies();

private:
    static Spec spec(GoalsPage *page);
    static Rows rows(GoalsPage *page);
    QWidget *row(const Goal &goal);
    QWidget *strategyLine(const Strategy &strategy);
    QWidget *emptyCard();
    void itemsShown();
    void busChanged();
    void summonAddGoal();
    QCoro::Task<void> openMenu(Goal goal, QPointer<QWidget> button);
    QCoro::Task<void> deleteGoal(Goal goal);

    QWidget *m_newGoal = nullptr;
    StrategiesByGoal m_strategies;
    quint64 m_strategyRead = 0;
    int m_listVersion = 0;
    // Goals whose delete is on its way: their menu is disabled.
    QSet<QString> m_busy;
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
