#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Frames the chat stream into events. Bytes arrive in arbitrary chunks: a
// UTF-8 sequence or a line may be split anywhere, so bytes wait until their
// line is complete and each line is decoded whole.
//
// Accepted lines: "data: {json}", a bare "{json}" and "message{json}"; empty
// lines, "message" and "event:" lines are skipped. The stream ends on a line
// that is exactly the end marker ("[DONE]", bare or after "data:"), never on
// reply text that merely contains it.
class SseLineReader
{
public:
    struct Batch
    {
        QList<QJsonObject> events;
        QStringList badLines; // lines that looked like JSON but did not decode to an object
        bool done = false;    // the end marker was read; later bytes are ignored
    };

    // Feeds one chunk of the response body.
    Batch feed(const QByteArray &chunk);

    // True once a malformed UTF-8 sequence was met.
    bool hasDecodingError() const { return m_decodingError; }
    bool isDone() const { return m_done; }
    // What is left of an unterminated last line.
    QString pendingText() const;
    void reset();

private:
    QString decodeLine(const QByteArray &bytes);
    void handleLine(QString line, Batch &batch);

    QByteArray m_buffer;
    bool m_decodingError = false;
    bool m_done = false;
};
