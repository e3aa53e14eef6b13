#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// The signed-in account's token pair in secure storage: writing it with its
// expiry, reading it with a diagnostic line, the expiry test, and the purge
// at sign-out that withholds tokens the keyring refuses to delete.
class AuthTokenStore
{
public:
    static constexpr const char *kWipeFlagKey = "secure_storage_wiped_v1";
    static constexpr const char *kTokenPurgePendingKey = "token_purge_pending";

    // Writes the three token keys together; the only operation that passes a
    // storage failure on.
    QCoro::Task<void> storeTokenPair(QString accessToken, qint64 lifetimeSeconds, QString refreshToken);
    // The access token alone, for a sign-in reply without a refresh token.
    QCoro::Task<void> storeAccessToken(QString accessToken);
    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    QCoro::Task<void> clearTokens();
    // Expired from 10 s before the stored expiry; missing or unreadable is expired.
    QCoro::Task<bool> isAccessTokenExpired();
    QCoro::Task<bool> hasValidToken();

    // Deletes the three token keys, retrying; false when they could not all
    // be deleted (they are then withheld and the purge stays pending).
    QCoro::Task<bool> purgeTokens();
    bool tokenPurgePending() const;
    // At start-up: the purge an earlier sign-out could not finish.
    QCoro::Task<void> finishPendingPurge();
    // At start-up, once per installation: empties what an older build stored.
    QCoro::Task<void> wipeSecureStorageOnce();

private:
    QCoro::Task<std::optional<QString>> readTokenLogged(QString key, QString operation);
};
