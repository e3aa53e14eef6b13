#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Where core code meets the system clipboard. The clipboard belongs to Qt
// Gui, so the window installs the real one (platform/ui) and tests a
// recording one; with none installed, nothing is copied and nothing pasted.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual void setText(const QString &text) = 0;
    // Local paths of the files copied in a file manager, in order; empty
    // when there are none. May throw.
    virtual QStringList filePaths() const { return {}; }
    // The copied image as PNG bytes; none when there is no image. May throw.
    virtual std::optional<QByteArray> imagePng() const { return std::nullopt; }
    // The copied plain text; none when the clipboard holds no text.
    virtual std::optional<QString> text() const { return std::nullopt; }

    static Clipboard *current();
    static void install(Clipboard *clipboard);
};

// Puts the text on the installed clipboard; false when none is installed.
bool copyText(const QString &text);
