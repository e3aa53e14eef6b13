/*
 * Turns markdown text into a flat list of blocks, and finds the offsets where a text can be cut
 * into pieces. For the blocks, md4c calls back into a builder as it enters and leaves blocks and
 * spans; nesting is kept as depths, markers and start and end flags on each leaf block. Callback
 * order matters, since containers, open spans and the current leaf are tracked between calls. The
 * cut search is a separate line scan that does not use md4c: it remembers fences and blank lines,
 * and can go on from a saved state when a text has only grown.
 */
#include "theme/ui/markdown/markdown_blocks.h"

#include <QHash>
#include <functional>
#include <md4c.h>
#include <optional>
#include <vector>

namespace {

// The parser's strings are not null-terminated, so the length has to be passed along.
QString attributeText(const MD_ATTRIBUTE &attribute)
{
    return QString::fromUtf8(attribute.text, qsizetype(attribute.size));
}

// The few entities assistants write; anything else stays as typed.
QString decodeEntity(const QString &entity)
{
    static const QHash<QString, QString> named = {
        { QStringLiteral("&amp;"), QStringLiteral("&") },
        { QStringLiteral("&lt;"), QStringLiteral("<") },
        { QStringLiteral("&gt;"), QStringLiteral(">") },
        { QStringLiteral("&quot;"), QStringLiteral("\"") },
        { QStringLiteral("&apos;"), QStringLiteral("'") },
        { QStringLiteral("&nbsp;"), QString(QChar(0xA0)) },
        { QStringLiteral("&mdash;"), QString(QChar(0x2014)) },
        { QStringLiteral("&ndash;"), QString(QChar(0x2013)) },
        { QStringLiteral("&hellip;"), QString(QChar(0x2026)) },
        { QStringLiteral("&copy;"), QString(QChar(0xA9)) },
    };
    if (auto it = named.constFind(entity); it != named.cend())
        return *it;
    if (entity.startsWith(QLatin1String("&#")) && entity.endsWith(QLatin1Char(';'))) {
        // For "&#x2014;", 8 characters long, this takes 5 from offset 2, "x2014"; the x selects
        // base 16 and the rest gives 0x2014.
        const QStringView digits = QStringView(entity).mid(2, entity.size() - 3);
        bool ok = false;
        const uint code = (digits.startsWith(u'x') || digits.startsWith(u'X')) ? digits.mid(1).toUInt(&ok, 16)
                                                                               : digits.toUInt(&ok, 10);
        // Zero, values past the end of Unicode and surrogate halves are not characters; such an
        // entity is returned as typed.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
    }
    return entity;
}

// One open list. The counter moves on for every item, so a task item in a numbered list uses up a
// number although it shows a box.
struct ListFrame
{
    bool ordered = false;
    unsigned next = 1;
};

// Receives the parser's events and appends leaf blocks in reading order. Text goes to the open
// table cell if there is one, else to the open leaf. Both are pointers into the growing lists, so
// they are taken again after an append and reset when their block ends.
class BlockBuilder
{
public:
    QList<MarkdownBlock> blocks;

    // The parser reads `utf8`, made from `source`. When the source is ASCII
    // the two agree offset for offset, so text the parser points at in its
    // input is taken from the source as it is, not decoded again.
    BlockBuilder(QStringView source, const QByteArray &utf8)
        : m_source(source)
        , m_utf8(utf8.constData())
        , m_utf8End(utf8.constData() + utf8.size())
        , m_sameOffsets(QtPrivate::isAscii(source))
    { }

