#pragma once

#include "models/contacts/contact.h"
#include "models/contacts/contact_list.h"
#include "widgets/page/list_page.h"

#include <QByteArray>
#include <QString>

class QWidget;

// The address book's table rows: a leading mark, the cells in their
// table's column shares, the visibility glyph and a chevron. An empty cell
// shows "—" faintly, so the columns stay legible.
namespace contactrows {

QWidget *mutedCell(const QString &text);
// A round badge holding a few letters (or a glyph), in the avatar colours.
QWidget *initialsBadge(const QString &text, int size);
// The first letter of the name upper-cased, "?" for an empty one.
QString leadingLetter(const QString &name);
// "🌐" for a public record, "🔒" for a private one.
QString visibilityGlyph(bool isPublic);

// The people and the lists tables; a list's members use the people's.
const ListTable &contactsTable();
const ListTable &listsTable();

QWidget *contactRow(const Contact &contact);
// What contactRow draws of the contact: a row whose print is unchanged need
// not be built again.
QByteArray contactRowPrint(const Contact &contact);
// Shows another contact in a row contactRow built; false for a row it did
// not build.
bool refillContactRow(QWidget *row, const Contact &contact);
QWidget *listRow(const ContactList &list);
// A member of a list: the selection mark while selecting, else the letter;
// at the end its remove button when given, else a chevron.
QWidget *memberRow(const ContactListMember &member, bool selecting, bool selected, QWidget *remove);

} // namespace contactrows
