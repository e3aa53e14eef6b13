// What the broadcast reads make of a reply, apart from the requests, so a
// fuzz target builds them alone.
#include "services/messaging/broadcast_reads.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

namespace broadcasts {

namespace {

// What a debug line may show of a reply: enough to recognise it, never a
// whole body (the console keeps what is printed).
constexpr qsizetype kDebugCap = 200;

// Objects and lists are serialised because their QVariant form has no string conversion and would
// print as empty text. A text of 200 characters stays whole; one of 201 becomes its first 200 and
// an ellipsis.
QString capped(const QJsonValue &value)
{
    QString text;
    if (value.isObject())
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else
        text = value.toVariant().toString();
    return text.size() > kDebugCap ? text.left(kDebugCap) + QStringLiteral("…") : text;
}

// A key missing from an object yields an Undefined value, which lands in the default branch and
// prints as "none", so the log tells it apart from an explicit null.
const char *typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return "object";
    case QJsonValue::Array:
        return "list";
    case QJsonValue::String:
        return "text";
    case QJsonValue::Double:
        return "number";
    case QJsonValue::Bool:
        return "bool";
    case QJsonValue::Null:
        return "null";
    default:
        return "none";
    }
}

// Keeps the objects in their order and logs the index of each entry it drops, so one malformed
// entry doesn't cost the user the whole list. `list` only names the source in that log line.
QList<QJsonObject> objectsOf(const QJsonArray &items, const char *list)
{
    QList<QJsonObject> out;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items.at(index).isObject())
            out.append(items.at(index).toObject());
        else
            qInfo().noquote() << list << "item" << index << "left out: it is not an object";
    }
    return out;
}

int pageCountOf(const QJsonValue &data)
{
    // toObject() on a value of another type gives an empty object, so a missing or odd level ends
    // as Undefined here and needs no check of its own.
    const QJsonValue total
        = data.toObject().value(QStringLiteral("pagination")).toObject().value(QStringLiteral("totalPages"));
    // A count that is no whole number above 0 reads as one page, so the list
    // never asks for pages that cannot exist.
    if (!total.isDouble())
        return 1;
    const double count = total.toDouble();
    // The range is tested before the cast because converting a double that doesn't fit an int is
    // undefined. 7 gives 7, while 0, -3 and 2000000 each give 1.
    return count >= 1 && count <= 1e6 ? int(count) : 1;
}

} // namespace

// Used for both the failed request and the refused reply, which keeps the two indistinguishable on
// the page.
QString activityFailure()
{
    return QStringLiteral("Failed to load broadcasts");
}

QString requestsFailure()
{
    return QStringLiteral("Failed to load pending actions");
}

QString sagaFailure()
{
    return QStringLiteral("Failed to load broadcast details");
}

bool accepted(const QJsonValue &body)
{
    if (!body.isObject())
        return false;
    const QJsonObject reply = body.toObject();
    // The second comparison is strict about type: the text "true" or the number 1 under "success"
    // does not count.
    return reply.value(QStringLiteral("status")) == QLatin1String("success")
        || reply.value(QStringLiteral("success")) == QJsonValue(true);
}

Page readActivity(const QJsonValue &body)
{
    // Logged before the check, so a reply that is then refused still leaves a trace.
    qDebug().noquote() << "[BroadcastActivity] 🔍 Full API response:" << capped(body);
    qDebug().noquote() << "[BroadcastActivity] 🔍 Response type:" << typeName(body);
    if (!accepted(body))
        throw LoadFailed(activityFailure());
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    qDebug().noquote() << "[BroadcastActivity] 🔍 dataObj:" << capped(data);
    qDebug().noquote() << "[BroadcastActivity] 🔍 dataObj type:" << typeName(data);
    Page page;
    const QJsonValue items = data.toObject().value(QStringLiteral("items"));
    if (items.isArray())
        page.items = objectsOf(items.toArray(), "broadcast activity");
    page.totalPages = pageCountOf(data);
    qDebug().noquote() << "[BroadcastActivity] 🔍 Extracted" << page.items.size() << "items";
    if (!page.items.isEmpty())
        qDebug().noquote() << "[BroadcastActivity] 🔍 First item:" << capped(page.items.first());
    return page;
}

Page readRequests(const QJsonValue &body)
{
    if (!accepted(body))
        throw LoadFailed(requestsFailure());
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    Page page;
    // A bare list has no place for pagination, so totalPages keeps its default of 1.
    if (data.isArray()) {
        page.items = objectsOf(data.toArray(), "broadcast requests");
        return page;
    }
    const QJsonValue items = data.toObject().value(QStringLiteral("items"));
    if (items.isArray())
        page.items = objectsOf(items.toArray(), "broadcast requests");
    page.totalPages = pageCountOf(data);
    return page;
}

std::optional<QJsonObject> readSaga(const QJsonValue &body)
{
    if (!accepted(body))
        throw LoadFailed(sagaFailure());
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    // No broadcast is a valid answer and gives none; data of another type, such as a list or text,
    // is a failure and throws below.
    if (data.isNull() || data.isUndefined())
        return std::nullopt;
    if (!data.isObject())
        throw LoadFailed(sagaFailure());
    return data.toObject();
}

} // namespace broadcasts
