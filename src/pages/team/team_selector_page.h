#pragma once

#include "models/session_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class PageScaffold;
class TeamContextViewModel;

// After sign-in, a member of several teams picks the one to work for. The
// choice is selected directly and the page goes to the team member home;
// no cache is emptied (right after sign-in there is nothing stale).
class TeamSelectorPage : public QWidget
{
    Q_OBJECT

public:
    TeamSelectorPage(SessionContext sessionContext, TeamContextViewModel *teamContext, QWidget *parent = nullptr);
    ~TeamSelectorPage() override;

    QList<QWidget *> teamCards() const { return m_cards; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildEmptyState();
    void selectTeam(const SessionTeamMembership &team);

    SessionContext m_session;
    QPointer<TeamContextViewModel> m_teamContext;
    std::unique_ptr<PageScaffold> m_scaffold;
    QList<QWidget *> m_cards;
};

// "/team-selector": fetches the session context once, showing a progress
// indicator; a user without an own workspace then sees the selector, anyone
// else (or a failed fetch) goes on to the breakpoint home.
class TeamSelectorGatePage : public QWidget
{
    Q_OBJECT

public:
    using Fetch = std::function<QCoro::Task<std::optional<SessionContext>>()>;

    // fetch is the session fetch of the authentication service.
    TeamSelectorGatePage(TeamContextViewModel *teamContext, Fetch fetch, QWidget *parent = nullptr);

    TeamSelectorPage *selector() const { return m_selector; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<TeamContextViewModel> m_teamContext;
    TeamSelectorPage *m_selector = nullptr;
    friend QCoro::Task<void> runTeamSelectorGate(QPointer<TeamSelectorGatePage> page, Fetch fetch);
};
