#pragma once

#include "models/goals/decision.h"
#include "models/session_context.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <optional>

class PageFrame;
class SectionsPage;
class TeamContextViewModel;
template<typename T> class Resource;

// "/unified-home/profile", "Set your priorities": who the leader is, what
// the assistant knows and tracks for them, how it writes for them, the
// standing rules that run, the competitors and what counts as relevant.
// Of its own it writes only the prompt edits, one key per request, and
// puts the old text back when the service refuses. The profile, the prompts
// and the decisions are read on their own, each shown in its place.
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

    PageFrame *frame() const;
    SectionsPage *sections() const { return m_view; }
    // The profile or the prompts are on their way.
    bool isLoading() const;
    bool isLoadingDecisions() const;
    // Profile loads that have ended, taken or dropped as too old.
    int endedProfileLoads() const { return *m_endedProfileLoads; }
    const QJsonObject &profile() const;
    const QHash<QString, QString> &prompts() const;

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
    void addSections();
    // The profile and the prompts again, as at the start.
    void fetchData();
    QList<KeyedColumn::Entry> profileRows(const QJsonObject &shown);
    QList<KeyedColumn::Entry> promptRows(const QHash<QString, QString> &texts);
    QWidget *userCard(const QJsonObject &shown);
    QWidget *decisionsCard(const QList<Decision> &decisions);
    QString memberLeaderName() const;
    void goHome();

    const PageContext &m_context;
    Setup m_setup;
    SectionsPage *m_view = nullptr;
    // Read once, before the profile and the prompts (whose leader it names).
    std::shared_ptr<std::optional<SessionContext>> m_session;
    std::shared_ptr<bool> m_sessionRead;
    // The profile last shown: a read that fails shows it again.
    std::shared_ptr<QJsonObject> m_shownProfile;
    std::shared_ptr<int> m_endedProfileLoads;
    Resource<QJsonObject> *m_profile = nullptr;
    Resource<QHash<QString, QString>> *m_prompts = nullptr;
    Resource<QList<Decision>> *m_decisions = nullptr;
};
