#pragma once

#include "services/storage/secure_store.h"

// Secure storage in the OS keyring (Secret Service here, Credential Manager
// on Windows) through qtkeychain. The library's plaintext fallback stays off:
// without a keyring every call fails rather than writing tokens to disk.
class KeychainSecureStore : public SecureStore
{
public:
    // The keyring service the entries are filed under; defaults to one per edition.
    explicit KeychainSecureStore(QString serviceName = {});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    QString serviceName() const { return m_service; }

private:
    QString m_service;
};