    // A return value other than 0 would make md4c stop parsing. New leaves and containers first
    // close an implicit leaf, so that the text of a tight item does not run into a nested block.
    int enterBlock(MD_BLOCKTYPE type, void *detail)
    {
        switch (type) {
        case MD_BLOCK_DOC:
            break;
        case MD_BLOCK_QUOTE:
            closeImplicitLeaf();
            ++m_quoteDepth;
            ++m_containerDepth;
            break;
        case MD_BLOCK_UL:
            closeImplicitLeaf();
            m_lists.push_back({ false, 1 });
            ++m_containerDepth;
            break;
        case MD_BLOCK_OL:
            closeImplicitLeaf();
            // The list counts from the number written in the source: one that begins with "3."
            // shows 3., 4. and so on.
            m_lists.push_back({ true, static_cast<MD_BLOCK_OL_DETAIL *>(detail)->start });
            ++m_containerDepth;
            break;
        case MD_BLOCK_LI: {
            closeImplicitLeaf();
            const auto *li = static_cast<MD_BLOCK_LI_DETAIL *>(detail);
            ListFrame &list = m_lists.back();
            // The marker is only prepared here; the item's first leaf takes it in beginLeaf(), and
            // later paragraphs of that item get none.
            if (li->is_task)
                m_pendingMarker = (li->task_mark == ' ') ? QString(QChar(0x2610)) : QString(QChar(0x2611));
            else if (list.ordered)
                m_pendingMarker = QString::number(list.next) + QLatin1Char('.');
            else
                m_pendingMarker = bulletFor(int(m_lists.size()));
            ++list.next;
            // Compared with the block count on leaving, to see whether the item produced anything.
            m_itemLeafStart = blocks.size();
            ++m_containerDepth;
            break;
        }
        case MD_BLOCK_HR:
            closeImplicitLeaf();
            beginLeaf(MarkdownBlockKind::Rule);
            break;
        case MD_BLOCK_H:
            closeImplicitLeaf();
            beginLeaf(MarkdownBlockKind::Heading);
            m_leaf->headingLevel = int(static_cast<MD_BLOCK_H_DETAIL *>(detail)->level);
            break;
        case MD_BLOCK_CODE: {
            closeImplicitLeaf();
            beginLeaf(MarkdownBlockKind::Code);
            const auto *code = static_cast<MD_BLOCK_CODE_DETAIL *>(detail);
            const QString info = attributeText(code->lang).trimmed();
            // Only the first word names the language, in lower case: "Python title" gives
            // "python".
            m_leaf->language = info.section(QLatin1Char(' '), 0, 0).toLower();
            break;
        }
        case MD_BLOCK_P:
            closeImplicitLeaf();
            beginLeaf(MarkdownBlockKind::Paragraph);
            break;
        case MD_BLOCK_TABLE:
            closeImplicitLeaf();
            beginLeaf(MarkdownBlockKind::Table);
            break;
        case MD_BLOCK_THEAD:
        case MD_BLOCK_TBODY:
            break;
        case MD_BLOCK_TR:
            if (m_leaf)
                m_leaf->rows.append(QList<MarkdownInline>());
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            if (m_leaf && !m_leaf->rows.isEmpty()) {
                m_leaf->rows.last().append(MarkdownInline());
                // Only header cells set an alignment, one entry per column.
                if (type == MD_BLOCK_TH)
                    m_leaf->columnAlignment.append(alignmentOf(static_cast<MD_BLOCK_TD_DETAIL *>(detail)->align));
                // Taken after both appends, because growing a list may move its elements.
                m_cell = &m_leaf->rows.last().last();
                // A span left open in one cell must not style the next.
                m_flags.clear();
                m_links.clear();
            }
            break;
        case MD_BLOCK_HTML:
            // Raw HTML is off in the parser; a block that still arrives is text.
            closeImplicitLeaf();
            beginLeaf(MarkdownBlockKind::Paragraph);
            break;
        }
        return 0;
    }

    int leaveBlock(MD_BLOCKTYPE type)
    {
        switch (type) {
        case MD_BLOCK_DOC:
            closeImplicitLeaf();
            break;
        case MD_BLOCK_QUOTE:
            // The leaf has to end while the depth still counts this container; otherwise it would
            // be taken for a top-level block of its own.
            closeImplicitLeaf();
            --m_quoteDepth;
            leaveContainer();
            break;
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
            closeImplicitLeaf();
            m_lists.pop_back();
            leaveContainer();
            break;
        case MD_BLOCK_LI:
            closeImplicitLeaf();
            // Without the size check, a lone empty item would mark the block before it as its end.
            if (blocks.size() > m_itemLeafStart)
                blocks.last().endsItem = true;
            // An item without a leaf leaves its marker unused, and the next block must not pick it
            // up.
            m_pendingMarker.clear();
            leaveContainer();
            break;
        case MD_BLOCK_CODE:
            if (m_leaf) {
                QString &text = m_leaf->content.text;
                // The parser ends each code line with a line end; only the last one goes, so
                // "a\n\n" keeps one as its blank line.
                if (text.endsWith(QLatin1Char('\n')))
                    text.chop(1);
            }
            endLeaf();
            break;
        case MD_BLOCK_TABLE:
            if (m_leaf)
                normaliseTable(*m_leaf);
            endLeaf();
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            m_cell = nullptr;
            break;
        case MD_BLOCK_HR:
        case MD_BLOCK_H:
        case MD_BLOCK_P:
        case MD_BLOCK_HTML:
            endLeaf();
            break;
        default:
            break;
        }
        return 0;
    }

