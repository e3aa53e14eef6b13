#pragma once

#include <QHash>
#include <QList>
#include <QRgb>
#include <QString>
#include <memory>

// Syntax colours for code blocks. Language definitions are loaded once per
// language (a load costs milliseconds) and results are kept per block text,
// so a streaming message re-highlights only the block that grows.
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

private:
    CodeHighlighter();
    ~CodeHighlighter();
    struct Private;
    std::unique_ptr<Private> d;
};
