#pragma once

#include "models/screen_snapshot.h"
#include "theme/ui/elegant_dialogs.h"
#include "widgets/page/list_page.h"

#include <QJsonArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class ElegantToneChip;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class TextActionButton;

// What the goals, projects and check-ins lists draw alike, and what the
// goals and tasks lists tell the assistant alike.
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

// The words of a list of named records the service sends whole (projects,
// check-ins): its title, search hint and failure title, its introduction
// card, and the card it shows when nothing is there yet.
struct NamedListWords
{
    QString title;
    QString searchHint;
    QString failureTitle;
    QWidget *intro = nullptr;
    char32_t emptyGlyph = 0;
    QString emptyTitle;
    QString emptyBody;
    QString emptyObject;
};
// Such a list searched as typed, pulled to read again, five placeholder rows
// while it loads; its empty card when nothing loaded, else noMatches.
ListPageBase::Spec namedListSpec(const NamedListWords &words, std::function<bool()> nothingLoaded);

// Such a list's rows, read whole, keyed by id and searched by name.
template<typename T>
typename ListPage<T>::Rows namedRows(
    std::function<QCoro::Task<PaginatedResponse<T>>()> fetch, std::function<QWidget *(const T &)> row)
{
    typename ListPage<T>::Rows rows;
    rows.pageSize = 100;
    rows.fetch = [fetch = std::move(fetch)](PaginationParams, const ListQuery &) { return fetch(); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const T &item) { return item.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [row = std::move(row)](const T &item, ListRowState) { return row(item); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.matches = [](const T &item, const ListQuery &query) { return nameMatches(item.name, query); };
    return rows;
}

// The search field shows only over a list that loaded with something in it.
void showSearchWhenFilled(QWidget *searchField, ResourceState state, bool filled);

// A row's own words under its head, two lines at most; nothing when blank.
void addSummary(QVBoxLayout *column, const QString &text);

// One action a row's menu offers: its number and its words.
struct MenuChoice
{
    int action = 0;
    QString label;
    bool destructive = false;
};
// The menu under a row's button, aligned to its end: the action picked, none
// when it is dismissed or the button has gone.
QCoro::Task<std::optional<int>> chooseAction(QPointer<QWidget> button, QList<MenuChoice> choices);

// chooseAction over a row's actions, each under its label and `remove` the
// destructive one: the action picked.
template<typename Action>
QCoro::Task<std::optional<Action>> chooseRowAction(
    QPointer<QWidget> button, QList<Action> actions, QString (*label)(Action))
{
    QList<MenuChoice> choices;
    for (const Action action : actions)
        choices.append({ int(action), label(action), action == Action::remove });
    // Named, not a temporary inside the await: GCC keeps those wrongly
    // across the suspension.
    QCoro::Task<std::optional<int>> choosing = chooseAction(std::move(button), std::move(choices));
    const std::optional<int> picked = co_await std::move(choosing);
    if (!picked)
        co_return std::nullopt;
    co_return Action(*picked);
}

// The question before removing the record named `name` (already quoted).
ElegantConfirmOptions removeQuestion(const QString &name, const QString &body);

// What a list tells the assistant: "<area>.empty" with `none` while it has
// no rows, else "<area>.list" with its rows under `rowsKey` and the count of
// each of their status labels (one a row) as the summary.
ScreenSnapshotModule listModule(const QString &area, const QString &title, const QString &none,
    const QStringList &labels, const QString &rowsKey, const QJsonArray &rows);

} // namespace officepieces
