/*
 * Keeps a non-owning pointer to the installed panel, which QPointer clears when the panel is
 * destroyed.
 */
#include "widgets/chat/cards/chat_document_panel.h"

#include <QPointer>

namespace {
QPointer<ChatDocumentPanel> g_panel;
} // namespace

ChatDocumentPanel *ChatDocumentPanel::current()
{
    return g_panel.data();
}

void ChatDocumentPanel::install(ChatDocumentPanel *panel)
{
    g_panel = panel;
}
