#include "platform/core/keychain_secure_store.h"

#include "config/brand_config.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {
template<typename Job>
Job *prepare(Job *job, const QString &key)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Some backends report a failure from inside start(); only wait on the
// signal when the job has not finished already.
QCoro::Task<void> run(QKeychain::Job *job)
{
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&done] { done = true; });
    job->start();
    if (!done)
        co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const char *what, const QString &key, const QKeychain::Job &job)
{
    throw SecureStoreError(QStringLiteral("%1 %2: %3").arg(QLatin1String(what), key, job.errorString()).toStdString());
}
} // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName)
    : m_service(serviceName.isEmpty() ? BrandConfig::brand() + QStringLiteral("-client") : std::move(serviceName))
{
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    std::unique_ptr<QKeychain::ReadPasswordJob> job(prepare(new QKeychain::ReadPasswordJob(m_service), key));
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail("keyring read", key, *job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    std::unique_ptr<QKeychain::WritePasswordJob> job(prepare(new QKeychain::WritePasswordJob(m_service), key));
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        fail("keyring write", key, *job);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    std::unique_ptr<QKeychain::DeletePasswordJob> job(prepare(new QKeychain::DeletePasswordJob(m_service), key));
    co_await run(job.get());
    // Deleting what is not there is not a failure.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail("keyring delete", key, *job);
}
