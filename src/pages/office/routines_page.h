#pragma once

#include "models/work/routine.h"
#include "theme/ui/elegant/surfaces.h"
#include "widgets/page/list_page.h"

#include <QSet>

// "/routines": the check-ins I run for the user on a schedule, in the
// service's order, searched by name over what was loaded. A row's "Manage"
// menu pauses, resumes, runs one now or removes it (after asking); the list
// is read again after each. While a row's action is on its way its menu
// waits, so a second "Run now" cannot run the check-in twice.
class RoutinesPage : public ListPage<Routine>
{
    Q_OBJECT

public:
    enum class Action { pause, resume, runNow, remove };

    explicit RoutinesPage(const PageContext &context, QWidget *parent = nullptr);

    static QString statusLabel(RoutineStatus status);
    static ElegantTone statusTone(RoutineStatus status);
    static QList<Action> actionsFor(RoutineStatus status);
    // The cadence, " · ", then "Not run yet" or "Last run <age>".
    static QString scheduleLine(const Routine &routine, const QDateTime &now);

    bool isBusy(const QString &id) const { return m_busy.contains(id); }
    QCoro::Task<void> act(Routine routine, Action action);

private:
    static Spec spec(RoutinesPage *page);
    static Rows rows(RoutinesPage *page);
    QWidget *row(const Routine &routine);
    void itemsShown();
    QCoro::Task<void> openMenu(Routine routine, QPointer<QWidget> button);

    QSet<QString> m_busy;
};
