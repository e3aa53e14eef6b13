#pragma once

#include "models/social/sm_account.h"
#include "models/social_dm_message.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class DioClient;

// The direct-message inbox: the threads of every connected Messenger,
// Instagram and WhatsApp account, newest first, narrowed by platform and by
// account. Every source is kept for 60 s, measured on a steady clock, so
// filter changes do not go back to the server; only the newest load may
// change the list.
class DirectMessageInbox : public QObject
{
    Q_OBJECT

public:
    struct Sources
    {
        std::function<QCoro::Task<QList<SMAccount>>(QString category)> accounts;
        std::function<QCoro::Task<QList<SocialConversation>>(
            std::optional<QString> igAccountId, QString pageId, QString platform)>
            social;
        std::function<QCoro::Task<QList<SocialConversation>>()> whatsApp;
        // Steady milliseconds; the process's monotonic clock when unset.
        std::function<qint64()> steadyMs;
    };

    struct AccountOption
    {
        QString key;
        QString label;
        QString platform;
        bool operator==(const AccountOption &) const = default;
    };

    static constexpr qint64 kFreshMs = 60'000;
    static const QStringList &platformWords();
    static QString platformLabel(const QString &word);
    // The icon's name under assets/icons, none for a word without one.
    static std::optional<QString> platformIcon(const QString &word);

    explicit DirectMessageInbox(Sources sources, QObject *parent = nullptr);
    // Over the account and messaging services, built on `http`.
    static DirectMessageInbox *overServices(DioClient &http, QObject *parent = nullptr);

    const QList<SMAccount> &accounts() const { return m_accounts; }
    bool isLoadingAccounts() const { return m_loadingAccounts; }
    std::optional<QString> error() const { return m_error; }
    bool isLoadingConversations() const { return m_loadingConversations; }
    const QList<SocialConversation> &conversations() const { return m_conversations; }
    const QStringList &selectedPlatforms() const { return m_platforms; }
    const QStringList &selectedAccountKeys() const { return m_accountKeys; }

    QCoro::Task<void> loadAccounts(bool refresh = false);
    void togglePlatform(const QString &word);
    void toggleAccount(const QString &key);

    bool isUnsupportedSelected() const;
    QList<SocialConversation> filteredConversations() const;
    QList<AccountOption> accountOptions() const;
    QString platformFilterLabel() const;
    QString accountFilterLabel() const;
    std::optional<QString> accountLabelForKey(const QString &key) const;
    std::optional<QString> resolveAccountLabel(const SocialConversation &thread) const;
    static QString threadKey(const SocialConversation &thread);

signals:
    void changed();

private:
    struct CachedSource
    {
        QList<SocialConversation> threads;
        qint64 fetchedAtMs = 0;
    };
    QCoro::Task<void> loadConversations();
    QCoro::Task<QList<SocialConversation>> fetchForAccount(SMAccount account);
    QCoro::Task<QList<SocialConversation>> fetchWhatsApp();
    bool isFresh(const QString &key) const;
    void mergeAndUpdate(QList<SocialConversation> threads, int generation);
    qint64 nowMs() const;

    Sources m_sources;
    QList<SMAccount> m_accounts;
    bool m_loadingAccounts = true;
    std::optional<QString> m_error;
    QStringList m_platforms;
    QStringList m_accountKeys;
    QList<SocialConversation> m_conversations;
    bool m_loadingConversations = false;
    int m_generation = 0;
    QHash<QString, CachedSource> m_cache;
};
