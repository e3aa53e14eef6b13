/*
 * Holds the installed panel without owning it; current() gives null once that panel is destroyed.
 */
#include "widgets/chat/cards/chat_artifact_panel.h"

#include <QPointer>

namespace {
QPointer<ChatArtifactPanel> g_panel;
} // namespace

ChatArtifactPanel *ChatArtifactPanel::current()
{
    return g_panel.data();
}

void ChatArtifactPanel::install(ChatArtifactPanel *panel)
{
    g_panel = panel;
}
