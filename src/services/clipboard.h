#pragma once

#include <QString>

// Where core code puts text on the system clipboard. The clipboard belongs
// to Qt Gui, so the window installs the real one (platform/ui) and tests a
// recording one; with none installed, nothing is copied.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual void setText(const QString &text) = 0;

    static Clipboard *current();
    static void install(Clipboard *clipboard);
};
