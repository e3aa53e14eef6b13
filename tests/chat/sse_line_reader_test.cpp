#include "services/chat/sse_line_reader.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {
struct Collected
{
    QList<QJsonObject> events;
    QStringList badLines;
    bool done = false;
};

Collected feedInPieces(const QByteArray &stream, const QList<int> &cuts)
{
    SseLineReader reader;
    Collected out;
    int start = 0;
    QList<int> ends = cuts;
    ends.append(int(stream.size()));
    for (int end : ends) {
        const SseLineReader::Batch batch = reader.feed(stream.mid(start, end - start));
        out.events += batch.events;
        out.badLines += batch.badLines;
        out.done = out.done || batch.done;
        start = end;
    }
    return out;
}
} // namespace

TEST(SseLineReaderTest, LineFormsAndEndMarker)
{
    struct Case
    {
        const char *name;
        QByteArray stream;
        QStringList texts; // "text" of each event, in order
        bool done;
    };
    const Case cases[] = {
        {"data lines", "data: {\"text\":\"a\"}\n\ndata:{\"text\":\"b\"}\n", {"a", "b"}, false},
        {"bare and message-prefixed json", "{\"text\":\"a\"}\nmessage{\"text\":\"b\"}\nmessage\n", {"a", "b"}, false},
        {"event line is skipped", "event: token\ndata: {\"text\":\"a\"}\r\n", {"a"}, false},
        {"data end marker stops the chunk", "data: {\"text\":\"a\"}\ndata: [DONE]\ndata: {\"text\":\"late\"}\n", {"a"}, true},
        {"bare end marker", "[DONE]\n{\"text\":\"late\"}\n", {}, true},
        // Reply text that contains the marker is content, not the end.
        {"marker inside reply text", "data: {\"text\":\"print('[DONE]')\"}\ndata: {\"text\":\"b\"}\n", {"print('[DONE]')", "b"}, false},
        {"non-json lines skipped", "data: hello\n: comment\n{\"text\":\"a\"}\n", {"a"}, false},
        {"unterminated last line waits", "data: {\"text\":\"a\"}\ndata: {\"text\":\"b\"}", {"a"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Collected out = feedInPieces(c.stream, {});
        QStringList texts;
        for (const QJsonObject &e : out.events)
            texts.append(e.value("text").toString());
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(out.done, c.done);
    }
}

TEST(SseLineReaderTest, BrokenJsonIsReportedAndTheStreamGoesOn)
{
    const Collected out = feedInPieces("data: {\"text\":\n{\"text\":\"ok\"}\n", {});
    ASSERT_EQ(out.events.size(), 1);
    EXPECT_EQ(out.badLines, QStringList{"{\"text\":"});
}

TEST(SseLineReaderTest, AnySplitGivesTheSameEventsIncludingInsideUtf8)
{
    // "é" and an emoji are multi-byte: a cut inside them must not corrupt them.
    const QByteArray stream = QString::fromUtf8("data: {\"text\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}\n\n"
                                                "message{\"text\":\"deux\"}\ndata: [DONE]\n")
                                  .toUtf8();
    const Collected whole = feedInPieces(stream, {});
    ASSERT_EQ(whole.events.size(), 2);
    ASSERT_TRUE(whole.done);

    for (int cut = 1; cut < stream.size(); ++cut) {
        const Collected split = feedInPieces(stream, {cut});
        ASSERT_EQ(split.events, whole.events) << "cut at byte " << cut;
        ASSERT_TRUE(split.done);
    }
    QRandomGenerator random(42);
    for (int round = 0; round < 200; ++round) {
        QList<int> cuts;
        for (int at = 0; at < stream.size(); ++at) {
            if (random.bounded(4) == 0)
                cuts.append(at);
        }
        ASSERT_EQ(feedInPieces(stream, cuts).events, whole.events);
    }
}

TEST(SseLineReaderTest, MalformedUtf8IsAnError)
{
    SseLineReader reader;
    reader.feed("data: {\"text\":\"\xFF\xFE\"}\n");
    EXPECT_TRUE(reader.hasDecodingError());
}

TEST(SseLineReaderTest, MalformedUtf8DecodesTheSameWhereverTheCutsFall)
{
    // A run of lone lead bytes: an incremental decoder can count its
    // replacement characters differently when the run is cut.
    const QByteArray stream = QByteArray("data: {\"type\":\"") + QByteArray(40, '\xC7') + "\"}\ndata: [DONE]\n";
    const Collected whole = feedInPieces(stream, {});
    ASSERT_EQ(whole.events.size(), 1);
    for (int cut = 1; cut < stream.size(); ++cut)
        ASSERT_EQ(feedInPieces(stream, {cut}).events, whole.events) << "cut at byte " << cut;
    QList<int> everyByte;
    for (int at = 1; at < stream.size(); ++at)
        everyByte.append(at);
    EXPECT_EQ(feedInPieces(stream, everyByte).events, whole.events);
}
