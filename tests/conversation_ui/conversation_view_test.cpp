/*
 * Checks how a chat transcript is put together and shown: merging cells among messages by time,
 * wording a failed approval, choosing between loading, error, empty and transcript, and holding
 * the rows in view still when older ones arrive. The merge and wording tests call plain functions,
 * while the view tests build a ConversationView from a data source, a scroll controller and the
 * options made by plainRows. FakeSource serves fields that a test sets by hand; the
 * ConversationViewChat tests go through the chat service and its faked route instead. Layout is
 * driven by explicit layoutNow calls, and since one pass may leave rows unbuilt, several tests
 * wait or repeat passes before comparing.
 */
#include "chat/chat_fixture.h"
#include "models/pending_action_snapshot.h"
#include "services/messaging/pending_action_errors.h"
#include "theme/ui/elegant_label.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/transcript_entries.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QJsonArray>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Gives a fixed UTC time within one hour, so at(5) is 10:05. The minute must stay within 0 to 59,
// because QTime is invalid beyond that; later times are reached with addSecs.
QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC);
}

// Writes the merged entries as one comparable string. The number is the index in the entry's own
// input list, not its place in the result, so "m0 c1 c0 m1" says the second cell came out ahead of
// the first.
QString order(const QList<TranscriptEntry> &entries)
{
    QStringList parts;
    for (const TranscriptEntry &entry : entries)
        parts << (entry.isMessage() ? QStringLiteral("m%1").arg(entry.messageIndex)
                                    : QStringLiteral("c%1").arg(entry.cellIndex));
    return parts.join(QLatin1Char(' '));
}

