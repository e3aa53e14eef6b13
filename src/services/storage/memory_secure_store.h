#pragma once

#include "services/storage/secure_store.h"

#include <QHash>

// Secure storage held in memory, for tests. It can be told to fail like a
// locked or missing keyring, so callers' failure paths can be exercised.
class MemorySecureStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    void setFailReads(bool fail) { m_failReads = fail; }
    // Writes and removals alike.
    void setFailWrites(bool fail) { m_failWrites = fail; }

    // Direct access for arranging and checking a test's state.
    bool contains(const QString &key) const { return m_values.contains(key); }
    std::optional<QString> value(const QString &key) const;
    void set(const QString &key, const QString &value) { m_values.insert(key, value); }
    void clear() { m_values.clear(); }

private:
    QHash<QString, QString> m_values;
    bool m_failReads = false;
    bool m_failWrites = false;
};
