#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// JSON whose key order and number form are part of what we send.
//
// QJsonObject sorts its keys and stores every number as a double, so it cannot
// keep "kind" before "proposalId" nor tell 12 from 12.0. Contract JSON (resume
// events, payload specs echoed back to the service) is built as OrderedJson and
// serialised with writeOrderedJson; keys stay in insertion order, integers are
// written without a fraction and doubles keep theirs.
using OrderedJson = nlohmann::ordered_json;

namespace ordered_json {

// A QString as a JSON text; an absent value or flag as null.
OrderedJson text(const QString &value);
OrderedJson optText(const std::optional<QString> &value);
OrderedJson optBool(const std::optional<bool> &value);
// The texts as a JSON array of texts, in their order.
OrderedJson texts(const QStringList &values);

// Sets `key` to the text when there is one and leaves the key out otherwise,
// for objects whose absent fields are left out rather than sent as null. The
// second also leaves out an empty text, for fields a form may leave blank.
void putText(OrderedJson &out, const char *key, const std::optional<QString> &value);
void putNonEmptyText(OrderedJson &out, const char *key, const std::optional<QString> &value);

// Converts a Qt JSON value. Qt cannot tell 12 from 12.0, so a whole number
// that fits in 64 bits becomes an integer and anything else stays a double.
// Object keys come out in Qt's sorted order.
OrderedJson fromQt(const QJsonValue &value);
OrderedJson fromQt(const QJsonObject &object);
OrderedJson fromQt(const QJsonArray &array);

// The other way, for places that keep JSON as Qt values (message metadata).
QJsonValue toQt(const OrderedJson &value);
// An object as a QJsonObject; anything that is not an object gives {}.
QJsonObject toQtObject(const OrderedJson &value);

// Compact UTF-8 text ("{"a":1}"). Never throws: invalid UTF-8 in a text is
// replaced rather than aborting the write.
QByteArray writeOrderedJson(const OrderedJson &value);

} // namespace ordered_json
