#pragma once

#include "models/oauth_connection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <exception>
#include <optional>

// What the subjects, connect and conditional connect steps decide alike
// about the user's account connections: which sign-in a key runs, when a
// key counts as connected and how a connect failure reads. No widgets, so
// the fuzz build reaches it.
namespace connectionstep {

// A key whose sign-in goes through another provider and is proven by a
// product connection, not by the provider's own flag.
struct OAuthTarget
{
    QString provider;
    QString product;
    QString provingProduct;
};
std::optional<OAuthTarget> oauthTarget(const QString &key);

// provider → connected; a later record of the same provider wins.
QMap<QString, bool> mapConnections(const QList<OAuthConnection> &connections);
bool productConnected(const QList<ProductConnection> &products, const QString &product);
// The connect and conditional connect rule: a key of the target table by
// its proving product, any other key by its own flag.
bool isConnected(const QString &key, const QMap<QString, bool> &connections, const QList<ProductConnection> &products);

inline constexpr char kConnectFailed[] = "Couldn't connect. Try again.";
// A sign-in the user closed: said by its text ("CANCELED" or "cancelled").
bool isCancellation(const std::exception_ptr &error);
// What a non-"success" connect result says, or the default line.
QString refusalText(const QMap<QString, QString> &result);
// What a connect that threw says: a demonstration run's refusal in its own
// words (the run never signs in to a real account), else the default line.
QString failureText(const std::exception_ptr &error);
bool succeeded(const QMap<QString, QString> &result);

} // namespace connectionstep
