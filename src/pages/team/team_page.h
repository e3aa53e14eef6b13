#pragma once

#include "models/team_member.h"
#include "widgets/page/list_page.h"

#include <QPointer>

class QHBoxLayout;

// "/team": the people of the workspace, twenty at a time, with counters per
// role over the members loaded so far; a member opens their profile. A
// failed load shows the failure with Retry, never an empty team.
class TeamPage : public ListPage<TeamMember>
{
    Q_OBJECT

public:
    static constexpr qint64 kPageSize = 20;

    explicit TeamPage(const PageContext &context, QWidget *parent = nullptr);

    // The counters' labels and numbers as shown, in order ("Total", 3, …).
    QList<QPair<QString, int>> counters() const;

private:
    static Spec spec();
    static Rows rows(const PageContext &context);
    void redrawCounters();

    QPointer<QWidget> m_counters;
    QPointer<QHBoxLayout> m_counterRow;
};
