#include "platform/core/keychain_secure_store.h"

#include "config/brand_config.h"
#include "utils/signal_within.h"

#include <QThread>
#include <qt6keychain/keychain.h>

namespace {
// The keyring is spoken to from a thread of its own. Its first call loads
// the Secret Service library, connects to the bus and sets up an encrypted
// session: about 12 ms of work and as long again waiting for the keyring,
// and every later call is a round trip. On the main thread that held up
// the start-up; here the window is built meanwhile. The thread's event
// loop runs its own GLib context, so the library's answers arrive there.
// It lives until the process ends, as the library's job queue does.
class KeyringThread
{
public:
    static QThread *get()
    {
        static KeyringThread keyring;
        return keyring.m_thread.get();
    }

    KeyringThread(const KeyringThread &) = delete;
    KeyringThread &operator=(const KeyringThread &) = delete;

private:
    KeyringThread()
        : m_thread(std::make_unique<QThread>())
    {
        m_thread->setObjectName(QStringLiteral("keyring"));
        m_thread->start();
    }
    ~KeyringThread()
    {
        m_thread->quit();
        m_thread->wait();
    }

    std::unique_ptr<QThread> m_thread;
};

} // namespace

// Where a job's answer reaches the caller's thread: the job answers on the
// keyring thread, and a coroutine resumed there would go on in it.
class KeychainSecureStore::Answer : public QObject
{
    Q_OBJECT
public:
    explicit Answer(QKeychain::Job *job)
        : m_job(job)
    {
        connect(job, &QKeychain::Job::finished, this, [this] {
            m_arrived = true;
            emit arrived();
        });
    }

    QKeychain::Job *job() const { return m_job; }
    bool arrivedAlready() const { return m_arrived; }

signals:
    void arrived();

private:
    QKeychain::Job *m_job;
    bool m_arrived = false;
};

namespace {
// A job is freed on the thread it lives on.
struct LaterDelete
{
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
template<typename Job> using JobPtr = std::unique_ptr<Job, LaterDelete>;

template<typename Job> JobPtr<Job> prepare(Job *job, const QString &key)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return JobPtr<Job>(job);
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
    job->moveToThread(KeyringThread::get());
    // Queued: start() then runs on the keyring thread, where the job lives.
    QMetaObject::invokeMethod(
        job, [job] { job->start(); }, Qt::QueuedConnection);
}

void KeychainSecureStore::checkAnswering(const char *what, const QString &key) const
{
    // The keyring runs one job at a time: behind one that hangs, this one
    // would only wait out its own time-out.
    if (m_shared->hung > 0)
        fail(what, key, QStringLiteral("the keyring has not answered an earlier request"));
}

std::unique_ptr<KeychainSecureStore::Answer> KeychainSecureStore::start(QKeychain::Job *job)
{
    // Listening before the start: some backends report a failure from
    // inside it.
    auto answer = std::make_unique<Answer>(job);
    startJob(job);
    return answer;
}

QCoro::Task<bool> KeychainSecureStore::answered(std::unique_ptr<Answer> answer, std::shared_ptr<Shared> shared)
{
    if (answer->arrivedAlready())
        co_return true;
    const bool arrived = co_await signalWithin(answer.get(), &Answer::arrived, shared->timeout);
    if (arrived)
        co_return true;

    keepUntilAnswered(std::move(answer), std::move(shared));
    co_return false;
}

void KeychainSecureStore::keepUntilAnswered(std::unique_ptr<Answer> answer, std::shared_ptr<Shared> shared)
{
    // The job may still answer; it and its answer go then.
    ++shared->hung;
    Answer *late = answer.release();
    QObject::connect(late, &Answer::arrived, late, [late, shared] {
        --shared->hung;
        late->job()->deleteLater();
        late->deleteLater();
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
    const bool inTime = co_await answered(start(job.get()), shared);
    if (!inTime) {
        static_cast<void>(job.release()); // the job goes when it answers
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
    const bool inTime = co_await answered(start(job.get()), shared);
    if (!inTime) {
        static_cast<void>(job.release()); // the job goes when it answers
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
    const bool inTime = co_await answered(start(job.get()), shared);
    if (!inTime) {
        static_cast<void>(job.release()); // the job goes when it answers
        timedOut("keyring delete", key, *shared);
    }
    // Deleting what is not there is not a failure.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail("keyring delete", key, job->errorString());
}

#include "keychain_secure_store.moc"
