#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Syntax colours for code blocks. The languages of code_tokenizer.h are
// coloured at once on the caller's thread, as cheaply as a look-up; every
// other one in a plugin loaded with the first such block (see
// code_highlight_plugin.h), whose results are kept per block text, so a
// streaming message re-highlights only the block that grows. Without the
// plugin, code in those languages shows in the text colour. The interface
// thread uses it; request() colours on a worker thread of its own.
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

    // The colours of a block, worked out now on the caller's thread.
    QList<Range> highlight(const QString &language, const QString &code);

    // The colours of a block when they are known or cheap to work out now;
    // none while they still have to be worked out (request()). Empty when
    // the block has no colours.
    std::optional<QList<Range>> cached(const QString &language, const QString &code);
    // Works the colours of a block out on a thread of the highlighter's own
    // and calls ready on the receiver's thread once cached() has them,
    // unless the receiver is gone by then. Blocks laid out plain colour in
    // when the answer comes, so the colouring never holds up a layout.
    void request(const QString &language, const QString &code, QObject *receiver, std::function<void()> ready);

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
