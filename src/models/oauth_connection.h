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
    QString id;
    std::optional<QString> name;
    bool connected = false;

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
