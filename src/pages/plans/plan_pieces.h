#pragma once

#include "widgets/page/list_page.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QObject;
class QWidget;

// Small views the follow-up plan, pipeline and Personalize pages share.
namespace planpieces {

struct MenuRow
{
    QString label;
    bool destructive = false;
};

// A row's menu under its button, aligned to the button's end: the picked
// row's index, none when it closed without a pick.
QCoro::Task<std::optional<int>> chooseFromMenu(QWidget *anchor, QList<MenuRow> rows);
// A placeholder card of bars (size, opacity of the neutral border colour).
QWidget *skeletonCard(const QList<QPair<QSize, double>> &bars);
// A centred card with a title and a sentence, under a gap.
QWidget *centredCard(const QString &title, const QString &text, const QString &name);
// The line a search that matched nothing shows, named `name`: boxed, since
// the list's frame names the widget it is given and the line keeps its own.
QWidget *noMatchLine(const QString &name);

// What the family's lists share: a title and a failure title, a pull that
// reloads, `skeletonRows` placeholders made by `skeletonRow` while the first
// page loads, and the padding around the rows.
ListPageBase::Spec listSpec(
    const QString &title, const QString &failureTitle, int skeletonRows, QWidget *(*skeletonRow)());

// A page's "Refresh" action for the top bar, made the first time it is asked
// for and held in `held` (the actions are asked for on every change): its
// object name is `name` and it calls onTrigger.
QList<QAction *> refreshAction(
    QPointer<QAction> &held, QObject *owner, const QString &name, const std::function<void()> &onTrigger);

} // namespace planpieces
