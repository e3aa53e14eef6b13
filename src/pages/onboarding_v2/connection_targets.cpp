/*
 * Holds the decisions behind the connection steps, free of widgets and state. oauthTarget names
 * the keys that sign in through another provider, and isConnected uses it to choose between the
 * product list and the flag map made by mapConnections. The remaining functions turn a sign-in's
 * result or exception into a yes/no answer or a line for the user.
 */
#include "pages/onboarding_v2/connection_targets.h"

#include "services/onboarding/onboarding_http.h"
#include "utils/exception_text.h"

namespace connectionstep {

std::optional<OAuthTarget> oauthTarget(const QString &key)
{
    if (key == QLatin1String("whatsapp"))
        return OAuthTarget { QStringLiteral("facebook"), QStringLiteral("meta_whatsapp"),
            QStringLiteral("meta_whatsapp") };
    // Instagram asks for one product but is proven by another: a connected "meta_facebook" alone
    // does not make it count as connected.
    if (key == QLatin1String("instagram"))
        return OAuthTarget { QStringLiteral("facebook"), QStringLiteral("meta_facebook"),
            QStringLiteral("meta_instagram") };
    if (key == QLatin1String("youtube"))
        return OAuthTarget { QStringLiteral("google"), QStringLiteral("google_youtube"),
            QStringLiteral("google_youtube") };
    return std::nullopt;
}

QMap<QString, bool> mapConnections(const QList<OAuthConnection> &connections)
{
    QMap<QString, bool> map;
    for (const OAuthConnection &connection : connections)
        map.insert(connection.provider, connection.connected);
    return map;
}

bool productConnected(const QList<ProductConnection> &products, const QString &product)
{
    for (const ProductConnection &entry : products) {
        if (entry.product == product && entry.connected)
            return true;
    }
    return false;
}

bool isConnected(const QString &key, const QMap<QString, bool> &connections, const QList<ProductConnection> &products)
{
    // A targeted key never falls back to its own flag. With connections {"youtube": true} and no
    // connected "google_youtube" product, "youtube" is still not connected.
    if (const std::optional<OAuthTarget> target = oauthTarget(key))
        return productConnected(products, target->provingProduct);
    return connections.value(key, false);
}

bool isCancellation(const std::exception_ptr &error)
{
    const QString text = exceptionText(error);
    return text.contains(QLatin1String("CANCELED")) || text.contains(QLatin1String("cancelled"));
}

bool succeeded(const QMap<QString, QString> &result)
{
    return result.value(QStringLiteral("status")) == QLatin1String("success");
}

QString refusalText(const QMap<QString, QString> &result)
{
    const QString message = result.value(QStringLiteral("message")).trimmed();
    // Trimmed first, so a message of only spaces gives the default line; a long one is cut to 200
    // characters to fit the snack.
    return message.isEmpty() ? QString::fromUtf8(kConnectFailed) : message.left(200);
}

QString failureText(const std::exception_ptr &error)
{
    try {
        // rethrow_exception must not be given a null pointer. A null error skips the throw and
        // ends at the default line.
        if (error)
            std::rethrow_exception(error);
    } catch (const DemoRunRefusal &refusal) {
        return QString::fromUtf8(refusal.what());
    } catch (...) { }
    return QString::fromUtf8(kConnectFailed);
}

} // namespace connectionstep
