#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One provider connection of the user. "scope", "expiresAt", "lastUpdated"
// and "assetCount" are checked for their kind but not kept.
struct OAuthConnection
{
    QString provider;
    bool connected = false;
    bool pendingSelection = false; // the provider's pages still have to be chosen

    static OAuthConnection fromJson(const QJsonObject &json);
    bool operator==(const OAuthConnection &) const = default;
};

// One account under a product connection.
struct ProductConnectionAccount
{
    QString id; // the connection's id
    QString providerAccountId; // the account's id at the provider
    std::optional<QString> accountLabel;

    static ProductConnectionAccount fromJson(const QJsonObject &json);
    bool operator==(const ProductConnectionAccount &) const = default;
};

// One product of a provider's platform with its accounts.
struct ProductConnection
{
    QString product;
    bool connected = false;
    qint64 accountCount = 0;
    QString status; // "connected" or "disconnected" after `connected` when absent
    QList<ProductConnectionAccount> connections;

    static ProductConnection fromJson(const QJsonObject &json);
    bool operator==(const ProductConnection &) const = default;
};

// A connection that needs the user's attention. needsReconnect means its
// access expired and it must be connected again; otherwise it cannot be
// reached.
struct ConnectionHealthIssue
{
    QString connectionId;
    QString provider;
    std::optional<QString> productKey;
    bool needsReconnect = false; // "action" is exactly "reconnect"

    static ConnectionHealthIssue fromJson(const QJsonObject &json);
    bool operator==(const ConnectionHealthIssue &) const = default;
};
