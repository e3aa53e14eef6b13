#include "services/storage/secure_store.h"

#include "platform/core/keychain_secure_store.h"

namespace {
std::unique_ptr<SecureStore> &slot()
{
    static std::unique_ptr<SecureStore> store;
    return store;
}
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
