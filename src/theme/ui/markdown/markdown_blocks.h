#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <Qt>

// A markdown message as a flat run of blocks, each holding its own text and
// inline spans, so laying it out needs no document model. Container blocks
// (lists, quotes) are folded into the leaves as depths and markers.

enum MarkdownSpanFlag : quint8 {
    SpanBold = 1,
    SpanItalic = 2,
    SpanCode = 4,
    SpanStrike = 8,
    SpanLink = 16,
};

struct MarkdownSpan
{
    int start = 0;
    int length = 0;
    quint8 flags = 0;
    QString url; // set for SpanLink

    bool operator==(const MarkdownSpan &) const = default;
};

// Text with its styled ranges; a hard break is QChar::LineSeparator.
struct MarkdownInline
{
    QString text;
    QList<MarkdownSpan> spans;

    bool operator==(const MarkdownInline &) const = default;
};

enum class MarkdownBlockKind { Paragraph, Heading, Code, Table, Rule };

struct MarkdownBlock
{
    MarkdownBlockKind kind = MarkdownBlockKind::Paragraph;
    int headingLevel = 0;
    int listDepth = 0; // 0 outside lists
    int quoteDepth = 0;
    QString marker; // "5." or a bullet, on the first leaf of a list item
    bool endsItem = false; // the last leaf of a list item
    bool startsTopLevel = false;
    bool endsTopLevel = false;
    MarkdownInline content; // paragraph and heading text; code text
    QString language; // code blocks: the info string's first word
    // Tables: the header row first; every row has `columns` cells.
    QList<QList<MarkdownInline>> rows;
    QList<Qt::Alignment> columnAlignment;

    int columns() const { return columnAlignment.size(); }
    bool operator==(const MarkdownBlock &) const = default;
};

// Parses one piece of markdown (GitHub dialect, raw HTML shown as text).
// Never fails: input md4c cannot read gives whatever it produced so far.
QList<MarkdownBlock> parseMarkdownBlocks(QStringView source);

// Offsets at which the source can be cut into pieces that parse alone to the
// same blocks as the whole: the start of a line that follows a blank line,
// outside a fence, and is not indented (so it continues no list item or
// code block). The first entry is always 0.
QList<int> markdownCutPoints(QStringView source);

// markdownCutPoints over a text that grows at its end, as a streamed reply
// does: each call goes on from the start of the last line the previous text
// had not finished, so new text is read once instead of the whole reply on
// every revision. A text that differs before that point is scanned whole.
class MarkdownCutScanner
{
public:
    QList<int> cuts(const QString &source);
    // How many leading characters of the last text were found equal to the
    // text before it (0 after a whole scan). Pieces that end before it are
    // the same as the previous text's.
    int agreedPrefix() const { return m_agreed; }

    struct State
    {
        QList<int> cuts { 0 };
        bool inFence = false;
        QChar fenceMarker;
        int fenceLength = 0;
        int fenceIndent = 0;
        bool previousBlank = false;
        bool linkReference = false; // a complete line defines a link: one piece
        int pos = 0;
    };

private:
    QString m_text; // the last text (shared with the caller's)
    State m_resume; // the scan's state at the start of its unfinished last line
    int m_agreed = 0;
};
