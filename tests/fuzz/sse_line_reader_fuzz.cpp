// Feeds the chat stream reader arbitrary bytes cut into arbitrary chunks.
// The first byte seeds where the cuts fall; the rest is the stream. Read in
// pieces, a stream must give exactly what it gives read in one go: the same
// events in the same order, the same bad lines, the same end and the same
// unterminated tail. A split inside a line or a UTF-8 sequence may never
// lose, duplicate or alter a complete event. Anything else, a crash or a
// sanitizer report is a fault.
#include "services/chat/sse_line_reader.h"
#include "services/chat/stream_token_decoder.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "sse_line_reader_fuzz: %s\n", what);
    std::abort();
}

struct Outcome
{
    QList<QJsonObject> events;
    QStringList badLines;
    bool done = false;
};

void collect(SseLineReader &reader, const QByteArray &chunk, Outcome &outcome)
{
    const SseLineReader::Batch batch = reader.feed(chunk);
    if (outcome.done && (!batch.events.isEmpty() || !batch.badLines.isEmpty()))
        fault("events after the end marker");
    for (const StreamEvent &event : batch.events)
        outcome.events.append(event.toObject());
    outcome.badLines += batch.badLines;
    outcome.done = outcome.done || batch.done;
    if (batch.done != reader.isDone())
        fault("batch and reader disagree about the end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    uint32_t seed = data[0] * 2654435761u + 1;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    SseLineReader whole;
    Outcome expected;
    collect(whole, stream, expected);

    SseLineReader pieces;
    Outcome actual;
    qsizetype at = 0;
    while (at < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        // Mostly tiny cuts (1 to 4 bytes: inside UTF-8 sequences and "data:"
        // prefixes), sometimes long ones, sometimes empty chunks.
        const uint32_t pick = (seed >> 16) & 0xFF;
        qsizetype length = pick < 200 ? 1 + (pick & 3) : pick < 240 ? 1 + (pick & 0x3F) : 0;
        length = qMin(length, stream.size() - at);
        collect(pieces, stream.mid(at, length), actual);
        at += length;
    }

    if (actual.events != expected.events)
        fault("events differ between one read and split reads");
    if (actual.badLines != expected.badLines)
        fault("bad lines differ between one read and split reads");
    if (actual.done != expected.done)
        fault("the end differs between one read and split reads");
    if (!expected.done && pieces.pendingText() != whole.pendingText())
        fault("the unterminated tail differs");
    if (pieces.hasDecodingError() != whole.hasDecodingError())
        fault("decoding errors differ");

    // Handed over undecoded, the same lines come out: one payload for every
    // event or bad line, whatever the cuts.
    SseLineReader payloadReader;
    qsizetype payloads = 0;
    for (qsizetype cut = 0; cut < stream.size(); cut += 3)
        payloadReader.feedPayloads(QByteArrayView(stream).sliced(cut, qMin<qsizetype>(3, stream.size() - cut)),
            [&payloads](QByteArrayView) { ++payloads; });
    if (payloads != expected.events.size() + expected.badLines.size())
        fault("payloads differ from the decoded events");
    if (payloadReader.isDone() != expected.done || payloadReader.hasDecodingError() != whole.hasDecodingError())
        fault("the payload reader's end or errors differ");

    // A payload the token decoder takes is one Qt's parser reads as the same
    // object; one it declines goes to Qt's parser as before, so only what it
    // takes can differ.
    StreamTokenDecoder tokens;
    SseLineReader tokenReader;
    tokenReader.feedPayloads(stream, [&tokens](QByteArrayView payload) {
        StreamEvent token;
        if (!tokens.decode(payload, token))
            return;
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(payload.toByteArray(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            fault("the token decoder took a payload Qt's parser refuses");
        // Qt's parser drops a U+FEFF in places where the decoder keeps the
        // character as sent; such a payload is not compared.
        if (payload.toByteArray().contains("\xef\xbb\xbf"))
            return;
        if (!token.isToken() || token.text.isEmpty() || doc.object() != token.toObject())
            fault("the token decoder read another event than Qt's parser");
    });

    // After the end nothing more is read.
    if (expected.done) {
        const SseLineReader::Batch after = whole.feed("data: {\"type\":\"message\"}\n");
        if (!after.events.isEmpty() || !after.done)
            fault("read past the end marker");
    }
    // A reset reader starts over.
    pieces.reset();
    if (!pieces.feed("data: {\"a\":1}\n").events.size())
        fault("a reset reader lost a complete event");
    return 0;
}
