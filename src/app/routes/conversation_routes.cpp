#include "app/routes/conversation_routes.h"

#include "app/routes/route_parts.h"
#include "pages/conversation/content_page.h"
#include "pages/conversation/conversation_detail_page.h"
#include "pages/speech/speech_page.h"
#include "platform/ui/app_lifecycle.h"
#include "services/auth/auth_session.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "services/notice_sink.h"
#include "state/active_screen_context.h"
#include "state/floating_composer_metrics.h"
#include "state/floating_composer_session.h"
#include "state/screen_context_registry.h"
#include "utils/conversation_handoff.h"
#include "widgets/dashboard/config/add_widget_dialog.h"

#include <QUrl>

namespace {

QPointer<FloatingComposerSession> &composer()
{
    static QPointer<FloatingComposerSession> session;
    return session;
}

ChatWidget::Deps chatDeps()
{
    ChatWidget::Deps deps;
    deps.composer = composer();
    deps.artifactPanel = ArtifactPanelController::current();
    deps.lifecycle = &AppLifecycle::instance();
    deps.composerMetrics = &FloatingComposerMetrics::instance();
    deps.session = AuthSession::current();
    deps.navigator = Navigator::current();
    deps.notices = NoticeSink::current();
    // The window's client, which the side panel was made with.
    if (deps.artifactPanel)
        deps.http = &deps.artifactPanel->http();
    return deps;
}

// The dialog's chat: the side panel's client, else the one installed with
// the composer.
ChatWidget::Deps dialogChatDeps(DioClient *http)
{
    ChatWidget::Deps deps = chatDeps();
    if (!deps.http)
        deps.http = http;
    return deps;
}

} // namespace

void setConversationRouteComposer(QPointer<FloatingComposerSession> session, DioClient &http)
{
    composer() = std::move(session);
    // The dashboard's add-widget dialog starts a new general chat.
    setAddWidgetChatBuilder([client = &http](const AddWidgetChatSetup &setup, QWidget *parent) -> QWidget * {
        ChatWidget::Params chat;
        chat.chatContext = ChatContext::general;
        chat.hintText = setup.hintText;
        chat.presets = setup.presets;
        chat.autofocus = true;
        // The dialog hides the floating composer: the chat brings its own.
        chat.ownInput = true;
        return new ChatWidget(std::move(chat), dialogChatDeps(client), parent);
    });
}

QWidget *makeConversationPage(DioClient &http, const QString &conversationId, const std::optional<QString> &from)
{
    ConversationDetailPage::Params params;
    params.conversationId = conversationId;
    params.from = from;
    return new ConversationDetailPage(std::move(params), chatDeps(), http);
}

void addConversationRoutes(RouteTree &tree, const PageContext *pages, DioClient &fallback)
{
    if (pages) {
        tree.add(gatedRoute(QStringLiteral("/content"), QStringLiteral("/content"), PageTransition::Fade,
            [pages](const RouteState &) -> QWidget * { return new ContentPage(*pages); }));
    }

    RouteDef conversation;
    conversation.pattern = QStringLiteral("/conversation/:id");
    conversation.transition = PageTransition::Platform;
    // The conversation pages read over the pages' client; the start-up's one
    // where the window built no context.
    DioClient *http = pages ? &pages->http : &fallback;
    conversation.page = [http](const RouteState &state) -> QWidget * {
        // The id arrives as a path segment, percent-encoded.
        const QString id = QUrl::fromPercentEncoding(state.param(QStringLiteral("id")).toUtf8());
        const ConversationHandoff handoff = ConversationHandoff::fromExtra(state.extra);
        ConversationDetailPage::Params params;
        if (id != QLatin1String("new") && !id.isEmpty())
            params.conversationId = id;
        params.from = state.location.queryValue(QStringLiteral("from"));
        params.query = state.location.queryValue(QStringLiteral("query"));
        params.prefillText = handoff.prefillText;
        params.attachments = handoff.attachments;
        params.screenSnapshot = handoff.screenSnapshot;
        return new ConversationDetailPage(std::move(params), chatDeps(), *http);
    };
    tree.add(std::move(conversation));

    // A new chat, with nothing handed to it.
    tree.add(pageRoute(QStringLiteral("/chat"), PageTransition::Platform, [http](const RouteState &) -> QWidget * {
        return new ConversationDetailPage(ConversationDetailPage::Params {}, chatDeps(), *http);
    }));

    // The voice conversation fills the window above whatever opened it.
    RouteDef speech;
    speech.pattern = QStringLiteral("/speech");
    speech.navigator = NavigatorId::Root;
    speech.transition = PageTransition::Platform;
    speech.page = [](const RouteState &) -> QWidget * { return new SpeechPage; };
    tree.add(std::move(speech));
}

void startNewConversation(
    const QString &text, const QList<Attachment> &attachments, const ActiveScreenContext *screenContext)
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    const QString path = QUrl(navigator->currentLocation()).path();
    std::optional<ScreenSnapshot> snapshot;
    if (path == QLatin1String("/dashboard") || path == QLatin1String("/scope")
        || path == QLatin1String("/unified-home"))
        snapshot = ScreenContextRegistry::dashboard().snapshot();
    else if (screenContext)
        snapshot = screenContext->snapshotForRoute(path);
    QVariant extra;
    if (snapshot || !attachments.isEmpty()) {
        ConversationHandoff handoff;
        handoff.attachments = attachments;
        handoff.screenSnapshot = snapshot;
        extra = QVariant::fromValue(handoff);
    }
    navigator->push(newConversationLocation(text), extra);
}
