#pragma once

#include "services/chat/sse_line_reader.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One module as the server streamed it.
struct DashboardModuleUpdate
{
    QString module;
    std::optional<QString> shapeId;
    QJsonObject data;
    QString hash; // empty when the server sent none
    QDateTime computedAt;

    // Throws JsonShapeError for any other shape: a missing "module", "data"
    // or "computedAt", a wrong type, a date that does not parse.
    static DashboardModuleUpdate fromJson(const QJsonObject &json);
};

// Frames the dashboard's named events ("event:" and "data:" lines, a blank
// line ends an event) over the chat stream's line reader, which already puts
// split lines and split characters together and refuses malformed UTF-8.
// Unlike a standard event stream, a later "data:" line replaces the earlier
// one, and a blank line ends an event only when a name and data are both
// held; otherwise it is ignored and what is held stays.
class DashboardSseFramer
{
public:
    struct Event
    {
        QString name;
        QString data;
    };

    // The events completed by this chunk. Once stop() was called or the
    // bytes were malformed, nothing more is read.
    QList<Event> feed(QByteArrayView chunk);
    void stop() { m_lines.stop(); }
    bool hasDecodingError() const { return m_lines.hasDecodingError(); }

private:
    void handleLine(QByteArrayView line, QList<Event> &out);

    SseLineReader m_lines;
    std::optional<QString> m_name;
    std::optional<QString> m_data;
};
