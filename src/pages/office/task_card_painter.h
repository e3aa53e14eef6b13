#pragma once

#include "models/task.h"
#include "models/user.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// The task card, painted rather than built from widgets: the list and the
// board realise only the rows in view, so ten thousand tasks cost ten
// thousand records, not ten thousand widget trees. One layout serves the
// painting and the hit test, so a tap lands on what is drawn there.
namespace taskcard {

enum class Hit { none, card, chevron, checkbox, status, due, assignee };

struct Look
{
    // The board's card: no chevron and no completion box, up to three tag chips.
    bool board = false;
    // Wide: the tags sit right of the meta line when they fit there; narrow
    // (or when they do not fit): on lines of their own above it.
    bool wide = true;
    // The card's width, which decides how many lines the tags take (0: one).
    int width = 0;
    QDateTime now;
    // now's local date and the start of that day, worked out once for every
    // row a layout measures (when unset, from now, row by row).
    QDate today;
    QDateTime startOfToday;
    const QList<User> *members = nullptr;
};

struct Row
{
    const Task *task = nullptr;
    int depth = 0;
    bool expandable = false;
    bool expanded = false;
    bool updating = false;
    bool hovered = false;
};

QColor statusTone(const QString &status);
// The status pill outside a card (the dependency picker's rows): its size
// and its look, the same as the card's.
QSize statusPillSize(const QString &status);
void paintStatusPill(QPainter *painter, const QRect &rect, const QString &status);
QColor priorityColor(const QString &priority);
// The member's name, else the task's assignee name; empty when neither.
QString assigneeName(const Task &task, const QList<User> *members);

// One piece of a card's tag row: a tag chip, or the count of tags not shown.
struct TagPiece
{
    QString text;
    QRect rect;
    bool count = false;
};

int height(const Row &row, const Look &look);
// The tag row as a card in rect draws it: the first tags up to the card's
// limit, then "+n", flowing onto further lines where a line is full.
QList<TagPiece> tagPieces(const QRect &rect, const Row &row, const Look &look);
void paint(QPainter *painter, const QRect &rect, const Row &row, const Look &look);
Hit hit(const QRect &rect, const Row &row, const Look &look, QPoint pos);

// A group header of the list: label, count badge and, for the sections
// that fold, the open or closed mark.
int headerHeight();
void paintHeader(QPainter *painter, const QRect &rect, const QString &label, int count, const QColor &tone,
    bool foldable, bool open);
int loadingHeight();
// No row of a list is shorter: a header, a placeholder or the smallest card.
int shortestRowHeight();
void paintLoading(QPainter *painter, const QRect &rect, int depth);

} // namespace taskcard
