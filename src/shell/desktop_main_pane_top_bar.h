#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ArtifactPanelController;
class AuthService;
class ChromeIconButton;
class PageTopBar;
class TeamContextViewModel;
class TeamPill;

// The main pane's bar: the chrome the current page published, then the
// shell's own actions (middle-column toggle, document panel toggle, help).
class DesktopMainPaneTopBar : public QWidget
{
    Q_OBJECT

public:
    // Maps a path to its help topic name, if it has one.
    using HelpTopicLookup = std::function<std::optional<QString>(const QString &path)>;

    explicit DesktopMainPaneTopBar(const AuthService &auth, QWidget *parent = nullptr);
    ~DesktopMainPaneTopBar() override;

    void setHelpTopicLookup(HelpTopicLookup lookup) { m_helpTopic = std::move(lookup); }
    // Rebuilds after the current event (chrome changes arrive while pages build).
    void scheduleRebuild();
    void rebuildNow();

    PageTopBar *bar() const { return m_bar; }
    // The team pill in the centre; it opens the team switcher.
    TeamPill *teamPill() const { return m_teamPill; }
    // The holder the pill follows; the installed one unless a test sets another.
    void setTeamContext(TeamContextViewModel *teamContext);
    // The document panel whose toggle the bar shows while it holds a document.
    void setArtifactPanel(ArtifactPanelController *panel);
    // The actions as shown, left to right (for tests and the screenshot run).
    QList<QWidget *> actionWidgets() const { return m_actions; }
    static QString helpLocationFor(const std::optional<QString> &topic);

private:
    const AuthService &m_auth;
    PageTopBar *m_bar = nullptr;
    TeamPill *m_teamPill = nullptr;
    QPointer<ArtifactPanelController> m_artifactPanel;
    QList<QWidget *> m_actions;
    HelpTopicLookup m_helpTopic;
    bool m_rebuildQueued = false;
};
