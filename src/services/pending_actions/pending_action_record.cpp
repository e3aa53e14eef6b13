/*
 * Reads single values out of a pending action's JSON and turns bad input into empty or absent
 * results. Most readers go through text, which reduces a value to a string, while number and
 * wholeNumber return nothing when no number can be read. The readers keep no state and leave the
 * record unchanged, so they can be called in any order.
 */
#include "services/pending_actions/pending_action_record.h"

#include "services/http/http_types.h"
#include "utils/json_reader.h"

#include <cmath>
#include <limits>

namespace pendingaction {

// Arrays and objects are turned away first, so json::textForm is only asked about simple values,
// null and undefined.
QString text(const QJsonValue &value)
{
    if (value.isArray() || value.isObject())
        return {};
    return json::textForm(value);
}

QString field(const QJsonObject &record, const QString &key)
{
    return text(record.value(key));
}

QJsonObject payload(const QJsonObject &record)
{
    return record.value(QStringLiteral("payload")).toObject();
}

QString actionTypeUpper(const QJsonObject &record, const QString &fallback)
{
    // The fallback is returned as given, not upper-cased, so callers pass it in the form they
    // compare with.
    const QString type = field(record, QStringLiteral("actionType")).toUpper();
    return type.isEmpty() ? fallback : type;
}

// The comparison is case-sensitive, and any other status, an empty one included, counts as still
// open.
bool isProcessed(const QString &status)
{
    return status == QLatin1String("APPROVED") || status == QLatin1String("REJECTED")
        || status == QLatin1String("EXPIRED") || status == QLatin1String("SUPERSEDED");
}

QJsonArray recipients(const QJsonObject &payload)
{
    QJsonArray out;
    for (const QJsonValue &item : payload.value(QStringLiteral("recipients")).toArray()) {
        if (item.isObject())
            out.append(item);
    }
    return out;
}

QString contentText(const QJsonObject &record)
{
    const QJsonValue content = record.value(QStringLiteral("content"));
    if (!content.isObject())
        return text(content);
    const QJsonObject object = content.toObject();
    const QJsonValue body = object.value(QStringLiteral("text"));
    // The caption is used only when text is missing or null. An empty text is still the answer, so
    // the result is "" even beside a filled caption.
    if (!body.isUndefined() && !body.isNull())
        return text(body);
    return text(object.value(QStringLiteral("caption")));
}

namespace {
// The objects listed under `key` of the record's content; other values are skipped.
QList<QJsonObject> contentObjects(const QJsonObject &record, const QString &key)
{
    QList<QJsonObject> out;
    const QJsonObject content = record.value(QStringLiteral("content")).toObject();
    for (const QJsonValue &item : content.value(key).toArray()) {
        if (item.isObject())
            out.append(item.toObject());
    }
    return out;
}
} // namespace

QList<MediaItem> media(const QJsonObject &record)
{
    QList<MediaItem> out;
    for (const QJsonObject &m : contentObjects(record, QStringLiteral("media"))) {
        MediaItem media;
        const QString type = text(m.value(QStringLiteral("type")));
        // An unknown or missing type, or a lower-case "image", becomes Other. The item is still
        // listed, as is one without a url, so callers have to cope with both.
        media.kind = type == QLatin1String("IMAGE") ? MediaItem::Kind::Image
            : type == QLatin1String("VIDEO")        ? MediaItem::Kind::Video
                                                    : MediaItem::Kind::Other;
        media.url = text(m.value(QStringLiteral("url")));
        media.thumbnailUrl = text(m.value(QStringLiteral("thumbnailUrl")));
        media.filename = text(m.value(QStringLiteral("filename")));
        out.append(media);
    }
    return out;
}

QList<DocumentItem> documents(const QJsonObject &record)
{
    QList<DocumentItem> out;
    for (const QJsonObject &d : contentObjects(record, QStringLiteral("documents")))
        out.append({ text(d.value(QStringLiteral("url"))), text(d.value(QStringLiteral("filename"))) });
    return out;
}

// Simple values are turned into text and nested ones vanish: ["a", 3, null, [1]] gives "a" and
// "3". A value that is not an array gives an empty list.
QStringList asStringList(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &item : value.toArray()) {
        const QString t = text(item);
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

std::optional<double> number(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional(d) : std::nullopt;
}

std::optional<int> wholeNumber(const QJsonValue &value)
{
    const std::optional<double> read = number(value);
    if (!read || std::isnan(*read))
        return std::nullopt;
    const double d = *read;
    // A plain cast of 1e300 is undefined; the counts saturate instead.
    if (d >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // The fraction is cut toward zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(std::trunc(d));
}

std::optional<QString> serverMessage(const HttpError &error)
{
    // Only a real text counts here; a number or object under `message` gives nothing instead of
    // being put into text form.
    const QJsonValue message = error.jsonBody().toObject().value(QStringLiteral("message"));
    if (!message.isString())
        return std::nullopt;
    const QString trimmed = message.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace pendingaction
