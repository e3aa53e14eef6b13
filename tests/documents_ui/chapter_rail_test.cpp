/*
 * Checks a rail of chapters beside a text that is either edited or previewed. The rail reads its
 * chapters from the buffer's document and works them out again some time after an edit, announcing
 * that with chaptersChanged. The active chapter follows the caret while editing and can be set
 * with navigate(), which also moves the caret or scrolls the preview. Tests therefore wait for the
 * signal after a text change, but read the active chapter at once after moving the caret.
 */
#include "async_wait.h"
#include "services/documents/markdown_buffer.h"
#include "signal_wait.h"
#include "widgets/artifact_panel/manuscript/manuscript_chapter_rail.h"

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// The headings start at offsets 12, 26 and 39. The text is plain ASCII, so byte and character
// positions agree.
const QByteArray kThreeChapters = "Intro line\n\n## One\nalpha\n\n## Two\nbeta\n\n## Three\ngamma\n";

class ChapterRailFixture : public ::testing::Test
{
public:
    // The old rail goes first because it holds a bare pointer to the buffer that the next line
    // replaces. The assertion at the end leaves only this function, not the test that called it.
    void open(const QByteArray &text, bool editing, int width = 900)
    {
        rail.reset();
        buffer = MarkdownBuffer::fromBytes(text);
        rail = std::make_unique<ManuscriptChapterRail>(buffer.get(), editing);
        rail->resize(width, 400);
        rail->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rail.get()));
    }
    // Looked up on each call and not stored, so it belongs to the rail that the last open() made.
    QPlainTextEdit *editor() const { return rail->body()->findChild<QPlainTextEdit *>(); }
    // The cursor is made on the buffer's document. QPlainTextEdit takes it only because the editor
    // shows that same document.
    void putCaret(int position) const
    {
        QTextCursor cursor(buffer->textDocument());
        cursor.setPosition(position);
        editor()->setTextCursor(cursor);
    }
    QStringList titles() const
    {
        QStringList out;
        for (const ManuscriptChapterHeading &h : rail->chapters())
            out.append(h.title);
        return out;
    }

    // Declared before the rail so that it is destroyed after it; the rail still points to the
    // buffer until then.
    std::unique_ptr<MarkdownBuffer> buffer;
    std::unique_ptr<ManuscriptChapterRail> rail;
};

TEST_F(ChapterRailFixture, SidebarNeedsChaptersAndSevenHundredTwentyPixels)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        int width;
        bool shown;
    };
    // The first text has marks on every line but no chapter: one mark, three marks, no space after
    // the marks, and no title. The other two cases sit on either side of the width limit.
    const Case cases[] = {
        { "no chapter", "# Title\n### Deep\n##Tight\n##   \n", 900, false },
        { "719 px", kThreeChapters, 719, false },
        { "720 px", kThreeChapters, 720, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.text, true, c.width);
        EXPECT_EQ(rail->isSidebarShown(), c.shown);
    }
}

TEST_F(ChapterRailFixture, TypingAHeadingAddsItsRowAfterThePause)
{
    open(kThreeChapters, true);
    // Made after open(), so that it records only what the edit below brings about.
    QSignalSpy recomputed(rail.get(), &ManuscriptChapterRail::chaptersChanged);
    QTextCursor end(buffer->textDocument());
    end.movePosition(QTextCursor::End);
    end.insertText("\n## Four  ");
    // Not parsed on the keystroke itself.
    EXPECT_EQ(rail->chapters().size(), 3);
    ASSERT_TRUE(testsupport::nextSignal(recomputed));
    EXPECT_EQ(titles(), QStringList({ "One", "Two", "Three", "Four" }));
}

TEST_F(ChapterRailFixture, DeletingTheActiveLastHeadingActivatesTheNewLastAndNoneLeftHidesTheSidebar)
{
    open(kThreeChapters, false);
    rail->navigate(2);
    ASSERT_EQ(rail->activeChapter(), 2);
    QSignalSpy recomputed(rail.get(), &ManuscriptChapterRail::chaptersChanged);
    QString text = buffer->rawMarkdown();
    QTextCursor all(buffer->textDocument());
    all.select(QTextCursor::Document);
    // Without its marks the last heading becomes plain text and two chapters remain. The active
    // index 2 is then past the end and falls back to 1.
    all.insertText(text.replace("## Three", "Three"));
    ASSERT_TRUE(testsupport::nextSignal(recomputed));
    EXPECT_EQ(rail->activeChapter(), 1);

    // Inserting the text left the cursor at its end with nothing selected, so the document has to
    // be selected again to be replaced.
    all.select(QTextCursor::Document);
    all.insertText("no chapters now");
    ASSERT_TRUE(testsupport::nextSignal(recomputed));
    EXPECT_FALSE(rail->activeChapter().has_value());
    EXPECT_FALSE(rail->isSidebarShown());
}

