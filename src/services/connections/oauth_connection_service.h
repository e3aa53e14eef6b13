#pragma once

#include "models/oauth_assets.h"
#include "models/oauth_connection.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <stdexcept>

class DioClient;

// The user closed the connector's sign-in window. Its text carries
// "CANCELED" as well, for callers that only look at the text.
class OAuthConnectCanceled : public std::runtime_error
{
public:
    OAuthConnectCanceled()
        : std::runtime_error("CANCELED: the sign-in window was closed")
    { }
};

// The connector routes of the authentication host: provider and product
// connections, the connect flow through the web sign-in window, the pages
// a connection can bring in, and the disconnects. No state but the client,
// which each request holds on its own: the service may go before the
// requests it started end, so a page makes one on its context's client
// wherever it asks.
class OAuthConnectionService
{
public:
    using ConnectResult = QMap<QString, QString>;

    explicit OAuthConnectionService(DioClient &client);

    QCoro::Task<QList<OAuthConnection>> fetchConnections() const;
    QCoro::Task<QList<ProductConnection>> fetchProductConnections() const;

    // POSTs the connection request, opens the returned page in the sign-in
    // window and answers the callback's query with its defaults. Failures
    // (request, missing token, a page off the authentication host, closed or
    // timed-out window, a callback that does not answer this request) throw.
    QCoro::Task<ConnectResult> connect(QString provider, std::optional<QString> product = std::nullopt) const;

    QCoro::Task<OAuthAvailableAssetsResult> fetchAvailableAssets(QString provider) const;
    QCoro::Task<OAuthAttachAssetsResult> attachAssets(QString provider, QStringList assetIds) const;

    QCoro::Task<bool> disconnectProvider(QString provider) const;
    QCoro::Task<bool> disconnectProduct(QString product) const;
    QCoro::Task<bool> disconnectConnection(QString connectionId) const;

    // The provider key for a display name ("Twitter / X" → "twitter").
    static QString providerKey(const QString &name);

    static bool isProviderKey(const QString &provider);
    static bool isProductWord(const QString &product);

    // The page the sign-in window opens for the server's redirect: only a
    // path (with its query) on the authentication host is accepted; anything
    // that could leave the host gives none.
    static std::optional<QUrl> signInPage(const QString &authBaseUrl, const QString &redirectUrl, const QString &brand);

    // Makes the connect flow over `client` the "Reconnect" action of its
    // connector-expired notice.
    static void installAsReconnectHandler(DioClient &client);

private:
    DioClient *m_client;
};
