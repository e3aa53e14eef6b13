#pragma once

#include "models/session_context.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ElegantLabel;
class ModalOverlay;
class PageSearchField;
class QScrollArea;
class QVBoxLayout;
class TeamContextViewModel;

// The content of the compact home's team sheet: a searchable list of the
// user's teams (the current one marked and inert) and, after a divider, the
// personal account. Choosing closes the sheet and starts a switch.
class TeamSwitchModal : public QWidget
{
    Q_OBJECT

public:
    TeamSwitchModal(QList<SessionTeamMembership> teams, TeamContextViewModel *teamContext, QWidget *parent = nullptr);

    PageSearchField *searchField() const { return m_search; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QList<SessionTeamMembership> filteredTeams() const;

private:
    void rebuild();
    // Return in the search: the first team listed, as a tap on it would.
    void selectTopMatch();
    void selectTeam(const SessionTeamMembership &team);
    void switchToMyAccount();

    QList<SessionTeamMembership> m_teams;
    QPointer<TeamContextViewModel> m_teamContext;
    PageSearchField *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
};

// Opens the draggable sheet holding a TeamSwitchModal.
ModalOverlay *showTeamSwitchSheet(
    QWidget *context, QList<SessionTeamMembership> teams, TeamContextViewModel *teamContext);
