#pragma once

#include "services/storage/secure_store.h"

#include <chrono>
#include <memory>

namespace QKeychain {
class Job;
}

// Secure storage in the OS keyring (Secret Service here, Credential Manager
// on Windows) through qtkeychain. The library's plaintext fallback stays off:
// without a keyring every call fails rather than writing tokens to disk.
//
// A keyring that does not answer (an unlock prompt nobody sees) fails the
// call after the time-out like any keyring failure; until that job answers
// after all, later calls fail at once instead of queueing behind it.
class KeychainSecureStore : public SecureStore
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout { 10000 };

    // The keyring service the entries are filed under; defaults to one per edition.
    explicit KeychainSecureStore(QString serviceName = {}, std::chrono::milliseconds timeout = kDefaultTimeout);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    QString serviceName() const { return m_service; }

protected:
    // Hands the job to the keyring; tests stand in a keyring that never answers.
    virtual void startJob(QKeychain::Job *job);

private:
    // Fails at once while an earlier job still hangs.
    void checkAnswering(const char *what, const QString &key) const;
    // Runs the job to its end; false when it did not answer in time, and
    // from then on it deletes itself whenever it does.
    QCoro::Task<bool> finish(QKeychain::Job *job);
    [[noreturn]] void timedOut(const char *what, const QString &key) const;

    QString m_service;
    std::chrono::milliseconds m_timeout;
    // Jobs that timed out and have not answered yet; shared with them, as
    // they may outlive the store.
    std::shared_ptr<int> m_hung = std::make_shared<int>(0);
};
