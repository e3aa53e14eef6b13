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
//
// A call may end after the store is gone (its owner torn down while the
// keyring works): once started, a call keeps only its job and the shared
// state below, never the store itself.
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
    // Hands the job to the keyring on its own thread; tests stand in a
    // keyring that never answers.
    virtual void startJob(QKeychain::Job *job);

private:
    // What a call needs after its job has started; shared with the calls and
    // the hung jobs, as they may outlive the store.
    struct Shared
    {
        std::chrono::milliseconds timeout;
        // Jobs that timed out and have not answered yet.
        int hung = 0;
    };

    // A job's answer, delivered on the thread that asked.
    class Answer;

    // Fails at once while an earlier job still hangs.
    void checkAnswering(const char *what, const QString &key) const;
    // Starts the job, listening for its answer.
    std::unique_ptr<Answer> start(QKeychain::Job *job);
    // Waits for the job's answer; false when it did not come in time, and
    // from then on the job is freed whenever it does. Static: it resumes
    // when the store may be gone.
    static QCoro::Task<bool> answered(std::unique_ptr<Answer> answer, std::shared_ptr<Shared> shared);
    static void keepUntilAnswered(std::unique_ptr<Answer> answer, std::shared_ptr<Shared> shared);
    [[noreturn]] static void timedOut(const char *what, const QString &key, const Shared &shared);

    QString m_service;
    std::shared_ptr<Shared> m_shared;
};
