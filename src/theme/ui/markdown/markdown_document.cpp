/*
 * Turns markdown text into laid-out blocks that can be painted, hit-tested, selected and scrolled.
 * setText cuts the text into pieces that parse alone and keeps those that did not change; layout
 * then gives each piece a height at the asked width, and the drawing and lookup methods walk the
 * pieces in order, summing those heights to find where each one lies. Text is shaped once per
 * block or table cell, and a new width mostly just breaks the lines again. Fonts and span formats
 * come from a list shared by documents of equal style. Code colours may arrive after layout, in
 * which case applyColours swaps them in without changing any size.
 */
#include "theme/ui/markdown/markdown_document.h"

#include "theme/ui/filled_box.h"
#include "theme/ui/markdown/code_highlighter.h"
#include "theme/ui/sliced_box.h"
#include "utils/process_wide.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <array>

namespace {

constexpr qreal kInnerGap = 4; // between leaves of one container
constexpr qreal kMarkerGap = 6;
// Stands in for no width limit where lines must not wrap: code text, and table cells when their
// natural width is measured.
constexpr qreal kUnbounded = 1e6;

QString monospaceFamily()
{
    // The system is asked once per process; later calls return the kept name, so a change of the
    // system's fixed font while running is not picked up.
    static const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return family;
}

// Shaping is most of the cost of laying out text; Latin text looks the same
// without it (kerning aside), and scripts that need it are still shaped.
QFont fontFor(const TextStyle &style)
{
    QFont f = style.font();
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QFont monoFont(qreal px, int weight)
{
    QFont f(monospaceFamily());
    // QFont takes no pixel size of zero or less, so a tiny size is raised to 1: 13.4 gives 13,
    // while 0.3 rounds to 0 and becomes 1.
    f.setPixelSize(std::max(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Sets just the properties that differ from the block's own font. The order of the tests matters,
// as a later one overwrites an earlier one: bold code (flags 1 + 4 = 5) ends with the inline code
// weight, not 700, and code inside a link takes the link's size and weight while keeping the
// monospace family and background.
QTextCharFormat spanFormat(const MarkdownSpan &span, const MarkdownStyle &style)
{
    QTextCharFormat f;
    if (span.flags & SpanBold)
        f.setFontWeight(700);
    if (span.flags & SpanItalic)
        f.setFontItalic(true);
    if (span.flags & SpanStrike)
        f.setFontStrikeOut(true);
    if (span.flags & SpanCode) {
        f.setFontFamilies(QStringList { monospaceFamily() });
        f.setProperty(QTextFormat::FontPixelSize, qRound(style.inlineCode.px));
        f.setFontWeight(style.inlineCode.weight);
        f.setBackground(style.inlineCodeBackground);
    }
    if (span.flags & SpanLink) {
        f.setProperty(QTextFormat::FontPixelSize, qRound(style.link.px));
        // Tests bold again because the link weight would otherwise replace the 700 set above:
        // flags 17 stay at 700, flags 16 get the link style's weight.
        f.setFontWeight((span.flags & SpanBold) ? 700 : style.link.weight);
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(style.link.letterSpacing);
        f.setForeground(style.link.color);
        f.setFontUnderline(true);
    }
    return f;
}

// One clickable rectangle. A link broken over two lines gives two of these with the same url. The
// rectangle is measured from the top of its piece, not of the document, so it stays right when
// pieces above grow or shrink.
struct LinkHit
{
    QRectF rect;
    QString url;
};

// Places the lines by hand so the style's line height holds; returns the
// height and widens *natural to the widest line.
qreal placeLines(QTextLayout &layout, qreal width, qreal lineHeightPx, qreal *natural, bool wrap = true)
{
    // Changes only the wrap mode on a copy of the present options, so an alignment that a table
    // cell set before the call survives.
    QTextOption option = layout.textOption();
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(wrap ? std::max<qreal>(width, 1) : kUnbounded);
        // Centres the line in its box. With a line height of 24, an ascent of 14 and a descent of
        // 4, the box is 24 and the line starts 3 px down. A line taller than the style's height
        // makes its own box grow, so neighbouring lines do not overlap.
        const qreal box = std::max(lineHeightPx, line.ascent() + line.descent());
        line.setPosition(QPointF(0, y + (box - line.ascent() - line.descent()) / 2));
        y += box;
        // Only ever raises the value, so the caller must start it at 0 or at a width it wants
        // included.
        if (natural)
            *natural = std::max(*natural, line.naturalTextWidth());
    }
    layout.endLayout();
    return y;
}

// Adds a rectangle for each laid line that a link touches. A link over characters 10 to 30, with
// lines holding 0 to 20 and 20 to 40, gives one from 10 to 20 and one from 20 to 30. The lines
// must be placed already, and a link without a url is skipped.
void collectLinks(const QTextLayout &layout, const MarkdownInline &content, const QPointF &offset, QList<LinkHit> &out)
{
    for (const MarkdownSpan &span : content.spans) {
        if (!(span.flags & SpanLink) || span.url.isEmpty())
            continue;
        const int end = span.start + span.length;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int ls = line.textStart();
            const int le = ls + line.textLength();
            if (le <= span.start || ls >= end)
                continue;
            const qreal x1 = line.cursorToX(std::max(ls, span.start));
            const qreal x2 = line.cursorToX(std::min(le, end));
            // In right-to-left text the later character has the smaller x, so the left edge is the
            // lesser of the two and the width is their absolute distance.
            out.append({ QRectF(offset.x() + std::min(x1, x2), offset.y() + line.y(), std::abs(x2 - x1), line.height()),
                span.url });
        }
    }
}

std::unique_ptr<QTextLayout> makeLayout(const QString &text, const QFont &font, QList<QTextLayout::FormatRange> formats)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    // Without the cache QTextLayout drops most of its shaping data at endLayout. Keeping it is
    // what makes drawing, and placing lines again at another width, cheap.
    layout->setCacheEnabled(true);
    layout->setFormats(formats);
    return layout;
}

// A code block's box: a faint fill and a 1 px border just inside its edge,
// blitted from a copy per look (see SlicedBox), as a long block drawn in
// place waits on the raster engine's helper threads.
void paintCodeBox(QPainter &painter, const QRectF &box, const QColor &secondary)
{
    constexpr qreal kRadius = 12;
    const QColor fill = AppTheme::withOpacity(secondary, 0.08);
    const QColor border = AppTheme::withOpacity(secondary, 0.15);
    SlicedBox::Look look;
    // The key carries both colours, alpha included, so a theme or text colour that changes the box
    // also gets a different key.
    look.key = QStringLiteral("codeBox:%1:%2").arg(fill.rgba(), 0, 16).arg(border.rgba(), 0, 16);
    look.corner = kRadius + 1;
    look.outset = QMarginsF(1, 1, 1, 1);
    SlicedBox::paint(painter, box, look, [&](QPainter &p, const QRectF &rect) {
        // A stroke is centred on its path, so a path moved in by half a pixel keeps the whole 1 px
        // border within the rectangle.
        const QPainterPath path = roundedRectPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), kRadius);
        p.fillPath(path, fill);
        p.setPen(QPen(border, 1));
        p.drawPath(path);
    });
}

} // namespace

