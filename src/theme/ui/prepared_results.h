#pragma once

#include "utils/process_wide.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QtConcurrent>
#include <optional>
#include <utility>

// Results made on the pool ahead of the paint that first needs them (a
// box's copy or shadows on the way to the first frame), by key, until that
// paint takes one. Only the GUI thread reads and changes the list; what a
// result's maker touches is the maker's own. A result nobody takes is let
// go at clear(), and between tests.
template<typename T> class PreparedResults
{
public:
    explicit PreparedResults(const std::string &resetName)
    {
        ProcessWide::registerReset(resetName, [this] { m_started.clear(); });
    }

    bool contains(const QString &key) const { return m_started.contains(key); }
    qsizetype size() const { return m_started.size(); }

    template<typename Make> void start(const QString &key, Make make)
    {
        m_started.insert(key, QtConcurrent::run(std::move(make)));
    }

    // The result started for the key, done or on its way; none when none was.
    std::optional<QFuture<T>> take(const QString &key)
    {
        const auto started = m_started.constFind(key);
        if (started == m_started.cend())
            return std::nullopt;
        QFuture<T> future = *started;
        m_started.erase(started);
        return future;
    }

    // A result still being made finishes on its own; nothing takes it.
    void clear() { m_started.clear(); }

private:
    QHash<QString, QFuture<T>> m_started;
};
