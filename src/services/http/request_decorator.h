#pragma once

#include <QCoroTask>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <optional>

// What every request to the service carries, decided in one place: the
// bearer token and the delegation headers (service origins only), the
// client headers, and the same-origin redirect policy, so a redirect never
// hands credentials to another host. The shared client, the auth operations
// and the chat's own requests decorate through it; the voice socket reads
// its token here. Nothing else in the client sets an Authorization header
// (scripts/check-auth-headers).
//
// A keyring that cannot be read counts as "no token": the request goes out
// without a bearer and the service answers it; the failure is logged once
// until the keyring reads again, and never escapes a request.
class RequestDecorator
{
public:
    struct Options
    {
        // Bearer and delegation headers; off for the calls that manage the
        // session themselves (refresh, sign-out).
        bool withAuth = true;
        // Sent instead of the stored token, also when withAuth is off: the
        // sign-out carries the token it read before deleting it.
        std::optional<QString> token;
    };

    struct Decorated
    {
        QNetworkRequest request;
        // The bearer token the request carries; empty when none.
        QString token;
    };

    // Reads the stored token (unless one is given), then applies().
    QCoro::Task<Decorated> decorate(QNetworkRequest request, Options options);

    // The synchronous half, for a caller that already holds the token.
    // The client headers replace whatever the caller set.
    void apply(QNetworkRequest &request, const Options &options, const QString &token) const;

    // The stored access token under the keyring rule above; empty when none.
    QCoro::Task<QString> accessToken();
    // Any key of secure storage under the same rule: nullopt when it is not
    // stored or the keyring cannot be read.
    QCoro::Task<std::optional<QString>> readStored(QString key);

    // One of the four service hosts (scheme, host and port).
    static bool isServiceOrigin(const QUrl &url);
    static bool sameOrigin(const QUrl &a, const QUrl &b);

    void resetForTesting();

private:
    bool m_keyringFailing = false;
};
