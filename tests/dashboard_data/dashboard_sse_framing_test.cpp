// The dashboard stream's event framing, module records, paths and the
// orchestrator's dirty-module rule, without a network.
#include "services/dashboard/dashboard_sse_client.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using Event = DashboardSseFramer::Event;

// Joins name and data with an equals sign so that a list of events compares as plain text, with
// readable output when a test fails. Event e with data d becomes "e=d".
QStringList render(const QList<Event> &events)
{
    QStringList out;
    for (const Event &event : events)
        out.append(event.name + QLatin1Char('=') + event.data);
    return out;
}

// A new framer for each call, because a framer keeps unfinished lines, names and data between
// feeds and would carry them into the next case.
QStringList frameWhole(const QByteArray &bytes)
{
    DashboardSseFramer framer;
    return render(framer.feed(bytes));
}

} // namespace

TEST(DashboardSseFraming, EventRules)
{
    // A blank line delivers an event once both a name and data are held, and then clears both;
    // with one of them missing, the other is kept. So "data: d", blank, "event: x", blank gives
    // x=d at the second blank line, and a name followed by a blank line waits for its data in the
    // same way. A second data line replaces the first, where the usual event-stream rule would
    // join them with a line break.
    const struct
    {
        const char *name;
        QByteArray stream;
        QStringList events;
    } cases[] = {
        { "a plain event", "event: module-update\ndata: {\"a\":1}\n\n", { "module-update={\"a\":1}" } },
        { "data without an event line is never delivered", "data: {\"a\":1}\n\n", {} },
        { "data held past a blank line meets a later name", "data: d\n\nevent: x\n\n", { "x=d" } },
        { "the last of two data lines counts", "event: e\ndata: first\ndata: second\n\n", { "e=second" } },
        { "a blank line before data keeps the name", "event: e\n\ndata: late\n\n", { "e=late" } },
        { "comments and other fields are ignored", ": hello\nid: 7\nevent: e\nretry: 5\ndata: d\n\n", { "e=d" } },
        { "CR LF line ends", "event: e\r\ndata: d\r\n\r\nevent: f\r\ndata: g\r\n\r\n", { "e=d", "f=g" } },
        { "name and data are trimmed", "event:   e  \ndata:   d d  \n\n", { "e=d d" } },
        { "an unfinished event is held", "event: e\ndata: d\n", {} },
        { "each event starts empty", "event: e\ndata: d\n\ndata: orphan\n\n", { "e=d" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(frameWhole(c.stream), c.events) << c.name;
}

TEST(DashboardSseFraming, EverySplitPointGivesTheSameEvents)
{
    // Multi-byte characters (two, three and four bytes) and CR LF ends.
    const QByteArray stream = QStringLiteral("event: module-update\r\ndata: {\"t\":\"Café — 会議 🎉\"}\r\n\r\n"
                                             ": note\r\nevent: complete\r\ndata: {}\r\n\r\n")
                                  .toUtf8();
    // The whole stream in one feed is the yardstick for all the splits. As it comes from the same
    // framer, its size and first event are checked separately below.
    const QStringList expected = frameWhole(stream);
    ASSERT_EQ(expected.size(), 2);
    EXPECT_EQ(expected.first(), QStringLiteral("module-update={\"t\":\"Café — 会議 🎉\"}"));
    // Runs from 0 up to and including the size, so the first and last rounds have an empty piece
    // on one side. The rounds between cut inside multi-byte characters and between CR and LF,
    // where the framer must hold the partial bytes until the next feed.
    for (int first = 0; first <= stream.size(); ++first) {
        DashboardSseFramer framer;
        QList<Event> events = framer.feed(stream.left(first));
        events += framer.feed(stream.mid(first));
        ASSERT_EQ(render(events), expected) << "split at " << first;
    }
    // One byte per feed puts a break at all positions at once, which tests state carried over many
    // feeds and not just two.
    DashboardSseFramer bytewise;
    QList<Event> events;
    for (char byte : stream)
        events += bytewise.feed(QByteArray(1, byte));
    EXPECT_EQ(render(events), expected);
}

TEST(DashboardSseFraming, MalformedUtf8StopsTheReading)
{
    DashboardSseFramer framer;
    // C3 opens a two-byte character, but 28 is a plain bracket and cannot continue it. The event
    // completed before the bad bytes is still delivered, and the one holding them is dropped.
    EXPECT_EQ(render(framer.feed("event: a\ndata: 1\n\nevent: b\ndata: \xC3\x28\n\n")), QStringList { "a=1" });
    EXPECT_TRUE(framer.hasDecodingError());
    // The error is lasting: well-formed bytes fed afterwards give nothing, so a new stream needs a
    // new framer.
    EXPECT_TRUE(framer.feed("event: c\ndata: 2\n\n").isEmpty());
}

TEST(DashboardSseFraming, StopIgnoresLaterBytes)
{
    DashboardSseFramer framer;
    EXPECT_EQ(framer.feed("event: a\ndata: 1\n\n").size(), 1);
    // Nothing is pending at this point, so the empty result that follows comes from stop() and not
    // from an unfinished event.
    framer.stop();
    EXPECT_TRUE(framer.feed("event: b\ndata: 2\n\n").isEmpty());
}

TEST(DashboardModuleUpdateRecord, ReadsOrRefusesTheWholeEvent)
{
    // The module, the data object and a readable computedAt are required, and one bad field
    // refuses the event as a whole. A hash or shapeId may be null or absent, but a hash of the
    // wrong type is refused and not read as empty.
    const struct
    {
        const char *name;
        const char *json;
        bool accepted;
        // The hash and shape id are compared for accepted rows only. A null or absent hash is
        // expected as empty text, while an absent shape stays without a value.
        QString hash;
        std::optional<QString> shapeId;
    } cases[] = {
        { "full",
            R"({"module":"tasks","shapeId":"s1","data":{"a":1},"hash":"h1","computedAt":"2026-05-01T10:00:00.250Z"})",
            true, "h1", "s1" },
        { "null hash and shape",
            R"({"module":"tasks","shapeId":null,"data":{},"hash":null,"computedAt":"2026-05-01T10:00:00Z"})", true, "",
            std::nullopt },
        { "no hash", R"({"module":"tasks","data":{},"computedAt":"2026-05-01T10:00:00+02:00"})", true, "",
            std::nullopt },
        { "no computedAt", R"({"module":"tasks","data":{}})", false, {}, {} },
        { "unparsable date", R"({"module":"tasks","data":{},"computedAt":"yesterday"})", false, {}, {} },
        { "data is a list", R"({"module":"tasks","data":[],"computedAt":"2026-05-01T10:00:00Z"})", false, {}, {} },
        { "module is a number", R"({"module":7,"data":{},"computedAt":"2026-05-01T10:00:00Z"})", false, {}, {} },
        { "no module", R"({"data":{},"computedAt":"2026-05-01T10:00:00Z"})", false, {}, {} },
        { "hash is a number", R"({"module":"tasks","data":{},"hash":5,"computedAt":"2026-05-01T10:00:00Z"})", false, {},
            {} },
    };
    for (const auto &c : cases) {
        const QJsonObject json = QJsonDocument::fromJson(c.json).object();
        if (!c.accepted) {
            // Refusal is an exception, so no half-filled record can reach the caller.
            EXPECT_THROW(DashboardModuleUpdate::fromJson(json), JsonShapeError) << c.name;
            continue;
        }
        const DashboardModuleUpdate update = DashboardModuleUpdate::fromJson(json);
        EXPECT_EQ(update.module, QStringLiteral("tasks")) << c.name;
        EXPECT_EQ(update.hash, c.hash) << c.name;
        EXPECT_EQ(update.shapeId, c.shapeId) << c.name;
        EXPECT_TRUE(update.computedAt.isValid()) << c.name;
    }
    // Relies on the full record staying the first row, since it carries the .250 fraction checked
    // below.
    const DashboardModuleUpdate withMs
        = DashboardModuleUpdate::fromJson(QJsonDocument::fromJson(cases[0].json).object());
    EXPECT_EQ(withMs.computedAt.time().msec(), 250);
}

TEST(DashboardSsePaths, QueryPartsInOrderAndIdsAsOneSegment)
{
    // The parts keep a fixed order, full before subject_id, and with neither there is no question
    // mark. A subject that is present but empty is treated like none, as the third check shows.
    EXPECT_EQ(DashboardSseClient::streamPath(false, std::nullopt), QStringLiteral("/dashboard/stream"));
    EXPECT_EQ(DashboardSseClient::streamPath(true, std::nullopt), QStringLiteral("/dashboard/stream?full=true"));
    EXPECT_EQ(DashboardSseClient::streamPath(false, QString()), QStringLiteral("/dashboard/stream"));
    EXPECT_EQ(DashboardSseClient::streamPath(true, QStringLiteral("subj-1")),
        QStringLiteral("/dashboard/stream?full=true&subject_id=subj-1"));
    // The characters &, = and # would otherwise end the value or start another part of the
    // address, so they must arrive encoded: a&b=c#d becomes a%26b%3Dc%23d.
    EXPECT_EQ(DashboardSseClient::streamPath(false, QStringLiteral("a&b=c#d")),
        QStringLiteral("/dashboard/stream?subject_id=a%26b%3Dc%23d"));
    EXPECT_EQ(DashboardSseClient::refreshPath(QStringLiteral("tasks"), QStringLiteral("")),
        QStringLiteral("/dashboard/refresh/tasks"));
    // The slash in the module's name is encoded, which keeps ../x one segment below
    // /dashboard/refresh.
    EXPECT_EQ(DashboardSseClient::refreshPath(QStringLiteral("../x"), QStringLiteral("s_1")),
        QStringLiteral("/dashboard/refresh/..%2Fx?subject_id=s_1"));
}

TEST(DashboardDirtyModules, ComparesBeaconsModuleByModule)
{
    using B = FreshnessBeacon;
    // A "*" that is new or has grown gives "*" alone, with no module listed beside it. Otherwise a
    // module is dirty when its count has grown or it was not there before: from a 1 to a 2 with b
    // new gives a and b. A count that fell or a module that vanished is not dirty. A star that
    // fell from 3 to 2 does not count either, so the modules are compared, and a at 1 both times
    // gives none.
    const struct
    {
        const char *name;
        B previous;
        B current;
        // Compared as a list, so the order of the modules matters as well as which ones are named.
        QStringList dirty;
    } cases[] = {
        { "grown and new", B { { "a", 1 } }, B { { "a", 2 }, { "b", 1 } }, { "a", "b" } },
        { "went down", B { { "a", 2 } }, B { { "a", 1 } }, {} },
        { "unchanged", B { { "a", 2 } }, B { { "a", 2 } }, {} },
        { "vanished", B { { "a", 2 }, { "b", 1 } }, B { { "b", 1 } }, {} },
        { "star grew", B { { "*", 1 }, { "a", 1 } }, B { { "*", 2 }, { "a", 1 } }, { "*" } },
        { "star appeared", B { { "a", 1 } }, B { { "*", 1 }, { "a", 1 } }, { "*" } },
        { "star unchanged compares modules", B { { "*", 3 }, { "a", 1 } }, B { { "*", 3 }, { "a", 2 } }, { "a" } },
        { "star went down compares modules", B { { "*", 3 }, { "a", 1 } }, B { { "*", 2 }, { "a", 1 } }, {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(StreamingWidgetOrchestrator::computeDirtyModules(c.previous, c.current), c.dirty) << c.name;
}
