// A task card's tag row: the first tags up to the card's limit, then the
// count of the rest, flowing onto further lines where a line is full, and
// the card as tall as the lines it takes.
#include "models/task.h"
#include "pages/office/task_card_painter.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Everything except the tags is fixed, so two cards laid out with the same look differ only by
// what their tags take up.
Task tagTestTask(const QStringList &tags)
{
    Task task;
    task.id = QStringLiteral("t1");
    task.title = QStringLiteral("Print the flyers");
    task.status = QStringLiteral("PENDING");
    task.effectiveTags = tags;
    return task;
}

taskcard::Look cardLook(bool board, int width)
{
    taskcard::Look look;
    look.board = board;
    // A card counts as wide from 720 up: widths 760, 1000 and 1100 are wide here, 260 and 360 are
    // not.
    look.wide = width >= 720;
    look.width = width;
    look.now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    return look;
}

// The count is marked with "count:", so the piece that stands for the remaining tags cannot be
// confused with a tag whose own text is "+2".
QStringList pieceTexts(const QList<taskcard::TagPiece> &pieces)
{
    QStringList out;
    for (const taskcard::TagPiece &piece : pieces)
        out.append(piece.count ? QStringLiteral("count:") + piece.text : piece.text);
    return out;
}

// Counts the lines as the number of different top edges, which holds as long as all pieces on one
// line share the same top.
int tagLines(const QList<taskcard::TagPiece> &pieces)
{
    QList<int> tops;
    for (const taskcard::TagPiece &piece : pieces) {
        if (!tops.contains(piece.rect.top()))
            tops.append(piece.rect.top());
    }
    return int(tops.size());
}

} // namespace

TEST(TaskCardTags, TheFirstTagsUpToTheLimitThenTheCountOfTheRest)
{
    const QStringList five { "print", "press", "radio", "tv", "web" };
    struct Case
    {
        const char *name;
        bool board;
        QStringList tags;
        QStringList shown;
    };
    // A board card shows up to three tags and a list card up to four. Five tags therefore leave 5
    // - 3 = 2 on a board, "+2", and 5 - 4 = 1 in a list, "+1". Exactly three on a board leave
    // none, and then no count is added.
    const QList<Case> cases {
        { "board, five tags", true, five, { "print", "press", "radio", "count:+2" } },
        { "board, exactly three", true, five.mid(0, 3), { "print", "press", "radio" } },
        { "list, five tags", false, five, { "print", "press", "radio", "tv", "count:+1" } },
        { "list, one tag", false, { "print" }, { "print" } },
        { "no tags", false, {}, {} },
    };
    for (const Case &c : cases) {
        const Task task = tagTestTask(c.tags);
        // The row holds the task's address, so the task must be a named variable that lives at
        // least as long as the row.
        const taskcard::Row row { &task };
        const taskcard::Look shape = cardLook(c.board, 1000);
        // The height is worked out first, because the pieces are then placed inside a card of just
        // that size.
        const QRect card(0, 0, 1000, taskcard::height(row, shape));
        EXPECT_EQ(pieceTexts(taskcard::tagPieces(card, row, shape)), c.shown) << c.name;
    }
}

TEST(TaskCardTags, ATagRowWithoutRoomFlowsOntoLinesOfItsOwnAndTheCardGrows)
{
    // The first four labels are long, so that the shown ones cannot share a single line at the
    // widths below; the fifth is always left to the count.
    const QStringList tags { "print shop on the high street", "volunteer phone bank", "door knocking rota",
        "radio interview", "flyers" };
    struct Case
    {
        const char *name;
        bool board;
        int width;
        bool wide;
    };
    const QList<Case> cases {
        { "a narrow board card", true, 260, false },
        { "a narrow list card", false, 360, false },
        { "a wide list card with no room beside its meta line", false, 760, true },
    };
    for (const Case &c : cases) {
        const Task plain = tagTestTask({ "flyers" });
        const Task task = tagTestTask(tags);
        const taskcard::Row row { &task };
        const taskcard::Look shape = cardLook(c.board, c.width);
        const int height = taskcard::height(row, shape);
        const QRect card(0, 0, c.width, height);
        const QList<taskcard::TagPiece> pieces = taskcard::tagPieces(card, row, shape);
        const int limit = c.board ? 3 : 4;
        // The shown tags plus one count piece: 3 + 1 = 4 on a board, 4 + 1 = 5 in a list. It is an
        // ASSERT because last() below needs a piece to be there.
        ASSERT_EQ(pieces.size(), limit + 1) << c.name << ": no chip and not the count is dropped";
        EXPECT_TRUE(pieces.last().count) << c.name;
        EXPECT_EQ(pieces.last().text, QStringLiteral("+") + QString::number(tags.size() - limit)) << c.name;
        // On a wide card the tags may fit on one line once they have left the meta line, so the
        // sign to look for is a taller card and not a second line.
        if (c.wide)
            EXPECT_GT(height, taskcard::height(taskcard::Row { &plain }, shape))
                << c.name << ": the tags leave the meta line for a line of their own";
        else
            EXPECT_GE(tagLines(pieces), 2) << c.name;
        // No piece may stick out of the card or touch another. Comparing addresses leaves out the
        // pair of a piece with itself, which would always overlap.
        for (const taskcard::TagPiece &piece : pieces) {
            EXPECT_TRUE(card.contains(piece.rect)) << c.name << ": " << piece.text.toStdString() << " lies outside";
            for (const taskcard::TagPiece &other : pieces)
                EXPECT_TRUE(&piece == &other || !piece.rect.intersects(other.rect)) << c.name;
        }
        const taskcard::Row plainRow { &plain };
        // The card with one short tag is the baseline, so only the lines after the first must add
        // height. Three lines of tags, for example, need at least (3 - 1) * 20 = 40 more.
        EXPECT_GE(height - taskcard::height(plainRow, shape), (tagLines(pieces) - 1) * 20)
            << c.name << ": the card grows by the lines its tags take";
    }
}

TEST(TaskCardTags, AWideListCardKeepsTagsThatFitBesideItsMetaLine)
{
    const Task task = tagTestTask({ "print", "press" });
    const Task none = tagTestTask({});
    const taskcard::Row row { &task };
    const taskcard::Row bare { &none };
    const taskcard::Look shape = cardLook(false, 1100);
    // The card without tags has the same height, so these two tags sit on a line that was there
    // anyway.
    EXPECT_EQ(taskcard::height(row, shape), taskcard::height(bare, shape)) << "no line of their own";
    const QList<taskcard::TagPiece> pieces
        = taskcard::tagPieces(QRect(0, 0, 1100, taskcard::height(row, shape)), row, shape);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(tagLines(pieces), 1);
    // The left edge of the first tag lies beyond 550, the middle of the card.
    EXPECT_GT(pieces.first().rect.left(), 1100 / 2) << "right of the meta line";
}