TEST_F(ChapterRailFixture, InEditTheCaretPicksTheActiveChapter)
{
    open(kThreeChapters, true);
    const auto &chapters = rail->chapters();
    ASSERT_EQ(chapters.size(), 3);
    struct Case
    {
        const char *name;
        int caret;
        std::optional<int> active;
    };
    // A chapter begins at the first character of its heading: offset 26 belongs to "Two" and 25
    // still to "One". Offset 2 lies in the intro, where no chapter is active.
    const Case cases[] = {
        { "exactly at the second heading", int(chapters[1].offset), 1 },
        { "one before the second heading", int(chapters[1].offset) - 1, 0 },
        { "inside the last chapter", int(chapters[2].offset) + 5, 2 },
        { "above the first heading", 2, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        putCaret(c.caret);
        EXPECT_EQ(rail->activeChapter(), c.active);
    }
}

TEST_F(ChapterRailFixture, ClickingAChapterInEditPutsTheCaretOnItsHeading)
{
    QByteArray longText = "## First\n";
    // Two hundred lines put the second heading far below a window of 400 pixels, so reaching it
    // needs a scroll target above 0.
    for (int i = 0; i < 200; ++i)
        longText += "line " + QByteArray::number(i) + "\n";
    longText += "## Second\nend\n";
    open(longText, true);
    rail->navigate(1);
    EXPECT_EQ(rail->activeChapter(), 1);
    EXPECT_EQ(editor()->textCursor().position(), rail->chapters()[1].offset);
    ASSERT_TRUE(rail->scrollTarget().has_value());
    EXPECT_GT(*rail->scrollTarget(), 0);
    // Out of range is ignored.
    rail->navigate(7);
    EXPECT_EQ(rail->activeChapter(), 1);
}

TEST_F(ChapterRailFixture, ClickingAChapterInPreviewScrollsToItsShareOfTheText)
{
    QByteArray longText = "## First\n";
    // The blank line after each line makes it a paragraph of its own. Markdown would join single
    // lines into one, and the preview might not be tall enough to scroll.
    for (int i = 0; i < 300; ++i)
        longText += "line " + QByteArray::number(i) + "\n\n";
    longText += "## Second\nend\n";
    open(longText, false);
    auto *area = qobject_cast<QAbstractScrollArea *>(rail->body());
    ASSERT_NE(area, nullptr);
    // Let the preview finish laying out at its final width.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    rail->navigate(1);
    // characterCount() includes the closing paragraph mark that every QTextDocument has, so one is
    // taken off to get the length of the text.
    const double fraction = double(rail->chapters()[1].offset) / (buffer->textDocument()->characterCount() - 1);
    ASSERT_TRUE(rail->scrollTarget().has_value());
    EXPECT_NEAR(*rail->scrollTarget(), area->verticalScrollBar()->maximum() * fraction, 1.0);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        // The preview may settle its layout a little while it scrolls.
        return std::abs(area->verticalScrollBar()->value() - *rail->scrollTarget())
            <= area->verticalScrollBar()->maximum() / 30;
    })) << area->verticalScrollBar()->value()
        << " for " << *rail->scrollTarget();
}

TEST_F(ChapterRailFixture, SwitchingToPreviewKeepsTheActiveChapterAndTheText)
{
    open(kThreeChapters, true);
    // One character into the heading is already inside chapter 1, so the switch has an active
    // chapter to keep.
    putCaret(int(rail->chapters()[1].offset) + 1);
    ASSERT_EQ(rail->activeChapter(), 1);
    rail->setEditing(false);
    EXPECT_EQ(rail->activeChapter(), 1);
    EXPECT_EQ(rail->chapters().size(), 3);
    rail->setEditing(true);
    EXPECT_EQ(buffer->rawMarkdown(), QString::fromUtf8(kThreeChapters));
    // The editor works on the buffer's own document.
    EXPECT_EQ(editor()->document(), buffer->textDocument());
}

} // namespace
