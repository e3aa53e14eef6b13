#include "app/routes/notes_routes.h"

#include "pages/notes/note_detail_page.h"
#include "pages/notes/notes_page.h"
#include "utils/path_segment.h"

void addNotesRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    RouteDef list;
    list.pattern = QStringLiteral("/notes");
    list.transition = PageTransition::Fade;
    list.permissionFamily = QStringLiteral("/notes");
    list.page = [pages](const RouteState &) -> QWidget * { return new NotesPage(*pages); };
    tree.add(std::move(list));

    RouteDef detail;
    detail.pattern = QStringLiteral("/notes/:id");
    detail.transition = PageTransition::Platform;
    detail.permissionFamily = QStringLiteral("/notes");
    // The id arrives as one encoded segment; one that cannot be a note's
    // id ("", "." or "..") opens nothing.
    detail.page = [pages](const RouteState &state) -> QWidget * {
        const QString id = pathsegment::decode(state.param(QStringLiteral("id")));
        if (!pathsegment::usable(id))
            return nullptr;
        return new NoteDetailPage(*pages, id);
    };
    tree.add(std::move(detail));
}
