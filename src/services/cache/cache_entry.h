#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Wall-clock instants of the widget cache, to the microsecond (an entry is
// valid up to and including the exact end of its time to live).
using CacheTime = std::chrono::sys_time<std::chrono::microseconds>;
using CacheClock = std::function<CacheTime()>;

CacheTime systemCacheTime();

// "2026-03-05T10:00:00.000Z", with three more digits when the microseconds
// are not zero.
QString formatCacheTime(CacheTime time);
// Any ISO-8601 date-time, with or without a zone (no zone reads as local
// time), keeping microseconds.
std::optional<CacheTime> parseCacheTime(const QString &text);

// One module's data blob as the dashboard stream delivered it, with when the
// client stored it and for how long it stays valid.
struct CacheEntry
{
    QJsonObject data;
    CacheTime cachedAt;
    QString hash;
    QDateTime computedAt;
    std::chrono::seconds ttl { 0 };

    // Expired when now is strictly after cachedAt + ttl.
    bool isExpiredAt(CacheTime now) const;

    QJsonObject toJson() const;
    // Throws JsonShapeError when "data", "cachedAt" or "ttlMinutes" is
    // missing or of the wrong kind, or a time does not parse.
    static CacheEntry fromJson(const QJsonObject &json);

    // Time to live chosen by module key (exact, case-sensitive).
    static std::chrono::seconds ttlForModule(const QString &moduleKey);
};
