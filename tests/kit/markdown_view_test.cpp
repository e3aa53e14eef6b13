#include "async_wait.h"
#include "kit_test_support.h"
#include "recording_ui_seams.h"
#include "recording_url_opener.h"
#include "services/clipboard.h"
#include "services/external_url_opener.h"
#include "theme/ui/markdown/code_highlighter.h"
#include "theme/ui/markdown/markdown_block_view.h"
#include "theme/ui/markdown/markdown_blocks.h"
#include "theme/ui/markdown/markdown_document.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "utils/kit_timer.h"
#include "utils/process_wide.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

struct ManualTimer : KitTimer
{
    static inline ManualTimer *last = nullptr;
    ManualTimer() { last = this; }
    ~ManualTimer() override
    {
        if (last == this)
            last = nullptr;
    }
    void start(std::chrono::milliseconds interval, std::function<void()> fn) override
    {
        ++starts;
        remaining = interval;
        onTimeout = std::move(fn);
        running = true;
    }
    void stop() override { running = false; }
    void advance(std::chrono::milliseconds by)
    {
        if (!running)
            return;
        remaining -= by;
        if (remaining.count() <= 0) {
            running = false;
            onTimeout();
        }
    }
    std::chrono::milliseconds remaining { 0 };
    std::function<void()> onTimeout;
    bool running = false;
    int starts = 0;
};

QStringList markers(const QList<MarkdownBlock> &blocks)
{
    QStringList out;
    for (const auto &b : blocks) {
        if (!b.marker.isEmpty())
            out.append(b.marker);
    }
    return out;
}

// A point on the first link of the laid-out document.
std::optional<QPoint> findLink(const MarkdownBlockView &w)
{
    for (int y = 0; y < w.height(); y += 2) {
        for (int x = 0; x < w.width(); x += 2) {
            if (!w.document().linkAt(QPointF(x, y)).isEmpty())
                return QPoint(x + 1, y + 1);
        }
    }
    return std::nullopt;
}

using MarkdownParse = KitTest;

