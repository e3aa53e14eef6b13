#include "services/chat/sse_line_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cstring>
#include <utility>

namespace {

// Trimming matches QString::trimmed() on the decoded line, so the bytes
// cover every character QChar::isSpace() accepts: ASCII blanks and controls
// \t..\r, and the Unicode separators in their UTF-8 forms.
bool isUnicodeSpace(uchar lead, uchar second, uchar third)
{
    switch (lead) {
    case 0xE1: // U+1680
        return second == 0x9A && third == 0x80;
    case 0xE2: // U+2000..U+200A, U+2028, U+2029, U+202F, U+205F
        return (second == 0x80 && ((third >= 0x80 && third <= 0x8A) || third == 0xA8 || third == 0xA9 || third == 0xAF))
            || (second == 0x81 && third == 0x9F);
    case 0xE3: // U+3000
        return second == 0x80 && third == 0x80;
    default:
        return false;
    }
}

bool isAsciiSpace(uchar byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// The byte length of the space character that starts the text, or 0. The
// text is valid UTF-8.
qsizetype leadingSpace(QByteArrayView text)
{
    const auto *p = reinterpret_cast<const uchar *>(text.data());
    const qsizetype size = text.size();
    if (size == 0)
        return 0;
    if (isAsciiSpace(p[0]))
        return 1;
    if (p[0] < 0xC2)
        return 0;
    if (p[0] == 0xC2) // U+0085, U+00A0
        return size >= 2 && (p[1] == 0x85 || p[1] == 0xA0) ? 2 : 0;
    return size >= 3 && isUnicodeSpace(p[0], p[1], p[2]) ? 3 : 0;
}

// The byte length of the space character that ends the text, or 0. In valid
// UTF-8 a lead byte two or three back starts the last character.
qsizetype trailingSpace(QByteArrayView text)
{
    const auto *end = reinterpret_cast<const uchar *>(text.data()) + text.size();
    const qsizetype size = text.size();
    if (size == 0)
        return 0;
    if (isAsciiSpace(end[-1]))
        return 1;
    if (end[-1] < 0x80)
        return 0;
    if (size >= 2 && end[-2] == 0xC2 && (end[-1] == 0x85 || end[-1] == 0xA0))
        return 2;
    return size >= 3 && isUnicodeSpace(end[-3], end[-2], end[-1]) ? 3 : 0;
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (qsizetype n = leadingSpace(text))
        text = text.sliced(n);
    while (qsizetype n = trailingSpace(text))
        text.chop(n);
    return text;
}

// The prefix checks run on every line: a fixed-length compare the compiler
// inlines.
template<qsizetype N> bool hasPrefix(QByteArrayView text, const char (&prefix)[N])
{
    return text.size() >= N - 1 && std::memcmp(text.data(), prefix, N - 1) == 0;
}

template<qsizetype N> bool equals(QByteArrayView text, const char (&literal)[N])
{
    return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

// Most lines are plain ASCII, which is valid UTF-8 without a closer look.
bool isAscii(QByteArrayView text)
{
    const char *at = text.data();
    const char *const end = at + text.size();
    quint64 bits = 0;
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        bits |= word;
    }
    for (; at < end; ++at)
        bits |= uchar(*at);
    return (bits & 0x8080808080808080ULL) == 0;
}

void appendEvent(QByteArrayView json, StreamTokenDecoder &tokens, QList<StreamEvent> &events, QStringList &badLines)
{
    StreamEvent event;
    if (tokens.decode(json, event)) {
        events.append(std::move(event));
        return;
    }
    QJsonParseError error {};
    // fromRawData reads the line in place; the document copies what it keeps.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        badLines.append(QString::fromUtf8(json));
        return;
    }
    // A declined token may have left fields behind: the object starts afresh.
    events.append(StreamEvent { .object = doc.object() });
}

} // namespace

SseLineReader::Batch SseLineReader::feed(const QByteArray &chunk)
{
    Batch batch;
    // The list is kept between feeds: once the caller has let go of the last
    // batch, clearing it keeps its capacity, so events are appended without
    // growing a new list each time.
    m_events.clear();
    feedPayloads(chunk, [this, &batch](QByteArrayView json) { appendEvent(json, m_tokens, m_events, batch.badLines); });
    batch.events = m_events;
    batch.done = m_done;
    return batch;
}

void SseLineReader::cutLines(QByteArrayView chunk, LineMode mode, PayloadSink sink, void *context)
{
    // Lines are cut on the byte level and validated whole: a newline byte
    // never sits inside a UTF-8 sequence, so every line decodes the same
    // however the chunks fell, even when it holds malformed sequences.
    // Events read on past a malformed line; raw lines stop there.
    const bool raw = mode == LineMode::raw;
    const auto stopped = [this, raw] { return m_done || (raw && m_decodingError); };
    const auto handle = [this, raw, sink, context](QByteArrayView line) {
        if (raw)
            handleRawLine(line, sink, context);
        else
            handleLine(line, sink, context);
    };
    const char *at = chunk.data();
    const char *const end = at + chunk.size();
    if (stopped() || at == end)
        return;
    if (!m_buffer.isEmpty()) {
        const auto *newline = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!newline) {
            m_buffer.append(at, end - at);
            return;
        }
        m_buffer.append(at, newline - at);
        handle(m_buffer);
        // resize keeps the capacity for the next split line; clear() would free it.
        m_buffer.resize(0);
        at = newline + 1;
    }
    // Whole lines inside the chunk are read where they lie.
    while (!stopped() && at < end) {
        if (!raw && *at == '\n') { // the blank line after each event
            ++at;
            continue;
        }
        const auto *newline = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!newline) {
            m_buffer.append(at, end - at);
            return;
        }
        handle(QByteArrayView(at, newline - at));
        at = newline + 1;
    }
    if (stopped())
        m_buffer = QByteArray();
}

void SseLineReader::handleRawLine(QByteArrayView line, PayloadSink sink, void *context)
{
    if (!isAscii(line) && !line.isValidUtf8()) {
        m_decodingError = true;
        return;
    }
    sink(context, line);
}

void SseLineReader::handleLine(QByteArrayView line, PayloadSink sink, void *context)
{
    if (isAscii(line)) {
        handleValidLine(line, sink, context);
        return;
    }
    if (line.isValidUtf8()) {
        // A byte order mark is dropped at the start of a line, as the decoder
        // below does.
        if (hasPrefix(line, "\xEF\xBB\xBF"))
            line = line.sliced(3);
        handleValidLine(line, sink, context);
        return;
    }
    // Rare: the line is decoded with replacement characters and read as that
    // text. A sequence cut off by the end of the line is an error too.
    m_decodingError = true;
    const QByteArray repaired = QString::fromUtf8(line).toUtf8();
    handleValidLine(repaired, sink, context);
}

void SseLineReader::handleValidLine(QByteArrayView line, PayloadSink sink, void *context)
{
    line = trimmed(line);
    if (hasPrefix(line, "data:")) {
        line = trimmed(line.sliced(5));
    } else if (hasPrefix(line, "message{")) {
        line = line.sliced(7);
    } else if (line.isEmpty() || equals(line, "message") || hasPrefix(line, "event:")) {
        return;
    }
    if (equals(line, "[DONE]")) {
        m_done = true;
        return;
    }
    if (line.isEmpty() || line.front() != '{')
        return;
    sink(context, line);
}

QString SseLineReader::pendingText() const
{
    return QString::fromUtf8(m_buffer);
}

void SseLineReader::reset()
{
    m_decodingError = false;
    m_buffer.clear();
    m_events.clear();
    m_done = false;
}
