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