// The fonts and span formats of one style, made once for all its blocks
// and shared by every document of that style: copies share their data, so
// Qt resolves each font and hashes each format once, not once per block and
// span, nor again for every new reply.
struct MarkdownDocument::Looks
{
    explicit Looks(const MarkdownStyle &style)
        : family(AppTheme::fontFamily())
        , made(style)
        , paragraph(fontFor(style.paragraph))
        , tableHeader(fontFor(style.paragraph.withWeight(600)))
        , code(monoFont(style.code.px, style.code.weight))
    {
        for (size_t i = 0; i < headings.size(); ++i)
            headings[i] = fontFor(style.headings[i]);
    }

    // Makes a format the first time its flag combination is asked for and keeps it. Later calls
    // ignore the style argument, so it must be equal to the one these looks were made from;
    // MarkdownDocument::looks sees to that through madeFrom. The reference points into the array
    // and lives as long as the looks do.
    const QTextCharFormat &span(quint8 flags, const MarkdownStyle &style)
    {
        // The array has 32 entries, one for each combination of the five flags, and 32 is a power
        // of two, so masking with 31 keeps any flag value in range.
        std::optional<QTextCharFormat> &format = spans[flags & (spans.size() - 1)];
        if (!format)
            format = spanFormat(MarkdownSpan { 0, 0, flags, {} }, style);
        return *format;
    }

    // Whether these looks are the ones the style makes: its fonts and the
    // span formats' measures and colours.
    bool madeFrom(const MarkdownStyle &style) const
    {
        // Line height is left out on purpose of this comparison: no font or format here depends on
        // it, and placeLines is given it from the document's own style. A new property used by
        // fontFor, monoFont or spanFormat has to be compared here too, or documents would share
        // looks that do not fit them.
        auto same = [](const TextStyle &a, const TextStyle &b) {
            return a.px == b.px && a.weight == b.weight && a.letterSpacing == b.letterSpacing && a.color == b.color;
        };
        if (!std::equal(made.headings.begin(), made.headings.end(), style.headings.begin(), same))
            return false;
        return same(made.paragraph, style.paragraph) && same(made.code, style.code) && same(made.link, style.link)
            && same(made.inlineCode, style.inlineCode) && made.inlineCodeBackground == style.inlineCodeBackground
            && family == AppTheme::fontFamily();
    }

    QString family;
    MarkdownStyle made;
    QFont paragraph;
    QFont tableHeader;
    QFont code;
    std::array<QFont, 6> headings;
    std::array<std::optional<QTextCharFormat>, 32> spans; // by the span's flags

    // Gives the spans of one text as format ranges. Span offsets are used unchanged, so the layout
    // must be made from exactly content.text, or from a copy with the same length and positions.
    QList<QTextLayout::FormatRange> formatsFor(const MarkdownInline &content, const MarkdownStyle &style)
    {
        QList<QTextLayout::FormatRange> formats;
        formats.reserve(content.spans.size());
        for (const MarkdownSpan &span : content.spans)
            formats.append({ span.start, span.length, this->span(span.flags, style) });
        return formats;
    }
};

// The laid-out form of one MarkdownBlock, found at the same index in its piece. Its positions are
// relative to the piece, so the document's origin and the heights of earlier pieces are added by
// whoever reads them. Which members are filled depends on the block's kind: text and code use the
// single layout, a table uses the cell members, and a rule has neither.
struct MarkdownDocument::LaidBlock
{
    qreal top = 0;
    qreal height = 0;
    qreal x = 0;
    qreal width = 0;
    // Includes the indent, as laid.x is added in. Code reports its full available width instead,
    // and a rule leaves this at 0.
    qreal natural = 0; // the right edge of its widest line
    qreal codeWidth = 0; // code blocks never wrap: laid out once
    qreal codeHeight = 0;
    // Kept as last scrolled, which can be past the end once the block gets wider, so draw,
    // codeBlocks and scrollCode clamp it to the present range before using it.
    qreal codeScroll = 0;
    bool awaitingColours = false; // code laid out plain until the highlighter answers
    std::unique_ptr<QTextLayout> layout;
    QRectF markerRect;
    QFont markerFont;
    // Tables
    std::vector<std::unique_ptr<QTextLayout>> cells;
    // Row by row: cell c of row r is at r * columns + c, as in the layouts and the origins. These
    // widths are without padding.
    std::vector<qreal> cellNatural;
    // A cell's height while it still holds its natural lines (its text
    // unwrapped); negative once a narrower column broke them.
    std::vector<qreal> cellNaturalHeight;
    QList<QPointF> cellOrigins;
    QList<qreal> columnX; // left edges, then the right edge
    QList<qreal> rowY; // top edges, then the bottom edge
    QList<LinkHit> links;
};

