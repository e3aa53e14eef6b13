#include "services/clipboard.h"

namespace {
Clipboard *g_clipboard = nullptr;
} // namespace

Clipboard *Clipboard::current()
{
    return g_clipboard;
}

void Clipboard::install(Clipboard *clipboard)
{
    g_clipboard = clipboard;
}