TEST_F(MarkdownParse, BlocksKeepWhatTheSourceSays)
{
    struct Case
    {
        const char *name;
        QString source;
        QString plain; // the document's plain text
        QStringList markers;
    };
    const QList<Case> cases = {
        { "raw html shows as text", QStringLiteral("Hi <b>there</b> <script>alert(1)</script>\n\n<div>block</div>"),
            QStringLiteral("Hi <b>there</b> <script>alert(1)</script>\n<div>block</div>"), {} },
        { "ordered list keeps its start", QStringLiteral("5. five\n6. six\n"), QStringLiteral("5. five\n6. six"),
            { QStringLiteral("5."), QStringLiteral("6.") } },
        { "split list continues its numbers", QStringLiteral("1. a\n\n2. b\n\n3. c\n"),
            QStringLiteral("1. a\n2. b\n3. c"), { QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("3.") } },
        { "nested bullets", QStringLiteral("- a\n  - b\n- c\n"), QStringLiteral("\u2022 a\n\u25E6 b\n\u2022 c"),
            { QStringLiteral("\u2022"), QStringLiteral("\u25E6"), QStringLiteral("\u2022") } },
        { "entities decode", QStringLiteral("A &amp; B &#x1F600;"), QStringLiteral("A & B \U0001F600"), {} },
        { "ragged table rows get the header's cells", QStringLiteral("| a | b |\n|---|---|\n| 1 |\n| 2 | 3 | 4 |\n"),
            QStringLiteral("a\tb\n1\t\n2\t3"), {} },
        { "image is its alt text", QStringLiteral("![chart](https://x.test/c.png)"), QStringLiteral("chart"), {} },
        { "hard break", QStringLiteral("one  \ntwo"), QStringLiteral("one\ntwo"), {} },
        // Text is taken from the source where the parser's input agrees with
        // it offset for offset; these must come out as written all the same.
        { "text after non-ASCII characters",
            QStringLiteral("Gr\u00FC\u00DFe **fett** \U0001F600 `code`\n\n| \u00E4 | b |\n|---|---|\n| x | \u00F6 |\n"),
            QStringLiteral("Gr\u00FC\u00DFe fett \U0001F600 code\n\u00E4\tb\nx\t\u00F6"), {} },
        { "a code span across a line end", QStringLiteral("a `b\nc` d **e\nf**"), QStringLiteral("a b c d e f"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MarkdownDocument doc;
        doc.setText(c.source);
        EXPECT_EQ(doc.plainText(), c.plain);
        EXPECT_EQ(markers(doc.blocks()), c.markers);
    }
}

TEST_F(MarkdownParse, ImagesBecomeLinksAndCodeKeepsItsLanguage)
{
    const auto blocks = parseMarkdownBlocks(u"![alt](https://x.test/i.png)\n\n```Python extra\nprint(1)\n```\n");
    ASSERT_EQ(blocks.size(), 2);
    ASSERT_EQ(blocks[0].content.spans.size(), 1);
    EXPECT_EQ(blocks[0].content.spans[0].url, QStringLiteral("https://x.test/i.png"));
    EXPECT_TRUE(blocks[0].content.spans[0].flags & SpanLink);
    EXPECT_EQ(blocks[1].kind, MarkdownBlockKind::Code);
    EXPECT_EQ(blocks[1].language, QStringLiteral("python"));
    EXPECT_EQ(blocks[1].content.text, QStringLiteral("print(1)"));
}

// The points of a grid, over the area the widest and the tallest layout
// cover, at which the document answers with the link.
std::set<std::pair<int, int>> pointsOf(const MarkdownDocument &doc, const QString &url)
{
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < 700; y += 3) {
        for (int x = 0; x < 700; x += 3) {
            if (doc.linkAt(QPointF(x, y)) == url)
                points.insert({ x, y });
        }
    }
    return points;
}

TEST_F(MarkdownParse, LinksAreWhereTheLayoutAtTheCurrentWidthPutThem)
{
    MarkdownDocument doc;
    doc.setText(
        QStringLiteral("Some words before the link so that a narrow layout wraps it onto a later line, "
                       "then [the target](https://a.test) and more.\n\n| name |\n|---|\n| [cell](https://c.test) |\n"));
    const QString inText = QStringLiteral("https://a.test");
    const QString inCell = QStringLiteral("https://c.test");
    doc.layout(700);
    const auto wideText = pointsOf(doc, inText);
    const auto wideCell = pointsOf(doc, inCell);
    EXPECT_FALSE(wideText.empty());
    EXPECT_FALSE(wideCell.empty());
    ASSERT_LT(doc.layout(220), 700);
    const auto narrowText = pointsOf(doc, inText);
    EXPECT_FALSE(narrowText.empty());
    EXPECT_FALSE(pointsOf(doc, inCell).empty());
    EXPECT_NE(narrowText, wideText) << "the link stayed where the wider layout had it";
    doc.layout(700);
    EXPECT_EQ(pointsOf(doc, inText), wideText);
    EXPECT_EQ(pointsOf(doc, inCell), wideCell);
}

// Sources whose cuts are easy to get wrong: fences, lists across blank
// lines, indented code and a definition that reaches back.
QStringList cutSources()
{
    return {
        QStringLiteral("# Title\n\nPara one\nstill one\n\n- a\n- b\n\n  more of b\n\nAfter\n"),
        QStringLiteral("```\ncode\n\nnot a cut\n```\n\nafter the fence\n"),
        QStringLiteral("> quote\n\n> another\n\n| h |\n|---|\n| c |\n\n---\n\n1. x\n\n   indented\n2. y\n"),
        QStringLiteral("    indented code\n\n    still code\n\nText"),
        QStringLiteral("1. one\n\n1. two\n\n1. three\n"), // numbered on, though every item says 1.
        QStringLiteral("```\n~~~\n\nstill code\n```\n\nafter\n"), // only a like fence closes
        QStringLiteral("````\n```\n\ncode\n````\n\nafter\n"),
        QStringLiteral("See [the docs][d].\n\nMore text.\n\n[d]: https://d.test\n"), // a definition reaches back
    };
}

// Cutting the source at blank lines must give the blocks of one whole parse,
// or a streaming message would change its look as it grows.
TEST_F(MarkdownParse, PiecesParseLikeTheWhole)
{
    for (const QString &source : cutSources()) {
        SCOPED_TRACE(source.toStdString());
        QList<MarkdownBlock> whole = parseMarkdownBlocks(source);
        MarkdownDocument doc;
        doc.setText(source);
        QList<MarkdownBlock> pieces = doc.blocks();
        EXPECT_EQ(pieces.size(), whole.size());
        if (pieces.size() != whole.size())
            continue;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(pieces[i].kind, whole[i].kind) << i;
            EXPECT_EQ(pieces[i].content, whole[i].content) << i;
            EXPECT_EQ(pieces[i].marker, whole[i].marker) << i;
            EXPECT_EQ(pieces[i].listDepth, whole[i].listDepth) << i;
            EXPECT_EQ(pieces[i].rows, whole[i].rows) << i;
        }
    }
}