// A stretch of source that parses alone, with its blocks and their layout. It is the unit of
// reuse: when setText keeps a piece, its shaped text, line breaks, colours and scroll offsets are
// kept with it. Its own place in the document is not stored, as that follows from the heights
// before it.
struct MarkdownDocument::Piece
{
    int start = 0; // where it begins in the document's text
    QString source;
    QList<MarkdownBlock> blocks;
    std::vector<LaidBlock> laid;
    // The width of the last layout, or -1 when there is none that still holds. layout compares it
    // with the new width to decide whether this piece needs work.
    qreal laidWidth = -1;
    bool laidDark = false;
    bool layoutsValid = false; // false after a style or theme change
    // Where its links are is found when a point is first looked up, not
    // with every layout: most replies are never pointed at.
    bool linksFound = false;
    qreal height = 0;
    qreal natural = 0;
};

MarkdownDocument::MarkdownDocument(MarkdownWidgetVariant variant, std::optional<QColor> textColor)
    : m_variant(variant)
    , m_textColor(textColor)
    , m_style(markdownStyle(variant, textColor))
{ }

MarkdownDocument::~MarkdownDocument() = default;

namespace {

// The looks of the styles in use: a handful (the variants, each in a light
// and a dark theme, and the few text colours bubbles give).
constexpr size_t kLooksKept = 16;
// Holds shared pointers, so emptying the list does not take the looks away from a document that
// still uses them.
std::vector<std::shared_ptr<MarkdownDocument::Looks>> g_looks;
const ProcessWide::Registrar kLooksReset("MarkdownDocument.looks", [] { g_looks.clear(); });

} // namespace

// Finds the looks in three steps: the document's own pointer, then a kept set made from an equal
// style, then a new set added to the list. The first step does no comparison, so m_looks must be
// reset whenever m_style changes, as invalidateLayout does.
MarkdownDocument::Looks &MarkdownDocument::looks() const
{
    if (m_looks)
        return *m_looks;
    for (const auto &kept : g_looks) {
        if (kept->madeFrom(m_style)) {
            m_looks = kept;
            return *m_looks;
        }
    }
    // A full list is dropped whole instead of one entry being picked out. Styles still in use come
    // back the next time a document without looks asks for them, at the cost of making their fonts
    // and formats again.
    if (g_looks.size() >= kLooksKept)
        g_looks.clear();
    m_looks = std::make_shared<Looks>(m_style);
    g_looks.push_back(m_looks);
    return *m_looks;
}

void MarkdownDocument::setVariant(MarkdownWidgetVariant variant)
{
    // An unchanged value stops here, as going on would throw away the shaped text of the whole
    // document. The same holds for the text colour below.
    if (variant == m_variant)
        return;
    m_variant = variant;
    invalidateLayout();
}

void MarkdownDocument::setTextColor(std::optional<QColor> color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    invalidateLayout();
}

// Takes up the present theme, variant and text colour and marks the layouts as stale. Parsed
// blocks are kept, since a style changes no markdown. The old layouts stay in place until
// layoutPiece replaces them, so layout must run before the new style shows in full.
void MarkdownDocument::invalidateLayout()
{
    m_style = markdownStyle(m_variant, m_textColor);
    m_looks.reset();
    for (auto &piece : m_pieces) {
        piece->laidWidth = -1;
        piece->layoutsValid = false;
    }
    // Without this, layout called with the same width would return the old height and leave the
    // stale pieces as they are.
    m_width = -1;
}

// Replaces the text and returns whether anything was done. No layout happens here, so layout has
// to be called before drawing. When "a\n\nb" grows to "a\n\nbc", the cuts are 0 and 3 both times:
// the first piece is reused, and the second is parsed again because its length changed.
bool MarkdownDocument::setText(const QString &text)
{
    // The test for pieces lets the first call through even with an empty text. The cuts always
    // include 0, so that call makes one piece, and a second call with an empty text returns false.
    if (text == m_text && !m_pieces.empty())
        return false;
    m_stats = {};
    m_text = text;
    const QList<int> cuts = m_cuts.cuts(text);
    // A piece that starts and ends where the old one did, inside the text
    // the scanner found unchanged, is the old piece: no need to compare it.
    const int agreed = m_cuts.agreedPrefix();
    std::vector<std::unique_ptr<Piece>> pieces;
    pieces.reserve(size_t(cuts.size()));
    for (int i = 0; i < cuts.size(); ++i) {
        const int start = cuts[i];
        const int end = i + 1 < cuts.size() ? cuts[i + 1] : int(text.size());
        const QStringView source = QStringView(text).mid(start, end - start);
        // May point to a piece that is about to be moved, so it is read only in the test below.
        // Each index is visited once, so a moved-out slot is not looked at again.
        const Piece *old = size_t(i) < m_pieces.size() ? m_pieces[size_t(i)].get() : nullptr;
        // Pieces are compared in order: a change stops the reuse, since a
        // piece's meaning never depends on the pieces after it.
        if (old && int(pieces.size()) == i && old->start == start && old->source.size() == source.size()
            && (end <= agreed || old->source == source)) {
            pieces.push_back(std::move(m_pieces[size_t(i)]));
            ++m_stats.reusedPieces;
            continue;
        }
        auto piece = std::make_unique<Piece>();
        piece->start = start;
        piece->source = source.toString();
        piece->blocks = parseMarkdownBlocks(source);
        pieces.push_back(std::move(piece));
        ++m_stats.parsedPieces;
    }
    m_pieces = std::move(pieces);
    // Reused pieces keep their own laidWidth, so the next layout at the same width adds up their
    // stored heights and lays out just the new ones.
    m_width = -1;
    return true;
}

// Returns the total height at this width and refreshes the natural width on the way. The theme is
// checked first, because invalidateLayout clears m_width and a width equal to the last one would
// otherwise end the call with colours of the old theme.
qreal MarkdownDocument::layout(qreal width)
{
    if (m_style.dark != AppTheme::isDark())
        invalidateLayout();
    if (width == m_width)
        return m_height;
    m_width = width;
    m_stats.laidOutBlocks = 0;
    m_height = 0;
    m_naturalWidth = 0;
    for (auto &piece : m_pieces) {
        if (piece->laidWidth != width || piece->laidDark != m_style.dark)
            layoutPiece(*piece, width);
        m_height += piece->height;
        m_naturalWidth = std::max(m_naturalWidth, piece->natural);
    }
    return m_height;
}

