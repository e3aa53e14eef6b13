#pragma once

#include <QString>
#include <functional>

class ElegantToneChip;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class TextActionButton;
struct ListQuery;

// What the goals, projects and check-ins lists draw alike.
namespace officepieces {

// The "⋯" button at a row's end that opens its menu.
TextActionButton *menuButton(const QString &tooltip, const QString &objectName, std::function<void()> onPressed);
// A row's card with the gap under it; a tap runs onTap when given.
QWidget *rowCard(QWidget *body, const QString &objectName, int gap, std::function<void()> onTap = {});
// A row card's body: a column without margins whose first line holds the
// name (at most two lines, object name nameObject) and the status chip; the
// caller adds what follows the chip to the line it is given.
struct RowHead
{
    QWidget *body = nullptr;
    QVBoxLayout *column = nullptr;
    QHBoxLayout *line = nullptr;
};
RowHead rowHead(const QString &name, const QString &nameObject, int weight, ElegantToneChip *status);
// What a list shows when the search leaves nothing of a loaded list.
QWidget *noMatches();
// Whether the search (trimmed, any case) is part of the name; an empty
// search takes everything.
bool nameMatches(const QString &name, const ListQuery &query);
// Wraps the name of a record the user picked between straight quotes.
QString quoted(const QString &name);

} // namespace officepieces
