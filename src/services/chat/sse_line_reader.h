#pragma once

#include "services/chat/stream_event.h"
#include "services/chat/stream_token_decoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <type_traits>

// Frames the chat stream into events. Bytes arrive in arbitrary chunks: a
// UTF-8 sequence or a line may be split anywhere, so bytes wait until their
// line is complete and each line is validated whole.
//
// Accepted lines: "data: {json}", a bare "{json}" and "message{json}"; empty
// lines, "message" and "event:" lines are skipped. The stream ends on a line
// that is exactly the end marker ("[DONE]", bare or after "data:"), never on
// reply text that merely contains it.
//
// Lines are handled as bytes: fields are recognised and trimmed on the bytes
// and the JSON parser reads them in place. Text tokens, nearly all of a
// turn's events, are read into their fields alone (StreamTokenDecoder);
// every other event becomes a QJsonObject. A line is copied only when a chunk
// boundary splits it, and converted only when it holds malformed UTF-8.
class SseLineReader
{
public:
    struct Batch
    {
        QList<StreamEvent> events;
        QStringList badLines; // lines that looked like JSON but did not decode to an object
        bool done = false; // the end marker was read; later bytes are ignored
    };

    // Feeds one chunk of the response body.
    Batch feed(const QByteArray &chunk);

    // Feeds one chunk and hands each event's text (the line from its "{" on,
    // valid UTF-8, not yet decoded as JSON) to onPayload(QByteArrayView); the
    // view lives for that call only. For callers that decode events
    // themselves. Returns isDone().
    template<typename OnPayload> bool feedPayloads(QByteArrayView chunk, OnPayload &&onPayload)
    {
        using Callable = std::remove_reference_t<OnPayload>;
        cutLines(
            chunk, LineMode::events,
            [](void *callable, QByteArrayView payload) { (*static_cast<Callable *>(callable))(payload); },
            const_cast<void *>(static_cast<const void *>(&onPayload)));
        return m_done;
    }

    // Feeds one chunk and hands every complete line as it arrived (without
    // its "\n", blank lines included, nothing trimmed) to
    // onLine(QByteArrayView), for streams that frame their own events. Lines
    // are cut and validated as above; a line with malformed UTF-8 is not
    // handed on and stops the reading (hasDecodingError()). Returns false
    // once reading has stopped.
    template<typename OnLine> bool feedLines(QByteArrayView chunk, OnLine &&onLine)
    {
        using Callable = std::remove_reference_t<OnLine>;
        cutLines(
            chunk, LineMode::raw,
            [](void *callable, QByteArrayView line) { (*static_cast<Callable *>(callable))(line); },
            const_cast<void *>(static_cast<const void *>(&onLine)));
        return !m_decodingError && !m_done;
    }
    // Stops a line reading from inside its callback: later bytes are ignored.
    void stop() { m_done = true; }

    // True once a malformed UTF-8 sequence was met.
    bool hasDecodingError() const { return m_decodingError; }
    bool isDone() const { return m_done; }
    // What is left of an unterminated last line.
    QString pendingText() const;
    void reset();

private:
    using PayloadSink = void (*)(void *context, QByteArrayView payload);

    // events: each line is read for a payload; raw: each line is handed on as it came.
    enum class LineMode { events, raw };
    void cutLines(QByteArrayView chunk, LineMode mode, PayloadSink sink, void *context);
    void handleRawLine(QByteArrayView line, PayloadSink sink, void *context);
    void handleLine(QByteArrayView line, PayloadSink sink, void *context);
    void handleValidLine(QByteArrayView line, PayloadSink sink, void *context);

    QByteArray m_buffer; // the unterminated line so far; keeps its capacity between lines
    QList<StreamEvent> m_events;
    StreamTokenDecoder m_tokens;
    bool m_decodingError = false;
    bool m_done = false;
};
