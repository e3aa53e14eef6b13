/*
 * Builds one list of direct-message threads from several accounts and keeps the platform and
 * account filters over it. loadAccounts fetches the accounts and then starts loadConversations,
 * which asks the sources in scope together, through a cache per source, and hands the growing
 * result to mergeAndUpdate for sorting. A platform toggle starts a new load, while an account
 * toggle only narrows the threads already held. Loads may overlap: each takes a new m_generation,
 * and a superseded one may fill the cache but not the list. Coroutines hold a QPointer because the
 * inbox can be destroyed while they wait.
 */
#include "services/messaging/direct_message_inbox.h"

#include "services/http/dio_client.h"
#include "services/messaging/direct_message_services.h"
#include "services/social/sm_account_service.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// Serves both as cache key and as account filter key. It carries no account id because all
// WhatsApp threads come from one source and are filtered as one account.
const QString kWhatsAppKey = QStringLiteral("whatsapp:user");

// The platforms whose threads can be loaded. platformWords offers more than these, and
// isUnsupportedSelected handles a selection made up of the others.
bool supported(const QString &word)
{
    const QString upper = word.toUpper();
    return upper == QLatin1String("FACEBOOK") || upper == QLatin1String("INSTAGRAM")
        || upper == QLatin1String("WHATSAPP");
}

void logLine(const QString &line)
{
    qInfo().noquote() << QStringLiteral("[Messaging] ") + line;
}

// For the log only: "FACEBOOK(12), INSTAGRAM()" where the second account has no id.
QString accountList(const QList<SMAccount> &accounts)
{
    QStringList parts;
    for (const SMAccount &account : accounts)
        parts.append(account.platform + u'(' + account.platformUserId.value_or(QString()) + u')');
    return parts.join(QStringLiteral(", "));
}

// An empty object stands in for missing metadata, so a lookup on it gives Undefined and callers
// need no separate check.
QJsonObject metadataOf(const SMAccount &account)
{
    return account.metadata.value_or(QJsonObject());
}

// The first phone number's display text, none when the list is missing,
// not a list, empty, or its first entry names none.
std::optional<QString> firstPhone(const SMAccount &account, bool *hasList)
{
    const QJsonValue numbers = metadataOf(account).value(QStringLiteral("phoneNumbers"));
    *hasList = numbers.isArray() && !numbers.toArray().isEmpty();
    if (!*hasList)
        return std::nullopt;
    const QJsonValue first = numbers.toArray().first();
    const QString text = first.toObject().value(QStringLiteral("displayPhoneNumber")).toString();
    return first.isObject() && !text.isEmpty() ? std::optional<QString>(text) : std::nullopt;
}

// The time a thread is sorted by. A missing or unreadable time gives the year 2000, which puts the
// thread below those with a recent time instead of dropping it.
QDateTime updatedAt(const SocialConversation &thread)
{
    static const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
    if (!thread.updatedTime)
        return fallback;
    QDateTime parsed = QDateTime::fromString(*thread.updatedTime, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(*thread.updatedTime, Qt::ISODate);
    if (!parsed.isValid()) {
        // "+0000" offsets, as the platforms write them.
        QString text = *thread.updatedTime;
        // The sign sits five characters from the end in "2024-05-01T10:00:00+0000"; a colon put
        // before the last two digits makes it "+00:00". The size test keeps the index in range for
        // short texts.
        if (text.size() > 5 && (text.at(text.size() - 5) == u'+' || text.at(text.size() - 5) == u'-'))
            text.insert(text.size() - 2, u':');
        parsed = QDateTime::fromString(text, Qt::ISODate);
    }
    return parsed.isValid() ? parsed : fallback;
}

} // namespace

const QStringList &DirectMessageInbox::platformWords()
{
    static const QStringList words { QStringLiteral("FACEBOOK"), QStringLiteral("INSTAGRAM"), QStringLiteral("TWITTER"),
        QStringLiteral("WHATSAPP"), QStringLiteral("TELEGRAM") };
    return words;
}

