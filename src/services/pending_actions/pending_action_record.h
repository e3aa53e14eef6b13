#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

class HttpError;

// A pending action is kept as the service's JSON object as it came: every
// screen of the review reads its keys with these tolerant readers, which
// never fail on a missing, null or wrong-typed key.
namespace pendingaction {

// The text form of a value: texts as given, whole numbers without ".0",
// other numbers in their shortest form (19.99, not 19.989999999999998),
// booleans as "true"/"false", anything else "".
QString text(const QJsonValue &value);

// The record's key as text ("" when missing or null).
QString field(const QJsonObject &record, const QString &key);

// The kind-specific fields: an object, else an empty object.
QJsonObject payload(const QJsonObject &record);

// `actionType` upper-cased; fallback when missing or empty ("BROADCAST_POST"
// for the page layout and the list, "" for the draft rules).
QString actionTypeUpper(const QJsonObject &record, const QString &fallback);

// Approved, declined, expired (exact words) or replaced by a newer draft:
// nothing is left to decide. A replaced draft counts as processed, so an
// outdated reply can never be approved from its page.
bool isProcessed(const QString &status);

// The object elements of payload.recipients (other elements dropped).
QJsonArray recipients(const QJsonObject &payload);

// A post's text: content.text, else content.caption; a content that is not
// an object is itself the text.
QString contentText(const QJsonObject &record);

struct MediaItem
{
    enum class Kind { Image, Video, Other };
    Kind kind = Kind::Other; // "IMAGE" / "VIDEO", compared exactly
    QString url;
    QString thumbnailUrl;
    QString filename;
};
QList<MediaItem> media(const QJsonObject &record);

struct DocumentItem
{
    QString url;
    QString filename;
};
QList<DocumentItem> documents(const QJsonObject &record);

// Every element's text form, empties dropped.
QStringList asStringList(const QJsonValue &value);

// A JSON number, or a text that reads as one (spaces around allowed).
std::optional<double> number(const QJsonValue &value);
// A whole number from a JSON number or numeric text, saturated to int.
std::optional<int> wholeNumber(const QJsonValue &value);

// The sentence an error body's `message` carries, trimmed, when it is text
// and not blank.
std::optional<QString> serverMessage(const HttpError &error);

} // namespace pendingaction
