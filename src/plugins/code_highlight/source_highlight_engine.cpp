/*
 * Turns source text into coloured ranges with the source-highlight library. highlight gets the
 * language's definition from Private::stateFor and feeds the text in line by line; the library
 * calls a RangeCollector for each coloured token, which adds a byte range to lineRanges, and
 * highlight converts these to UTF-16 offsets in the whole text. No value means there is no
 * definition for the language, an empty list that nothing was coloured or the library threw. Calls
 * on one engine share lineRanges and the cached definitions without a lock, so they must not
 * overlap.
 */
#include "source_highlight_engine.h"

#include <QLoggingCategory>
#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/formatterparams.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/sourcehighlighter.h>
#include <unordered_map>

Q_LOGGING_CATEGORY(lcHighlightEngine, "client.markdown.highlight")

namespace {

using Range = CodeHighlighter::Range;

// The library's token names mapped to the view's fixed syntax colours;
// operators and anything unnamed keep the text colour.
const std::unordered_map<std::string, QRgb> &tokenColors()
{
    // Built on first use; the values are 0xAARRGGBB with full alpha.
    static const std::unordered_map<std::string, QRgb> colors = [] {
        std::unordered_map<std::string, QRgb> m;
        for (const char *t : { "comment", "todo" })
            m[t] = 0xFF696969;
        for (const char *t : { "variable", "regexp", "oldfile", "selector", "label" })
            m[t] = 0xFFD91E18;
        for (const char *t :
            { "number", "type", "usertype", "predef_func", "preproc", "url", "attribute", "argument", "value" })
            m[t] = 0xFFAA5D00;
        for (const char *t : { "string", "specialchar", "newfile" })
            m[t] = 0xFF008000;
        for (const char *t : { "function", "classname", "difflines" })
            m[t] = 0xFF007FAA;
        m["keyword"] = 0xFF7928A1;
        return m;
    }();
    return colors;
}

// Collects what the library would print as coloured ranges of one line.
class RangeCollector : public srchilite::Formatter
{
public:
    RangeCollector(QRgb color, std::vector<Range> *out)
        : m_color(color)
        , m_out(out)
    { }

    void format(const std::string &s, const srchilite::FormatterParams *params) override
    {
        // Text without a position in the line cannot be placed, and empty text has nothing to
        // colour.
        if (!params || params->start < 0 || s.empty())
            return;
        m_out->push_back({ params->start, int(s.size()), m_color });
    }

private:
    QRgb m_color;
    std::vector<Range> *m_out;
};

// The manager's default for tokens without a colour: it drops the text, so no range arises.
class NullFormatter : public srchilite::Formatter
{
public:
    void format(const std::string &, const srchilite::FormatterParams *) override { }
};

// Byte offsets within a UTF-8 line to UTF-16 offsets.
int utf16Offset(const std::string &line, int byteOffset)
{
    // Example: "é", U+1F600 and "x" take 2, 4 and 1 bytes, so byte offset 6 gives 1 + 2 = 3 units.
    int units = 0;
    for (int i = 0; i < byteOffset && i < int(line.size()); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[size_t(i)]);
        // Continuation bytes add nothing; a character is counted at its lead byte.
        if ((c & 0xC0) == 0x80)
            continue;
        // Lead bytes from F0 begin four-byte characters, which need a surrogate pair in UTF-16.
        units += (c >= 0xF0) ? 2 : 1;
    }
    return units;
}

} // namespace

struct SourceHighlightEngine::Private
{
    std::string dataDir;
    srchilite::RegexRuleFactory ruleFactory;
    // Declared after ruleFactory, whose address it is given; formatters likewise follows
    // lineRanges, which its collectors write to.
    srchilite::LangDefManager langDefs { &ruleFactory };
    std::unique_ptr<srchilite::LangMap> langMap;
    QHash<QString, srchilite::HighlightStatePtr> states; // language → definition
    std::vector<Range> lineRanges;
    srchilite::FormatterManager formatters { srchilite::FormatterPtr(new NullFormatter) };

    explicit Private(const QString &dir)
        : dataDir(dir.toStdString())
    {
        for (const auto &[token, color] : tokenColors())
            formatters.addFormatter(token, srchilite::FormatterPtr(new RangeCollector(color, &lineRanges)));
    }

    srchilite::HighlightStatePtr stateFor(const QString &language)
    {
        if (auto it = states.constFind(language); it != states.cend())
            return *it;
        srchilite::HighlightStatePtr state;
        try {
            if (!langMap) {
                langMap = std::make_unique<srchilite::LangMap>(dataDir, "lang.map");
                langMap->open();
            }
            const std::string file = langMap->getMappedFileName(language.toStdString());
            if (!file.empty())
                state = langDefs.getHighlightState(dataDir, file);
        } catch (const std::exception &e) {
            qCWarning(lcHighlightEngine).noquote() << "No highlighting for" << language << ":" << e.what();
        }
        // A null state is stored as well, so a language that failed is not looked up or logged
        // again.
        states.insert(language, state);
        return state;
    }
};

SourceHighlightEngine::SourceHighlightEngine(QString dataDirectory)
    : d(std::make_unique<Private>(dataDirectory))
{ }

SourceHighlightEngine::~SourceHighlightEngine() = default;

std::optional<QList<Range>> SourceHighlightEngine::highlight(const QString &language, const QString &code)
{
    const srchilite::HighlightStatePtr state = d->stateFor(language);
    if (!state)
        return std::nullopt;
    QList<Range> ranges;
    try {
        // One highlighter serves the whole text because it carries its state from line to line, as
        // a comment spanning several lines needs.
        srchilite::SourceHighlighter highlighter(state);
        highlighter.setFormatterManager(&d->formatters);
        srchilite::FormatterParams params;
        highlighter.setFormatterParams(&params);
        int lineStart = 0;
        const QStringList lines = code.split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const std::string utf8 = line.toStdString();
            d->lineRanges.clear();
            highlighter.highlightParagraph(utf8);
            for (const Range &r : d->lineRanges) {
                const int start = utf16Offset(utf8, r.start);
                // Both ends are converted, since a byte length is not a UTF-16 length.
                const int end = utf16Offset(utf8, r.start + r.length);
                if (end > start)
                    ranges.append({ lineStart + start, end - start, r.color });
            }
            // The extra 1 is the newline that split removed: in "ab\ncd" the second line starts at
            // 2 + 1 = 3.
            lineStart += int(line.size()) + 1;
        }
    } catch (const std::exception &e) {
        qCWarning(lcHighlightEngine).noquote() << "Highlighting failed for" << language << ":" << e.what();
        // Ranges from earlier lines are dropped too, so the code is never left partly coloured.
        ranges.clear();
    }
    return ranges;
}