// Matches the upper-case words exactly. FACEBOOK is labelled "Messenger", and an unknown word is
// its own label.
QString DirectMessageInbox::platformLabel(const QString &word)
{
    if (word == QLatin1String("FACEBOOK"))
        return QStringLiteral("Messenger");
    if (word == QLatin1String("INSTAGRAM"))
        return QStringLiteral("Instagram");
    if (word == QLatin1String("TWITTER"))
        return QStringLiteral("Twitter");
    if (word == QLatin1String("WHATSAPP"))
        return QStringLiteral("WhatsApp");
    if (word == QLatin1String("TELEGRAM"))
        return QStringLiteral("Telegram");
    return word;
}

// Unlike the label, an unknown word has no fallback here: the caller gets none and must cope
// without an icon.
std::optional<QString> DirectMessageInbox::platformIcon(const QString &word)
{
    if (word == QLatin1String("FACEBOOK"))
        return QStringLiteral("facebook");
    if (word == QLatin1String("INSTAGRAM"))
        return QStringLiteral("instagram");
    if (word == QLatin1String("TWITTER"))
        return QStringLiteral("x");
    if (word == QLatin1String("WHATSAPP"))
        return QStringLiteral("whatsapp");
    if (word == QLatin1String("TELEGRAM"))
        return QStringLiteral("telegram");
    return std::nullopt;
}

