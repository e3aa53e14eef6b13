#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

// Keys kept in secure storage.
namespace SecureKeys {
inline constexpr char kAccessToken[] = "access_token";
inline constexpr char kRefreshToken[] = "refresh_token";
inline constexpr char kTokenExpiresAt[] = "token_expires_at"; // epoch milliseconds as decimal text
inline constexpr char kUserId[] = "user_id";
} // namespace SecureKeys

// A failure of the keyring itself (locked, no service, denied).
class SecureStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Encrypted per-user storage for the token pair. The process uses one
// instance: the OS keyring in the application, an in-memory one in tests.
// There is deliberately no plaintext fallback.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    // nullopt when the key is not stored; throws SecureStoreError on failure.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;

    static SecureStore &instance();
    // Replaces the process instance (tests install the in-memory store).
    static void setInstance(std::unique_ptr<SecureStore> store);

    // Keys whose deletion failed: from now on they read as not stored, for
    // every reader of the process instance, until a write or a successful
    // removal of the same key. A signed-out account's tokens thus never
    // sign anything in again, even while the keyring refuses to delete them.
    static void withhold(const QStringList &keys);
    static bool isWithheld(const QString &key);
};
