/*
 * Turns the bytes of the dashboard stream into named events, and an event's JSON object into a
 * checked module update. feed passes a chunk to the line reader, which calls handleLine per line;
 * the name and data held there survive between calls, so an event may span chunks. One framer must
 * therefore serve one stream, fed in order.
 */
#include "services/dashboard/dashboard_sse_framer.h"

#include "utils/json_reader.h"

#include <QJsonValue>

namespace {

// Cuts spaces and the control characters from tab to carriage return: "data: x \r" becomes "data:
// x". Bytes of multi-byte UTF-8 characters fall outside that range and are kept.
QByteArrayView sseTrimmedTrailing(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == ' ' || (line.back() >= '\t' && line.back() <= '\r')))
        line.chop(1);
    return line;
}

} // namespace

DashboardModuleUpdate DashboardModuleUpdate::fromJson(const QJsonObject &json)
{
    const QJsonValue module = json.value(QStringLiteral("module"));
    const QJsonValue data = json.value(QStringLiteral("data"));
    const QJsonValue shapeId = json.value(QStringLiteral("shapeId"));
    const QJsonValue hash = json.value(QStringLiteral("hash"));
    const QJsonValue computedAt = json.value(QStringLiteral("computedAt"));
    if (!module.isString())
        throw JsonShapeError(QStringLiteral("\"module\" is not text"));
    if (!data.isObject())
        throw JsonShapeError(QStringLiteral("\"data\" is not an object"));
    // Null and absent are both accepted for the optional fields, but a number or an object is
    // refused.
    if (!shapeId.isString() && !shapeId.isNull() && !shapeId.isUndefined())
        throw JsonShapeError(QStringLiteral("\"shapeId\" is not text"));
    if (!hash.isString() && !hash.isNull() && !hash.isUndefined())
        throw JsonShapeError(QStringLiteral("\"hash\" is not text"));
    if (!computedAt.isString())
        throw JsonShapeError(QStringLiteral("\"computedAt\" is not text"));
    const QDateTime at = QDateTime::fromString(computedAt.toString(), Qt::ISODateWithMs);
    if (!at.isValid())
        throw JsonShapeError(QStringLiteral("\"computedAt\" is not an ISO-8601 time: ") + computedAt.toString());
    DashboardModuleUpdate update;
    update.module = module.toString();
    // Left unset when the server sent none, so that store() keeps a shape id it already knows.
    if (shapeId.isString())
        update.shapeId = shapeId.toString();
    update.data = data.toObject();
    update.hash = hash.toString();
    update.computedAt = at;
    return update;
}

QList<DashboardSseFramer::Event> DashboardSseFramer::feed(QByteArrayView chunk)
{
    QList<Event> out;
    m_lines.feedLines(chunk, [this, &out](QByteArrayView line) { handleLine(line, out); });
    return out;
}

void DashboardSseFramer::handleLine(QByteArrayView line, QList<Event> &out)
{
    // Both reads drop trailing blanks, so a server's CR LF line ends still
    // give the blank line that ends an event.
    line = sseTrimmedTrailing(line);
    if (line.startsWith("event:")) {
        // 6 is the length of "event:", so "event: complete" holds "complete". Lines with any other
        // prefix fall through all the branches and are ignored.
        m_name = QString::fromUtf8(line.sliced(6)).trimmed();
    } else if (line.startsWith("data:")) {
        m_data = QString::fromUtf8(line.sliced(5)).trimmed();
    } else if (line.isEmpty() && m_name && m_data) {
        out.append(Event { *m_name, *m_data });
        // Both are cleared together, so a name cannot be paired with the next event's data.
        m_name.reset();
        m_data.reset();
    }
}
