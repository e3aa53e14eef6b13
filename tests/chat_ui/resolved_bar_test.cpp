// The resolved interrupt bar: its words, its date, the answer line and the
// entity rows, and what its links open.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "recording_ui_seams.h"
#include "routes/work_routes.h"
#include "services/http/dio_client.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/resolved_interrupt_bar.h"

#include <QJsonArray>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Builds an interrupt message already marked as resolved. The extra entries go in after the two
// base ones, so an extra "type" or "interruptStatus" would replace the base value.
Message resolved(const QJsonObject &extra, const QString &content = "Approve?")
{
    Message m;
    m.id = "m1";
    m.content = content;
    QJsonObject meta { { "type", "interrupt" }, { "interruptStatus", "RESOLVED" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        meta.insert(it.key(), it.value());
    m.metadata = meta;
    return m;
}

} // namespace

TEST(ResolvedBar, WordsPerResolution)
{
    // An empty wire stands for a message that carries no resolution kind. An empty color means the
    // word brings none of its own.
    struct Case
    {
        std::optional<QString> wire;
        const char *emoji;
        const char *title;
        std::optional<QRgb> color;
    };
    // A word the client does not know, such as "shrugged", must read the same as no word:
    // "Resolved" with the check mark and no color.
    const Case cases[] = {
        { std::nullopt, "✅", "Resolved", std::nullopt },
        { QString("answered"), "✅", "Answered", 0xFF4CAF50 },
        { QString("declined"), "❌", "Declined", 0xFFF44336 },
        { QString("skipped"), "\u23ED", "Skipped", std::nullopt },
        { QString("refining"), "\u270F\uFE0F", "Refining", 0xFFFF9800 },
        { QString("superseded"), "⏰", "Overridden", std::nullopt },
        { QString("blocked"), "🚫", "Blocked", std::nullopt },
        { QString("shrugged"), "✅", "Resolved", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const ResolutionWord word = resolutionWord(chatInterruptResolutionKindFromWire(c.wire));
        EXPECT_EQ(word.emoji, QString::fromUtf8(c.emoji));
        EXPECT_EQ(word.title, c.title);
        EXPECT_EQ(word.color, c.color);
    }
}

TEST(ResolvedBar, DatesUseEnglishMonthsAndTwelveHourClock)
{
    // The times are made in local time and sent as UTC, so the expected text holds in whatever
    // zone the test runs: 15:07 local goes out as UTC and comes back as 3:07 PM. The next two
    // cases are the edges of the twelve-hour clock, where hour 0 and hour 12 both read 12.
    const QDateTime local(QDate(2025, 3, 5), QTime(15, 7));
    EXPECT_EQ(formatResolvedDate(local.toUTC().toString(Qt::ISODate)), "5 Mar 2025 at 3:07 PM");
    EXPECT_EQ(formatResolvedDate(QDateTime(QDate(2025, 12, 31), QTime(0, 5)).toUTC().toString(Qt::ISODate)),
        "31 Dec 2025 at 12:05 AM");
    EXPECT_EQ(formatResolvedDate(QDateTime(QDate(2025, 1, 1), QTime(12, 0)).toUTC().toString(Qt::ISODate)),
        "1 Jan 2025 at 12:00 PM");
    // Text that is no date gives an empty string, not a part of a date.
    EXPECT_EQ(formatResolvedDate("yesterday"), "");
}

TEST(ResolvedBar, AnswerLineOfAQuestionOrARefinedDraft)
{
    // Only "a" has an option here, so the selected values "a" and "zz" become "Alpha • zz": the
    // first by its label, the second as it was sent.
    const QJsonObject question { { "question", "Which?" }, { "kind", "multi_select" },
        { "options", QJsonArray { QJsonObject { { "value", "a" }, { "label", "Alpha" } } } } };
    struct Case
    {
        const char *name;
        QJsonObject meta;
        std::optional<QString> line;
    };
    // Parts of an answer are joined in one line: "  soon  " is trimmed and quoted, then confirmed
    // = false adds "— Declined". An empty answer, or one that is a plain string, gives no line at
    // all, which differs from an empty line.
    const Case cases[] = {
        { "labels, values without an option stay",
            { { "payloadKind", "question-card-v1" }, { "resolutionKind", "answered" }, { "payload", question },
                { "resolutionPayload", QJsonObject { { "selectedValues", QJsonArray { "a", "zz" } } } } },
            QString("Alpha • zz") },
        { "free text trimmed, then declined",
            { { "payloadKind", "question-card-v1" }, { "resolutionKind", "answered" },
                { "resolutionPayload", QJsonObject { { "freeText", "  soon  " }, { "confirmed", false } } } },
            QString("\"soon\" — Declined") },
        { "nothing answered",
            { { "payloadKind", "question-card-v1" }, { "resolutionKind", "answered" },
                { "resolutionPayload", QJsonObject {} } },
            std::nullopt },
        { "refining draft",
            { { "payloadKind", "strategy-draft-v2" }, { "resolutionKind", "refining" },
                { "resolutionPayload", QJsonObject { { "refinementNote", " shorter " } } } },
            QString("\"shorter\"") },
        { "answer not a map",
            { { "payloadKind", "question-card-v1" }, { "resolutionKind", "answered" }, { "resolutionPayload", "yes" } },
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolvedAnswerLine(resolved(c.meta)), c.line);
    }
}

TEST(ResolvedBar, EntityRowsPerKind)
{
    // The rows follow the names, not the ids: the number 3 among the names is dropped and "Grow"
    // and "Keep" stay, two rows though only one id is a string.
    const ResolvedEntityDetail goals = resolvedEntityDetail(
        resolved({ { "payloadKind", "goal-proposal-v1" }, { "resolvedEntityIds", QJsonArray { "g1", 7 } },
            { "resolvedEntityNames", QJsonArray { "Grow", 3, "Keep" } } }));
    EXPECT_TRUE(goals.gap);
    ASSERT_EQ(goals.rows.size(), 2);
    EXPECT_EQ(goals.rows[0].linkLabel, "Open in Goals");
    EXPECT_EQ(goals.rows[1].route, "/goals");

    // Ids and names are paired by position. "One" gets "p1"; "Two" has no id left, so its row
    // stays but carries no project.
    const ResolvedEntityDetail story = resolvedEntityDetail(resolved({ { "payloadKind", "story-project-proposal-v1" },
        { "resolvedEntityIds", QJsonArray { "p1" } }, { "resolvedEntityNames", QJsonArray { "One", "Two" } } }));
    ASSERT_EQ(story.rows.size(), 2);
    EXPECT_TRUE(story.rows[0].studio);
    EXPECT_EQ(story.rows[0].projectId, QString("p1"));
    EXPECT_FALSE(story.rows[1].projectId.has_value());

    // Ids without names still ask for the gap, though there is no row to show under it.
    const ResolvedEntityDetail idsOnly = resolvedEntityDetail(
        resolved({ { "payloadKind", "widget-proposal-v1" }, { "resolvedEntityIds", QJsonArray { "w" } } }));
    EXPECT_TRUE(idsOnly.gap);
    EXPECT_TRUE(idsOnly.rows.isEmpty());
    EXPECT_EQ(resolvedEntityDetail(resolved({ { "payloadKind", "manuscript-edit-proposal-v1" },
                                       { "resolvedEntityNames", QJsonArray { "Ch. 1" } } }))
                  .rows[0]
                  .text,
        "Updated \"Ch. 1\"");
    // The gap depends on the kind as well: a presentation has none even with a name. In the check
    // after it, the names are a plain string instead of a list and count as no names.
    EXPECT_FALSE(resolvedEntityDetail(
        resolved({ { "payloadKind", "presentation-proposal-v1" }, { "resolvedEntityNames", QJsonArray { "Deck" } } }))
                     .gap);
    EXPECT_FALSE(
        resolvedEntityDetail(resolved({ { "payloadKind", "goal-proposal-v1" }, { "resolvedEntityNames", "Grow" } }))
            .gap);
}

// The studio route takes the manuscript id as one path segment, or goes to
// the projects page.
TEST(ResolvedBar, StudioRouteKeepsTheIdToOneSegment)
{
    // Makes a project that differs only in the two fields the route depends on.
    const auto project = [](bool hasManuscript, std::optional<QString> upload) {
        Project p;
        p.id = "p";
        p.hasManuscript = hasManuscript;
        p.manuscriptFileUploadId = std::move(upload);
        return std::optional<Project>(p);
    };
    struct Case
    {
        std::optional<Project> project;
        const char *route;
    };
    // Both the flag and the upload id are needed for the editor route. A space in the id is
    // escaped, so "f 1" becomes "f%201", but an id with a slash or a question mark, or one that is
    // just "..", is refused and leads to the list.
    const Case cases[] = {
        { std::nullopt, "/projects" },
        { project(false, QString("f1")), "/projects" },
        { project(true, std::nullopt), "/projects" },
        { project(true, QString("f 1")), "/documents/manuscript/f%201/editor" },
        { project(true, QString("../admin")), "/projects" },
        { project(true, QString("..")), "/projects" },
        { project(true, QString("a?b")), "/projects" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(studioRouteFor(c.project), c.route);
}

// The studio link reads the project from the api host and opens its
// manuscript, or the projects page when there is none or the read fails.
using StudioLinkTest = HttpTest;

TEST_F(StudioLinkTest, OpensTheManuscriptTheProjectNames)
{
    storeTokens("tok", "ref");
    fake::installWorkRoutes(*service);
    // Here requests is the number of project reads expected, and withClient defaults to true so
    // that only the last case has to spell it out.
    struct Case
    {
        const char *name;
        std::optional<QString> projectId;
        const char *pushed; // else "/projects" was gone to
        int requests;
        bool withClient = true;
    };
    const Case cases[] = {
        { "a project with a manuscript", QString("proj-book"), "/documents/manuscript/upload-book-1/editor", 1 },
        { "a project without one", QString("proj-menu"), nullptr, 1 },
        { "an unknown project (404)", QString("proj-gone"), nullptr, 1 },
        { "no project id", std::nullopt, nullptr, 0 },
        // A row handed no client reads nothing and opens the list.
        { "no client", QString("proj-book"), nullptr, 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The service keeps its requests from case to case; without this the second case would
        // also count the read of the first.
        service->clearRequests();
        RecordingNavigator navigator;
        DioClient *client = c.withClient ? &DioClient::instance() : nullptr;
        testsupport::await(openStudioLink(client, &navigator, QStringLiteral("link"), c.projectId));
        // Pushed routes and replaced locations are recorded in separate lists. Checking that the
        // other list is empty proves that the link navigated one way and not both.
        if (c.pushed) {
            EXPECT_EQ(navigator.pushed, QStringList { c.pushed });
            EXPECT_TRUE(navigator.locations.isEmpty());
        } else {
            EXPECT_EQ(navigator.locations, QStringList { "/projects" });
            EXPECT_TRUE(navigator.pushed.isEmpty());
        }
        // Only paths below "/projects/" count, so other traffic to the service does not upset the
        // number.
        int projectReads = 0;
        for (const fake::Request &request : service->requests())
            projectReads += request.path.startsWith("/projects/") ? 1 : 0;
        EXPECT_EQ(projectReads, c.requests);
        // The cases share one link key, and the opening mark must be gone after each outcome, a
        // failed read and a missing client included.
        EXPECT_FALSE(isStudioLinkOpening(QStringLiteral("link")));
    }
}

TEST_F(StudioLinkTest, AResolvedRowReadsTheProjectOverTheClientItWasHanded)
{
    storeTokens("tok", "ref");
    fake::installWorkRoutes(*service);
    const Message m = resolved({ { "payloadKind", "story-project-proposal-v1" },
        { "resolvedEntityIds", QJsonArray { "proj-book" } }, { "resolvedEntityNames", QJsonArray { "The book" } } });
    // The two cases differ in the client alone, so a read made in the second would show that the
    // row had found a client by itself.
    struct Case
    {
        const char *name;
        DioClient *client;
        QStringList pushed;
        QStringList gone;
        int reads;
    };
    const Case cases[] = {
        { "handed the client", &DioClient::instance(), { "/documents/manuscript/upload-book-1/editor" }, {}, 1 },
        { "handed none", nullptr, {}, { "/projects" }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->clearRequests();
        RecordingNavigator navigator;
        // A new store starts the bar folded in each case, as the open state is kept under a key
        // taken from the message, which both cases share.
        MessageRowStateStore store;
        ResolvedInterruptBarRow row(m, "RESOLVED", { nullptr, &store, nullptr, c.client, &navigator });
        row.layout(600);
        ASSERT_TRUE(row.click(QPointF(100, 10)));
        // The tap changed what is shown, so the row is laid out again before its links are looked
        // for.
        const qreal expanded = row.layout(600);
        // Looks for the link by probing a grid, 4 pixels across and 2 down, and stops at the first
        // hit. It starts at 40 to stay clear of the header, which takes taps itself.
        std::optional<QPointF> link;
        for (int y = 40; y < int(expanded) && !link; y += 2)
            for (int x = 0; x < 600 && !link; x += 4)
                if (row.isClickableAt(QPointF(x, y)))
                    link = QPointF(x, y);
        ASSERT_TRUE(link.has_value());
        EXPECT_TRUE(row.click(*link));
        // The tap returns before the project has been read, so the test waits until either list
        // has an entry.
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return !navigator.pushed.isEmpty() || !navigator.locations.isEmpty(); }));
        EXPECT_EQ(navigator.pushed, c.pushed);
        EXPECT_EQ(navigator.locations, c.gone);
        int reads = 0;
        for (const fake::Request &request : service->requests())
            reads += request.path == "/projects/proj-book" ? 1 : 0;
        EXPECT_EQ(reads, c.reads);
    }
}

TEST(ResolvedBar, ExpandsInTheStoreAndShowsOnlyTheExpiryLine)
{
    RecordingNavigator navigator;
    MessageRowStateStore store;
    Message m = resolved({ { "resolvedBy", "Ana" }, { "resolvedAt", "2025-03-05T15:07:00Z" },
        { "payloadKind", "goal-proposal-v1" }, { "resolvedEntityNames", QJsonArray { "Grow" } } });
    ResolvedInterruptBarRow row(m, "RESOLVED", { nullptr, &store, nullptr, nullptr, &navigator });
    const qreal collapsed = row.layout(600);
    EXPECT_TRUE(row.click(QPointF(100, 10)));
    EXPECT_TRUE(store.isExpanded(ResolvedInterruptBarRow::expandedKey(m)));
    const qreal expanded = row.layout(600);
    EXPECT_GT(expanded, collapsed);
    // A bar built again (a scroll, a notice) stays expanded.
    ResolvedInterruptBarRow again(m, "RESOLVED", { nullptr, &store });
    // This row was never tapped, so the equal height can only come from the open state in the
    // store.
    EXPECT_EQ(again.layout(600), expanded);

    // The entity's link opens its page.
    bool clicked = false;
    // The flag ends both loops after one tap; a second would add another location and break the
    // comparison below.
    for (int y = 40; y < int(expanded) && !clicked; y += 2)
        for (int x = 0; x < 600 && !clicked; x += 4)
            if (row.isClickableAt(QPointF(x, y))) {
                row.click(QPointF(x, y));
                clicked = true;
            }
    EXPECT_EQ(navigator.locations, QStringList { "/goals" });

    // The key comes from the message alone, so this bar is open too, and the smaller height is due
    // to the lines it leaves out.
    ResolvedInterruptBarRow expired(m, "EXPIRED", { nullptr, &store });
    EXPECT_LT(expired.layout(600), expanded); // no "by" line, no date
    // No pixel is compared here; this only runs the painting of an expanded bar.
    QPixmap canvas(600, int(expanded));
    QPainter painter(&canvas);
    row.paint(painter, QRectF(0, 0, 600, expanded));
}