TEST_F(MarkdownParse, StreamingRedoesOnlyTheOpenTail)
{
    const QString head = QStringLiteral("# Plan\n\nFirst paragraph with a [link](https://a.test).\n\n- one\n- two\n\n");
    MarkdownDocument doc;
    doc.setText(head + QStringLiteral("Tail is gro"));
    doc.layout(600);
    const int pieces = doc.lastWork().parsedPieces;
    ASSERT_GE(pieces, 3);

    struct Step
    {
        QString tail;
        int parsed;
    };
    const QList<Step> steps = {
        { QStringLiteral("Tail is growing"), 1 },
        { QStringLiteral("Tail is growing\n\n```cpp\nint x"), 2 }, // a new piece opens
        { QStringLiteral("Tail is growing\n\n```cpp\nint x = 1;\n\nint y"), 1 }, // blank line inside a fence
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.tail.toStdString());
        EXPECT_TRUE(doc.setText(head + step.tail));
        EXPECT_EQ(doc.lastWork().parsedPieces, step.parsed);
        doc.layout(600);
        const int laidOut = doc.lastWork().laidOutBlocks;
        MarkdownDocument fresh;
        fresh.setText(head + step.tail);
        fresh.layout(600);
        EXPECT_LT(laidOut, fresh.lastWork().laidOutBlocks);
        EXPECT_EQ(doc.plainText(), fresh.plainText());
        EXPECT_DOUBLE_EQ(doc.height(), fresh.height());
    }
    EXPECT_FALSE(doc.setText(doc.text())); // the same text is no work
}

// A streamed reply's cuts go on from its unfinished last line. At every
// length they must be those of the whole text scanned afresh, though a line
// still arriving can turn into a list item ("1" then "1. "), a fence, a
// definition or, after a lone "\r", a "\r\n"; an edit before the end scans
// the text again. The document built that way ends as a fresh one.
TEST_F(MarkdownParse, CutsOfAGrowingTextAreThoseOfTheWholeText)
{
    QStringList sources = cutSources();
    sources << QStringLiteral("Intro\r\n\r\n1. one\r\n\r\n12) two\r\rNext\r\n\r\n- last")
            << QStringLiteral("Intro\r\nstill the intro\r\n\r\nPara") // "\r" then "\n" is one line end
            << QStringLiteral("Text\n\n[a]: https://a.test\n\nMore\n\n")
            << QStringLiteral("Start\n\n  ```\n\nx\n  ```\n\n*\n\n* b\n\nEnd");
    for (const QString &source : std::as_const(sources)) {
        SCOPED_TRACE(source.toStdString());
        MarkdownCutScanner scanner;
        MarkdownDocument streamed;
        for (int length = 0; length <= source.size(); ++length) {
            const QString prefix = source.left(length);
            ASSERT_EQ(scanner.cuts(prefix), markdownCutPoints(prefix)) << "at length " << length;
            streamed.setText(prefix);
        }
        EXPECT_GT(scanner.agreedPrefix(), 0) << "the last step went on from the one before";
        MarkdownDocument fresh;
        fresh.setText(source);
        EXPECT_EQ(streamed.blocks(), fresh.blocks());

        QString edited = source;
        const qsizetype at = edited.size() / 3;
        edited[at] = edited[at] == u'x' ? u'\n' : u'x';
        EXPECT_EQ(scanner.cuts(edited), markdownCutPoints(edited));
        EXPECT_LE(scanner.agreedPrefix(), at);
        streamed.setText(edited);
        fresh.setText(edited);
        EXPECT_EQ(streamed.blocks(), fresh.blocks());
    }
}

