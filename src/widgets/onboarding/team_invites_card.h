#pragma once

#include "models/onboarding/team_invites.h"
#include "services/onboarding/onboarding_team_invites_api.h"
#include "theme/ui/elegant/surfaces.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <optional>

class ElegantLabel;
class PrimaryButton;
class QLineEdit;
class QVBoxLayout;
class OnboardingDropdownChip;
class TextActionButton;

// Who else works with the user: rows of address and role, checked, then
// saved (and e-mailed) through the team invites API. Skipping saves an
// empty list. The page moves on when onDone is called; until it does, the
// card stays in its saving state.
class TeamInvitesCard : public ElegantCard
{
    Q_OBJECT
public:
    using OnDone = std::function<void(const TeamInvitesSaveResult &)>;

    TeamInvitesCard(OnDone onDone, OnboardingTeamInvitesApi api, QWidget *parent = nullptr);

    // The row message for an address as typed: "Email is required", "Looks
    // malformed" (no "@", or no "." anywhere), or none.
    static std::optional<QString> emailProblem(const QString &typed);

    int rowCount() const { return int(m_rows.size()); }
    QLineEdit *emailField(int row) const;
    TeamInviteRole role(int row) const;
    std::optional<QString> rowError(int row) const;
    // The role chip's text as shown ("Editor").
    QString roleLabel(int row) const;
    std::optional<QString> cardError() const { return m_error; }
    bool isSaving() const { return m_saving; }

    void addRow();
    void removeRow(int row);
    void setRole(int row, TeamInviteRole role);
    void submit();
    void skip();

private:
    struct Row
    {
        QWidget *box = nullptr;
        QLineEdit *email = nullptr;
        OnboardingDropdownChip *roleChip = nullptr;
        QWidget *remove = nullptr;
        ElegantLabel *errorLine = nullptr;
        TeamInviteRole role = TeamInviteRole::editor;
        std::optional<QString> error;
    };

    Row makeRow();
    void openRoleMenu(QWidget *chip);
    std::optional<QList<TeamInvite>> collect();
    QCoro::Task<void> save(QList<TeamInvite> invites, QString failureText);
    void refresh();

    OnDone m_onDone;
    OnboardingTeamInvitesApi m_api;
    QList<Row> m_rows;
    bool m_saving = false;
    std::optional<QString> m_error;
    QVBoxLayout *m_rowsColumn;
    TextActionButton *m_add;
    ElegantLabel *m_errorLine;
    PrimaryButton *m_send;
    TextActionButton *m_skip;
};