// Stacks the piece's blocks from y = 0. Vertical space comes from one of three sources: blockGap
// at either end of a top-level block, listItemGap after an item, and kInnerGap between leaves that
// have neither. Two neighbouring top-level blocks are therefore two blockGaps apart.
void MarkdownDocument::layoutPiece(Piece &piece, qreal width)
{
    // A new width only breaks the lines again; the shaped text is kept.
    if (!piece.layoutsValid || piece.laid.size() != size_t(piece.blocks.size())) {
        piece.laid.clear();
        piece.laid.resize(size_t(piece.blocks.size()));
        piece.layoutsValid = true;
    }
    piece.natural = 0;
    qreal y = 0;
    bool gapPending = false;
    for (qsizetype i = 0; i < piece.blocks.size(); ++i) {
        const MarkdownBlock &block = piece.blocks[i];
        LaidBlock &laid = piece.laid[size_t(i)];
        if (block.startsTopLevel)
            y += m_style.blockGap;
        else if (gapPending)
            y += kInnerGap;
        laid.top = y;
        const qreal quoteIndent = block.quoteDepth * m_style.quoteIndent;
        // With a quoteIndent of 12 and a listMarkerWidth of 20, a leaf at list depth 2 inside one
        // quote starts at 12 + 2 * (20 + 6) = 64. Its marker then fills 38 to 58, leaving the 6 px
        // gap before the text.
        const qreal listIndent = block.listDepth * (m_style.listMarkerWidth + kMarkerGap);
        laid.x = quoteIndent + listIndent;
        // Deep nesting in a narrow view could leave nothing, so at least 1 px remains and later
        // steps never see a zero or negative width.
        laid.width = std::max<qreal>(width - laid.x, 1);
        laid.height = layoutBlock(block, laid, laid.width);
        if (!block.marker.isEmpty()) {
            laid.markerFont = looks().paragraph;
            const qreal lh = m_style.paragraph.px * m_style.paragraph.lineHeight;
            qreal firstLine = lh;
            // The marker is centred in this height, so it has to match the first line and not the
            // whole block. A table has no single layout and falls back to the paragraph's line
            // height.
            if (laid.layout && laid.layout->lineCount() > 0)
                firstLine = std::max(lh, laid.layout->lineAt(0).height());
            laid.markerRect
                = QRectF(laid.x - kMarkerGap - m_style.listMarkerWidth, laid.top, m_style.listMarkerWidth, firstLine);
        }
        piece.natural = std::max(piece.natural, laid.natural);
        y += laid.height;
        gapPending = true;
        if (block.endsItem) {
            y += m_style.listItemGap;
            // The item gap already separates the next leaf, so no inner gap is added to it. An
            // item that also closes a top-level block gets both listItemGap and blockGap.
            gapPending = false;
        }
        if (block.endsTopLevel) {
            y += m_style.blockGap;
            gapPending = false;
        }
        ++m_stats.laidOutBlocks;
    }
    piece.height = y;
    // The lines have moved, so link rectangles from before are void; linkAt finds them again when
    // it is next asked.
    piece.linksFound = false;
    piece.laidWidth = width;
    piece.laidDark = m_style.dark;
}

// Builds a code block's layout from scratch with the given colours. It serves both the first
// layout and the later recolouring, so it must not depend on the view's width.
void MarkdownDocument::layoutCode(
    const MarkdownBlock &block, LaidBlock &laid, const QList<CodeHighlighter::Range> &colours) const
{
    QString text = block.content.text;
    // QTextLayout breaks a line at U+2028 and not at a newline. One character replaces one, so
    // colour ranges and selection offsets counted in the block's own text still fit.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(colours.size());
    // A block has a handful of colours: each one's format is made once and
    // shared by its ranges.
    QVarLengthArray<std::pair<QRgb, QTextCharFormat>, 8> made;
    for (const auto &r : colours) {
        auto it = std::find_if(made.begin(), made.end(), [&r](const auto &m) { return m.first == r.color; });
        if (it == made.end()) {
            QTextCharFormat f;
            f.setForeground(QColor::fromRgba(r.color));
            made.append({ r.color, f });
            it = made.end() - 1;
        }
        formats.append({ r.start, r.length, it->second });
    }
    laid.layout = makeLayout(text, looks().code, formats);
    // Code never wraps; its colours change neither its lines nor its size.
    laid.codeHeight
        = placeLines(*laid.layout, kUnbounded, m_style.code.px * m_style.code.lineHeight, &laid.codeWidth, false);
}

QList<CodeHighlighter::Range> MarkdownDocument::provisionalColours(const MarkdownBlock &block) const
{
    // A streamed code block grows at its end: until the answer for its new
    // text comes, the colours of its text so far hold for that part, so the
    // block does not blink plain at every token.
    if (m_lastCode.language != block.language || m_lastCode.code.isEmpty()
        || !block.content.text.startsWith(m_lastCode.code))
        return {};
    return m_lastCode.colours;
}

// Runs when the highlighter has an answer. It is not told which block the answer is for, so it
// asks the cache about every waiting block; those without an answer go on waiting. The handler is
// called once after the pass, however many blocks were coloured, and needs only a repaint since no
// height changes.
void MarkdownDocument::applyColours()
{
    bool coloured = false;
    for (const auto &piece : m_pieces) {
        for (qsizetype i = 0; i < piece->blocks.size() && size_t(i) < piece->laid.size(); ++i) {
            LaidBlock &laid = piece->laid[size_t(i)];
            if (!laid.awaitingColours || !laid.layout)
                continue;
            const MarkdownBlock &block = piece->blocks[i];
            const std::optional<QList<CodeHighlighter::Range>> colours
                = CodeHighlighter::instance().cached(block.language, block.content.text);
            if (!colours)
                continue;
            laid.awaitingColours = false;
            m_lastCode = { block.language, block.content.text, *colours };
            layoutCode(block, laid, *colours);
            coloured = true;
        }
    }
    if (coloured && m_onRecoloured)
        m_onRecoloured();
}