// A resize keeps the shaped text and breaks the lines again: the result
// must be what a fresh document gets at that width.
TEST_F(MarkdownParse, RelayoutAtAnotherWidthMatchesAFreshLayout)
{
    const QString text = QStringLiteral(
        "A paragraph long enough to wrap differently at each of the widths used here, with a [link](https://a.test) "
        "near its end.\n\n| Name | Notes |\n|---|---|\n| One | a cell that wraps when the table is narrow |\n\n"
        "```\nshort code\n```\n");
    MarkdownDocument doc;
    doc.setText(text);
    for (const qreal width : { 720.0, 260.0, 480.0, 720.0 }) {
        SCOPED_TRACE(width);
        doc.layout(width);
        MarkdownDocument fresh;
        fresh.setText(text);
        EXPECT_DOUBLE_EQ(doc.layout(width), fresh.layout(width));
        EXPECT_DOUBLE_EQ(doc.naturalWidth(), fresh.naturalWidth());
        // The same picture too: a table cell must not keep the lines a
        // narrower width broke it into once it fits its column again.
        const QSize size(int(width), int(std::ceil(fresh.height())));
        QImage relaid(size, QImage::Format_ARGB32_Premultiplied);
        QImage laidFresh(size, QImage::Format_ARGB32_Premultiplied);
        relaid.fill(Qt::white);
        laidFresh.fill(Qt::white);
        {
            QPainter painter(&relaid);
            doc.draw(painter, QPointF());
        }
        {
            QPainter painter(&laidFresh);
            fresh.draw(painter, QPointF());
        }
        EXPECT_EQ(relaid, laidFresh);
    }
    EXPECT_GT(doc.layout(260), doc.layout(720) + 20);
}

// Documents of a style share its fonts and span formats: each style must
// still draw as it does when no document of another style came before it.
TEST_F(MarkdownParse, EachStyleDrawsAsItsOwnWhateverWasDrawnBefore)
{
    struct Style
    {
        const char *name;
        MarkdownWidgetVariant variant;
        std::optional<QColor> textColor;
    };
    const QList<Style> styles = {
        { "conversation", MarkdownWidgetVariant::Conversation, std::nullopt },
        { "on a coloured bubble", MarkdownWidgetVariant::Conversation, QColor(Qt::white) },
        { "compact", MarkdownWidgetVariant::Compact, std::nullopt },
        { "digest", MarkdownWidgetVariant::Digest, std::nullopt },
    };
    const QString text = QStringLiteral("# Title\n\nSome **bold** text, `inline code` and a [link](https://a.test).\n\n"
                                        "| Head |\n|---|\n| cell |\n");
    auto picture = [&](const Style &style) {
        MarkdownDocument doc(style.variant, style.textColor);
        doc.setText(text);
        QImage image(QSize(400, int(std::ceil(doc.layout(400)))), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkGray);
        QPainter painter(&image);
        doc.draw(painter, QPointF());
        return image;
    };
    QList<QImage> alone;
    for (const Style &style : styles) {
        ProcessWide::resetAll(); // as between two tests: no looks kept
        alone.append(picture(style));
    }
    for (qsizetype i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE(styles[i].name);
        EXPECT_EQ(picture(styles[i]), alone[i]);
        if (i > 0)
            EXPECT_NE(alone[i], alone[0]);
    }
}

