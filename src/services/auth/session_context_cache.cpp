/*
 * Holds a single session context for the whole process and serves it while it is young enough and
 * still matches the current user and leader. A miss fetches through AuthService and replaces the
 * entry, unless clear ran in the meantime, which the generation counter reveals.
 */
#include "services/auth/session_context_cache.h"

#include "services/auth/auth_service.h"
#include "services/storage/preference_keys.h"
#include "services/storage/preference_store.h"
#include "utils/process_wide.h"

#include <QDebug>

namespace {
struct Entry
{
    SessionContext context;
    QDateTime storedAt;
    QString owner;
};

std::optional<Entry> g_entry;
std::function<QDateTime()> g_clock;
// Raised by each clear; a fetch compares its value before and after waiting.
quint64 g_generation = 0;
const ProcessWide::Registrar kCacheReset("SessionContextCache", [] { SessionContextCache::resetForTesting(); });

QDateTime now()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

// Who the cached context was fetched for: the user and the leader acted for.
QString ownerKey(const AuthService *authService)
{
    // A missing user or leader counts as empty text. The newline keeps the parts apart, so "a"
    // with "bc" differs from "ab" with "c".
    const QString userId = authService->user() ? authService->user()->id : QString();
    const QString leaderId
        = PreferenceStore::instance().getString(QString::fromLatin1(PreferenceKeys::kLastLeaderId)).value_or(QString());
    return userId + QLatin1Char('\n') + leaderId;
}
} // namespace

QCoro::Task<std::optional<SessionContext>> SessionContextCache::getSessionContext(AuthService *authService)
{
    const QString owner = ownerKey(authService);
    if (g_entry && g_entry->owner == owner) {
        const qint64 age = g_entry->storedAt.secsTo(now());
        // Whole seconds: an age of 299 is served, 300 is fetched again.
        if (age < kLifetimeSeconds) {
            qDebug().noquote() << QStringLiteral("[SessionCache] Using cached context (age: %1s)").arg(age);
            // A copy: co_return of an lvalue that is not a local moves from it.
            co_return SessionContext(g_entry->context);
        }
        qDebug().noquote() << QStringLiteral("[SessionCache] Cache expired (age: %1s)").arg(age);
    }
    qDebug().noquote() << "[SessionCache] Fetching fresh session context";
    const quint64 started = g_generation;
    const std::optional<SessionContext> context = co_await authService->fetchSessionContext();
    // A failed fetch stores nothing and leaves the old entry as it was.
    if (!context) {
        qDebug().noquote() << "[SessionCache] Failed to fetch context";
        co_return std::nullopt;
    }
    // A clear while the fetch ran (sign-out, team switch) wins over its reply.
    if (started == g_generation) {
        // The owner was taken before the wait, so the entry stays tied to whoever asked.
        g_entry = Entry { *context, now(), owner };
        qDebug().noquote() << "[SessionCache] Context cached successfully";
    }
    // The caller gets the reply even when a clear kept it out of the cache.
    co_return context;
}

void SessionContextCache::clear()
{
    g_entry.reset();
    ++g_generation;
}

void SessionContextCache::setClockForTesting(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

void SessionContextCache::resetForTesting()
{
    // The counter is raised, not zeroed, so a fetch still running across a reset cannot store its
    // reply.
    clear();
    g_clock = nullptr;
}
