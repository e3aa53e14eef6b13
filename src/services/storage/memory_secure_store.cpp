/*
 * Keeps the values in a hash and, when told to fail, throws before touching it. The throw reaches
 * the caller at the co_await, since these are coroutines.
 */
#include "services/storage/memory_secure_store.h"

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    if (m_failReads)
        throw SecureStoreError("secure storage read failed: " + key.toStdString());
    co_return value(key);
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value)
{
    if (m_failWrites)
        throw SecureStoreError("secure storage write failed: " + key.toStdString());
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key)
{
    if (m_failWrites)
        throw SecureStoreError("secure storage delete failed: " + key.toStdString());
    m_values.remove(key);
    co_return;
}

std::optional<QString> MemorySecureStore::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    // A stored empty text comes back as a value; only a missing key gives none.
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}