TEST_F(MarkdownParse, EmptyTextTakesNoSpace)
{
    for (const QString &text : { QString(), QStringLiteral("   \n\n  ") }) {
        UnifiedMarkdownWidget w;
        w.setText(text);
        EXPECT_EQ(w.heightForWidth(400), 0);
    }
}

TEST_F(MarkdownParse, CodeIsHighlightedWithTheFixedColours)
{
    const QString code = QStringLiteral("int main() { return 0; } // done\nconst char *s = \"hi\";");
    const auto ranges = CodeHighlighter::instance().highlight(QStringLiteral("cpp"), code);
    auto colorAt = [&](const QString &word) -> QRgb {
        const int at = int(code.indexOf(word));
        for (const auto &r : ranges) {
            if (at >= r.start && at < r.start + r.length)
                return r.color;
        }
        return 0;
    };
    EXPECT_EQ(colorAt(QStringLiteral("int")), 0xFFAA5D00u); // a type
    EXPECT_EQ(colorAt(QStringLiteral("return")), 0xFF7928A1u);
    EXPECT_EQ(colorAt(QStringLiteral("// done")), 0xFF696969u);
    EXPECT_EQ(colorAt(QStringLiteral("\"hi\"")), 0xFF008000u);
    EXPECT_EQ(colorAt(QStringLiteral("main")), 0xFF007FAAu);
    // An unknown language falls back to the default one instead of nothing.
    EXPECT_FALSE(
        CodeHighlighter::instance().highlight(QStringLiteral("no-such-lang"), QStringLiteral("# note")).isEmpty());
    EXPECT_EQ(CodeHighlighter::instance().highlight(QStringLiteral("cpp"), code), ranges);
}

// Pixels of the keyword colour (a purple) in the document as drawn.
int keywordPixels(const MarkdownDocument &doc)
{
    QImage image(int(doc.naturalWidth()) + 8, int(doc.height()) + 8, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.draw(painter, QPointF(4, 4));
    painter.end();
    int purple = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            purple += c.red() > c.green() + 40 && c.blue() > c.green() + 40;
        }
    return purple;
}

// The colouring runs off the layout: code never seen is laid out plain and
// takes its colours when the highlighter answers, at the same size; the same
// code again is coloured at once, and code that grows keeps its colours.
TEST_F(MarkdownParse, NewCodeIsLaidOutPlainAndColouredWhenTheAnswerComes)
{
    const QString text
        = QStringLiteral("Before\n\n```cpp\nint main() { return %1; }\n```\n").arg(QDateTime::currentMSecsSinceEpoch());
    MarkdownDocument doc;
    int recoloured = 0;
    doc.setRecolourHandler([&recoloured] { ++recoloured; });
    doc.setText(text);
    const qreal height = doc.layout(600);
    EXPECT_EQ(keywordPixels(doc), 0) << "coloured inside the layout";
    ASSERT_EQ(doc.codeBlocks().size(), 1);
    EXPECT_TRUE(doc.codeBlocks().first().awaitingColours);
    ASSERT_TRUE(testsupport::waitUntil([&recoloured] { return recoloured > 0; }));
    EXPECT_EQ(recoloured, 1);
    EXPECT_GT(keywordPixels(doc), 0);
    EXPECT_FALSE(doc.codeBlocks().first().awaitingColours);
    EXPECT_EQ(doc.layout(600), height);

    // A code block growing as the reply streams keeps the colours of its
    // text so far until the answer for its new text comes.
    doc.setText(text.left(text.lastIndexOf(QStringLiteral("```"))) + QStringLiteral("int more = 1;\n"));
    doc.layout(600);
    EXPECT_GT(keywordPixels(doc), 0) << "the growing block went plain";

    MarkdownDocument again;
    again.setText(text);
    again.layout(600);
    EXPECT_GT(keywordPixels(again), 0);
}

