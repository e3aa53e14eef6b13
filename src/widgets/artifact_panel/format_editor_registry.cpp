#include "widgets/artifact_panel/format_editor_registry.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/documents/markdown_buffer.h"
#include "widgets/artifact_panel/csv/csv_grid_view.h"
#include "widgets/artifact_panel/markdown_document_views.h"
#include "widgets/artifact_panel/video/video_editor_view.h"

FormatEditorRegistry &FormatEditorRegistry::instance()
{
    static FormatEditorRegistry registry = [] {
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
        return made;
    }();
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
    if (open.kind == OpenArtifact::Kind::SagaReview)
        return QStringLiteral("saga-review-grid");
    return open.artifact ? open.artifact->kind() : QString();
}

QWidget *FormatEditorRegistry::create(const Context &context, QWidget *parent) const
{
    if (!context.open)
        return nullptr;
    const auto found = m_factories.constFind(kindOf(*context.open));
    if (found == m_factories.constEnd() || !*found)
        return nullptr;
    return (*found)(context, parent);
}
