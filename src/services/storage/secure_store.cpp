#include "services/storage/secure_store.h"

#include "platform/core/keychain_secure_store.h"
#include "utils/process_wide.h"

#include <QSet>

namespace {
std::unique_ptr<SecureStore> &slot()
{
    static std::unique_ptr<SecureStore> store;
    // Back to none: the next use opens the keychain, as at start-up.
    static const ProcessWide::Registrar reset("SecureStore", [] { store.reset(); });
    return store;
}

// Answers withheld keys as absent; everything else goes to the real store.
// The set is shared with the calls in flight: one may end after the wrapper
// is replaced, and must then not touch it.
class WithholdingStore : public SecureStore
{
public:
    explicit WithholdingStore(std::unique_ptr<SecureStore> inner)
        : m_inner(std::move(inner))
    { }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (m_withheld->contains(key))
            co_return std::nullopt;
        const std::optional<QString> value = co_await m_inner->read(key);
        co_return value;
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        const std::shared_ptr<QSet<QString>> withheld = m_withheld;
        co_await m_inner->write(key, value);
        withheld->remove(key);
    }
    QCoro::Task<void> remove(QString key) override
    {
        const std::shared_ptr<QSet<QString>> withheld = m_withheld;
        co_await m_inner->remove(key);
        withheld->remove(key);
    }

    const std::shared_ptr<QSet<QString>> m_withheld = std::make_shared<QSet<QString>>();

private:
    std::unique_ptr<SecureStore> m_inner;
};
} // namespace

SecureStore &SecureStore::instance()
{
    if (!slot())
        slot() = std::make_unique<KeychainSecureStore>();
    return *slot();
}

void SecureStore::setInstance(std::unique_ptr<SecureStore> store)
{
    slot() = std::move(store);
}

void SecureStore::withhold(const QStringList &keys)
{
    instance();
    auto *wrapper = dynamic_cast<WithholdingStore *>(slot().get());
    if (!wrapper) {
        auto wrapped = std::make_unique<WithholdingStore>(std::move(slot()));
        wrapper = wrapped.get();
        slot() = std::move(wrapped);
    }
    for (const QString &key : keys)
        wrapper->m_withheld->insert(key);
}

bool SecureStore::isWithheld(const QString &key)
{
    auto *wrapper = dynamic_cast<WithholdingStore *>(slot().get());
    return wrapper && wrapper->m_withheld->contains(key);
}