// Code in a language tokenized here takes its colours in its first layout:
// nothing waits for the highlighter's thread and no second layout follows.
TEST_F(MarkdownParse, TokenizedCodeIsColouredInItsFirstLayout)
{
    const QString text = QStringLiteral("Before\n\n```python\ndef f():\n    return %1\n```\n")
                             .arg(QDateTime::currentMSecsSinceEpoch());
    MarkdownDocument doc;
    int recoloured = 0;
    doc.setRecolourHandler([&recoloured] { ++recoloured; });
    doc.setText(text);
    doc.layout(600);
    ASSERT_EQ(doc.codeBlocks().size(), 1);
    EXPECT_FALSE(doc.codeBlocks().first().awaitingColours);
    EXPECT_GT(keywordPixels(doc), 0) << "laid out plain";
    QCoreApplication::processEvents();
    EXPECT_EQ(recoloured, 0);
}

using MarkdownWidget = KitTest;

TEST_F(MarkdownWidget, LinksOpenOnlyThroughTheAllowedRoutes)
{
    struct Case
    {
        QString url;
        bool opened;
        QString pushed;
    };
    const QList<Case> cases = {
        { QStringLiteral("https://example.test/a?b=1"), true, {} },
        { QStringLiteral("http://example.test"), true, {} },
        { QStringLiteral("mailto:someone@example.test"), true, {} },
        { QStringLiteral("javascript:alert(1)"), false, {} },
        { QStringLiteral("file:///etc/passwd"), false, {} },
        { QStringLiteral("myhandler://run?x=1"), false, {} },
        { QStringLiteral("//evil.test/x"), false, {} },
        { QStringLiteral("/tasks/42"), false, QStringLiteral("/tasks/42") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        RecordingUrlOpener opener;
        RecordingNavigator navigator;
        MarkdownBlockView w;
        w.setText(QStringLiteral("See [the link](%1) here.").arg(c.url));
        w.resize(500, w.heightForWidth(500));
        w.show();
        const auto at = findLink(w);
        ASSERT_TRUE(at.has_value());
        QTest::mouseClick(&w, Qt::LeftButton, {}, *at);
        EXPECT_EQ(opener.opened.size(), c.opened ? 1 : 0);
        if (c.opened && !opener.opened.isEmpty())
            EXPECT_EQ(opener.opened.first(), QUrl(c.url));
        EXPECT_EQ(navigator.pushed, c.pushed.isEmpty() ? QStringList() : QStringList { c.pushed });
    }
}

TEST_F(MarkdownWidget, CopyButtonCopiesTrimmedCodeAndRestartsItsReset)
{
    KitTimer::setFactory([] { return std::make_unique<ManualTimer>(); });
    RecordingClipboard clipboard;
    MarkdownBlockView w;
    w.setText(QStringLiteral("Intro\n\n```python\nprint(1)   \n\n\n```\n"));
    w.resize(500, w.heightForWidth(500));
    w.show();
    const QPoint button = w.copyButtonRect(0).center().toPoint();
    QTest::mouseClick(&w, Qt::LeftButton, {}, button);
    EXPECT_EQ(clipboard.copied, QStringList { QStringLiteral("print(1)") });
    EXPECT_EQ(w.copiedBlock(), 0);
    ASSERT_NE(ManualTimer::last, nullptr);
    ManualTimer::last->advance(std::chrono::milliseconds(1000));
    QTest::mouseClick(&w, Qt::LeftButton, {}, button); // a second tap
    ManualTimer::last->advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(w.copiedBlock(), 0) << "the second tap gets its own full 1.5 s";
    ManualTimer::last->advance(std::chrono::milliseconds(500));
    EXPECT_EQ(w.copiedBlock(), -1);
    KitTimer::setFactory({});
}

TEST_F(MarkdownWidget, SecondBodyRowIsStriped)
{
    MarkdownBlockView w;
    w.setText(QStringLiteral("| Head | B |\n|---|---|\n| r1 | x |\n| r2 | y |\n| r3 | z |\n"));
    w.resize(400, w.heightForWidth(400));
    const QImage image = w.grab().toImage();
    // Sample the left edge of each body row, away from the text.
    const auto blocks = w.document().blocks();
    ASSERT_EQ(blocks.size(), 1);
    QList<QRgb> fills;
    const int rowHeight = (w.height() - 16) / 4;
    for (int r = 1; r <= 3; ++r)
        fills.append(image.pixel(4, 8 + r * rowHeight + rowHeight / 2));
    EXPECT_EQ(fills[0], fills[2]);
    EXPECT_NE(fills[1], fills[0]);
}

} // namespace

