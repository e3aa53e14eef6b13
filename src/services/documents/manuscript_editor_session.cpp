/*
 * Adapts a markdown buffer and its panel to the editor session contract: the buffer's changed
 * signal goes out as dirtyChanged, and save() is handed to the panel. Both are held through
 * QPointer, so either may be destroyed first; isDirty() is then false, or save() completes without
 * saving.
 */
#include "services/documents/manuscript_editor_session.h"

#include "services/conversation_service.h"
#include "services/documents/markdown_buffer.h"

ManuscriptOpenPayload ManuscriptOpenPayload::fromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<ManuscriptOpenPayload>())
        return value.value<ManuscriptOpenPayload>();
    return {};
}

ManuscriptEditorSession::ManuscriptEditorSession(
    MarkdownBuffer *buffer, ArtifactPanelController *panel, QObject *parent)
    : EditorSessionContract(parent)
    , m_buffer(buffer)
    , m_panel(panel)
{
    // With this as context, the connection ends when the session is destroyed.
    if (buffer)
        connect(buffer, &Artifact::changed, this, [this] { emit dirtyChanged(isDirty()); });
}

bool ManuscriptEditorSession::isDirty() const
{
    return m_buffer && m_buffer->isDirty();
}

QCoro::Task<void> ManuscriptEditorSession::save()
{
    if (!m_panel)
        co_return;
    QCoro::Task<void> saving = m_panel->saveToSource();
    co_await std::move(saving);
}

QString ManuscriptEditorSession::routeFor(const QString &fileId)
{
    return QStringLiteral("/documents/manuscript/") + ConversationService::segment(fileId) + QStringLiteral("/editor");
}
