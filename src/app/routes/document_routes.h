#pragma once

#include "config/routing/route_tree.h"

#include <QPointer>

class DioClient;
class FloatingComposerSession;
struct PageContext;

// "/documents" (the library, only with the pages' context; "?filter=recent"
// for the last seven days) and the studio of one document,
// "/documents/manuscript/:fileId/editor". The pages read over the pages'
// client, over `fallback` where there is no context.
void addDocumentRoutes(RouteTree &tree, const PageContext *pages, DioClient &fallback);

// The composer whose chat the studio's ask dock, Convert and Publish use.
void setDocumentRouteComposer(QPointer<FloatingComposerSession> session);
