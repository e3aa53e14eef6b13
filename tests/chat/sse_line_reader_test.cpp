/*
 * Feeds byte streams to SseLineReader, whole and cut at chosen offsets, and checks the events,
 * rejected lines and end marker that come back. Most tests go through feedInPieces, which pushes
 * the pieces in order through one reader and merges its batches into a Collected; the uncut run
 * then serves as the reference for the cut ones. Tests of the decoding flag, raw payloads, token
 * fields or a batch held across feeds drive a reader directly. A reader keeps an unfinished line
 * from one feed to the next, so separate streams get separate readers.
 */
#include "services/chat/sse_line_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// What one stream gave over all its feeds. Events are held as plain objects, so runs that were cut
// differently compare with ==.
struct Collected
{
    QList<QJsonObject> events;
    QStringList badLines;
    bool done = false;
};

// Cuts are byte offsets in ascending order. With a 10-byte stream, { 4 } feeds mid(0, 4) and then
// mid(4, 6). A cut lower than the one before gives a negative length, and mid() reads -1 as "to
// the end", so bytes would be fed twice.
Collected feedInPieces(const QByteArray &stream, const QList<int> &cuts)
{
    SseLineReader reader;
    Collected out;
    int start = 0;
    QList<int> ends = cuts;
    // The size is the last end, so the bytes after the last cut are fed too. With no cuts the
    // whole stream is a single feed.
    ends.append(int(stream.size()));
    for (int end : ends) {
        const SseLineReader::Batch batch = reader.feed(stream.mid(start, end - start));
        for (const StreamEvent &event : batch.events)
            out.events.append(event.toObject());
        out.badLines += batch.badLines;
        // Once a piece has met the end marker, later pieces cannot clear it.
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
    // Some literals are split right after a hex escape because the escape takes in every hex digit
    // that follows: "\xBF" joined to "data" would read on through "da". Keep the split when
    // editing these rows.
    const Case cases[] = {
        { "data lines", "data: {\"text\":\"a\"}\n\ndata:{\"text\":\"b\"}\n", { "a", "b" }, false },
        { "bare and message-prefixed json", "{\"text\":\"a\"}\nmessage{\"text\":\"b\"}\nmessage\n", { "a", "b" },
            false },
        { "event line is skipped", "event: token\ndata: {\"text\":\"a\"}\r\n", { "a" }, false },
        { "data end marker stops the chunk", "data: {\"text\":\"a\"}\ndata: [DONE]\ndata: {\"text\":\"late\"}\n",
            { "a" }, true },
        { "bare end marker", "[DONE]\n{\"text\":\"late\"}\n", {}, true },
        // Reply text that contains the marker is content, not the end.
        { "marker inside reply text", "data: {\"text\":\"print('[DONE]')\"}\ndata: {\"text\":\"b\"}\n",
            { "print('[DONE]')", "b" }, false },
        { "non-json lines skipped", "data: hello\n: comment\n{\"text\":\"a\"}\n", { "a" }, false },
        { "unterminated last line waits", "data: {\"text\":\"a\"}\ndata: {\"text\":\"b\"}", { "a" }, false },
        // Trimming treats the Unicode separators as the decoded text would.
        { "unicode spaces around lines",
            "\xC2\xA0"
            "data:\xE3\x80\x80{\"text\":\"a\"}\xE2\x80\xA8\n\xE1\x9A\x80{\"text\":\"b\"}\xC2\x85\n",
            { "a", "b" }, false },
        { "byte order mark before a line",
            "\xEF\xBB\xBF"
            "data: {\"text\":\"a\"}\n\xEF\xBB\xBF[DONE]\n",
            { "a" }, true },
        // A character that is not a space stays and the line is no data line.
        { "no-break lookalike is kept",
            "\xE2\x80\x8B"
            "data: {\"text\":\"a\"}\n",
            {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Collected out = feedInPieces(c.stream, {});
        QStringList texts;
        // An event without a "text" string adds an empty entry instead of vanishing, so an
        // unexpected event still breaks the comparison.
        for (const QJsonObject &e : out.events)
            texts.append(e.value("text").toString());
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(out.done, c.done);
    }
}

TEST(SseLineReaderTest, BrokenJsonIsReportedAndTheStreamGoesOn)
{
    // The newline ends the first line in the middle of its object. The reader does not join it to
    // the next line, which parses on its own.
    const Collected out = feedInPieces("data: {\"text\":\n{\"text\":\"ok\"}\n", {});
    ASSERT_EQ(out.events.size(), 1);
    // The bad line is reported as its payload, without the "data:" prefix.
    EXPECT_EQ(out.badLines, QStringList { "{\"text\":" });
}

TEST(SseLineReaderTest, AnySplitGivesTheSameEventsIncludingInsideUtf8)
{
    // "é" and an emoji are multi-byte: a cut inside them must not corrupt them.
    const QByteArray stream = QString::fromUtf8("data: {\"text\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}\n\n"
                                                "message{\"text\":\"deux\"}\ndata: [DONE]\n")
                                  .toUtf8();
    // The uncut run is the reference. Its size and end marker are asserted first, since two
    // equally empty results would also compare equal below.
    const Collected whole = feedInPieces(stream, {});
    ASSERT_EQ(whole.events.size(), 2);
    ASSERT_TRUE(whole.done);

    // One cut at each inner byte offset, which covers the prefixes, the line ends, the end marker
    // and the inside of both multi-byte characters.
    for (int cut = 1; cut < stream.size(); ++cut) {
        const Collected split = feedInPieces(stream, { cut });
        ASSERT_EQ(split.events, whole.events) << "cut at byte " << cut;
        ASSERT_TRUE(split.done);
    }
    // The fixed seed gives the same cuts on each run, so a failing round can be repeated.
    QRandomGenerator random(42);
    for (int round = 0; round < 200; ++round) {
        QList<int> cuts;
        for (int at = 0; at < stream.size(); ++at) {
            // Each offset becomes a cut with a chance of one in four, so pieces are about four
            // bytes long. Offset 0 can be drawn too and makes the first feed empty.
            if (random.bounded(4) == 0)
                cuts.append(at);
        }
        ASSERT_EQ(feedInPieces(stream, cuts).events, whole.events);
    }
}

TEST(SseLineReaderTest, MalformedUtf8IsAnError)
{
    struct Case
    {
        const char *name;
        QByteArray stream;
        bool error;
    };
    const Case cases[] = {
        { "stray bytes", "data: {\"text\":\"\xFF\xFE\"}\n", true },
        { "overlong form", "data: {\"text\":\"\xC0\xAF\"}\n", true },
        { "encoded surrogate", "data: {\"text\":\"\xED\xA0\x80\"}\n", true },
        // A newline never sits inside a sequence: one cut off by it is broken.
        { "sequence cut off by the line end", "data: {\"text\":\"a\"}\xE2\x82\n", true },
        { "multi-byte text", "data: {\"text\":\"\xE2\x82\xAC \xF0\x9F\x98\x80\"}\n", false },
        // The unterminated tail is not judged until its line is complete.
        { "tail still incomplete", "data: {\"text\":\"a\"}\n\xE2\x82", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SseLineReader reader;
        // The batch is ignored: the flag is asked of the reader after the feed. Each row needs its
        // own reader so that an earlier row's error cannot show up here.
        reader.feed(c.stream);
        EXPECT_EQ(reader.hasDecodingError(), c.error);
    }
}

TEST(SseLineReaderTest, PayloadsAreHandedOverAsTheirBytesWhereverTheCutsFall)
{
    const QByteArray stream = "event: token\ndata: {\"text\":\"caf\xC3\xA9\"} \r\n\n: note\n"
                              "message{\"n\":2}\ndata: [DONE]\ndata: {\"late\":1}\n";
    // The payloads lose their prefix and the space and carriage return at the line end, while the
    // bytes of the text stay as sent. The line after the end marker is not among them.
    const QList<QByteArray> expected { "{\"text\":\"caf\xC3\xA9\"}", "{\"n\":2}" };
    // Cuts 0 and size() are included, which makes the first or the second feed empty.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        SseLineReader reader;
        QList<QByteArray> payloads;
        // The view is copied into an array of its own, so the later comparison does not depend on
        // how long the reader keeps the bytes behind it.
        const auto collect = [&payloads](QByteArrayView payload) { payloads.append(payload.toByteArray()); };
        reader.feedPayloads(QByteArrayView(stream).first(cut), collect);
        // Only the second feed's result is checked. With the cut at the stream's end, the marker
        // was met in the first feed and this one is empty, so the reader has to remember the end.
        const bool done = reader.feedPayloads(QByteArrayView(stream).sliced(cut), collect);
        ASSERT_EQ(payloads, expected) << "cut at byte " << cut;
        ASSERT_TRUE(done);
    }
}

TEST(SseLineReaderTest, MalformedUtf8DecodesTheSameWhereverTheCutsFall)
{
    // A run of lone lead bytes: an incremental decoder can count its
    // replacement characters differently when the run is cut.
    const QByteArray stream = QByteArray("data: {\"type\":\"") + QByteArray(40, '\xC7') + "\"}\ndata: [DONE]\n";
    const Collected whole = feedInPieces(stream, {});
    // Malformed bytes inside the string do not cost the event: the line still gives one object,
    // whose text the cut runs must match.
    ASSERT_EQ(whole.events.size(), 1);
    for (int cut = 1; cut < stream.size(); ++cut)
        ASSERT_EQ(feedInPieces(stream, { cut }).events, whole.events) << "cut at byte " << cut;
    // The finest split: each feed brings a single byte, so the run of lead bytes is interrupted at
    // every place at once.
    QList<int> everyByte;
    for (int at = 1; at < stream.size(); ++at)
        everyByte.append(at);
    EXPECT_EQ(feedInPieces(stream, everyByte).events, whole.events);
}

TEST(SseLineReaderTest, AnEarlierBatchKeepsItsEventsWhileTheReaderGoesOn)
{
    // The reader reuses its event list between feeds; a batch still held
    // must not see the next feed's events.
    SseLineReader reader;
    const SseLineReader::Batch first = reader.feed("data: {\"text\":\"a\"}\ndata: {\"text\":\"b\"}\n");
    const SseLineReader::Batch second = reader.feed("data: {\"text\":\"c\"}\n");
    const SseLineReader::Batch third = reader.feed("data: [DONE]\n");
    // Checked only after all three feeds. If the first batch still shared the reader's list, it
    // would now show the later contents in place of "a" and "b".
    ASSERT_EQ(first.events.size(), 2);
    EXPECT_EQ(first.events.at(1).toObject().value("text").toString(), "b");
    ASSERT_EQ(second.events.size(), 1);
    EXPECT_EQ(second.events.at(0).toObject().value("text").toString(), "c");
    EXPECT_TRUE(third.events.isEmpty());
    EXPECT_TRUE(third.done);
}

// Text tokens are read into their fields; anything that is not exactly a
// token (another key or kind, a repeated key, an empty text, text Qt's
// parser would refuse) is read as a JSON object, or reported as a bad line,
// exactly as before. Either way the event is the object Qt's parser reads.
TEST(SseLineReaderTest, TokensAreReadIntoTheirFieldsAndEverythingElseAsBefore)
{
    struct Case
    {
        const char *name;
        QByteArray payload;
        StreamEvent::Token token; // None: an object or a bad line
    };
    // Raw literals pass escapes such as \n to the parser as written. The row with a raw control
    // character uses an ordinary literal instead, so that a real tab stands inside the text.
    const Case cases[] = {
        { "reply token", R"({"type":"progress","text":"Hi ","metadata":{"type":"llm_token","isSynthesis":true}})",
            StreamEvent::Token::Llm },
        { "keys in another order",
            R"({"metadata":{"segmentBoundary":false,"type":"llm_token"},"text":"x","type":"progress"})",
            StreamEvent::Token::Llm },
        { "reasoning token with escapes",
            R"({"type":"progress","text":"caf\u00e9\n\"\ud83d\ude80\"","metadata":{"type":"reasoning_token"}})",
            StreamEvent::Token::Reasoning },
        { "spaces between tokens",
            " {\"type\" : \"progress\", \"text\":\"a\",\t\"metadata\":{\"type\":\"llm_token\"}} ",
            StreamEvent::Token::Llm },
        { "empty text", R"({"type":"progress","text":"","metadata":{"type":"llm_token"}})", StreamEvent::Token::None },
        { "another type", R"({"type":"message","text":"a","metadata":{"type":"llm_token"}})",
            StreamEvent::Token::None },
        { "another kind", R"({"type":"progress","text":"a","metadata":{"type":"thinking"}})",
            StreamEvent::Token::None },
        { "a round index", R"({"type":"progress","text":"a","metadata":{"type":"llm_token","roundIndex":2}})",
            StreamEvent::Token::None },
        { "another key", R"({"type":"progress","text":"a","error":"x","metadata":{"type":"llm_token"}})",
            StreamEvent::Token::None },
        { "repeated text", R"({"type":"progress","text":"a","text":"b","metadata":{"type":"llm_token"}})",
            StreamEvent::Token::None },
        { "repeated kind", R"({"type":"progress","text":"a","metadata":{"type":"llm_token","type":"thinking"}})",
            StreamEvent::Token::None },
        { "synthesis as text", R"({"type":"progress","text":"a","metadata":{"type":"llm_token","isSynthesis":"true"}})",
            StreamEvent::Token::None },
        { "text as a number", R"({"type":"progress","text":1,"metadata":{"type":"llm_token"}})",
            StreamEvent::Token::None },
        { "a lone surrogate", R"({"type":"progress","text":"\ud800","metadata":{"type":"llm_token"}})",
            StreamEvent::Token::None },
        { "a raw control character", "{\"type\":\"progress\",\"text\":\"a\tb\",\"metadata\":{\"type\":\"llm_token\"}}",
            StreamEvent::Token::None },
        { "garbage after the object", R"({"type":"progress","text":"a","metadata":{"type":"llm_token"}} x)",
            StreamEvent::Token::None },
        { "cut short", R"({"type":"progress","text":"a","metadata":{"type":"llm_token"})", StreamEvent::Token::None },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SseLineReader reader;
        const SseLineReader::Batch batch = reader.feed("data: " + c.payload + "\n\n");
        QJsonParseError error {};
        // Qt's parser decides what is expected, so the table need not say which payloads are bad
        // lines. The payload is trimmed as the reader trims its line.
        const QJsonDocument doc = QJsonDocument::fromJson(c.payload.trimmed(), &error);
        if (error.error != QJsonParseError::NoError) {
            EXPECT_TRUE(batch.events.isEmpty());
            EXPECT_EQ(batch.badLines, QStringList { QString::fromUtf8(c.payload.trimmed()) });
            // A refused payload has no event, so its token column is not looked at.
            continue;
        }
        ASSERT_EQ(batch.events.size(), 1);
        const StreamEvent &event = batch.events.constFirst();
        EXPECT_EQ(event.token, c.token);
        // A token leaves the object empty and anything else fills it, so code reading event.object
        // directly has to look at the token first.
        EXPECT_EQ(event.object.isEmpty(), c.token != StreamEvent::Token::None);
        // For a token this compares the object that toObject() builds from the fields, so booleans
        // such as isSynthesis must come back too.
        EXPECT_EQ(event.toObject(), doc.object());
    }
}
