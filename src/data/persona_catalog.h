#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One role a user can say they are at the start of onboarding. Constant
// data: nothing here is read from the service or stored. The icon is a
// line-icon name the widgets resolve, so this stays free of widgets.
struct PersonaRole
{
    QString id;
    QString label;
    QString professionType;
    QString icon;
    QStringList promises; // four lines
    QStringList flavourLines; // six lines, rotated by the loaders
    QStringList audiences; // "self", "business" or both

    bool offeredTo(const QString &audience) const { return audiences.contains(audience); }
};

namespace PersonaCatalog {
// The eleven roles, in the order they are offered.
const QList<PersonaRole> &roles();
// The catch-all "Something else", kept apart from the list.
const PersonaRole &freestyle();
} // namespace PersonaCatalog

// The role with exactly that id ("freestyle" gives the catch-all).
std::optional<PersonaRole> findRoleById(const QString &id);
// The first role with that profession type; "OTHER" gives the catch-all.
std::optional<PersonaRole> findRoleByProfessionType(const QString &professionType);
// Whether the profession type's role is offered to business accounts.
bool isBusinessPersona(const QString &professionType);
