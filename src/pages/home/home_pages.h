#pragma once

#include "models/session_context.h"
#include "models/subject.h"
#include "models/team_member_permissions.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AuthService;
class FloatingComposerSession;
class QStackedLayout;
class TeamContextViewModel;
class PageScaffold;

// Which page "/unified-home" shows.
enum class HomePageKind { Unified, Desktop, ConversationDetail };
// Expanded windows (840 and wider) get the chat start, or the conversation
// when one is named; narrower windows always get the compact home.
HomePageKind homePageFor(int windowWidth, const std::optional<QString> &conversationId);

// Who the user is in the workspace they work in, as the compact home's
// content reads it.
struct HomeContext
{
    bool hasOwnWorkspace = false;
    bool hasTeamMemberships = false;
    std::optional<SessionTeamMembership> currentTeam;
    std::optional<TeamMemberPermissions> permissions;
    std::optional<QList<SessionTeamMembership>> teamMemberships;
    std::optional<Subject> currentSubject;

    static HomeContext from(const SessionContext &session, const TeamContextViewModel *teamContext);
};

// Hands a HomeContext to the content below it.
class HomeContextBridgeView : public QWidget
{
    Q_OBJECT
public:
    HomeContextBridgeView(HomeContext context, QWidget *child, QWidget *parent = nullptr);
    const HomeContext &context() const { return m_context; }
    QWidget *child() const { return m_child; }

private:
    HomeContext m_context;
    QWidget *m_child;
};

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

// The wide home: an empty chat start with four prompt tiles that fill the
// floating composer's draft.
class DesktopHomePage : public QWidget
{
    Q_OBJECT
public:
    struct Preset
    {
        QString id;
        QString prompt; // also the label
    };
    static const QList<Preset> &presets();

    explicit DesktopHomePage(QPointer<FloatingComposerSession> composer, QWidget *parent = nullptr);
    ~DesktopHomePage() override;

    // What a tile's tap does.
    void onPromptTap(const Preset &preset);
    QList<QWidget *> tiles() const { return m_tiles; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutTiles();
    void restyle();

    QPointer<FloatingComposerSession> m_composer;
    std::unique_ptr<PageScaffold> m_scaffold;
    class QLabel *m_monogram = nullptr;
    QWidget *m_grid = nullptr;
    QList<QWidget *> m_tiles;
};