    // Each span pushes exactly one flag entry, which lets leaveSpan() pop one without looking at
    // the type. Links and images push a target as well.
    int enterSpan(MD_SPANTYPE type, void *detail)
    {
        switch (type) {
        case MD_SPAN_STRONG:
            m_flags.push_back(SpanBold);
            break;
        case MD_SPAN_EM:
            m_flags.push_back(SpanItalic);
            break;
        case MD_SPAN_CODE:
            m_flags.push_back(SpanCode);
            break;
        case MD_SPAN_DEL:
            m_flags.push_back(SpanStrike);
            break;
        case MD_SPAN_A: {
            QString href = attributeText(static_cast<MD_SPAN_A_DETAIL *>(detail)->href);
            // Such a target has no scheme and would read as a relative path.
            if (href.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
                href.prepend(QLatin1String("http://"));
            m_links.push_back(href);
            m_flags.push_back(SpanLink);
            break;
        }
        case MD_SPAN_IMG:
            // Images are never fetched: the alt text stands in as a link.
            m_links.push_back(attributeText(static_cast<MD_SPAN_IMG_DETAIL *>(detail)->src));
            m_flags.push_back(SpanLink);
            break;
        default:
            // A span type without a style still pushes an entry, or its end would pop the flag of
            // the span around it.
            m_flags.push_back(0);
            break;
        }
        return 0;
    }

    int leaveSpan(MD_SPANTYPE type)
    {
        // The stacks may already be empty, since endLeaf() and each new table cell clear them.
        if (!m_flags.empty())
            m_flags.pop_back();
        if ((type == MD_SPAN_A || type == MD_SPAN_IMG) && !m_links.empty())
            m_links.pop_back();
        return 0;
    }

    int text(MD_TEXTTYPE type, const MD_CHAR *data, MD_SIZE size)
    {
        static constexpr char16_t kReplacement = 0xFFFD;
        static constexpr char16_t kLineSeparator = QChar::LineSeparator;
        static constexpr char16_t kSpace = u' ';
        // Declared outside the switch because the view below may point into it until the text has
        // been appended.
        QString decoded;
        QStringView piece;
        switch (type) {
        case MD_TEXT_NULLCHAR:
            piece = QStringView(&kReplacement, 1);
            break;
        case MD_TEXT_BR:
            // A hard break becomes U+2028 inside the paragraph, while a soft break becomes a space
            // and lets the text wrap freely.
            piece = QStringView(&kLineSeparator, 1);
            break;
        case MD_TEXT_SOFTBR:
            piece = QStringView(&kSpace, 1);
            break;
        case MD_TEXT_ENTITY:
            decoded = decodeEntity(QString::fromUtf8(data, qsizetype(size)));
            piece = decoded;
            break;
        default: {
            // md4c points into its input, but for a few pieces (a code
            // span's line end as a space) it passes text of its own.
            const std::less<const char *> before;
            // Both ends must lie in the parser's input. Comparing with std::less is defined even
            // for pointers into unrelated buffers. Offsets match for ASCII only: "é" is two bytes
            // in UTF-8 but one UTF-16 unit, which would shift everything after it.
            if (m_sameOffsets && !before(data, m_utf8) && !before(m_utf8End, data + size)) {
                piece = m_source.mid(data - m_utf8, qsizetype(size));
            } else {
                decoded = QString::fromUtf8(data, qsizetype(size));
                piece = decoded;
            }
            break;
        }
        }
        MarkdownInline *target = m_cell;
        if (!target) {
            // Text without an open leaf comes from a tight list item, so a paragraph is opened for
            // it and marked to be closed by whatever follows.
            if (!m_leaf)
                beginLeaf(MarkdownBlockKind::Paragraph, true);
            // A table holds its text in cells and a rule has none, so text arriving outside a cell
            // is dropped.
            if (m_leaf->kind == MarkdownBlockKind::Table || m_leaf->kind == MarkdownBlockKind::Rule)
                return 0;
            target = &m_leaf->content;
        }
        append(*target, piece);
        return 0;
    }

private:
    static QString bulletFor(int depth)
    {
        static const QChar bullets[] = { QChar(0x2022), QChar(0x25E6), QChar(0x25AA) };
        // The three bullets repeat with depth: the fourth level gets index (4 - 1) % 3 = 0, the
        // first bullet again.
        return QString(bullets[(depth - 1) % 3]);
    }

    static Qt::Alignment alignmentOf(MD_ALIGN align)
    {
        switch (align) {
        case MD_ALIGN_CENTER:
            return Qt::AlignHCenter;
        case MD_ALIGN_RIGHT:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
        }
    }

    // Every row gets the header's cell count: missing cells stay empty and
    // extra ones are dropped, so a ragged row cannot break the grid.
    static void normaliseTable(MarkdownBlock &table)
    {
        const int columns = table.columns();
        for (auto &row : table.rows) {
            if (row.size() > columns)
                row.resize(columns);
            while (row.size() < columns)
                row.append(MarkdownInline());
        }
    }

    // Adds a piece with the styles of all open spans combined, so bold around italic gives one
    // span with both flags. Plain text gets no span.
    void append(MarkdownInline &target, QStringView piece)
    {
        if (piece.isEmpty())
            return;
        quint8 flags = 0;
        for (quint8 f : m_flags)
            flags |= f;
        // Must be read before the text grows, as it is the offset where the piece begins.
        const int start = int(target.text.size());
        target.text += piece;
        if (!flags)
            return;
        // The innermost link wins, for instance an image inside a link.
        const QString url = (flags & SpanLink) && !m_links.empty() ? m_links.back() : QString();
        if (!target.spans.isEmpty()) {
            MarkdownSpan &last = target.spans.last();
            // Pieces that continue the same style join up: a span of 4 at 0 followed by a piece of
            // 3 at 4 becomes one of 7. Neighbouring links with different targets stay apart.
            if (last.flags == flags && last.url == url && last.start + last.length == start) {
                last.length += int(piece.size());
                return;
            }
        }
        target.spans.append({ start, int(piece.size()), flags, url });
    }

    void beginLeaf(MarkdownBlockKind kind, bool implicit = false)
    {
        MarkdownBlock block;
        block.kind = kind;
        block.listDepth = int(m_lists.size());
        block.quoteDepth = m_quoteDepth;
        block.marker = m_pendingMarker;
        // Outside containers every leaf starts a top-level block; inside one only the first leaf
        // does. In a quote of two paragraphs the first gets the start flag and the second the end
        // flag, set by leaveContainer().
        block.startsTopLevel = m_containerDepth == 0 || !m_topLevelOpen;
        m_topLevelOpen = true;
        m_pendingMarker.clear();
        blocks.append(block);
        // Valid until the next append to the list, which happens only in this method.
        m_leaf = &blocks.last();
        m_implicit = implicit;
    }

    void endLeaf()
    {
        // Spans never cross blocks; the parser can leave one unclosed.
        m_flags.clear();
        m_links.clear();
        // A leaf outside containers is a whole top-level block; one inside waits for its outermost
        // container to close.
        if (m_leaf && m_containerDepth == 0) {
            m_leaf->endsTopLevel = true;
            m_topLevelOpen = false;
        }
        m_leaf = nullptr;
        m_implicit = false;
    }

    // Tight list items carry their text without a paragraph around it.
    void closeImplicitLeaf()
    {
        // Other leaves are ended by their own leave event, so only an implicit one is closed here.
        if (m_leaf && m_implicit)
            endLeaf();
    }

    void leaveContainer()
    {
        --m_containerDepth;
        // The flag is still false if the container held no leaf; the last block then belongs to
        // something earlier and must not be marked.
        if (m_containerDepth == 0 && !blocks.isEmpty() && m_topLevelOpen) {
            blocks.last().endsTopLevel = true;
            m_topLevelOpen = false;
        }
    }

    // A view, like the two pointers after it: the source and its UTF-8 copy must outlive the
    // builder.
    QStringView m_source;
    const char *m_utf8;
    const char *m_utf8End;
    bool m_sameOffsets;
    std::vector<ListFrame> m_lists;
    std::vector<quint8> m_flags;
    std::vector<QString> m_links;
    QString m_pendingMarker;
    MarkdownBlock *m_leaf = nullptr;
    // Null outside table cells; while set, it takes text ahead of the leaf.
    MarkdownInline *m_cell = nullptr;
    qsizetype m_itemLeafStart = 0;
    int m_quoteDepth = 0;
    // Counts quotes, lists and list items alike, so the text of a simple list sits at depth 2.
    int m_containerDepth = 0;
    bool m_implicit = false;
    bool m_topLevelOpen = false;
};

// Blank as the parser sees it: spaces and tabs only (a form feed or a
// vertical tab makes a line of text).
bool isBlank(QStringView line)
{
    for (QChar c : line) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

// What opened a code block, or what a line offers to close one. The indent tells where the text
// after the markers begins.
struct Fence
{
    QChar marker;
    int length = 0;
    int indent = 0;
};

// A fence line: up to three spaces, then three or more backticks or tildes;
// a backtick fence's info string holds no backtick.
std::optional<Fence> fenceOf(QStringView line)
{
    int i = 0;
    // Counting stops at four spaces, which is already too deep for a fence.
    while (i < line.size() && i < 4 && line[i] == u' ')
        ++i;
    if (i > 3 || i >= line.size() || (line[i] != u'`' && line[i] != u'~'))
        return std::nullopt;
    const QChar marker = line[i];
    int n = 0;
    while (i + n < line.size() && line[i + n] == marker)
        ++n;
    if (n < 3)
        return std::nullopt;
    // A line such as "```a```" is inline code, not an opening fence.
    if (marker == u'`' && line.mid(i + n).contains(u'`'))
        return std::nullopt;
    return Fence { marker, n, i };
}

// Closes `open`: the same marker, at least as long, nothing after it.
bool closesFence(QStringView line, const Fence &open)
{
    const std::optional<Fence> f = fenceOf(line);
    // A block opened with four backticks is closed by four or more, not by three, so shorter
    // fences can be shown inside it. The line's own indent is used, as it may differ from the
    // opening one.
    return f && f->marker == open.marker && f->length >= open.length && isBlank(line.mid(f->indent + f->length));
}

// A list item may continue its list across a blank line ("1." after "1."
// numbers on), so no cut goes before one.
bool startsListItem(QStringView line)
{
    if (line.isEmpty())
        return false;
    // "- a" and a lone "-" are items; "-5" and "**bold**" are not, as no space follows the first
    // character.
    if (line[0] == u'-' || line[0] == u'+' || line[0] == u'*')
        return line.size() == 1 || line[1].isSpace();
    int i = 0;
    // Markdown allows at most nine digits in an item number; with ten, the next character is a
    // digit and the test below fails.
    while (i < line.size() && i < 9 && line[i].isDigit())
        ++i;
    return i > 0 && i < line.size() && (line[i] == u'.' || line[i] == u')')
        && (i + 1 == line.size() || line[i + 1].isSpace());
}

// "[label]: destination" defines a link for the whole text.
bool definesLinkReference(QStringView line)
{
    int i = 0;
    while (i < line.size() && i < 4 && line[i] == u' ')
        ++i;
    if (i > 3 || i >= line.size() || line[i] != u'[')
        return false;
    const qsizetype close = line.indexOf(u"]:", i);
    // The label must not be empty: "[a]: x" has the bracket at 2 and passes, "[]: x" has it at 1
    // and does not. A wrong match elsewhere in a line only costs cuts.
    return close > i + 1;
}

} // namespace

QList<MarkdownBlock> parseMarkdownBlocks(QStringView source)
{
    // Kept in a variable because the builder and the parser both point into it until parsing ends.
    const QByteArray utf8 = source.toUtf8();
    BlockBuilder builder(source, utf8);
    MD_PARSER parser {};
    // The GitHub dialect adds tables, strikethrough, task lists and bare links; raw HTML is read
    // as ordinary text.
    parser.flags = MD_DIALECT_GITHUB | MD_FLAG_NOHTML;
    // The callbacks are plain C function pointers, so the lambdas capture nothing and find the
    // builder through the user pointer.
    parser.enter_block
        = [](MD_BLOCKTYPE t, void *d, void *u) { return static_cast<BlockBuilder *>(u)->enterBlock(t, d); };
    parser.leave_block = [](MD_BLOCKTYPE t, void *, void *u) { return static_cast<BlockBuilder *>(u)->leaveBlock(t); };
    parser.enter_span = [](MD_SPANTYPE t, void *d, void *u) { return static_cast<BlockBuilder *>(u)->enterSpan(t, d); };
    parser.leave_span = [](MD_SPANTYPE t, void *, void *u) { return static_cast<BlockBuilder *>(u)->leaveSpan(t); };
    parser.text = [](MD_TEXTTYPE t, const MD_CHAR *s, MD_SIZE n, void *u) {
        return static_cast<BlockBuilder *>(u)->text(t, s, n);
    };
    md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &builder);
    return builder.blocks;
}

namespace {

// Scans the lines from state.pos to the end. `resume` gets the state at the
// start of the last line the source has not finished (no line end yet, or a
// lone "\r" that a "\n" may still join), or the end state when every line
// is finished: what the scan of a longer text can go on from.
void scanCutPoints(QStringView source, MarkdownCutScanner::State &state, MarkdownCutScanner::State &resume)
{
    bool resumeSet = false;
    while (!state.linkReference && state.pos < source.size()) {
        const int pos = state.pos;
        // A line ends at "\n", "\r\n" or a lone "\r", as for the parser.
        int end = pos;
        while (end < source.size() && source[end] != u'\n' && source[end] != u'\r')
            ++end;
        if (!resumeSet && (end == source.size() || (source[end] == u'\r' && end + 1 == source.size()))) {
            // Saved before the line changes anything, its own cut included. For "a\n\nb" the saved
            // position is 3 without the cut at 3; a rescan after "b" has grown adds it once, not
            // twice.
            resume = state;
            resumeSet = true;
        }
        // On an unfinished last line this is one past the end, which ends the loop; the saved
        // state then has the smaller position.
        const int next = end + ((end + 1 < source.size() && source[end] == u'\r' && source[end + 1] == u'\n') ? 2 : 1);
        const QStringView line = source.mid(pos, end - pos);
        state.pos = next;
        if (definesLinkReference(line)) {
            state.linkReference = true; // a definition reaches every piece: keep one
            break;
        }
        const bool blank = isBlank(line);
        if (state.inFence) {
            if (closesFence(line, Fence { state.fenceMarker, state.fenceLength, state.fenceIndent }))
                state.inFence = false;
            // Blank lines inside a fence do not count, and neither does the closing line, so no
            // cut falls inside a code block or directly after it.
            state.previousBlank = false;
        } else {
            // A cut needs a blank line before it and a line that starts something new. An indented
            // line may still belong to a list item above. The blank test comes before front(),
            // which needs a character.
            if (state.previousBlank && !blank && !line.front().isSpace() && !startsListItem(line))
                state.cuts.append(pos);
            // Tested after the cut, so a fence that follows a blank line can begin a piece itself.
            if (const std::optional<Fence> fence = fenceOf(line)) {
                state.inFence = true;
                state.fenceMarker = fence->marker;
                state.fenceLength = fence->length;
                state.fenceIndent = fence->indent;
            }
            state.previousBlank = blank;
        }
    }
    if (!resumeSet)
        resume = state;
}

} // namespace

QList<int> markdownCutPoints(QStringView source)
{
    MarkdownCutScanner::State state;
    MarkdownCutScanner::State resume;
    scanCutPoints(source, state, resume);
    // Link definitions apply to the whole text, so it stays one piece, starting at 0.
    return state.linkReference ? QList<int> { 0 } : state.cuts;
}

// Gives the same cuts as markdownCutPoints(), but skips the part already scanned when the new text
// begins with it. A text that differs before the saved position is scanned from the start.
QList<int> MarkdownCutScanner::cuts(const QString &source)
{
    State state;
    m_agreed = 0;
    const int from = m_resume.pos;
    // The length is checked first because first() must not reach past the end. Only the part
    // before the saved position is compared; what follows is scanned again and may differ.
    if (!m_text.isNull() && source.size() >= from
        && QStringView(source).first(from) == QStringView(m_text).first(from)) {
        // A copy, since the scan below advances this state while it writes a new one to the
        // member.
        state = m_resume;
        // How many leading UTF-16 units matched the earlier text and were not scanned again; 0
        // after a full scan.
        m_agreed = from;
    }
    scanCutPoints(source, state, m_resume);
    m_text = source;
    return state.linkReference ? QList<int> { 0 } : state.cuts;
}
