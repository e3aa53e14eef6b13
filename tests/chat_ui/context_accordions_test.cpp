// The two cards at the top of a transcript: the setup-session context and
// the screen snapshot.
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/screen_snapshot_accordion.h"
#include "widgets/chat/setup_session_context_accordion.h"

#include <QJsonArray>
#include <gtest/gtest.h>

// The title is made of up to three parts and prefers the existing strategy's name to the goal:
// with "Grow" and "Q3 plan" both set it ends in "Q3 plan". Kind and Origin rows appear even when
// their values are empty or absent, the other two only when set.
TEST(SetupContextAccordion, TitleAndRows)
{
    struct Case
    {
        const char *name;
        SetupSessionContext context;
        const char *title;
        QStringList labels;
    };
    const Case cases[] = {
        { "restrategize with both names", { "strategy", QString("restrategize"), QString("Grow"), QString("Q3 plan") },
            "Restrategize · Strategy · Q3 plan", { "Kind", "Origin", "Goal", "Existing strategy" } },
        { "empty kind and no origin", { "", std::nullopt, std::nullopt, std::nullopt }, "Setup · Setup",
            { "Kind", "Origin" } },
        { "capitalised origin", { "strategy", QString("New"), std::nullopt, std::nullopt }, "Setup · Strategy",
            { "Kind", "Origin" } },
        { "goal with spaces", { "strategy", QString("dashboard-typed"), QString("  Grow  "), std::nullopt },
            "From dashboard · Strategy · Grow", { "Kind", "Origin", "Goal" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(setup_context::title(c.context), c.title);
        // Only the labels are compared here, which fixes both the presence and the order of the
        // rows. The values are checked separately below.
        QStringList labels;
        for (const auto &row : setup_context::rows(c.context))
            labels << row.first;
        EXPECT_EQ(labels, c.labels);
    }
    // Values are shown as stored.
    const SetupSessionContext spaced { "strategy", std::nullopt, QString("  Grow  "), std::nullopt };
    EXPECT_EQ(setup_context::rows(spaced).last().second, "  Grow  ");

    // The context lives in the row and the state in the store, with no chat service. The click
    // lands in the collapsed header, and a second layout at the same width must then give a
    // greater height.
    MessageRowStateStore store;
    SetupSessionContextAccordion row(spaced, { nullptr, &store });
    const qreal collapsed = row.layout(600);
    EXPECT_TRUE(row.click(QPointF(100, 30)));
    EXPECT_GT(row.layout(600), collapsed);
}

TEST(SnapshotAccordion, SourceLabels)
{
    // Only a ".detail" source becomes "this ...", with its plural cut to a singular and
    // underscores turned to spaces. Other sources lose a final ".list" and gain "snapshot", so
    // "pages.events.list" keeps its inner dot.
    const QPair<const char *, const char *> cases[] = {
        { "dashboard", "dashboard snapshot" },
        { "subjects.detail", "this subject" },
        { "foo_bars.detail", "this foo bar" },
        { "x_y.list", "x y snapshot" },
        { "weekly_plan", "weekly plan snapshot" },
        { "pages.events.list", "pages.events snapshot" },
    };
    for (const auto &[source, label] : cases)
        EXPECT_EQ(snapshot_view::sourceLabel(source), label) << source;
}

TEST(SnapshotAccordion, Timestamps)
{
    // A fixed local time passed in as the present, so the results don't depend on the day the test
    // runs.
    const QDateTime now(QDate(2025, 3, 12), QTime(10, 0));
    struct Case
    {
        QString text;
        const char *expected;
    };
    // The times are built as local and written as UTC, so the formatter has to convert them back
    // and the cases hold in any time zone. Days go by the calendar: 18:05 the evening before is
    // under 16 hours ago and still reads "yesterday". Text that is no date comes back unchanged.
    const Case cases[] = {
        { "", "just now" },
        { "sometime", "sometime" },
        { QDateTime(QDate(2025, 3, 12), QTime(0, 1)).toUTC().toString(Qt::ISODate), "today, 00:01" },
        { QDateTime(QDate(2025, 3, 11), QTime(18, 5)).toUTC().toString(Qt::ISODate), "yesterday, 18:05" },
        { QDateTime(QDate(2025, 3, 3), QTime(9, 30)).toUTC().toString(Qt::ISODate), "03 Mar 09:30" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(snapshot_view::formatTimestamp(c.text, now), c.expected) << c.text.toStdString();
}

TEST(SnapshotAccordion, PreviewLinesAndTheirToggle)
{
    QJsonArray items;
    for (int i = 1; i <= 5; ++i)
        items.append(QJsonObject { { "id", QString::number(i) }, { "title", QString(" Item %1 ").arg(i) } });
    items.append(QJsonObject { { "title", "no id" } }); // unreadable: skipped
    items.append(QJsonObject { { "id", "s" }, { "title", "Sub" }, { "subtitle", " due " } });
    ScreenSnapshotModule five;
    five.title = "Tasks";
    // Deliberately different from the number of preview items. The preview lines come from the
    // envelope and must not be cut to this count.
    five.itemCount = 1;
    five.envelope = QJsonObject { { "previewItems", items } };
    const snapshot_view::ModuleLines lines = snapshot_view::moduleLines(five);
    // Seven entries go in and the one without an id is dropped, leaving six: three shown and three
    // behind the toggle. Titles and subtitles are trimmed before they are joined.
    EXPECT_EQ(lines.shown, (QStringList { "Item 1", "Item 2", "Item 3" }));
    EXPECT_EQ(lines.more, (QStringList { "Item 4", "Item 5", "Sub — due" }));
    EXPECT_EQ(snapshot_view::moduleCountText(1), "  ·  1 item");
    EXPECT_EQ(snapshot_view::moduleCountText(0), "  ·  0 items");

    // Without preview items the scalar entries stand in.
    const QJsonObject envelope { { "id", "x" }, { "count", 12 }, { "status", "open" }, { "tags", QJsonArray { "a" } },
        { "blank", "  " } };
    // QJsonObject keeps its keys sorted, so count comes before status. The number stands without
    // its key, while the id, the array and the blank text give no line.
    EXPECT_EQ(snapshot_view::previewItemTitles(envelope), (QStringList { "12", "status: open" }));

    ScreenSnapshot snapshot;
    snapshot.modules = { five };
    MessageRowStateStore store;
    ScreenSnapshotAccordion row(snapshot, { nullptr, &store });
    // Neither a source nor a time was set on the snapshot, so this is also the wording for those
    // defaults.
    EXPECT_EQ(row.headerText(), "Started from dashboard snapshot at just now");
    row.layout(600);
    EXPECT_TRUE(row.click(QPointF(100, 30)));
    const qreal open = row.layout(600);
    // The toggle's place depends on font metrics, so the opened card is scanned in steps of 4 by 2
    // pixels. The scan starts at y = 60 to stay clear of the header, where a click would close the
    // card again.
    bool toggled = false;
    for (int y = 60; y < int(open) && !toggled; y += 2)
        for (int x = 0; x < 600 && !toggled; x += 4)
            if (row.isClickableAt(QPointF(x, y)))
                toggled = row.click(QPointF(x, y));
    EXPECT_TRUE(toggled);
    // The expansion is recorded in the store under the module's index, so a row built later from
    // the same store can find it.
    EXPECT_TRUE(store.isExpanded(ScreenSnapshotAccordion::moduleKey(0)));
    EXPECT_GT(row.layout(600), open);
}
