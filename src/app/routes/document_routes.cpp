#include "app/routes/document_routes.h"

#include "pages/documents/documents_page.h"

void addDocumentRoutes(RouteTree &tree)
{
    RouteDef library;
    library.pattern = QStringLiteral("/documents");
    library.transition = PageTransition::Fade;
    library.permissionFamily = QStringLiteral("/documents");
    library.page = [](const RouteState &state) -> QWidget * {
        return new DocumentsPage(state.query(QStringLiteral("filter")) == QLatin1String("recent"));
    };
    tree.add(std::move(library));
}
