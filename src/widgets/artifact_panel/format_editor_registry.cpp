/*
 * Maps a document's kind word to a factory that builds its view, in one table shared by the whole
 * process. create() gets the word from kindOf(), looks up the factory and calls it with the
 * context and parent. A factory may decline by returning nullptr, for instance when the open
 * document does not hold the buffer type it needs, and the caller then sees the same result as for
 * an unknown kind. The panel's own factories are in the table from the first use of instance() and
 * are put back on a reset.
 */
#include "widgets/artifact_panel/format_editor_registry.h"

#include "services/chat/chat_service.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/deck_artifact.h"
#include "services/documents/markdown_buffer.h"
#include "services/documents/saga_review_grid_artifact.h"
#include "state/floating_composer_session.h"
#include "utils/process_wide.h"
#include "widgets/artifact_panel/csv/csv_grid_view.h"
#include "widgets/artifact_panel/markdown_document_views.h"
#include "widgets/artifact_panel/video/video_editor_view.h"
#include "widgets/web_docs/deck_artifact_view.h"
#include "widgets/web_docs/saga_review_grid_view.h"

#include <QPointer>

namespace {

// A campaign review's decisions go to the chat it was opened from; with that
// chat no longer attached to the composer, nothing is sent.
QCoro::Task<bool> answerReviewInterrupt(QPointer<FloatingComposerSession> composer,
    std::optional<QString> conversationId, QString interruptId, QString action,
    std::shared_ptr<const ChatResumeEvent> resumeEvent)
{
    // The arguments are taken by value, so they live in the coroutine's frame across the await.
    // The QPointer reads null once the composer is destroyed, which can happen while the review is
    // still open.
    ChatService *chat = composer ? composer->chatService() : nullptr;
    // A review with no conversation id skips the comparison and answers into whatever chat the
    // composer has now.
    if (!chat || (conversationId && composer->conversationId() != conversationId))
        co_return false;
    QCoro::Task<bool> answering
        = chat->sendInterruptResponse(std::move(interruptId), std::move(action), std::move(resumeEvent));
    co_return co_await std::move(answering);
}

// The views every panel has; the app adds the read-only viewers on top.
FormatEditorRegistry withPanelViews()
{
    using Context = FormatEditorRegistry::Context;
    FormatEditorRegistry made;
    made.install(QStringLiteral("markdown"), [](const Context &context, QWidget *parent) -> QWidget * {
        auto *buffer = context.open ? context.open->buffer<MarkdownBuffer>() : nullptr;
        if (!buffer)
            return nullptr;
        return new MarkdownDocumentBody(buffer, context.viewMode, parent);
    });
    made.install(QStringLiteral("csv"), [](const Context &context, QWidget *parent) -> QWidget * {
        return context.open ? createCsvEditor(*context.open, parent) : nullptr;
    });
    // A video in edit mode is the editor; a plain video has no view of
    // its own here, so it gets the download card.
    made.install(QStringLiteral("video"), [](const Context &context, QWidget *parent) -> QWidget * {
        return context.open ? createVideoEditorView(context.open->artifact, parent) : nullptr;
    });
    // A deck shows its page; a stored one and a bare link alike.
    made.install(QStringLiteral("deck"), [](const Context &context, QWidget *parent) -> QWidget * {
        if (!context.open)
            return nullptr;
        // A stored deck is tried before a link; both end in the same view, which needs just the
        // URL.
        if (auto *deck = context.open->buffer<DeckArtifact>())
            return new DeckArtifactView(deck->url(), parent);
        if (auto *linked = context.open->buffer<LinkedArtifact>())
            return new DeckArtifactView(linked->url(), parent);
        return nullptr;
    });
    made.install(QStringLiteral("saga-review-grid"), [](const Context &context, QWidget *parent) -> QWidget * {
        auto *review = context.open ? context.open->buffer<SagaReviewGridArtifact>() : nullptr;
        if (!review)
            return nullptr;
        SagaReviewGridServices services;
        // The callback outlives this call, while context is a reference valid during it, so what
        // it needs is copied now: a guarded composer pointer and the conversation id as it was
        // when the view was built.
        services.answerInterrupt = [composer = QPointer<FloatingComposerSession>(context.composer),
                                       conversationId = context.open->openedFromConversationId](QString interruptId,
                                       QString action, std::shared_ptr<const ChatResumeEvent> resumeEvent) {
            return answerReviewInterrupt(
                composer, conversationId, std::move(interruptId), std::move(action), std::move(resumeEvent));
        };
        return new SagaReviewGridView(review, std::move(services), parent);
    });
    return made;
}

} // namespace

FormatEditorRegistry &FormatEditorRegistry::instance()
{
    // Declared before the registrar, whose callback assigns to it. A reset replaces the contents
    // and not the object, so references from instance() stay valid.
    static FormatEditorRegistry registry = withPanelViews();
    // A reset forgets what was installed later and keeps the panel's own views.
    static const ProcessWide::Registrar reset("FormatEditorRegistry", [] { registry = withPanelViews(); });
    return registry;
}

void FormatEditorRegistry::install(const QString &kind, const Factory &factory)
{
    m_factories.insert(kind, factory);
}

void FormatEditorRegistry::remove(const QString &kind)
{
    m_factories.remove(kind);
}

bool FormatEditorRegistry::has(const QString &kind) const
{
    return m_factories.contains(kind);
}

QString FormatEditorRegistry::kindOf(const OpenArtifact &open)
{
    // The document's own kind is tested first, so a campaign review gets its grid whatever word
    // its artifact carries.
    if (open.kind == OpenArtifact::Kind::SagaReview)
        return QStringLiteral("saga-review-grid");
    return open.artifact ? open.artifact->kind() : QString();
}

QWidget *FormatEditorRegistry::create(const Context &context, QWidget *parent) const
{
    if (!context.open)
        return nullptr;
    const auto found = m_factories.constFind(kindOf(*context.open));
    // An empty std::function can be installed and has() reports it, but calling it would throw, so
    // it counts as no view here.
    if (found == m_factories.constEnd() || !*found)
        return nullptr;
    return (*found)(context, parent);
}
