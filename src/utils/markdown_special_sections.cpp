/*
 * Splits a markdown reply into ordered pieces by walking its lines once. Ordinary lines collect in
 * a buffer, and a special line first flushes that buffer as a Markdown piece, then adds its own,
 * so the pieces keep the order of the text. The tests run in a fixed order: code fence, relevance
 * or source, "Why This Matters", standalone link, URL line; the first match takes the line. Lines
 * inside a fence skip the other tests.
 */
#include "utils/markdown_special_sections.h"

#include "utils/link_classifier.h"

#include <QRegularExpression>

namespace {

using Opt = QRegularExpression::PatternOption;

const QRegularExpression &zeroWidth()
{
    static const QRegularExpression re(QStringLiteral("[\\x{200B}\\x{200C}\\x{200D}\\x{FEFF}]"));
    return re;
}

const QRegularExpression &fence()
{
    // Up to three spaces of indent, then three or more backticks or tildes. After backticks no
    // further backtick may follow, so "```js" is a fence but "```a```" on one line is not.
    static const QRegularExpression re(QStringLiteral("^ {0,3}(?:`{3,}[^`]*|~{3,}.*)$"));
    return re;
}

const QRegularExpression &relevance()
{
    // Not anchored, so the marker may stand anywhere in the line. A number must follow the bold
    // part: "**Relevance:** 8/10" matches, "**Relevance:** high" does not.
    static const QRegularExpression re(
        QStringLiteral("\\*\\*Relevance.*?\\*\\*:?\\s*\\d+(/10|/\\d+)?"), Opt::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &source()
{
    static const QRegularExpression re(QStringLiteral("\\*\\*Source\\*\\*:?\\s*"), Opt::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &whyThisMatters()
{
    static const QRegularExpression re(QStringLiteral("\\*\\*Why This Matters\\*\\*:?"), Opt::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &richLink()
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\(([^)]+)\\)\\s*$"));
    return re;
}

const QRegularExpression &urlLine()
{
    // The whole line must be the URL, apart from an optional bold "URL" label, a markdown link
    // around it and a closing full stop; a URL inside a sentence does not match.
    static const QRegularExpression re(
        QStringLiteral("^(?:\\*\\*URL\\*\\*:?\\s*)?(?:\\[.*?\\]\\()?https?:\\/\\/[^\\s\\)]+(?:\\))?\\.?\\s*$"),
        Opt::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &firstUrl()
{
    static const QRegularExpression re(QStringLiteral("https?:\\/\\/[^\\s\\)]+"));
    return re;
}

bool isBlank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// The regular expressions run only on lines that can match them, so a huge
// line without markers costs one scan.
bool isFenceLine(const QString &line)
{
    if (!line.contains(QLatin1Char('`')) && !line.contains(QLatin1Char('~')))
        return false;
    // Invisible characters before the marker would defeat the anchored pattern. They are removed
    // from a copy, so the line itself is written out unchanged.
    QString copy = line;
    copy.remove(zeroWidth());
    return fence().match(copy).hasMatch();
}

bool isRelevanceLine(const QString &line)
{
    return line.contains(QLatin1String("**"))
        && (relevance().match(line).hasMatch() || source().match(line).hasMatch());
}

bool isWhyLine(const QString &line)
{
    return line.contains(QLatin1String("**")) && whyThisMatters().match(line).hasMatch();
}

bool isUrlLine(const QString &trimmed)
{
    return trimmed.contains(QLatin1String("http"), Qt::CaseInsensitive) && urlLine().match(trimmed).hasMatch();
}

} // namespace

QString urlBoxTarget(const QString &line)
{
    const QRegularExpressionMatch m = firstUrl().match(line);
    return m.hasMatch() ? m.captured(0) : line.trimmed();
}

QString urlBoxDisplayText(const QString &url)
{
    if (url.size() <= 50)
        return url;
    // 27 + 3 + 20 makes 50, the length up to which a URL is shown whole. A surrogate pair split by
    // either cut is dropped entirely, so the result can be a unit or two shorter.
    qsizetype headEnd = 27;
    if (url.at(headEnd - 1).isHighSurrogate())
        --headEnd;
    qsizetype tailStart = url.size() - 20;
    if (url.at(tailStart).isLowSurrogate())
        ++tailStart;
    return url.left(headEnd) + QStringLiteral("...") + url.mid(tailStart);
}

ProcessedMarkdown processSpecialSections(const QString &text, const QSet<QString> &artifactUrls, bool cardsAvailable)
{
    ProcessedMarkdown out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString buffer;
    bool inFence = false;
    auto flush = [&] {
        // A blank buffer is kept, not cleared: its empty lines lead the next Markdown piece, or
        // vanish if no text follows.
        if (isBlank(buffer))
            return;
        out.pieces.append({ MarkdownPiece::Kind::Markdown, buffer, {}, {} });
        buffer.clear();
    };
    auto write = [&](const QString &line) {
        buffer += line;
        buffer += QLatin1Char('\n');
    };
    auto special = [&](MarkdownPiece piece) {
        flush();
        out.pieces.append(std::move(piece));
        out.hasSpecialSections = true;
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (isFenceLine(line)) {
            // A fence that is never closed leaves the rest of the text as ordinary markdown.
            inFence = !inFence;
            write(line);
            continue;
        }
        if (inFence) {
            write(line);
            continue;
        }
        if (isRelevanceLine(line)) {
            special({ MarkdownPiece::Kind::Relevance, line, {}, {} });
            continue;
        }
        if (isWhyLine(line)) {
            QString content = line;
            qsizetype last = i;
            while (last + 1 < lines.size()) {
                const QString &next = lines[last + 1];
                if (isBlank(next) || isRelevanceLine(next) || isWhyLine(next))
                    break;
                content += QLatin1Char('\n') + next;
                ++last;
            }
            special({ MarkdownPiece::Kind::WhyThisMatters, content, {}, {} });
            i = last;
            continue;
        }
        const QString trimmed = line.trimmed();
        if (cardsAvailable && trimmed.startsWith(QLatin1Char('['))) {
            const QRegularExpressionMatch m = richLink().match(trimmed);
            const QString label = m.captured(1).trimmed();
            const QString url = m.captured(2).trimmed();
            // Standalone means nothing but blank text since the last piece, or an empty line just
            // before, which leaves two newlines at the buffer's end, and a blank line or the end
            // of the text after. "[Plan](/tasks/42)" then becomes a card, while an External target
            // does not.
            const bool standalone = m.hasMatch() && !label.isEmpty() && !url.isEmpty()
                && (isBlank(buffer) || buffer.endsWith(QLatin1String("\n\n")))
                && (i + 1 >= lines.size() || isBlank(lines[i + 1])) && classifyLink(url).kind != LinkKind::External;
            if (standalone) {
                // An artifact's link stays in the markdown instead of becoming a card; the
                // continue below also keeps it from the URL line test.
                if (artifactUrls.contains(url))
                    write(line);
                else
                    special({ MarkdownPiece::Kind::LinkCard, line, url, label });
                continue;
            }
        }
        // A bracketed http link that was not taken above can still match here and become a URL
        // box; one with an in-app path cannot, and stays markdown.
        if (isUrlLine(trimmed)) {
            special({ MarkdownPiece::Kind::UrlBox, trimmed, urlBoxTarget(trimmed), {} });
            continue;
        }
        write(line);
    }
    // Emits the text after the last special line.
    flush();
    return out;
}
