#pragma once

#include <QHash>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <memory>

// Syntax colours for code blocks. The colouring itself lives in a plugin
// loaded with the first block (see code_highlight_plugin.h); results are kept
// per block text, so a streaming message re-highlights only the block that
// grows. Without the plugin, code shows in the text colour.
class CodeHighlighter
{
public:
    struct Range
    {
        int start = 0; // UTF-16 offsets into the code
        int length = 0;
        QRgb color = 0;
        bool operator==(const Range &) const = default;
    };

    static CodeHighlighter &instance();

    // The language used for a block that names none, or one we do not know.
    static QString defaultLanguage() { return QStringLiteral("sh"); }

    QList<Range> highlight(const QString &language, const QString &code);

    // The folder of the language definitions; set before the first use.
    static void setDataDirectory(const QString &dir);
    static QString dataDirectory();

    // Where the plugin is looked for: the program's folder unless set (the
    // tests point it at the build tree). Set before the first use.
    static void setPluginFolders(const QStringList &folders);
    static constexpr char kPluginName[] = "client_code_highlight";

private:
    CodeHighlighter();
    ~CodeHighlighter();
    struct Private;
    std::unique_ptr<Private> d;
};
