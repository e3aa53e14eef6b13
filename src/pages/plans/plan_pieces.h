#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

// Small views the follow-up plan and pipeline pages share.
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

} // namespace planpieces