void MarkdownDocument::setRecolourHandler(std::function<void()> handler)
{
    m_onRecoloured = std::move(handler);
}

qreal MarkdownDocument::layoutBlock(const MarkdownBlock &block, LaidBlock &laid, qreal width)
{
    qreal natural = 0;
    switch (block.kind) {
    case MarkdownBlockKind::Paragraph:
    case MarkdownBlockKind::Heading: {
        // The clamp keeps the index within the six heading styles: level 0 uses the first and
        // level 9 the sixth.
        const TextStyle &style = block.kind == MarkdownBlockKind::Heading
            ? m_style.headings[size_t(std::clamp(block.headingLevel, 1, 6) - 1)]
            : m_style.paragraph;
        if (!laid.layout)
            laid.layout = makeLayout(block.content.text,
                block.kind == MarkdownBlockKind::Heading
                    ? looks().headings[size_t(std::clamp(block.headingLevel, 1, 6) - 1)]
                    : looks().paragraph,
                looks().formatsFor(block.content, m_style));
        const qreal h = placeLines(*laid.layout, width, style.px * style.lineHeight, &natural);
        laid.natural = laid.x + natural;
        return h;
    }
    case MarkdownBlockKind::Code: {
        if (!laid.layout) {
            // Colours known from an earlier layout of the same code come at
            // once; new code is laid out plain and coloured in when the
            // highlighter's answer arrives (applyColours).
            const std::optional<QList<CodeHighlighter::Range>> colours
                = CodeHighlighter::instance().cached(block.language, block.content.text);
            layoutCode(block, laid, colours ? *colours : provisionalColours(block));
            laid.awaitingColours = !colours;
            if (colours)
                m_lastCode = { block.language, block.content.text, *colours };
            else {
                // The context object is made when the first request needs it and belongs to the
                // document, so it is destroyed along with the document that the callback captures.
                if (!m_colourContext)
                    m_colourContext = std::make_unique<QObject>();
                CodeHighlighter::instance().request(
                    block.language, block.content.text, m_colourContext.get(), [this] { applyColours(); });
            }
        }
        const qreal h = laid.codeHeight;
        // Code claims the whole width it is given, however short its lines are, so a document with
        // a code block has a natural width of at least the layout width.
        laid.natural = laid.x + width;
        return h + 2 * (m_style.codePadding + m_style.codeMargin);
    }
    case MarkdownBlockKind::Rule:
        return 1;
    case MarkdownBlockKind::Table: {
        const int columns = block.columns();
        // Leaves columnX and rowY empty, which draw checks before it touches them.
        if (columns == 0 || block.rows.isEmpty())
            return 0;
        const QMarginsF pad = m_style.cellPadding;
        const qreal lh = m_style.paragraph.px * m_style.paragraph.lineHeight;
        const QFont &body = looks().paragraph;
        const QFont &header = looks().tableHeader;
        // Natural column widths, then shrunk in proportion to fit.
        if (laid.cells.empty()) {
            laid.cellNatural.assign(size_t(block.rows.size() * columns), 0);
            laid.cellNaturalHeight.assign(size_t(block.rows.size() * columns), 0);
            for (qsizetype r = 0; r < block.rows.size(); ++r) {
                for (int c = 0; c < columns; ++c) {
                    const MarkdownInline &cell = block.rows[r][c];
                    const size_t at = size_t(r * columns + c);
                    auto layout = makeLayout(cell.text, r == 0 ? header : body, looks().formatsFor(cell, m_style));
                    laid.cellNaturalHeight[at] = placeLines(*layout, kUnbounded, lh, &laid.cellNatural[at], false);
                    laid.cells.push_back(std::move(layout));
                }
            }
        }
        // Columns start from their widest cell plus padding. With 8 px of padding on each side and
        // widest cells of 84 and 284, they want 100 and 300; at a width of 200 the scale is 0.5
        // and columnX becomes 0, 50, 200. A table that fits is not stretched.
        QList<qreal> natural(columns, 0);
        for (qsizetype r = 0; r < block.rows.size(); ++r) {
            for (int c = 0; c < columns; ++c)
                natural[c] = std::max(natural[c], laid.cellNatural[size_t(r * columns + c)] + pad.left() + pad.right());
        }
        qreal total = 0;
        for (qreal w : natural)
            total += w;
        const qreal scale = total > width ? width / total : 1.0;
        laid.columnX = { 0 };
        for (int c = 0; c < columns; ++c)
            laid.columnX.append(laid.columnX.last() + natural[c] * scale);
        laid.rowY = { 0 };
        laid.cellOrigins.clear();
        for (qsizetype r = 0; r < block.rows.size(); ++r) {
            qreal rowHeight = lh;
            for (int c = 0; c < columns; ++c) {
                const size_t at = size_t(r * columns + c);
                QTextLayout &layout = *laid.cells[at];
                // The room for text once padding is taken off. Strong shrinking can use it up,
                // hence the minimum of 1.
                const qreal inner
                    = std::max<qreal>(laid.columnX[c + 1] - laid.columnX[c] - pad.left() - pad.right(), 1);
                QTextOption option;
                option.setAlignment(block.columnAlignment[c]);
                if (laid.cellNaturalHeight[at] >= 0 && laid.cellNatural[at] <= inner) {
                    // Its unwrapped lines fit the column: they are the lines
                    // a wrapped layout would make. Laying it out again would
                    // shape the text a second time.
                    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    layout.setTextOption(option);
                    rowHeight = std::max(rowHeight, laid.cellNaturalHeight[at]);
                } else {
                    layout.setTextOption(option);
                    rowHeight = std::max(rowHeight, placeLines(layout, inner, lh, nullptr));
                    // From here on the cell holds broken lines, so it is placed again at every
                    // later width, even one where its text would fit unwrapped. Its natural width
                    // in cellNatural stays valid and still drives the column widths.
                    laid.cellNaturalHeight[at] = -1;
                }
                // Alignment needs the line width to be the cell's.
                for (int i = 0; i < layout.lineCount(); ++i)
                    layout.lineAt(i).setLineWidth(inner);
            }
            // rowY.last() is the top of this row only until the next line appends the row's bottom
            // edge, so the origins have to be taken first.
            for (int c = 0; c < columns; ++c)
                laid.cellOrigins.append(QPointF(laid.columnX[c] + pad.left(), laid.rowY.last() + pad.top()));
            laid.rowY.append(laid.rowY.last() + rowHeight + pad.top() + pad.bottom());
        }
        laid.natural = laid.x + laid.columnX.last();
        return laid.rowY.last();
    }
    }
    return 0;
}

