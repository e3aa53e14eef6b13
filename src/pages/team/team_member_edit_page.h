#pragma once

#include "pages/team/team_permissions.h"
#include "widgets/page/form_page.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class ElegantLabel;
class ElegantSwitch;
class ElegantToneChip;
class TextActionButton;

// "/team/member/<id>/edit": one member's role, introduction and what they may
// do. A save sends the edited grants first, then the role and introduction;
// only the keys the editor shows are sent, so a grant the server keeps
// beyond them is never revoked. Choosing another role asks whether to
// replace the grants with the role's defaults. "Remove" asks, removes and
// goes back to the roster.
class TeamMemberEditPage : public QWidget
{
    Q_OBJECT

public:
    TeamMemberEditPage(const PageContext &context, QString userId, QWidget *parent = nullptr);

    FormPage *form() const { return m_form; }
    const teampermissions::Grants &grants() const { return m_grants; }
    QString role() const { return m_role; }
    ElegantSwitch *switchFor(const QString &key) const;

    // What a pick in the role menu does: the new role, and the grants
    // replaced by its defaults when the user agrees.
    QCoro::Task<void> chooseRole(QString role);
    QCoro::Task<void> removeMember();

private:
    QWidget *extras(const QJsonObject &record);
    void flip(const QString &key, bool on);
    void redrawGrants();
    void setBusy(bool busy);
    QCoro::Task<FormOutcome> save(FormPage::Values values);
    QCoro::Task<void> openRolePicker();

    const PageContext &m_context;
    QString m_userId;
    QPointer<FormPage> m_form;
    QJsonObject m_record;
    QString m_loadedRole;
    teampermissions::Grants m_loadedGrants;
    QString m_role = QStringLiteral("MEMBER");
    teampermissions::Grants m_grants;
    QHash<QString, QPointer<ElegantSwitch>> m_switches;
    QHash<QString, QPointer<ElegantLabel>> m_rowLabels;
    QPointer<ElegantLabel> m_grantedLabel;
    QPointer<ElegantLabel> m_roleLabel;
    QPointer<ElegantLabel> m_roleDescription;
    QPointer<ElegantToneChip> m_roleChip;
    QPointer<QWidget> m_roleField;
    QPointer<QWidget> m_extras;
    QPointer<QWidget> m_remove;
    bool m_busy = false;
};
