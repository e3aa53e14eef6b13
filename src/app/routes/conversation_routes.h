#pragma once

#include "config/routing/route_tree.h"
#include "models/attachment.h"

#include <QPointer>
#include <optional>

class ActiveScreenContext;
class DioClient;
class FloatingComposerSession;
class QWidget;
struct PageContext;

// The composer the conversation pages bind their chats to, and the client
// the add-widget dialog's chat talks over where there is no side panel; the
// application view installs them once.
void setConversationRouteComposer(QPointer<FloatingComposerSession> composer, DioClient &http);

// "/content" (the conversation list, for those who may manage content; only
// with the pages' context), "/conversation/:id" ("new" starts a new chat; the extra may carry a
// ConversationHandoff), "/chat" (a new chat) and "/speech" (the voice
// conversation, full-window, pushed above the page that opens it). The
// pages read over the pages' client, over `fallback` where there is no context.
void addConversationRoutes(RouteTree &tree, const PageContext *pages, DioClient &fallback);

// The page of one conversation, as the wide home page embeds it.
QWidget *makeConversationPage(DioClient &http, const QString &conversationId, const std::optional<QString> &from);

// What the shell composer does when the user sends with no conversation
// bound: opens a new conversation above the current page with the text as
// its first message, handing over the attachments and what the screen shows
// (the dashboard's registry on the home surfaces, else the open page's).
void startNewConversation(
    const QString &text, const QList<Attachment> &attachments, const ActiveScreenContext *screenContext);
