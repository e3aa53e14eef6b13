/*
 * Reads provider connections, product connections with their accounts, and health issues from the
 * service's JSON. Some keys are read only so that a wrong kind throws, and their results are
 * dropped. The connection switches are the exception to this strictness: anything but a JSON true
 * counts as false.
 */
#include "models/oauth_connection.h"

#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <QJsonArray>

namespace {
// A missing key, 1 or the text "true" all give false without an error.
bool exactlyTrue(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}
} // namespace

OAuthConnection OAuthConnection::fromJson(const QJsonObject &json)
{
    OAuthConnection c;
    c.provider = json::string(json, QStringLiteral("provider"));
    c.connected = exactlyTrue(json, "connected");
    c.pendingSelection = exactlyTrue(json, "pendingSelection");
    // Accepted, not kept: a value of the wrong kind still fails the record.
    json::optString(json, QStringLiteral("scope"));
    // Dates are only checked to be texts: a date that does not parse is
    // tolerated, since nothing here shows it.
    json::optString(json, QStringLiteral("expiresAt"));
    json::optString(json, QStringLiteral("lastUpdated"));
    // The result is unused on purpose; the call is there for its kind check.
    json::optInt(json, QStringLiteral("assetCount"));
    return c;
}

ProductConnectionAccount ProductConnectionAccount::fromJson(const QJsonObject &json)
{
    ProductConnectionAccount a;
    a.id = json::string(json, QStringLiteral("id"));
    a.providerAccountId = json::string(json, QStringLiteral("providerAccountId"));
    a.accountLabel = json::optString(json, QStringLiteral("accountLabel"));
    return a;
}

ProductConnection ProductConnection::fromJson(const QJsonObject &json)
{
    ProductConnection p;
    p.product = json::string(json, QStringLiteral("product"));
    p.connected = exactlyTrue(json, "connected");
    // Taken as sent, not counted from the connections list, so the two may differ.
    p.accountCount = json::integer(json, QStringLiteral("accountCount"));
    // The fallback depends on `connected`, which must be read before this. A status that was sent
    // is kept even if it disagrees with the flag.
    p.status = json::string(
        json, QStringLiteral("status"), p.connected ? QStringLiteral("connected") : QStringLiteral("disconnected"));
    p.connections
        = record::objectRecords<ProductConnectionAccount>(json, QStringLiteral("connections")).value_or(p.connections);
    json::optString(json, QStringLiteral("provider"));
    json::optString(json, QStringLiteral("label"));
    return p;
}

// A missing action compares unequal and leaves needsReconnect false.
ConnectionHealthIssue ConnectionHealthIssue::fromJson(const QJsonObject &json)
{
    ConnectionHealthIssue issue;
    issue.connectionId = json::string(json, QStringLiteral("connectionId"));
    issue.provider = json::string(json, QStringLiteral("provider"));
    issue.productKey = json::optString(json, QStringLiteral("productKey"));
    // Exact: "Reconnect" is another action word, not this one.
    issue.needsReconnect = json.value(QStringLiteral("action")) == QLatin1String("reconnect");
    return issue;
}
