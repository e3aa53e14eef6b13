#pragma once

#include "models/session_context.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class TeamContextViewModel;

// The chip of the team the user works for: "Working for: <leader>" (or
// "yourself"), with a chevron when there is more than one team to switch
// between. It takes no space while the user has no memberships and no team.
class TeamPill : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // None makes the pill inert.
        std::function<void(TeamPill *pill)> onTap;
        // Leaves out the "Working for: " prefix.
        bool compact = false;
        // Pointer feedback (desktop); false gives the touch form.
        bool hoverable = true;
    };
    // The membership list of the held session context; none until set.
    using MembershipSource = std::function<std::optional<QList<SessionTeamMembership>>()>;

    TeamPill(TeamContextViewModel *teamContext, Options options, QWidget *parent = nullptr);

    void setMembershipSource(MembershipSource source);
    // Reads the team context and the memberships again.
    void refresh();

    // What the pill shows now (tests and the screenshot run read these).
    bool showsAnything() const { return m_visible; }
    QString initial() const { return m_initial; } // "" with the person icon
    QString label() const { return m_name; }
    bool showsChevron() const { return m_chevron; }
    QList<SessionTeamMembership> memberships() const { return m_memberships; }
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int nameWidth() const;

    QPointer<TeamContextViewModel> m_teamContext;
    Options m_options;
    MembershipSource m_source;
    QList<SessionTeamMembership> m_memberships;
    bool m_visible = false;
    bool m_hasTeam = false;
    QString m_initial;
    QString m_name;
    bool m_chevron = false;
    bool m_hovered = false;
};
