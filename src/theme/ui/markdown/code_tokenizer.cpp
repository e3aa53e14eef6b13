#include "theme/ui/markdown/code_tokenizer.h"

#include "theme/ui/markdown/code_highlight_plugin.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace codetokens {
namespace {

using Range = CodeHighlighter::Range;

// Adjacent ranges of one colour become one: fewer formats for the layout.
class Ranges
{
public:
    void add(qsizetype start, qsizetype length, QRgb color)
    {
        if (length <= 0)
            return;
        if (!m_out.isEmpty()) {
            Range &last = m_out.last();
            if (last.color == color && last.start + last.length == int(start)) {
                last.length += int(length);
                return;
            }
        }
        m_out.append({ int(start), int(length), color });
    }
    QList<Range> take() { return std::move(m_out); }

private:
    QList<Range> m_out;
};

// The character classes of the definitions' regular expressions, which read
// the text as bytes in the C locale: only ASCII letters and digits count.
bool isAlpha(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool isDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}
bool isXDigit(QChar c)
{
    const char16_t u = c.unicode();
    return isDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}
bool isWord(QChar c)
{
    return isAlpha(c) || isDigit(c) || c == u'_';
}
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// One line of code, scanned by position.
struct Line
{
    QStringView text;
    QChar at(qsizetype i) const { return i < text.size() ? text[i] : QChar(); }
    bool wordAt(qsizetype i) const { return i >= 0 && i < text.size() && isWord(text[i]); }
    qsizetype run(qsizetype i, bool (*in)(QChar)) const
    {
        while (i < text.size() && in(text[i]))
            ++i;
        return i;
    }
};

// The end of a number starting at i, a word's start, or -1: 0x and hex
// digits, or digits with a fraction and an exponent, each with the u, L and
// intN suffixes, as a whole word.
qsizetype numberEnd(const Line &line, qsizetype i)
{
    // A suffix and the word's end after the number's digits, in the order
    // the definition's expression tries them.
    auto suffixed = [&line](qsizetype at) -> qsizetype {
        static constexpr std::array<QStringView, 6> kinds = { u"int8", u"int16", u"int32", u"int64", u"L", u"" };
        for (const bool unsignedMark : { true, false }) {
            qsizetype from = at;
            if (unsignedMark) {
                if (line.at(from) != u'u')
                    continue;
                ++from;
            }
            for (const QStringView kind : kinds) {
                if (!line.text.sliced(from).startsWith(kind))
                    continue;
                const qsizetype end = from + kind.size();
                if (!line.wordAt(end))
                    return end;
            }
        }
        return -1;
    };
    if (line.at(i) == u'0' && line.at(i + 1) == u'x' && isXDigit(line.at(i + 2))) {
        const qsizetype end = suffixed(line.run(i + 2, isXDigit));
        if (end > 0)
            return end;
    }
    // Digits with an optional fraction first, then digits alone.
    const qsizetype digits = line.run(i, isDigit);
    for (const bool fraction : { true, false }) {
        qsizetype at = i;
        if (fraction) {
            if (line.at(digits) != u'.' || !isDigit(line.at(digits + 1)))
                continue;
            at = line.run(digits + 1, isDigit);
        } else {
            if (digits == i)
                continue;
            at = digits;
        }
        // With the exponent first, then without.
        if (line.at(at) == u'e' || line.at(at) == u'E') {
            qsizetype exp = at + 1;
            if (line.at(exp) == u'+' || line.at(exp) == u'-')
                ++exp;
            if (isDigit(line.at(exp))) {
                const qsizetype end = suffixed(line.run(exp, isDigit));
                if (end > 0)
                    return end;
            }
        }
        const qsizetype end = suffixed(at);
        if (end > 0)
            return end;
    }
    return -1;
}

constexpr QRgb kComment = 0xFF696969;
constexpr QRgb kNumber = 0xFFAA5D00; // numbers, types, preprocessor words
constexpr QRgb kString = 0xFF008000;
constexpr QRgb kFunction = 0xFF007FAA;
constexpr QRgb kKeyword = 0xFF7928A1;

// Python: comments, strings (triple-quoted ones across lines, a string
// alone on its line and a docstring being comments), numbers, keywords, the
// import words and called names.
class PythonTokenizer
{
public:
    QList<Range> colour(QStringView code)
    {
        qsizetype lineStart = 0;
        while (lineStart <= code.size()) {
            qsizetype end = code.indexOf(u'\n', lineStart);
            if (end < 0)
                end = code.size();
            scanLine(Line { code.sliced(lineStart, end - lineStart) }, lineStart);
            lineStart = end + 1;
        }
        return m_ranges.take();
    }

private:
    // Inside a triple-quoted string or comment, across lines.
    enum class Open { None, Comment, String };
    Open m_open = Open::None;
    QChar m_quote;
    Ranges m_ranges;

