#include "services/chat/sse_line_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

namespace {
const QString kEndMarker = QStringLiteral("[DONE]");
}

SseLineReader::Batch SseLineReader::feed(const QByteArray &chunk)
{
    Batch batch;
    if (m_done) {
        batch.done = true;
        return batch;
    }
    // Lines are cut on the byte level and decoded whole: a newline byte never
    // sits inside a UTF-8 sequence, so every line decodes the same however the
    // chunks fell, even when it holds malformed sequences.
    m_buffer += chunk;
    qsizetype start = 0;
    while (!m_done) {
        const qsizetype newline = m_buffer.indexOf('\n', start);
        if (newline < 0)
            break;
        handleLine(decodeLine(m_buffer.mid(start, newline - start)), batch);
        start = newline + 1;
    }
    m_buffer = m_done ? QByteArray() : m_buffer.mid(start);
    batch.done = m_done;
    return batch;
}

QString SseLineReader::decodeLine(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        m_decodingError = true;
    return text;
}

QString SseLineReader::pendingText() const
{
    return QString::fromUtf8(m_buffer);
}

void SseLineReader::handleLine(QString line, Batch &batch)
{
    line = line.trimmed();
    if (line.isEmpty() || line == QLatin1String("message") || line.startsWith(QLatin1String("event:")))
        return;
    if (line == kEndMarker) {
        m_done = true;
        return;
    }
    if (line.startsWith(QLatin1String("message{")))
        line = line.mid(7);
    else if (line.startsWith(QLatin1String("data:")))
        line = line.mid(5).trimmed();
    if (line == kEndMarker) {
        m_done = true;
        return;
    }
    if (!line.startsWith(QLatin1Char('{')))
        return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        batch.badLines.append(line);
        return;
    }
    batch.events.append(doc.object());
}

void SseLineReader::reset()
{
    m_decodingError = false;
    m_buffer.clear();
    m_done = false;
}
