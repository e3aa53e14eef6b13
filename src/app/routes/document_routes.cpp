#include "app/routes/document_routes.h"

#include "app/routes/route_parts.h"
#include "pages/documents/deck_editor_page.h"
#include "pages/documents/documents_page.h"
#include "pages/documents/image_editor_page.h"
#include "pages/studio/studio_workspace_page.h"
#include "services/http/dio_client.h"
#include "state/floating_composer_session.h"
#include "widgets/page/page_context.h"

#include <QUrl>

namespace {

QPointer<FloatingComposerSession> &studioComposer()
{
    static QPointer<FloatingComposerSession> session;
    return session;
}

} // namespace

void setDocumentRouteComposer(QPointer<FloatingComposerSession> session)
{
    studioComposer() = std::move(session);
}

void addDocumentRoutes(RouteTree &tree, const PageContext *pages, DioClient &fallback)
{
    RouteDef studio;
    studio.pattern = QString::fromLatin1(ManuscriptEditorSession::kRoutePattern);
    studio.transition = PageTransition::Platform;
    // The document pages read over the pages' client; the start-up's one where
    // the window built no context.
    DioClient *http = pages ? &pages->http : &fallback;
    studio.page = [http](const RouteState &state) -> QWidget * {
        // The id arrives as one percent-encoded path segment.
        const QString fileId = QUrl::fromPercentEncoding(state.param(QStringLiteral("fileId")).toUtf8());
        StudioWorkspacePage::Deps deps;
        deps.composer = studioComposer();
        return new StudioWorkspacePage(*http, fileId, ManuscriptOpenPayload::fromVariant(state.extra), std::move(deps));
    };
    tree.add(std::move(studio));

    tree.add(pageRoute(QStringLiteral("/documents/deck/:fileId/editor"), PageTransition::Platform,
        [http](const RouteState &state) -> QWidget * {
            // The page edits the panel's own deck, not what the path names.
            const auto deck = state.extra.value<std::shared_ptr<DeckArtifact>>();
            if (!deck)
                return DeckEditorPage::missingDeckPage();
            return new DeckEditorPage(deck, *http);
        }));

    tree.add(pageRoute(QStringLiteral("/documents/image/:fileId/editor"), PageTransition::Platform,
        [http](const RouteState &state) -> QWidget * {
            // Only the panel's own arguments open it; a bare address does not.
            if (state.extra.metaType() != QMetaType::fromType<ImageEditorPageArgs>())
                return ImageEditorPage::missingImagePage();
            return new ImageEditorPage(*http, state.extra.value<ImageEditorPageArgs>());
        }));

    if (!pages)
        return;
    tree.add(gatedRoute(QStringLiteral("/documents"), QStringLiteral("/documents"), PageTransition::Fade,
        [pages](const RouteState &state) -> QWidget * {
            return new DocumentsPage(*pages, state.query(QStringLiteral("filter")) == QLatin1String("recent"));
        }));
}
