#pragma once

#include "models/session_context.h"
#include "pages/home/home_context_bridge_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AuthService;
class PageScaffold;
class QStackedLayout;
class TeamContextViewModel;

// The compact home's content given the conversation id, the "from" marker
// and whether the user belongs to any team.
using CompactHomeFactory = std::function<QWidget *(
    const std::optional<QString> &conversationId, const std::optional<QString> &from, bool hasTeamMemberships)>;

// The compact home: makes sure the session and team contexts are ready,
// with a placeholder while they load and an error page when they cannot.
class UnifiedHomePage : public QWidget
{
    Q_OBJECT
public:
    enum class State { Loading, Error, Content };

    UnifiedHomePage(AuthService &auth, std::optional<QString> conversationId, std::optional<QString> from,
        QPointer<TeamContextViewModel> teamContext, CompactHomeFactory content = {}, QWidget *parent = nullptr);
    ~UnifiedHomePage() override;

    State state() const { return m_state; }
    // The text the error page shows.
    QString errorText() const;
    HomeContextBridgeView *bridge() const { return m_bridge; }
    void retry();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> loadContext();
    void showState(State state);

    AuthService &m_auth;
    std::optional<QString> m_conversationId;
    std::optional<QString> m_from;
    QPointer<TeamContextViewModel> m_teamContext;
    CompactHomeFactory m_content;
    std::unique_ptr<PageScaffold> m_scaffold;
    State m_state = State::Loading;
    std::optional<SessionContext> m_session;
    std::optional<QString> m_error;
    QStackedLayout *m_stack = nullptr;
    QPointer<QWidget> m_current;
    HomeContextBridgeView *m_bridge = nullptr;
};
