#pragma once

#include "models/note.h"
#include "services/note_service.h"
#include "widgets/page/list_page.h"

#include <QJsonObject>

// "/notes": the user's notes, searched on the server 350 ms after the last
// keystroke, a page of 25 at a time; a long press starts selecting for the
// bulk delete; a card opens "/notes/<id>", the new-note action "/notes/new".
// Reloads when the refresh bus's notes counter moves. Tells the assistant
// which notes are loaded ("notes.list").
class NotesPage : public ListPage<Note>
{
    Q_OBJECT

public:
    explicit NotesPage(const PageContext &context, QWidget *parent = nullptr);

    static constexpr int kPageSize = 25;

    // A loaded note as the assistant reads it: id, title, its tags when it
    // has any, and when it last changed.
    static QJsonObject serialize(const Note &note);
    // "1 note", else "<n> notes".
    static QString summaryOf(const QList<QJsonObject> &items);

private:
    static Spec spec(NotesPage *page);
    static Rows rows(NotesPage *page);
    QWidget *card(const Note &note, ListRowState state) const;

    int m_reloadCounter = 0;
};
