/*
 * Types and pastes into a text field with a maximum length and checks that the limit counts
 * characters as seen on screen, not UTF-16 units. One table runs against both the single-line and
 * the multi-line editor, so the two have to behave alike. The later tests cover the undo history
 * and the plain string functions that count, cut and limit text. Cursor positions, unlike the
 * limit, are in UTF-16 units.
 */
#include "kit_test_support.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "utils/grapheme_limit.h"
#include "utils/limited_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TextFieldLimit : public KitTest
{
protected:
    // Sends the shortcut rather than calling the editor's paste(), so the text takes the user's
    // route. The clipboard has to be filled beforehand.
    static void paste(QWidget *editor) { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); }
};

// Thumbs-up with a skin tone: one character on screen, four UTF-16 units.
const QString kThumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
// One character on screen in two UTF-16 units, a surrogate pair.
const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");

// Text that would exceed the limit is dropped at the cursor, and the characters already there
// stay. Cutting the end of the whole text instead would turn "abcde" with X typed at 2 into
// "abXcd".
TEST_F(TextFieldLimit, InputPastTheLimitIsRefusedWhereItIsTyped)
{
    struct Case
    {
        const char *what;
        QString start;
        int cursor;
        QString typed; // keys, one by one
        QString pasted; // one insertion
        QString expected;
        int expectedCursor;
    };
    // With "abc" and a limit of 5 there is room for two, so XYZ pasted at 1 gives "aXYbc" and the
    // cursor moves to 3. One smile after "abcd" fills the last place but moves the cursor by two
    // units, to 6; the thumb moves it by four, to 8.
    const Case cases[] = {
        { "typing in the middle at the limit", "abcde", 2, "X", {}, "abcde", 2 },
        { "typing at the end at the limit", "abcde", 5, "XY", {}, "abcde", 5 },
        { "a paste keeps what fits", "abc", 1, {}, "XYZ", "aXYbc", 3 },
        { "an emoji fits as one character", "abcd", 4, {}, kSmile + kSmile, "abcd" + kSmile, 6 },
        { "a modified emoji is never split", "abcd", 4, {}, kThumb + kThumb, "abcd" + kThumb, 8 },
        { "an emoji that does not fit is refused whole", "abcde", 5, {}, kThumb, "abcde", 5 },
        { "a paste at the limit is refused", "abcde", 0, {}, "XY", "abcde", 0 },
    };
    for (const int lines : { 1, 4 }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (lines == 1 ? " (single line)" : " (multi-line)"));
            ElegantTextField field({ .maxLines = lines, .maxLength = 5 });
            field.show();
            field.setText(c.start);
            QGuiApplication::clipboard()->setText(c.pasted);
            QString seen;
            // Connected after setText, so `seen` holds what the user's edit reported and not the
            // starting text.
            QObject::connect(&field, &ElegantTextField::textChanged, [&](const QString &t) { seen = t; });
            if (QLineEdit *line = field.lineEdit()) {
                line->setCursorPosition(c.cursor);
                if (!c.typed.isEmpty())
                    QTest::keyClicks(line, c.typed);
                else
                    paste(line);
                EXPECT_EQ(line->cursorPosition(), c.expectedCursor);
            } else {
                QPlainTextEdit *multi = field.textEdit();
                // textCursor() returns a copy; moving it has no effect on the editor until
                // setTextCursor hands it back.
                QTextCursor cursor = multi->textCursor();
                cursor.setPosition(c.cursor);
                multi->setTextCursor(cursor);
                if (!c.typed.isEmpty())
                    QTest::keyClicks(multi, c.typed);
                else
                    paste(multi);
                EXPECT_EQ(multi->textCursor().position(), c.expectedCursor);
            }
            EXPECT_EQ(field.text(), c.expected);
            if (c.expected == c.start)
                EXPECT_TRUE(seen.isEmpty()) << "a refused edit reports no change";
            else
                EXPECT_EQ(seen, c.expected);
        }
    }
}

TEST_F(TextFieldLimit, RefusedTypingKeepsTheUndoHistory)
{
    ElegantTextField field({ .maxLines = 4, .maxLength = 3 });
    field.show();
    // Room for three: "ab" and the space fill the field, then c, d and the line break are refused.
    QTest::keyClicks(field.textEdit(), QStringLiteral("ab"));
    QTest::keyClick(field.textEdit(), Qt::Key_Space);
    QTest::keyClicks(field.textEdit(), QStringLiteral("cd"));
    ASSERT_EQ(field.text(), "ab ");
    QTest::keyClick(field.textEdit(), Qt::Key_Return);
    EXPECT_EQ(field.text(), "ab ") << "a line break is a character too";
    // If refusing a key replaced the whole text, the undo stack would be lost and this call would
    // change nothing. How far one undo goes is left open, since Qt joins typed keys into steps.
    field.textEdit()->undo();
    EXPECT_NE(field.text(), "ab ") << "undo still steps back through what the user typed";
}

TEST(GraphemeLimit, CountsAndCutsByCharacterOnScreen)
{
    struct Case
    {
        QString text;
        int max;
        int count;
        QString left;
    };
    // The count ignores the maximum. "a", thumb, "b" is three characters in six units, and cutting
    // to two keeps five units. A maximum of zero or below leaves an empty string.
    const Case cases[] = {
        { {}, 3, 0, {} },
        { "abc", 2, 3, "ab" },
        { "a" + kThumb + "b", 2, 3, "a" + kThumb },
        { kSmile + kSmile, 1, 2, kSmile },
        { "abc", 0, 3, {} },
        { "abc", -1, 3, {} },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(graphemeCount(c.text), c.count) << c.text.toStdString();
        EXPECT_EQ(leftGraphemes(c.text, c.max), c.left) << c.text.toStdString();
    }
    // Replacing one emoji by another shares a leading surrogate: the edit
    // is still measured from a whole character.
    const auto edit = limitEdit("ab" + kSmile, "ab" + QString::fromUtf8("\xF0\x9F\x98\x83") + "x", 3);
    // "ab" uses two of the three places and the new emoji the third, so the x is dropped. The
    // assertion guards the dereference below.
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text, "ab" + QString::fromUtf8("\xF0\x9F\x98\x83"));
}

} // namespace
