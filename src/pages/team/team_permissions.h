#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// What a leader can grant a team member in the member editor: the keys, the
// groups and labels they are shown under, the rule that a "manage" key
// carries its "view" key, and the three roles with their presets. Pure data
// and rules over a map of key to granted.
namespace teampermissions {

using Grants = QMap<QString, bool>;

struct Row
{
    QString key;
    QString label;
    // The view key this key carries with it; empty for none.
    QString implies;
};

struct Group
{
    QString title;
    QList<Row> rows;
};

const QList<Group> &groups();
// Every key the editor shows, in display order of the key list.
const QStringList &allKeys();

// The keys the editor edits, read from a member record's "permissions": each
// key granted exactly when the record holds true for it. Keys the editor does
// not show are left out, so a save never sends (and never revokes) them.
Grants fromRecord(const QJsonValue &permissions);

// True when key is locked on because a granted key carries it.
bool isImplicitlyEnabled(const Grants &grants, const QString &key);
// Sets key; granting also grants the view it carries, refusing also refuses
// every key that carries it.
void toggle(Grants &grants, const QString &key, bool value);
// Every key as the role's preset has it; none for a role without a preset.
std::optional<Grants> preset(const QString &role);
int grantedCount(const Grants &grants);

// "Admin", "Member", "Viewer", or the word itself.
QString roleLabel(const QString &role);
// The picker's entry for the three roles.
QString rolePickerEntry(const QString &role);
// Empty for a word that is none of the three roles.
QString roleDescription(const QString &role);
const QStringList &roles();

} // namespace teampermissions
