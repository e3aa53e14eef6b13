#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One page the user manages on a provider.
struct OAuthAvailableAsset
{
    QString id;
    QString name; // "Untitled page" when missing or blank
    bool attached = false; // already added to the account

    static OAuthAvailableAsset fromJson(const QJsonObject &json);
    bool operator==(const OAuthAvailableAsset &) const = default;
};

// The assets a connection can attach.
struct OAuthAvailableAssetsResult
{
    QList<OAuthAvailableAsset> assets;

    static OAuthAvailableAssetsResult fromJson(const QJsonObject &json);
};

// The outcome of attaching assets.
struct OAuthAttachAssetsResult
{
    qint64 attached = 0;
    qint64 attachedWithoutToken = 0;

    static OAuthAttachAssetsResult fromJson(const QJsonObject &json);
};
