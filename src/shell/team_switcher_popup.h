#pragma once

#include "models/session_context.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ElegantLabel;
class ModalOverlay;
class PageSearchField;
class QVBoxLayout;
class TeamContextViewModel;

// The desktop switcher under the team pill: a searchable list of the
// leaders the user works for, the current one marked and inert, and the
// personal account last. It only chooses; the switching page switches.
class TeamSwitcherPopup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 360;
    static constexpr int kMaxHeight = 400;

    TeamSwitcherPopup(
        QList<SessionTeamMembership> memberships, TeamContextViewModel *teamContext, QWidget *parent = nullptr);

    PageSearchField *searchField() const { return m_search; }
    QList<SessionTeamMembership> filteredTeams() const;
    // The number in the header: what the filter lists.
    QString countText() const;
    QWidget *personalCard() const { return m_personal; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    // Return in the search: the first team listed, as a tap on it would.
    void chooseTopMatch();
    void choose(std::optional<SessionTeamMembership> team);

    QList<SessionTeamMembership> m_memberships;
    QPointer<TeamContextViewModel> m_teamContext;
    PageSearchField *m_search = nullptr;
    ElegantLabel *m_count = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
    QVBoxLayout *m_personalSlot = nullptr;
    QWidget *m_personal = nullptr;
};

// Opens the switcher hanging 4 px under the anchor (the team pill), centred
// on it; does nothing when the anchor is not on screen.
ModalOverlay *showTeamSwitcherPopup(
    QWidget *anchor, QList<SessionTeamMembership> memberships, TeamContextViewModel *teamContext);
