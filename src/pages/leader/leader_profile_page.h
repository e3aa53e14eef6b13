#pragma once

#include "models/goals/decision.h"
#include "models/session_context.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <optional>

class PageFrame;
class TeamContextViewModel;

// "/unified-home/profile", "Set your priorities": who the leader is, what
// the assistant knows and tracks for them, how it writes for them, the
// standing rules that run, the competitors and what counts as relevant.
// Of its own it writes only the prompt edits, one key per request, and
// puts the old text back when the service refuses.
class LeaderProfilePage : public QWidget
{
    Q_OBJECT
public:
    struct Setup
    {
        QPointer<TeamContextViewModel> team;
        std::function<int()> windowWidth;
    };

    // The six prompt keys with their editors' titles, in their order.
    static const QList<QPair<QString, QString>> &promptKeys();

    LeaderProfilePage(const PageContext &context, Setup setup, QWidget *parent = nullptr);

    PageFrame *frame() const { return m_frame; }
    bool isLoading() const { return m_loading; }
    bool isLoadingDecisions() const { return m_loadingDecisions; }
    // Profile loads that have ended, taken or dropped as too old.
    int endedProfileLoads() const { return m_endedProfileLoads; }
    const QJsonObject &profile() const { return m_profile; }
    const QHash<QString, QString> &prompts() const { return m_prompts; }

    // A leader's context as the card reads it: "profile" overlaid by
    // "user", the name, e-mail and avatar the user's unless it has none.
    static QJsonObject leaderProfileOf(const QJsonValue &context);
    // The research context as the card shows it: 200 characters, then "...".
    static QString researchPreview(const QString &text);
    // Whose context a member sees: the primary membership's leader, else
    // the first one's; none without memberships.
    static std::optional<QString> chosenLeaderId(const std::optional<SessionContext> &session);

    QCoro::Task<void> editPrompt(QString key, QString title);
    // Opens "About You" with the card's text; once it is left, the stored
    // profile is dropped and the page loads again.
    QCoro::Task<void> editResearchContext();

private:
    bool canSee(const char *permission) const;
    bool isMemberView() const;
    void start();
    void fetchData();
    void fetchDecisions();
    void refresh();
    QWidget *userCard();
    QWidget *decisionsCard();
    QString memberLeaderName() const;
    void goHome();

    const PageContext &m_context;
    Setup m_setup;
    PageFrame *m_frame = nullptr;
    std::shared_ptr<std::optional<SessionContext>> m_session;
    QJsonObject m_profile;
    QHash<QString, QString> m_prompts;
    QList<Decision> m_decisions;
    bool m_loading = true;
    bool m_loadingDecisions = true;
    quint64 m_generation = 0;
    // The profile load whose answer the page takes: an older one that ends
    // later is dropped.
    quint64 m_profileLoad = 0;
    int m_endedProfileLoads = 0;
};