namespace {

TEST_F(MarkdownWidget, LongCodeLinesScrollSidewaysWithinTheirBox)
{
    MarkdownBlockView w;
    w.setText(QStringLiteral("```\n") + QString(300, QLatin1Char('x')) + QStringLiteral("\n```\n\nAfter"));
    w.resize(400, w.heightForWidth(400));
    w.show();
    const auto before = w.document().codeBlocks();
    ASSERT_EQ(before.size(), 1);
    EXPECT_GT(before[0].contentWidth, before[0].viewportWidth);
    const QPointF over = before[0].rect.center();
    struct Step
    {
        QPoint delta;
        Qt::KeyboardModifiers modifiers;
        bool scrolls;
    };
    // Right, then Shift with the wheel, then past the left end, then a plain
    // vertical wheel that belongs to the page.
    const QList<Step> steps = { { QPoint(-240, 0), Qt::NoModifier, true }, { QPoint(0, -240), Qt::ShiftModifier, true },
        { QPoint(100000, 0), Qt::NoModifier, true }, { QPoint(120, 0), Qt::NoModifier, false },
        { QPoint(0, -120), Qt::NoModifier, false } };
    qreal last = 0;
    for (const Step &step : steps) {
        QWheelEvent wheel(
            over, w.mapToGlobal(over), QPoint(), step.delta, Qt::NoButton, step.modifiers, Qt::NoScrollPhase, false);
        wheel.setAccepted(false);
        QCoreApplication::sendEvent(&w, &wheel);
        EXPECT_EQ(wheel.isAccepted(), step.scrolls);
        const qreal now = w.document().codeBlocks()[0].scroll;
        EXPECT_EQ(now != last, step.scrolls);
        EXPECT_GE(now, 0);
        EXPECT_LE(now, before[0].contentWidth - before[0].viewportWidth);
        last = now;
    }
}

} // namespace

namespace {

TEST_F(MarkdownWidget, DragSelectsTextAcrossBlocksAndCopiesIt)
{
    RecordingUrlOpener opener;
    RecordingClipboard clipboard;
    MarkdownBlockView w;
    w.setText(QStringLiteral("First paragraph here\n\n- [linked item](https://a.test)\n\nLast words"));
    w.resize(500, w.heightForWidth(500));
    w.show();
    // From the start of the first paragraph to the end of the last line.
    const QPoint from(1, 20);
    const QPoint to(w.width() - 2, w.height() - 12);
    QTest::mousePress(&w, Qt::LeftButton, {}, from);
    QTest::mouseMove(&w, QPoint(60, 30));
    QTest::mouseMove(&w, to);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, to);
    EXPECT_EQ(w.selectedText(), QStringLiteral("First paragraph here\nlinked item\nLast words"));
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.copied, QStringList { w.selectedText() });

    // A drag that starts on a link selects; it does not open the link.
    const auto link = findLink(w);
    ASSERT_TRUE(link.has_value());
    QTest::mousePress(&w, Qt::LeftButton, {}, *link);
    QTest::mouseMove(&w, *link + QPoint(40, 0));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, *link + QPoint(40, 0));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_FALSE(w.selectedText().isEmpty());
    // A plain click clears the selection.
    QTest::mouseClick(&w, Qt::LeftButton, {}, from);
    EXPECT_TRUE(w.selectedText().isEmpty());
}

} // namespace