DirectMessageInbox::DirectMessageInbox(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{ }

namespace {

// The closures keep only a pointer to the client, so it must outlive the inbox and any request
// still running. steadyMs stays unset, which makes nowMs read the real clock.
DirectMessageInbox::Sources servicesOn(DioClient *http)
{
    DirectMessageInbox::Sources sources;
    sources.accounts = [client = http](QString category) -> QCoro::Task<QList<SMAccount>> {
        // The service is a local of the coroutine, so it lives in its frame until the reply is in.
        SMAccountService service(*client);
        co_return co_await service.getAccounts(std::move(category));
    };
    sources.social = [client = http](std::optional<QString> igAccountId, QString pageId,
                         QString platform) -> QCoro::Task<QList<SocialConversation>> {
        SocialMessagingService service(*client);
        SocialConversationsResponse reply
            = co_await service.getConversations(std::move(platform), std::move(pageId), std::move(igAccountId));
        co_return reply.data;
    };
    sources.whatsApp = [client = http]() -> QCoro::Task<QList<SocialConversation>> {
        WhatsAppMessagingService service(*client);
        SocialConversationsResponse reply = co_await service.getConversations();
        co_return reply.data;
    };
    return sources;
}

} // namespace

// The parent owns the new inbox; with a null parent the caller does.
DirectMessageInbox *DirectMessageInbox::overServices(DioClient &http, QObject *parent)
{
    return new DirectMessageInbox(servicesOn(&http), parent);
}

// A steady clock measures the age of cache entries, so a change of the system time can't make them
// look fresh or stale. A source's steadyMs takes its place when set.
qint64 DirectMessageInbox::nowMs() const
{
    if (m_sources.steadyMs)
        return m_sources.steadyMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QCoro::Task<void> DirectMessageInbox::loadAccounts(bool refresh)
{
    QPointer<DirectMessageInbox> self(this);
    if (refresh) {
        // With the cache emptied, the load that follows has to ask the sources again. Without
        // `refresh`, entries that are still fresh are reused.
        m_cache.clear();
        m_loadingAccounts = true;
        m_error.reset();
        emit changed();
    }
    try {
        // QCoro tasks start when they are called, so both requests are under way before the first
        // co_await. If either fails, the whole load fails and the earlier accounts stay.
        QCoro::Task<QList<SMAccount>> social = m_sources.accounts(QStringLiteral("SOCIAL"));
        QCoro::Task<QList<SMAccount>> whatsApp = m_sources.accounts(QStringLiteral("WHATSAPP"));
        QList<SMAccount> all = co_await std::move(social);
        all.append(co_await std::move(whatsApp));
        // The inbox may have gone during the wait, so members are touched only after this check.
        if (!self)
            co_return;
        logLine(QStringLiteral("All accounts: ") + accountList(all));
        QList<SMAccount> kept;
        for (const SMAccount &account : all) {
            if (!supported(account.platform))
                continue;
            const QJsonValue pages = metadataOf(account).value(QStringLiteral("pages"));
            // A Facebook account whose metadata has "pages" is left out, even when that list is
            // empty; only an absent or null "pages" keeps it.
            if (account.platform.toUpper() == QLatin1String("FACEBOOK") && !pages.isUndefined() && !pages.isNull())
                continue;
            kept.append(account);
        }
        logLine(QStringLiteral("Filtered messaging accounts: ") + accountList(kept));
        m_accounts = kept;
        m_loadingAccounts = false;
        emit changed();
    } catch (const std::exception &) {
        if (!self)
            co_return;
        m_error = QStringLiteral("Failed to load accounts");
        m_loadingAccounts = false;
        emit changed();
        co_return;
    }
    // Started without being awaited, so loadAccounts finishes once the accounts are known and the
    // threads arrive later through changed().
    detachTask(loadConversations(), this, "loading direct-message threads");
}

// An entry whose age is exactly kFreshMs is already stale, and a key that was never fetched is not
// fresh.
bool DirectMessageInbox::isFresh(const QString &key) const
{
    const auto found = m_cache.constFind(key);
    return found != m_cache.constEnd() && nowMs() - found->fetchedAtMs < kFreshMs;
}

QCoro::Task<void> DirectMessageInbox::loadConversations()
{
    QPointer<DirectMessageInbox> self(this);
    // Raised before any early return, so even a load that only clears the list stops older ones
    // from filling it again.
    const int generation = ++m_generation;
    logLine(QStringLiteral("Loading conversations for platforms: {") + m_platforms.join(QStringLiteral(", "))
        + QStringLiteral("}, isUnsupported: ")
        + (isUnsupportedSelected() ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" (gen=")
        + QString::number(generation) + u')');
    if (isUnsupportedSelected()) {
        qWarning().noquote() << "[Messaging] All selected platforms are unsupported, showing coming soon";
        m_conversations.clear();
        m_loadingConversations = false;
        emit changed();
        co_return;
    }
    QList<SMAccount> inScope;
    for (const SMAccount &account : m_accounts)
        if (m_platforms.isEmpty() || m_platforms.contains(account.platform.toUpper()))
            inScope.append(account);
    // WhatsApp doesn't depend on the account list: its source takes no account, so it is asked
    // even when no WhatsApp account was loaded.
    const bool whatsAppInScope = m_platforms.isEmpty() || m_platforms.contains(QStringLiteral("WHATSAPP"));
    // Reached, for example, when only INSTAGRAM is selected and no Instagram account is loaded.
    if (inScope.isEmpty() && !whatsAppInScope) {
        m_conversations.clear();
        m_loadingConversations = false;
        emit changed();
        co_return;
    }
    // Decides only whether the old list is cleared and the loading state shown. The fetch
    // functions look at the cache again themselves, so a partly fresh load asks only for what is
    // stale. The keys built here must match those under which they store.
    bool allFresh = !whatsAppInScope || isFresh(kWhatsAppKey);
    for (const SMAccount &account : inScope)
        allFresh = allFresh && account.platformUserId && isFresh(account.platform + u':' + *account.platformUserId);
    if (!allFresh) {
        m_conversations.clear();
        m_loadingConversations = true;
        emit changed();
    }

    // Every source at once into one accumulator; the list fills up as they answer.
    // clang-tidy 16 takes a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    struct Load
    {
        QList<SocialConversation> threads;
        int pending = 0;
    };
    // Shared by the coroutines started below, which outlive this function; the last one to finish
    // releases it.
    auto load = std::make_shared<Load>();
    std::vector<QCoro::Task<QList<SocialConversation>>> fetches;
    // Runs parallel to `fetches`: entry i is the log text for fetch i, so the two must be appended
    // together.
    QStringList failureLines;
    for (const SMAccount &account : inScope) {
        // WhatsApp accounts are covered by the single fetch below; an account without an id can't
        // be asked for.
        if (!account.platformUserId || account.platform.toUpper() == QLatin1String("WHATSAPP"))
            continue;
        fetches.push_back(fetchForAccount(account));
        failureLines.append(
            QStringLiteral("Error loading conversations for ") + account.platform + QStringLiteral(": "));
    }
    if (whatsAppInScope) {
        fetches.push_back(fetchWhatsApp());
        failureLines.append(QStringLiteral("Error loading WhatsApp conversations: "));
    }
    // Set before any fetch is awaited, because one answered from the cache can settle at once.
    // Counting up inside the loop would let the first reach 0 while others remain.
    load->pending = static_cast<int>(fetches.size());
    if (fetches.empty()) {
        // Nothing to wait for, yet the loading state still has to end; merging an empty list does
        // that.
        mergeAndUpdate({}, generation);
        co_return;
    }
    // Every fetch settles here; the last one merges once more.
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto settle = [self, load, generation] {
        // When every fetch failed, this is the only merge, and it ends the loading state with an
        // empty list. With two fetches the count goes 2, 1, 0 and only the second settles the
        // load.
        if (--load->pending == 0 && self)
            self->mergeAndUpdate(load->threads, generation);
    };
    for (size_t i = 0; i < fetches.size(); ++i) {
        const QString &failure = failureLines.at(static_cast<qsizetype>(i));
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        auto run = [](QCoro::Task<QList<SocialConversation>> fetch, QPointer<DirectMessageInbox> inbox,
                       std::shared_ptr<Load> shared, int gen, QString failureLine,
                       std::function<void()> done) -> QCoro::Task<void> {
            // Everything arrives as a parameter, which the coroutine frame copies; a capture would
            // die with the closure at the end of the loop pass. An error is logged here and goes
            // no further, so one failing source leaves the others' threads in place.
            try {
                QList<SocialConversation> threads = co_await std::move(fetch);
                // A superseded load adds nothing to the list, and neither does one whose inbox is
                // gone.
                if (inbox && gen == inbox->m_generation) {
                    shared->threads.append(threads);
                    inbox->mergeAndUpdate(shared->threads, gen);
                }
            } catch (const std::exception &error) {
                qCritical().noquote() << QStringLiteral("[Messaging] ") + failureLine + QString::fromUtf8(error.what());
            }
            // Runs after a result and after a logged error alike; otherwise the count would never
            // reach 0.
            done();
        };
        detachTask(run(std::move(fetches[i]), self, load, generation, failure, settle), this,
            "loading one direct-message source");
    }
}

// Takes the account by value because m_accounts may be replaced while the request runs.
QCoro::Task<QList<SocialConversation>> DirectMessageInbox::fetchForAccount(SMAccount account)
{
    const QString key = account.platform + u':' + account.platformUserId.value_or(QString());
    if (isFresh(key))
        co_return m_cache.value(key).threads;
    std::optional<QString> igAccountId;
    QString pageId = account.platformUserId.value_or(QString());
    // Instagram threads are requested through the linked Facebook page, with the account's own id
    // beside it. The cache key still uses that own id, so two accounts linked to one page don't
    // share an entry.
    if (account.platform.toUpper() == QLatin1String("INSTAGRAM")) {
        pageId = metadataOf(account).value(QStringLiteral("linkedFacebookPageId")).toString();
        if (pageId.isEmpty()) {
            qDebug().noquote() << QStringLiteral("[MessagingPage] IG account ")
                    + account.platformUserId.value_or(QString())
                    + QStringLiteral(" has no linkedFacebookPageId — skipping");
            co_return {};
        }
        igAccountId = account.platformUserId;
    }
    QPointer<DirectMessageInbox> self(this);
    QList<SocialConversation> threads = co_await m_sources.social(igAccountId, pageId, account.platform.toLower());
    // An older load still keeps what it fetched.
    if (self)
        self->m_cache.insert(key, { threads, self->nowMs() });
    co_return threads;
}

// Same cache steps as fetchForAccount, under the one fixed key.
QCoro::Task<QList<SocialConversation>> DirectMessageInbox::fetchWhatsApp()
{
    if (isFresh(kWhatsAppKey))
        co_return m_cache.value(kWhatsAppKey).threads;
    QPointer<DirectMessageInbox> self(this);
    QList<SocialConversation> threads = co_await m_sources.whatsApp();
    if (self)
        self->m_cache.insert(kWhatsAppKey, { threads, self->nowMs() });
    co_return threads;
}

// Takes the threads by value, so sorting leaves the load's accumulator as it was. Called again
// with a longer list as sources answer, it replaces what is shown each time.
void DirectMessageInbox::mergeAndUpdate(QList<SocialConversation> threads, int generation)
{
    if (generation != m_generation)
        return;
    // Newest first; threads with equal times keep the order in which they were gathered.
    std::stable_sort(threads.begin(), threads.end(),
        [](const SocialConversation &a, const SocialConversation &b) { return updatedAt(a) > updatedAt(b); });
    m_conversations = std::move(threads);
    m_loadingConversations = false;
    emit changed();
}

void DirectMessageInbox::togglePlatform(const QString &word)
{
    if (m_platforms.contains(word))
        m_platforms.removeAll(word);
    else
        m_platforms.append(word);
    // Drops the chosen accounts that the platform filter now hides, so they can't go on narrowing
    // the list unseen. With only FACEBOOK selected, "instagram:7" goes and "facebook:3" stays.
    // With no platform selected everything is in scope, so all keys stay.
    if (!m_platforms.isEmpty()) {
        QStringList kept;
        for (const QString &key : m_accountKeys) {
            if (key == kWhatsAppKey) {
                if (m_platforms.contains(QStringLiteral("WHATSAPP")))
                    kept.append(key);
                continue;
            }
            const qsizetype colon = key.indexOf(u':');
            if (colon < 0 || m_platforms.contains(key.left(colon).toUpper()))
                kept.append(key);
        }
        m_accountKeys = kept;
    }
    emit changed();
    detachTask(loadConversations(), this, "loading direct-message threads");
}

// Needs no load: filteredConversations applies the keys to the threads already held.
void DirectMessageInbox::toggleAccount(const QString &key)
{
    if (m_accountKeys.contains(key))
        m_accountKeys.removeAll(key);
    else
        m_accountKeys.append(key);
    emit changed();
}

bool DirectMessageInbox::isUnsupportedSelected() const
{
    // none_of is true for an empty list, so the first test is needed: no selection means all
    // platforms. TWITTER alone is unsupported; TWITTER with FACEBOOK is not.
    return !m_platforms.isEmpty() && std::none_of(m_platforms.begin(), m_platforms.end(), supported);
}

// Must give the same keys as accountOptions, or a chosen account would match no thread. An
// Instagram thread with source account 7 gives "instagram:7"; a Facebook one on page 3 gives
// "facebook:3".
QString DirectMessageInbox::threadKey(const SocialConversation &thread)
{
    if (thread.platform.toUpper() == QLatin1String("WHATSAPP"))
        return kWhatsAppKey;
    return thread.platform.toLower() + u':' + thread.sourceIgAccountId.value_or(thread.pageId);
}

QList<SocialConversation> DirectMessageInbox::filteredConversations() const
{
    // No chosen account means no filter, not an empty list.
    if (m_accountKeys.isEmpty())
        return m_conversations;
    QList<SocialConversation> shown;
    for (const SocialConversation &thread : m_conversations)
        if (m_accountKeys.contains(threadKey(thread)))
            shown.append(thread);
    return shown;
}

QList<DirectMessageInbox::AccountOption> DirectMessageInbox::accountOptions() const
{
    const QStringList scope = m_platforms.isEmpty()
        ? QStringList { QStringLiteral("FACEBOOK"), QStringLiteral("INSTAGRAM"), QStringLiteral("WHATSAPP") }
        : m_platforms;
    QList<AccountOption> options;
    // Looks at `options` by reference, so it sees entries added earlier in the loop.
    const auto hasWhatsApp = [&options] {
        return std::any_of(
            options.begin(), options.end(), [](const AccountOption &option) { return option.key == kWhatsAppKey; });
    };
    for (const SMAccount &account : m_accounts) {
        const QString platform = account.platform.toUpper();
        if (!scope.contains(platform) || !account.platformUserId)
            continue;
        if (platform != QLatin1String("WHATSAPP")) {
            options.append({ account.platform.toLower() + u':' + *account.platformUserId,
                account.displayName.value_or(*account.platformUserId), platform });
            continue;
        }
        // Several WhatsApp accounts share one option, named after the first: its phone number,
        // else its display name, else "WhatsApp".
        if (hasWhatsApp())
            continue;
        bool hasList = false;
        const std::optional<QString> phone = firstPhone(account, &hasList);
        options.append({ kWhatsAppKey, phone.value_or(account.displayName.value_or(QStringLiteral("WhatsApp"))),
            QStringLiteral("WHATSAPP") });
    }
    // Offers WhatsApp even without a loaded account, since its threads are fetched regardless.
    if (scope.contains(QStringLiteral("WHATSAPP")) && !hasWhatsApp())
        options.append({ kWhatsAppKey, QStringLiteral("WhatsApp"), QStringLiteral("WHATSAPP") });
    return options;
}

// None selected reads "All platforms", one reads as its own label, and three read "3 platforms".
QString DirectMessageInbox::platformFilterLabel() const
{
    if (m_platforms.isEmpty())
        return QStringLiteral("All platforms");
    if (m_platforms.size() == 1)
        return platformLabel(m_platforms.first());
    return QString::number(m_platforms.size()) + QStringLiteral(" platforms");
}

QString DirectMessageInbox::accountFilterLabel() const
{
    if (m_accountKeys.isEmpty())
        return QStringLiteral("All accounts");
    if (m_accountKeys.size() >= 2)
        return QString::number(m_accountKeys.size()) + QStringLiteral(" accounts");
    // A single key for which no name is found also reads "All accounts".
    return accountLabelForKey(m_accountKeys.first()).value_or(QStringLiteral("All accounts"));
}

std::optional<QString> DirectMessageInbox::accountLabelForKey(const QString &key) const
{
    if (key == kWhatsAppKey) {
        for (const SMAccount &account : m_accounts) {
            if (account.platform.toUpper() != QLatin1String("WHATSAPP"))
                continue;
            bool hasList = false;
            const std::optional<QString> phone = firstPhone(account, &hasList);
            // Only the first WhatsApp account is consulted, as in accountOptions, so the filter
            // button and its menu show the same name.
            const std::optional<QString> label = hasList ? (phone ? phone : account.displayName) : account.displayName;
            return label.value_or(QStringLiteral("WhatsApp"));
        }
        return QStringLiteral("WhatsApp");
    }
    const qsizetype colon = key.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString id = key.mid(colon + 1);
    // Compares the id alone, not the platform part of the key. An account without an id never
    // matches, and one without a display name is shown by its username.
    for (const SMAccount &account : m_accounts)
        if (account.platformUserId == id)
            return account.displayName ? account.displayName : account.username;
    return std::nullopt;
}

// Names the account a thread belongs to. Unlike accountLabelForKey it has no "WhatsApp" fallback:
// none tells the caller that no account or name was found.
std::optional<QString> DirectMessageInbox::resolveAccountLabel(const SocialConversation &thread) const
{
    if (thread.platform.toUpper() == QLatin1String("WHATSAPP")) {
        for (const SMAccount &account : m_accounts) {
            if (account.platform.toUpper() != QLatin1String("WHATSAPP"))
                continue;
            bool hasList = false;
            const std::optional<QString> phone = firstPhone(account, &hasList);
            return hasList && phone ? phone : account.displayName;
        }
        return std::nullopt;
    }
    // The same choice of id as in threadKey: the Instagram account when the thread names one, else
    // the page.
    const QString id = thread.sourceIgAccountId.value_or(thread.pageId);
    for (const SMAccount &account : m_accounts)
        if (account.platformUserId == id)
            return account.displayName ? account.displayName : account.username;
    return std::nullopt;
}