TEST(TranscriptEntries, CellsMergeInByTimeWhileMessagesKeepTheirOrder)
{
    // A default QDateTime is invalid and stands for an entry without a time.
    const QDateTime none;
    struct Case
    {
        const char *name;
        QList<QDateTime> messages;
        QList<QDateTime> cells;
        const char *expected;
    };
    // Each cell goes in before the first message that is later than it, and messages never move.
    // With messages at 1, 6 and 4 and a cell at 5, the cell stops ahead of the 6, and the 4 stays
    // behind it. With messages at 1, none and 8, the same cell passes the untimed message and
    // stops at the 8.
    const Case cases[] = {
        { "no cells: source order, even out of time", { at(5), at(1), at(3) }, {}, "m0 m1 m2" },
        { "message before a cell at the same time", { at(1), at(2) }, { at(1) }, "m0 c0 m1" },
        { "two cells at one time keep their order", { at(1), at(9) }, { at(4), at(4) }, "m0 c0 c1 m1" },
        { "cells out of order are put in time order", { at(1), at(9) }, { at(5), at(3) }, "m0 c1 c0 m1" },
        // A progress message the engine moved below an older acknowledgement
        // stays there; a sort by time would swap them back.
        { "out-of-time messages keep their place around a cell", { at(1), at(6), at(4) }, { at(5) }, "m0 c0 m1 m2" },
        { "a cell without a time goes last", { at(1), at(2) }, { none, at(1) }, "m0 c1 m1 c0" },
        { "a message without a time keeps its place", { at(1), none, at(8) }, { at(5) }, "m0 m1 c0 m2" },
        { "only cells", {}, { at(2), at(1) }, "c1 c0" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(order(mergeTranscriptEntries(c.messages, c.cells)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ConversationViewApproval, FailuresReadAsSentences)
{
    const QString retry = QStringLiteral("Please try again in a moment.");
    struct Case
    {
        // The outcome code alone picks the sentence; an unknown code and no code at all both end
        // in the general retry text.
        std::optional<QString> outcome;
        QString message;
    };
    const Case cases[] = {
        { QStringLiteral("requires_template_picker"),
            QStringLiteral("Send a WhatsApp template to reopen the conversation.") },
        { QStringLiteral("window_closed"), QStringLiteral("The 24-hour reply window has closed on this thread.") },
        { QStringLiteral("pa_not_pending"),
            QStringLiteral("This draft was already handled — refresh to see the latest.") },
        { QStringLiteral("something_else"), retry },
        { std::nullopt, retry },
    };
    for (const Case &c : cases) {
        // The title is the error's own message here, whatever the outcome, while the status code
        // is the same 409 in every case.
        const PendingActionApiError error(QStringLiteral("Draft refused"), c.outcome, 409);
        const auto text = ConversationView::approvalFailureText(HitlAction::approve, &error);
        EXPECT_EQ(text.title, QStringLiteral("Draft refused"));
        EXPECT_EQ(text.message, c.message) << c.outcome.value_or("none").toStdString();
    }
    // An exception of another kind has no outcome to read: its "boom" must not reach the user, so
    // the title comes from the action that was tried.
    const std::runtime_error other("boom");
    EXPECT_EQ(ConversationView::approvalFailureText(HitlAction::approve, &other).title,
        QStringLiteral("Could not approve the draft"));
    EXPECT_EQ(ConversationView::approvalFailureText(HitlAction::reject, &other).title,
        QStringLiteral("Could not decline the draft"));
    EXPECT_EQ(ConversationView::approvalFailureText(HitlAction::reject, &other).message, retry);
}

// A source of plain rows and cells, set directly.
class FakeSource : public ConversationDataSource
{
public:
    // Setting a field tells the view nothing. A test that changes one after the view is built has
    // to emit changed() itself.
    QList<ConversationMessage> rows;
    QList<HitlInterruptCell> cells;
    bool loading = false;
    std::optional<QString> error;
    int initialLoads = 0;

    QList<ConversationMessage> messages() const override { return rows; }
    QList<HitlInterruptCell> hitlCells() const override { return cells; }
    bool isLoading() const override { return loading; }
    std::optional<QString> errorMessage() const override { return error; }
    QCoro::Task<void> initialLoad() override
    {
        // A QCoro task starts running as soon as it is called, so the count rises at the call
        // itself, without anybody awaiting the task.
        ++initialLoads;
        co_return;
    }
    QCoro::Task<void> refresh() override { co_return; }
    QCoro::Task<void> handleHitlAction(QString, HitlAction) override { co_return; }
    void dispose() override { }
};

// Builds each message as a bare word-wrapped label, so a row's height follows from its text and
// the view's width. If a status list is given, it must outlive the view and already have a slot
// for every message index, since the builder writes into it by index.
ConversationView::Options plainRows(QList<std::optional<QString>> *statuses = nullptr)
{
    ConversationView::Options options;
    options.messageBuilder.build = [statuses](QWidget *parent, const ConversationMessage &message,
                                       const MessageRowContext &context) -> QWidget * {
        if (statuses)
            (*statuses)[context.index] = context.statusMessage;
        auto *label = new QLabel(message.text, parent);
        label->setWordWrap(true);
        // Keeps QLabel from guessing that a message is rich text and rendering its markup.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    return options;
}

TEST(ConversationViewStates, ShowsLoadingErrorEmptyOrTheTranscript)
{
    struct Case
    {
        bool loading;
        std::optional<QString> error;
        bool rows;
        ConversationView::Shown shown;
    };
    // Loading wins even when there are rows. An error takes the whole view only when there are no
    // rows to keep.
    const Case cases[] = {
        { true, std::nullopt, true, ConversationView::Shown::loading },
        // Rows on screen stay there; the error goes below them.
        { false, QStringLiteral("Failed to load messages"), true, ConversationView::Shown::transcript },
        { false, QStringLiteral("Failed to load messages"), false, ConversationView::Shown::error },
        { false, std::nullopt, false, ConversationView::Shown::empty },
        { false, std::nullopt, true, ConversationView::Shown::transcript },
    };
    for (const Case &c : cases) {
        FakeSource source;
        source.loading = c.loading;
        source.error = c.error;
        if (c.rows)
            source.rows.append(ConversationMessage { at(1), QStringLiteral("hi"), {}, std::nullopt });
        // The source and the controller are declared before the view, so they are destroyed after
        // it and its pointers stay valid throughout.
        TranscriptScrollController controller;
        ConversationView view(&source, &controller, plainRows());
        EXPECT_EQ(view.shown(), c.shown);
        // The error row, if there is one, is the last row. The count is checked first because an
        // empty view would otherwise be asked for row -1.
        const bool errorRow
            = view.rowCount() > 0 && view.rowKind(view.rowCount() - 1) == ConversationView::RowKind::error;
        EXPECT_EQ(errorRow, c.error && c.rows && !c.loading);
    }
}

TEST(ConversationViewStates, AHugeErrorIsShownShortAndAsPlainText)
{
    FakeSource source;
    // The text is 18 characters of prefix and 5000 of filler, so a result below 400 proves it was
    // cut. The tags must come through literally, neither stripped nor turned into bold.
    source.error = QStringLiteral("<b>500</b>, body: ") + QString(5000, QLatin1Char('x'));
    TranscriptScrollController controller;
    ConversationView view(&source, &controller, plainRows());
    auto *label = view.findChild<ElegantLabel *>(QStringLiteral("conversationErrorText"));
    ASSERT_NE(label, nullptr);
    const QString shown = label->text();
    EXPECT_LT(shown.size(), 400);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<b>500</b>")));
}

TEST(ConversationViewThread, CellsTakeRowsAndTheFirstLoadRunsOnceAfterTheFrame)
{
    FakeSource source;
    source.rows = { ConversationMessage { at(1), QStringLiteral("a"), {}, std::nullopt },
        ConversationMessage { at(5), QStringLiteral("b"), {}, std::nullopt } };
    // The cell's time lies between the messages at 1 and 5, which puts it in row 1.
    source.cells = { HitlInterruptCell { QStringLiteral("pa-1"), at(3), {} } };
    // The marker tells a row that was never built from one built with no status, as both would
    // otherwise read as nullopt.
    QList<std::optional<QString>> statuses(2, QStringLiteral("unset"));
    TranscriptScrollController controller;
    ConversationView view(&source, &controller, plainRows(&statuses));
    view.resize(500, 600);
    view.show();
    // Lays out directly, without running the event loop, so work queued for later is still waiting
    // when the load count is read.
    view.listView()->layoutNow();
    // Nothing has run after the frame yet.
    EXPECT_EQ(source.initialLoads, 0);
    ASSERT_EQ(view.rowCount(), 3);
    EXPECT_EQ(view.rowKind(0), ConversationView::RowKind::message);
    EXPECT_EQ(view.rowKind(1), ConversationView::RowKind::cell);
    EXPECT_EQ(view.rowKind(2), ConversationView::RowKind::message);
    // A layout pass measures only within a frame's budget, so a busy
    // machine builds the rows over several passes.
    const std::optional<QString> unset = QStringLiteral("unset");
    ASSERT_TRUE(testsupport::waitUntil([&] { return statuses[0] != unset && statuses[1] != unset; }));
    // No card factory and no snapshot: the row draws nothing.
    EXPECT_EQ(view.listView()->rowHeight(1), 0);
    // Thread rows never carry a status line.
    EXPECT_EQ(statuses[0], std::nullopt);
    EXPECT_EQ(statuses[1], std::nullopt);
    EXPECT_TRUE(testsupport::waitUntil([&] { return source.initialLoads == 1; }));
}

TEST(ConversationViewThread, APageOfOlderRowsOnTopLeavesTheRowsInViewStill)
{
    FakeSource source;
    // Rows are a minute apart and vary in length from 1 to 13 repeats: row 100 gives 1 + 700 % 13
    // = 12, row 101 gives 6. Uneven heights mean a wrong height guess would show up as a shift.
    const auto rowAt = [](int i) {
        return ConversationMessage { at(0).addSecs(qint64(i) * 60),
            QStringLiteral("Message %1 ").arg(i).repeated(1 + (i * 7) % 13), {}, std::nullopt };
    };
    // Starts at 100 so that 50 to 99 remain free for the older page added below.
    for (int i = 100; i < 300; ++i)
        source.rows.append(rowAt(i));
    TranscriptScrollController controller;
    ConversationView view(&source, &controller, plainRows());
    view.resize(600, 700);
    view.show();
    TranscriptListView *list = view.listView();
    list->setBuildBudgetMs(10000); // every row in reach is built at once, however slow the build
    list->layoutNow();
    list->jumpTo(list->maxPosition() / 2);
    // Rows measured around the viewport bring more rows into reach, built
    // by the frames after the jump: let them come before counting.
    for (int frame = 0, built = -1; frame < 10 && built != list->buildCount(); ++frame) {
        // Stops once a pass builds nothing new, or after ten passes. The starting value of -1
        // can't equal a count, so at least one pass runs.
        built = list->buildCount();
        list->layoutNow();
    }
    int row = 0;
    // Picks a row whose top is at least 50 px below the viewport's top edge, so it starts in view
    // rather than being cut off above.
    while (list->rowViewportY(row) < 50)
        ++row;
    const qint64 before = list->rowViewportY(row);
    const int builds = list->buildCount();
    // A QPointer turns null when its widget is deleted, so a rebuilt row fails the comparison
    // instead of matching a stale address.
    QPointer<QWidget> shown = list->rowWidget(row);
    QList<ConversationMessage> older;
    for (int i = 50; i < 100; ++i)
        older.append(rowAt(i));
    // Fifty rows go in front, so the row followed here is found at row + 50 from now on.
    source.rows = older + source.rows;
    emit source.changed();
    list->layoutNow();
    EXPECT_NEAR(list->rowViewportY(row + 50), before, 1);
    EXPECT_EQ(list->rowWidget(row + 50), shown.data()) << "the rows already built are kept";
    // Fewer builds than the 50 rows added: the new page must not be built in full, nor the old
    // rows again.
    EXPECT_LE(list->buildCount() - builds, 20);
}

class ConversationViewChat : public ChatTest
{
protected:
    // A conversation of `total` messages served newest page first, 50 a page.
    void serveLong(int total)
    {
        // The handler runs long after this method has returned, so it captures total by value.
        service->route(fake::Host::Api, "GET", "/conversations/:id", [total](const fake::Request &request) {
            const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
            const int limit = 50;
            // A missing page number reads as 0 and counts as page 1. Of 200 messages, page 1 holds
            // 150 to 199 and page 2 holds 100 to 149; of 3, page 1 starts at 0 because the lower
            // bound is clamped.
            const int end = total - (std::max(page, 1) - 1) * limit;
            QJsonArray messages;
            for (int i = std::max(0, end - limit); i < end; ++i) {
                const QString text = i % 3 == 0 ? QStringLiteral("Question %1").arg(i)
                                                : QStringLiteral("Answer %1 ").arg(i).repeated(1 + i % 7);
                messages.append(messageJson(QStringLiteral("m-%1").arg(i), i % 3 == 0 ? "USER" : "AI", text, {},
                    QDateTime::fromSecsSinceEpoch(1700000000 + i * 60, Qt::UTC).toString(Qt::ISODate)));
            }
            return fake::Response::json(conversationJson(QStringLiteral("c-1"), messages, total));
        });
    }
};

TEST_F(ConversationViewChat, OlderPagesGoOnTopWithoutMovingTheRowsInView)
{
    serveLong(200);
    ChatServiceConversationDataSource source(chat.get());
    TranscriptScrollController controller;
    // More slots than the 200 messages the route can serve, so the builder's writes stay in range
    // after paging.
    QList<std::optional<QString>> statuses(400);
    ConversationView view(&source, &controller, plainRows(&statuses));
    view.resize(700, 700);
    view.show();
    testsupport::await(chat->initializeConversation(QStringLiteral("c-1")));
    view.listView()->layoutNow();
    ASSERT_EQ(chat->messages().size(), 50);
    ASSERT_TRUE(chat->hasMoreMessages());
    // More pages, not loading them: an 8 px spacer on top.
    EXPECT_EQ(view.rowKind(0), ConversationView::RowKind::topSpacer);
    EXPECT_EQ(view.listView()->rowHeight(0), 8);
    EXPECT_TRUE(view.listView()->isAtEnd());

    // Near the top, as a reader paging back would be.
    controller.jumpTo(300);
    TranscriptListView *list = view.listView();
    // Each layout pass measures only within a frame's budget, so on a busy
    // machine the rows in view settle over a few passes: compare settled rows.
    const auto settleRowsInView = [&] {
        return testsupport::waitUntil([&] {
            list->layoutNow();
            // Row 0 is the spacer or the loading indicator, so message i sits in row i + 1.
            const int rows = 1 + int(chat->messages().size());
            for (int row = 1; row < rows && list->rowViewportY(row) < list->viewportHeight(); ++row) {
                // Only rows that overlap the viewport have to be measured; one that ends above its
                // top edge is passed over.
                if (list->rowViewportY(row) + list->rowHeight(row) > 0 && !list->isRowMeasured(row))
                    return false;
            }
            return true;
        });
    };
    ASSERT_TRUE(settleRowsInView());
    int anchorRow = 1;
    while (list->rowViewportY(anchorRow) < 0)
        ++anchorRow;
    const qint64 before = list->rowViewportY(anchorRow);
    // The id is kept because the message's index changes once older ones are put in front.
    const QString anchorId = chat->messages()[anchorRow - 1].id;
    // The task is held rather than awaited at once, so the loading state can be checked while the
    // request is still under way.
    auto older = chat->loadOlderMessages();
    // While loading, the spacer turns into the indicator above the anchor.
    EXPECT_EQ(view.rowKind(0), ConversationView::RowKind::loadingOlder);
    ASSERT_TRUE(testsupport::await(std::move(older)));
    ASSERT_TRUE(settleRowsInView());
    ASSERT_EQ(chat->messages().size(), 100);
    // Looks the anchor up by id in the longer list and adds 1 for the top row.
    const int movedRow
        = 1 + int(std::find_if(chat->messages().cbegin(), chat->messages().cend(), [&](const Message &m) {
              return m.id == anchorId;
          }) - chat->messages().cbegin());
    EXPECT_NEAR(list->rowViewportY(movedRow), before, 1);
    EXPECT_EQ(view.rowKind(0), ConversationView::RowKind::topSpacer);
}

TEST_F(ConversationViewChat, OnlyTheLastMessageGetsTheStatusLine)
{
    // Three messages fit in one page of 50, so there is nothing older to load and rows match
    // message indexes directly.
    serveLong(3);
    ChatServiceConversationDataSource source(chat.get());
    TranscriptScrollController controller;
    QList<std::optional<QString>> statuses(3, QStringLiteral("unset"));
    ConversationView view(&source, &controller, plainRows(&statuses));
    view.resize(700, 700);
    view.show();
    testsupport::await(chat->initializeConversation(QStringLiteral("c-1")));
    view.listView()->layoutNow();
    ASSERT_EQ(view.rowCount(), 3) << "no more pages: no top row";
    EXPECT_EQ(statuses[0], std::nullopt);
    EXPECT_EQ(statuses[1], std::nullopt);
    // Compared with the service's current value rather than a fixed text, so the test holds
    // whatever the status is.
    EXPECT_EQ(statuses[2], chat->workflowStatus());
}

} // namespace
