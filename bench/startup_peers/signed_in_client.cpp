// The velmorin client as a returning, signed-in user starts it, for the
// start-up bench: the stand-in service's demo tokens sit in memory where the
// OS keyring would keep them (the bench has no keyring), then the edition's
// own start-up runs unchanged.
#include "app/client_main.h"
#include "services/storage/memory_secure_store.h"

#include <QDateTime>
#include <memory>

namespace {
// Keeps the tokens through the first-run keychain wipe of a fresh home.
class KeptTokensStore : public MemorySecureStore
{
public:
    QCoro::Task<void> remove(QString) override { co_return; }
};
} // namespace

int main(int argc, char *argv[])
{
    auto store = std::make_unique<KeptTokensStore>();
    store->set(QString::fromLatin1(SecureKeys::kAccessToken), QStringLiteral("demo-access-owner"));
    store->set(QString::fromLatin1(SecureKeys::kRefreshToken), QStringLiteral("demo-refresh-owner"));
    store->set(QString::fromLatin1(SecureKeys::kTokenExpiresAt),
        QString::number(QDateTime::currentMSecsSinceEpoch() + 3'600'000));
    SecureStore::setInstance(std::move(store));
    return runClient(argc, argv);
}
