#pragma once

#include "models/session_context.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class DashboardConfigViewModel;
class ElegantLabel;
class ModalHost;
class TeamContextViewModel;
class TextActionButton;
class TeamSwitchRun;
class QStackedLayout;

// "/switching": runs the switch to the chosen team (or to the own
// workspace) and shows "Switching to …" meanwhile; on failure it offers to
// try again or to stay on the team of the moment it opened.
class TeamSwitchingPage : public QWidget
{
    Q_OBJECT

public:
    // dashboardConfig is the app-wide configuration that a switch resets;
    // `modals` knows the main window, whose width picks the home.
    TeamSwitchingPage(ModalHost &modals, QString target, std::optional<SessionTeamMembership> team,
        TeamContextViewModel *teamContext, DashboardConfigViewModel *dashboardConfig, QWidget *parent = nullptr);
    ~TeamSwitchingPage() override;

    TeamSwitchRun *run() const { return m_run; }
    QString loaderText() const;
    QString errorText() const;
    bool showsError() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void stay();
    int windowWidth() const;

    ModalHost &m_modals;
    QString m_target;
    QPointer<TeamContextViewModel> m_teamContext;
    TeamSwitchRun *m_run = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loaderView = nullptr;
    QWidget *m_errorView = nullptr;
    ElegantLabel *m_loaderLabel = nullptr;
    ElegantLabel *m_errorLabel = nullptr;
    TextActionButton *m_stay = nullptr;
};