// Paints the laid blocks with the document's top left corner at origin. Pieces, and then blocks,
// wholly above or below the exposed rectangle are skipped; an invalid rectangle means everything
// is painted. It lays out nothing itself.
void MarkdownDocument::draw(QPainter &painter, const QPointF &origin, const QRectF &exposed) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = m_style.textColor;
    const QColor secondary = AppTheme::txtSecondary();
    qreal pieceTop = origin.y();
    int firstBlock = 0;
    const QColor highlight = AppTheme::withOpacity(AppTheme::accentAdapted(AppTheme::primary()), 0.25);
    // Gives the part of a block inside the selection. For a selection from block 2, offset 5 to
    // block 4, offset 3, block 2 is marked from 5 to its end, block 3 entirely and block 4 from 0
    // to 3.
    auto selectionFor = [&](int number, int length) -> QList<QTextLayout::FormatRange> {
        if (!hasSelection() || number < m_selectionStart.block || number > m_selectionEnd.block)
            return {};
        const int from = number == m_selectionStart.block ? m_selectionStart.offset : 0;
        const int to = number == m_selectionEnd.block ? m_selectionEnd.offset : length;
        if (to <= from)
            return {};
        QTextCharFormat f;
        f.setBackground(highlight);
        return { { from, to - from, f } };
    };
    for (const auto &piece : m_pieces) {
        const int pieceFirst = firstBlock;
        // Counted before the visibility test, so skipped pieces still use up their numbers and the
        // selection stays on the right blocks.
        firstBlock += int(piece->blocks.size());
        if (exposed.isValid() && (pieceTop > exposed.bottom() || pieceTop + piece->height < exposed.top())) {
            pieceTop += piece->height;
            continue;
        }
        for (qsizetype i = 0; i < piece->blocks.size() && size_t(i) < piece->laid.size(); ++i) {
            const int blockNumber = pieceFirst + int(i);
            const MarkdownBlock &block = piece->blocks[i];
            const LaidBlock &laid = piece->laid[size_t(i)];
            const QPointF at(origin.x() + laid.x, pieceTop + laid.top);
            if (exposed.isValid() && (at.y() > exposed.bottom() || at.y() + laid.height < exposed.top()))
                continue;
            // Set for each block, because a table leaves its thin border pen on the painter.
            painter.setPen(text);
            for (int q = 0; q < block.quoteDepth; ++q) {
                const qreal x = origin.x() + q * m_style.quoteIndent + 2;
                painter.fillRect(QRectF(x, at.y(), 3, laid.height), AppTheme::bdrLight());
            }
            if (!block.marker.isEmpty()) {
                painter.setFont(laid.markerFont);
                painter.drawText(
                    laid.markerRect.translated(origin.x(), pieceTop), Qt::AlignRight | Qt::AlignVCenter, block.marker);
            }
            switch (block.kind) {
            case MarkdownBlockKind::Paragraph:
            case MarkdownBlockKind::Heading:
                laid.layout->draw(&painter, at, selectionFor(blockNumber, int(block.content.text.size())));
                break;
            case MarkdownBlockKind::Rule:
                painter.fillRect(QRectF(at.x(), at.y(), laid.width, 0.5), AppTheme::bdrLight());
                break;
            case MarkdownBlockKind::Code: {
                const QRectF box(at.x(), at.y() + m_style.codeMargin, laid.width, laid.height - 2 * m_style.codeMargin);
                paintCodeBox(painter, box, secondary);
                painter.save();
                // Only the sides are inset, so a scrolled line is cut off at the padding while the
                // full height of the box stays open.
                painter.setClipRect(box.adjusted(m_style.codePadding, 0, -m_style.codePadding, 0), Qt::IntersectClip);
                painter.setPen(text);
                const qreal viewport = laid.width - 2 * m_style.codePadding;
                const qreal scroll
                    = std::clamp<qreal>(laid.codeScroll, 0, std::max<qreal>(0, laid.codeWidth - viewport));
                laid.layout->draw(&painter, box.topLeft() + QPointF(m_style.codePadding - scroll, m_style.codePadding),
                    selectionFor(blockNumber, int(block.content.text.size())));
                painter.restore();
                // Where the view is within a long line.
                if (laid.codeWidth > viewport && viewport > 0) {
                    // The thumb has the same share of the track as the view has of the code. With
                    // a viewport of 200 and code 800 wide it is 50 px; at scroll 300 of 600 it
                    // sits (200 - 50) * 300 / 600 = 75 px along. It does not shrink below 24, so
                    // it stays visible for very long lines.
                    const qreal thumb = std::max<qreal>(24, viewport * viewport / laid.codeWidth);
                    const qreal x
                        = box.left() + m_style.codePadding + (viewport - thumb) * scroll / (laid.codeWidth - viewport);
                    painter.fillPath(roundedRectPath(QRectF(x, box.bottom() - 7, thumb, 3), 1.5),
                        AppTheme::withOpacity(secondary, 0.3));
                }
                break;
            }
            case MarkdownBlockKind::Table: {
                if (laid.columnX.size() < 2 || laid.rowY.size() < 2)
                    break;
                const QRectF box(at.x(), at.y(), laid.columnX.last(), laid.rowY.last());
                const QPainterPath frame = roundedRectPath(box, 8);
                painter.save();
                // Rounds off the header fill, stripes and inner lines at the corners. The frame is
                // drawn after the restore, as this clip would cut away the outer half of its
                // stroke.
                painter.setClipPath(frame, Qt::IntersectClip);
                painter.fillRect(
                    QRectF(box.left(), box.top(), box.width(), laid.rowY[1]), AppTheme::withOpacity(secondary, 0.08));
                // Stripes on the second, fourth, ... body rows.
                for (qsizetype r = 2; r + 1 < laid.rowY.size(); r += 2)
                    painter.fillRect(
                        QRectF(box.left(), at.y() + laid.rowY[r], box.width(), laid.rowY[r + 1] - laid.rowY[r]),
                        AppTheme::withOpacity(secondary, 0.04));
                const QColor inner = AppTheme::withOpacity(secondary, 0.07);
                for (qsizetype r = 1; r + 1 < laid.rowY.size(); ++r)
                    painter.fillRect(QRectF(box.left(), at.y() + laid.rowY[r] - 0.25, box.width(), 0.5), inner);
                for (qsizetype c = 1; c + 1 < laid.columnX.size(); ++c)
                    painter.fillRect(QRectF(at.x() + laid.columnX[c] - 0.25, box.top(), 0.5, box.height()), inner);
                painter.setPen(text);
                for (size_t c = 0; c < laid.cells.size(); ++c)
                    laid.cells[c]->draw(&painter, at + laid.cellOrigins[qsizetype(c)]);
                painter.restore();
                painter.setPen(QPen(AppTheme::bdrHairline(), 0.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(frame);
                break;
            }
            }
        }
        pieceTop += piece->height;
    }
    painter.restore();
}

// Takes a point measured from the document's top left corner. Block numbers count every block,
// tables and rules included, which is the numbering draw and selectedText use; that is why the
// counter advances in the loop header, where a continue cannot skip it.
std::optional<MarkdownDocument::TextPosition> MarkdownDocument::positionAt(const QPointF &pos) const
{
    // The nearest selectable block at or above the point, so a drag past the
    // end of a paragraph or into a gap still lands somewhere sensible.
    std::optional<TextPosition> best;
    qreal pieceTop = 0;
    int number = 0;
    for (const auto &piece : m_pieces) {
        for (qsizetype i = 0; i < piece->blocks.size() && size_t(i) < piece->laid.size(); ++i, ++number) {
            const MarkdownBlock &block = piece->blocks[i];
            const LaidBlock &laid = piece->laid[size_t(i)];
            if (!laid.layout || block.kind == MarkdownBlockKind::Table)
                continue;
            const bool code = block.kind == MarkdownBlockKind::Code;
            const QPointF origin(laid.x + (code ? m_style.codePadding - laid.codeScroll : 0),
                pieceTop + laid.top + (code ? m_style.codeMargin + m_style.codePadding : 0));
            // The point lies above this block, so it belongs to the last selectable block passed,
            // or to the very start of this one if there was none.
            if (pos.y() < pieceTop + laid.top) {
                if (!best)
                    return TextPosition { number, 0 };
                return best;
            }
            const QTextLayout &layout = *laid.layout;
            const int lines = layout.lineCount();
            if (lines == 0)
                continue;
            // The last line is the default, for a point below all the lines, such as in a code
            // block's bottom padding. The loop replaces it with the first line whose bottom edge
            // is under the point.
            QTextLine line = layout.lineAt(lines - 1);
            for (int l = 0; l < lines; ++l) {
                if (pos.y() - origin.y() < layout.lineAt(l).rect().bottom()) {
                    line = layout.lineAt(l);
                    break;
                }
            }
            best = TextPosition { number, line.xToCursor(pos.x() - origin.x()) };
            if (pos.y() < pieceTop + laid.top + laid.height)
                return best;
        }
        pieceTop += piece->height;
    }
    return best;
}

void MarkdownDocument::setSelection(TextPosition anchor, TextPosition focus)
{
    // A drag upwards has its focus before its anchor. Sorting them here lets draw and selectedText
    // count on the start coming first.
    m_selectionStart = std::min(anchor, focus);
    m_selectionEnd = std::max(anchor, focus);
}

void MarkdownDocument::clearSelection()
{
    m_selectionStart = m_selectionEnd = {};
}

// Works from the parsed blocks and needs no layout. Tables and rules add no text but still use up
// a number. Each selected block becomes one part, parts are joined by a newline, and list markers
// are left out.
QString MarkdownDocument::selectedText() const
{
    if (!hasSelection())
        return {};
    QStringList parts;
    int number = 0;
    for (const auto &piece : m_pieces) {
        for (const MarkdownBlock &block : piece->blocks) {
            if (number >= m_selectionStart.block && number <= m_selectionEnd.block
                && block.kind != MarkdownBlockKind::Table && block.kind != MarkdownBlockKind::Rule) {
                const int length = int(block.content.text.size());
                // setText does not touch the selection, so an offset can lie past the end of a
                // text that has since become shorter; it is then cut to the block's length.
                const int from = number == m_selectionStart.block ? std::min(m_selectionStart.offset, length) : 0;
                const int to = number == m_selectionEnd.block ? std::min(m_selectionEnd.offset, length) : length;
                QString part = block.content.text.mid(from, std::max(0, to - from));
                part.replace(QChar::LineSeparator, QLatin1Char('\n'));
                parts.append(part);
            }
            ++number;
        }
    }
    return parts.join(QLatin1Char('\n'));
}

QString MarkdownDocument::linkAt(const QPointF &pos) const
{
    qreal pieceTop = 0;
    for (const auto &piece : m_pieces) {
        // The lower edge is excluded, so a point on the border between two pieces belongs to just
        // one of them, and the search ends there whether or not a link is hit.
        if (pos.y() >= pieceTop && pos.y() < pieceTop + piece->height) {
            const QPointF local(pos.x(), pos.y() - pieceTop);
            // Finding them changes no answer the document gives, so a lookup
            // may do it.
            if (!piece->linksFound)
                findLinks(*piece);
            for (const LaidBlock &laid : piece->laid) {
                for (const LinkHit &hit : laid.links) {
                    if (hit.rect.contains(local))
                        return hit.url;
                }
            }
            return {};
        }
        pieceTop += piece->height;
    }
    return {};
}

// Fills the link rectangles of a laid-out piece, relative to the piece's top. Table cells are
// searched one by one, with the cell's origin added to the table's. The flag set at the end keeps
// the work from being repeated until the next layout.
void MarkdownDocument::findLinks(Piece &piece)
{
    for (qsizetype i = 0; i < piece.blocks.size() && size_t(i) < piece.laid.size(); ++i) {
        const MarkdownBlock &block = piece.blocks[i];
        LaidBlock &laid = piece.laid[size_t(i)];
        laid.links.clear();
        const QPointF at(laid.x, laid.top);
        switch (block.kind) {
        case MarkdownBlockKind::Paragraph:
        case MarkdownBlockKind::Heading:
            if (laid.layout)
                collectLinks(*laid.layout, block.content, at, laid.links);
            break;
        case MarkdownBlockKind::Table: {
            const int columns = block.columns();
            for (qsizetype r = 0; r < block.rows.size(); ++r) {
                for (int c = 0; c < columns; ++c) {
                    const qsizetype cell = r * columns + c;
                    if (size_t(cell) < laid.cells.size() && cell < laid.cellOrigins.size())
                        collectLinks(
                            *laid.cells[size_t(cell)], block.rows[r][c], at + laid.cellOrigins[cell], laid.links);
                }
            }
            break;
        }
        case MarkdownBlockKind::Code:
        case MarkdownBlockKind::Rule:
            break;
        }
    }
    piece.linksFound = true;
}

// Lists the code blocks with their outer boxes, margin excluded, in document coordinates. The
// order and the skipping match codeLaid, so an index into this list is the number scrollCode
// expects.
QList<MarkdownDocument::CodeBlock> MarkdownDocument::codeBlocks() const
{
    QList<CodeBlock> result;
    qreal pieceTop = 0;
    for (const auto &piece : m_pieces) {
        for (qsizetype i = 0; i < piece->blocks.size() && size_t(i) < piece->laid.size(); ++i) {
            const MarkdownBlock &block = piece->blocks[i];
            if (block.kind != MarkdownBlockKind::Code)
                continue;
            const LaidBlock &laid = piece->laid[size_t(i)];
            const qreal viewport = std::max<qreal>(0, laid.width - 2 * m_style.codePadding);
            CodeBlock code;
            code.rect = QRectF(
                laid.x, pieceTop + laid.top + m_style.codeMargin, laid.width, laid.height - 2 * m_style.codeMargin);
            code.code = block.content.text;
            code.contentWidth = laid.codeWidth;
            code.viewportWidth = viewport;
            code.scroll = std::clamp<qreal>(laid.codeScroll, 0, std::max<qreal>(0, laid.codeWidth - viewport));
            code.awaitingColours = laid.awaitingColours;
            result.append(code);
        }
        pieceTop += piece->height;
    }
    return result;
}

MarkdownDocument::LaidBlock *MarkdownDocument::codeLaid(int codeBlock)
{
    int n = 0;
    for (auto &piece : m_pieces) {
        for (qsizetype i = 0; i < piece->blocks.size() && size_t(i) < piece->laid.size(); ++i) {
            // The count goes up only at code blocks, since the right side of && is not evaluated
            // for other kinds. A number that is negative or too high matches nothing and gives
            // null.
            if (piece->blocks[i].kind == MarkdownBlockKind::Code && n++ == codeBlock)
                return &piece->laid[size_t(i)];
        }
    }
    return nullptr;
}

// Moves one code block sideways and returns whether it moved. With code 800 wide in a 200 px view
// the range is 0 to 600: from 580, a dx of 50 stops at 600 and returns true, and the same call
// again returns false.
bool MarkdownDocument::scrollCode(int codeBlock, qreal dx)
{
    LaidBlock *laid = codeLaid(codeBlock);
    if (!laid)
        return false;
    const qreal max = std::max<qreal>(0, laid->codeWidth - (laid->width - 2 * m_style.codePadding));
    // Clamped before dx is added, so an offset left over from a narrower layout does not swallow
    // the first part of a scroll back.
    const qreal before = std::clamp<qreal>(laid->codeScroll, 0, max);
    laid->codeScroll = std::clamp<qreal>(before + dx, 0, max);
    return laid->codeScroll != before;
}

QList<MarkdownBlock> MarkdownDocument::blocks() const
{
    QList<MarkdownBlock> all;
    for (const auto &piece : m_pieces)
        all.append(piece->blocks);
    return all;
}

int MarkdownDocument::blockCount() const
{
    int n = 0;
    for (const auto &piece : m_pieces)
        n += int(piece->blocks.size());
    return n;
}

// Gives the whole text without styling, one line or more per block. Unlike selectedText it
// includes tables, with cells parted by tabs, and list markers, so a leaf "Buy" with marker "5."
// reads "5. Buy". Rules leave no line.
QString MarkdownDocument::plainText() const
{
    QStringList lines;
    for (const auto &piece : m_pieces) {
        for (const MarkdownBlock &block : piece->blocks) {
            switch (block.kind) {
            case MarkdownBlockKind::Table:
                for (const auto &row : block.rows) {
                    QStringList cells;
                    for (const auto &cell : row)
                        cells.append(cell.text);
                    lines.append(cells.join(QLatin1Char('\t')));
                }
                break;
            case MarkdownBlockKind::Rule:
                break;
            default: {
                QString text = block.content.text;
                text.replace(QChar::LineSeparator, QLatin1Char('\n'));
                lines.append(block.marker.isEmpty() ? text : block.marker + QLatin1Char(' ') + text);
                break;
            }
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}
