#pragma once

#include "models/goals/decision.h"
#include "widgets/page/list_page.h"

#include <QJsonObject>
#include <QSet>

// "/decisions": the standing rules a page of 25 at a time in the service's
// order, by status (all, active, paused, archived), searched by their
// condition; each rule an accordion with where it looks, how much it
// matters and what I'll do, its responses removable in place (asked first,
// shown at once, put back when the service refuses). A new rule is asked
// for through the floating composer.
class DecisionsPage : public ListPage<Decision>
{
    Q_OBJECT

public:
    DecisionsPage(const PageContext &context, QWidget *parent = nullptr);

    static constexpr int kPageSize = 25;
    static QString composerSeed();
    // What the assistant is told of the loaded rules.
    static QString summaryOf(const QList<QJsonObject> &items);

    // Asks, then removes the response at `position` of the rule shown now.
    QCoro::Task<void> removeResponse(QString decisionId, DecisionAction response);

private:
    static Spec spec(DecisionsPage *page);
    static Rows rows(DecisionsPage *page, DioClient *http);
    QWidget *ruleRow(const Decision &decision);
    // A loaded row as the assistant reads it.
    static QJsonObject forComposer(const Decision &decision);
    void askForRule();
    int rowOf(const QString &id) const;

    bool m_mayManage = true;
    QSet<QString> m_expanded;
};
