#include "services/chat/sse_line_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cstring>

namespace {

constexpr QByteArrayView kEndMarker("[DONE]");
constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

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
    // Nearly every line is plain ASCII with nothing or a "\r" to trim.
    while (qsizetype n = leadingSpace(text))
        text = text.sliced(n);
    while (qsizetype n = trailingSpace(text))
        text.chop(n);
    return text;
}

void appendEvent(QByteArrayView json, SseLineReader::Batch &batch)
{
    QJsonParseError error {};
    // fromRawData reads the line in place; the document copies what it keeps.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        batch.badLines.append(QString::fromUtf8(json));
        return;
    }
    batch.events.append(doc.object());
}

} // namespace

SseLineReader::Batch SseLineReader::feed(const QByteArray &chunk)
{
    Batch batch;
    feedPayloads(chunk, [&batch](QByteArrayView json) { appendEvent(json, batch); });
    batch.done = m_done;
    return batch;
}

void SseLineReader::scan(QByteArrayView chunk, PayloadSink sink, void *context)
{
    // Lines are cut on the byte level and validated whole: a newline byte
    // never sits inside a UTF-8 sequence, so every line decodes the same
    // however the chunks fell, even when it holds malformed sequences.
    const char *at = chunk.data();
    const char *const end = at + chunk.size();
    if (m_done || at == end)
        return;
    if (!m_buffer.isEmpty()) {
        const auto *newline = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!newline) {
            m_buffer.append(at, end - at);
            return;
        }
        m_buffer.append(at, newline - at);
        handleLine(m_buffer, sink, context);
        // resize keeps the capacity for the next split line; clear() would free it.
        m_buffer.resize(0);
        at = newline + 1;
    }
    // Whole lines inside the chunk are read where they lie.
    while (!m_done && at < end) {
        const auto *newline = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!newline) {
            m_buffer.append(at, end - at);
            return;
        }
        handleLine(QByteArrayView(at, newline - at), sink, context);
        at = newline + 1;
    }
    if (m_done)
        m_buffer = QByteArray();
}

void SseLineReader::handleLine(QByteArrayView line, PayloadSink sink, void *context)
{
    if (line.isValidUtf8()) {
        // A byte order mark is dropped at the start of a line, as the decoder
        // below does.
        if (line.startsWith(kByteOrderMark))
            line = line.sliced(kByteOrderMark.size());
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
    if (line.isEmpty() || line == QByteArrayView("message") || line.startsWith("event:"))
        return;
    if (line.startsWith("message{")) {
        line = line.sliced(7);
    } else if (line.startsWith("data:")) {
        line = trimmed(line.sliced(5));
    }
    if (line == kEndMarker) {
        m_done = true;
        return;
    }
    if (!line.startsWith('{'))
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
    m_done = false;
}