    static bool isKeyword(QStringView word)
    {
        static constexpr QStringView words[] = { u"and", u"assert", u"async", u"await", u"break", u"class", u"continue",
            u"def", u"del", u"elif", u"else", u"except", u"exec", u"finally", u"for", u"global", u"if", u"in", u"is",
            u"lambda", u"not", u"or", u"pass", u"print", u"raise", u"return", u"try", u"while", u"import", u"from" };
        return std::find(std::begin(words), std::end(words), word) != std::end(words);
    }

    static bool isImportWord(QStringView word) { return word == u"import" || word == u"from"; }

    static bool tripleAt(const Line &line, qsizetype i)
    {
        const QChar q = line.at(i);
        return (q == u'\'' || q == u'"') && line.at(i + 1) == q && line.at(i + 2) == q;
    }

    // The end of a one-line string opening at i (a backslash escapes the next
    // character), or -1 when it does not close on the line.
    static qsizetype stringEnd(const Line &line, qsizetype i)
    {
        const QChar quote = line.at(i);
        for (qsizetype k = i + 1; k < line.text.size(); ++k) {
            if (line.text[k] == u'\\')
                ++k;
            else if (line.text[k] == quote)
                return k + 1;
        }
        return -1;
    }

    // Whether the whole line is one quoted string, spaces around it.
    static bool lineIsOneString(const Line &line)
    {
        const qsizetype open = line.run(0, isSpace);
        const QChar q = line.at(open);
        if (q != u'\'' && q != u'"')
            return false;
        const qsizetype close = stringEnd(line, open);
        return close > 0 && line.run(close, isSpace) == line.text.size();
    }

    // Colours from i on until the open triple quote closes; where it closed.
    qsizetype continueOpen(const Line &line, qsizetype i, qsizetype offset)
    {
        const QRgb color = m_open == Open::Comment ? kComment : kString;
        const QString close(3, m_quote);
        const qsizetype at = line.text.indexOf(close, i);
        if (at < 0) {
            m_ranges.add(offset + i, line.text.size() - i, color);
            return line.text.size();
        }
        m_ranges.add(offset + i, at + 3 - i, color);
        m_open = Open::None;
        return at + 3;
    }

    void scanLine(const Line &line, qsizetype offset)
    {
        qsizetype i = 0;
        if (m_open != Open::None)
            i = continueOpen(line, 0, offset);
        else if (lineIsOneString(line)) {
            m_ranges.add(offset, line.text.size(), kComment);
            return;
        } else if (const qsizetype first = line.run(0, isSpace); tripleAt(line, first)) {
            // A docstring: triple quotes opening a line.
            m_open = Open::Comment;
            m_quote = line.at(first);
            m_ranges.add(offset + first, 3, kComment);
            i = continueOpen(line, first + 3, offset);
        }
        while (i < line.text.size()) {
            const QChar c = line.text[i];
            if (c == u'#') {
                m_ranges.add(offset + i, line.text.size() - i, kComment);
                return;
            }
            if (c == u'\'' || c == u'"') {
                if (tripleAt(line, i)) {
                    m_open = Open::String;
                    m_quote = c;
                    m_ranges.add(offset + i, 3, kString);
                    i = continueOpen(line, i + 3, offset);
                    continue;
                }
                const qsizetype end = stringEnd(line, i);
                if (end > 0) {
                    m_ranges.add(offset + i, end - i, kString);
                    i = end;
                } else {
                    ++i;
                }
                continue;
            }
            const bool wordStart = !line.wordAt(i - 1);
            if (isDigit(c)) {
                const qsizetype end = wordStart ? numberEnd(line, i) : -1;
                if (end > 0) {
                    m_ranges.add(offset + i, end - i, kNumber);
                    i = end;
                } else {
                    ++i; // a called name may still start inside the word
                }
                continue;
            }
            if (isAlpha(c) || c == u'_') {
                const qsizetype end = line.run(i, isWord);
                const QStringView word = line.text.sliced(i, end - i);
                if (wordStart && isKeyword(word))
                    m_ranges.add(offset + i, end - i, isImportWord(word) ? kNumber : kKeyword);
                else if (line.at(line.run(end, isBlank)) == u'(')
                    m_ranges.add(offset + i, end - i, kFunction);
                i = end;
                continue;
            }
            ++i;
        }
    }
};

} // namespace

std::optional<QList<Range>> colour(QStringView language, QStringView code)
{
    const QStringView lang = language.trimmed();
    if (lang.compare(u"python", Qt::CaseInsensitive) != 0 && lang.compare(u"py", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (code.contains(u'\r') || code.contains(u'\f'))
        return std::nullopt;
    return PythonTokenizer().colour(code);
}

} // namespace codetokens
