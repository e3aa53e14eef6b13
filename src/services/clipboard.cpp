/*
 * Keeps the one process-wide clipboard pointer that copyText() writes through. install() takes no
 * ownership, so the object must stay alive until another, or null, is installed.
 */
#include "services/clipboard.h"

#include "utils/process_wide.h"

namespace {
Clipboard *g_clipboard = nullptr;
const ProcessWide::Registrar kClipboardReset("Clipboard.current", [] { g_clipboard = nullptr; });
} // namespace

Clipboard *Clipboard::current()
{
    return g_clipboard;
}

void Clipboard::install(Clipboard *clipboard)
{
    g_clipboard = clipboard;
}

bool copyText(const QString &text)
{
    Clipboard *clipboard = Clipboard::current();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}
