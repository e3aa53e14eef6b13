/*
 * Drives a text buffer through its QTextDocument the way an editor would and checks what it
 * reports back. Text comes in with fromBytes(), edits go in through cursors on textDocument(), and
 * serialize() gives the bytes to store. The dirty state follows from the current text and the last
 * saved bytes, which markClean() and markSaved() replace. The last test covers the parser that
 * finds chapter headings and their offsets in such text.
 */
#include "services/documents/markdown_buffer.h"

#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// The edit goes in through a cursor of its own, so the buffer can learn of it only from its
// document, as with typing in a widget.
void typeAtEnd(MarkdownBuffer &buffer, const QString &text)
{
    QTextCursor cursor(buffer.textDocument());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// The characters are selected first and removed in one edit, so the buffer notifies once whatever
// the count is.
void deleteLast(MarkdownBuffer &buffer, int count)
{
    QTextCursor cursor(buffer.textDocument());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, count);
    cursor.removeSelectedText();
}

TEST(MarkdownBufferTest, LoadsAndWritesTheTextAsItCame)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString text;
        QByteArray written;
    };
    // The byte FF cannot occur in UTF-8, so it is read as U+FFFD and written back as EF BF BD. The
    // buffer does not start dirty even though those bytes differ from the input.
    const Case cases[] = {
        { "empty", "", "", "" },
        { "lines and unicode", "# Title\n\nCafé ✓\n", "# Title\n\nCafé ✓\n", "# Title\n\nCafé ✓\n" },
        { "invalid UTF-8",
            "a\xFF"
            "b",
            QStringLiteral("a\uFFFDb"),
            "a\xEF\xBF\xBD"
            "b" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<MarkdownBuffer> buffer = MarkdownBuffer::fromBytes(c.bytes);
        EXPECT_EQ(buffer->rawMarkdown(), c.text);
        EXPECT_EQ(buffer->serialize(), c.written);
        EXPECT_FALSE(buffer->isDirty());
        EXPECT_FALSE(buffer->isManuscript());
    }
}

TEST(MarkdownBufferTest, DirtyExactlyWhileTheTextDiffersFromTheSavedText)
{
    const std::unique_ptr<MarkdownBuffer> buffer = MarkdownBuffer::fromBytes("Hello");
    QSignalSpy changes(buffer.get(), &Artifact::changed);

    typeAtEnd(*buffer, "!");
    EXPECT_TRUE(buffer->isDirty());
    EXPECT_EQ(changes.size(), 1);
    typeAtEnd(*buffer, "?");
    EXPECT_EQ(changes.size(), 2); // still dirty: one notification per change
    // Taking off "!?" brings back "Hello", which ends the dirty state without a save.
    deleteLast(*buffer, 2);
    EXPECT_FALSE(buffer->isDirty());
    EXPECT_EQ(changes.size(), 3);

    // Moving the cursor or formatting changes no text and tells nobody.
    QTextCursor cursor(buffer->textDocument());
    cursor.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(700);
    cursor.mergeCharFormat(bold);
    EXPECT_EQ(changes.size(), 3);

    typeAtEnd(*buffer, " world");
    buffer->markClean(buffer->serialize());
    EXPECT_FALSE(buffer->isDirty());
    EXPECT_EQ(buffer->originalBytes(), QByteArray("Hello world"));
    typeAtEnd(*buffer, "x");
    EXPECT_TRUE(buffer->isDirty());
    deleteLast(*buffer, 1);
    EXPECT_EQ(buffer->rawMarkdown(), "Hello world");
    EXPECT_FALSE(buffer->isDirty());
}

TEST(MarkdownBufferTest, TypingDuringASaveStaysUnsaved)
{
    const std::unique_ptr<MarkdownBuffer> buffer = MarkdownBuffer::fromBytes("v1");
    typeAtEnd(*buffer, " edited");
    const QByteArray sent = buffer->serialize();
    typeAtEnd(*buffer, " more"); // while the request is out
    // The saved text is now "v1 edited" while the document holds "v1 edited more". Passing the
    // bytes that were sent, not the current text, is what keeps the later typing unsaved.
    buffer->markSaved(sent);
    EXPECT_TRUE(buffer->isDirty());
    EXPECT_EQ(buffer->originalBytes(), sent);
    deleteLast(*buffer, 5);
    EXPECT_FALSE(buffer->isDirty()); // back at what the server has

    buffer->markSaved(buffer->serialize());
    EXPECT_FALSE(buffer->isDirty());
}

TEST(MarkdownBufferTest, ManuscriptFlagNotifiesOnChangeOnly)
{
    const std::unique_ptr<MarkdownBuffer> buffer = MarkdownBuffer::fromBytes("x");
    QSignalSpy changes(buffer.get(), &Artifact::changed);
    buffer->markManuscript(true);
    buffer->markManuscript(true);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(buffer->isManuscript(), true);
}

TEST(ManuscriptTocTest, ChaptersAreSecondLevelHeadingsWithATitle)
{
    for (const QString &lineEnd : { QStringLiteral("\n"), QStringLiteral("\r\n") }) {
        SCOPED_TRACE(lineEnd.size());
        // Two lines qualify. The others have one mark, three marks, no marks, or two marks with no
        // title after them.
        const QStringList lines { "# Book", "## One", "some text", "##   Two  ", "### Three", "##", "## " };
        // Offsets count the line ends as they stand: "## One" starts at 7 after a bare line feed
        // and at 8 after a carriage return and line feed.
        const QString text = lines.join(lineEnd);
        const QList<ManuscriptChapterHeading> chapters = ManuscriptToc::parse(text);
        const QList<ManuscriptChapterHeading> expected {
            { "One", text.indexOf("## One") },
            { "Two", text.indexOf("##   Two") },
        };
        EXPECT_EQ(chapters, expected);
    }
    EXPECT_TRUE(ManuscriptToc::parse("").isEmpty());
}

} // namespace
