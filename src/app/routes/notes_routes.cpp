#include "app/routes/notes_routes.h"

#include "app/routes/route_parts.h"
#include "pages/notes/note_detail_page.h"
#include "pages/notes/notes_page.h"

void addNotesRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    tree.add(gatedRoute(QStringLiteral("/notes"), QStringLiteral("/notes"), PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new NotesPage(*pages); }));
    // The id arrives as one encoded segment; one that cannot be a note's
    // id ("", "." or "..") opens nothing.
    tree.add(gatedRoute(QStringLiteral("/notes/:id"), QStringLiteral("/notes"), PageTransition::Platform,
        recordPage(
            QStringLiteral("id"), [pages](const QString &id) -> QWidget * { return new NoteDetailPage(*pages, id); })));
}
