#include "platform/core/keychain_secure_store.h"

#include "config/brand_config.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {
template<typename Job> std::unique_ptr<Job> prepare(Job *job, const QString &key)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return std::unique_ptr<Job>(job);
}

[[noreturn]] void fail(const char *what, const QString &key, const QString &reason)
{
    throw SecureStoreError(QStringLiteral("%1 %2: %3").arg(QLatin1String(what), key, reason).toStdString());
}
} // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName, std::chrono::milliseconds timeout)
    : m_service(serviceName.isEmpty() ? BrandConfig::brand() + QStringLiteral("-client") : std::move(serviceName))
    , m_shared(std::make_shared<Shared>(Shared { timeout }))
{ }

void KeychainSecureStore::startJob(QKeychain::Job *job)
{
    job->start();
}

void KeychainSecureStore::checkAnswering(const char *what, const QString &key) const
{
    // The keyring runs one job at a time: behind one that hangs, this one
    // would only wait out its own time-out.
    if (m_shared->hung > 0)
        fail(what, key, QStringLiteral("the keyring has not answered an earlier request"));
}

bool KeychainSecureStore::start(QKeychain::Job *job)
{
    // Some backends report a failure from inside start(); only wait on the
    // signal when the job has not finished already.
    bool done = false;
    const QMetaObject::Connection early
        = QObject::connect(job, &QKeychain::Job::finished, job, [&done] { done = true; });
    startJob(job);
    QObject::disconnect(early);
    return done;
}

QCoro::Task<bool> KeychainSecureStore::answered(
    QKeychain::Job *job, bool finishedAtStart, std::shared_ptr<Shared> shared)
{
    if (finishedAtStart)
        co_return true;
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, shared->timeout);
    if (finished)
        co_return true;

    keepUntilAnswered(job, std::move(shared));
    co_return false;
}

void KeychainSecureStore::keepUntilAnswered(QKeychain::Job *job, std::shared_ptr<Shared> shared)
{
    // The job may still answer; it cleans up after itself then.
    ++shared->hung;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, shared] {
        --shared->hung;
        job->deleteLater();
    });
}

void KeychainSecureStore::timedOut(const char *what, const QString &key, const Shared &shared)
{
    fail(what, key, QStringLiteral("the keyring did not answer within %1 ms").arg(shared.timeout.count()));
}

// Each call copies the shared state before its await: past it, the store
// may be destroyed, so only the job and that copy are touched.
QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    checkAnswering("keyring read", key);
    const std::shared_ptr<Shared> shared = m_shared;
    auto job = prepare(new QKeychain::ReadPasswordJob(m_service), key);
    const bool inTime = co_await answered(job.get(), start(job.get()), shared);
    if (!inTime) {
        static_cast<void>(job.release()); // the job deletes itself when it answers
        timedOut("keyring read", key, *shared);
    }
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail("keyring read", key, job->errorString());
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    checkAnswering("keyring write", key);
    const std::shared_ptr<Shared> shared = m_shared;
    auto job = prepare(new QKeychain::WritePasswordJob(m_service), key);
    job->setTextData(value);
    const bool inTime = co_await answered(job.get(), start(job.get()), shared);
    if (!inTime) {
        static_cast<void>(job.release()); // the job deletes itself when it answers
        timedOut("keyring write", key, *shared);
    }
    if (job->error() != QKeychain::NoError)
        fail("keyring write", key, job->errorString());
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    checkAnswering("keyring delete", key);
    const std::shared_ptr<Shared> shared = m_shared;
    auto job = prepare(new QKeychain::DeletePasswordJob(m_service), key);
    const bool inTime = co_await answered(job.get(), start(job.get()), shared);
    if (!inTime) {
        static_cast<void>(job.release()); // the job deletes itself when it answers
        timedOut("keyring delete", key, *shared);
    }
    // Deleting what is not there is not a failure.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail("keyring delete", key, job->errorString());
}
