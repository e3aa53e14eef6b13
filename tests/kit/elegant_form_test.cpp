/*
 * Drives the kit's text fields and their form the way a user and the application would: with key
 * presses, repeated validation and a changed style sheet. The filter test types into both the
 * one-line and the multi-line editor, the form test follows error texts from one validate() call
 * to the next, and the last test reads the hint colour from the editor's palette. The
 * application's style sheet is state shared by all tests, so the one that changes it puts it back.
 */
#include "kit_test_support.h"
#include "theme/ui/elegant/elegant_text_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Empty text passes, as the loop finds nothing to refuse. QChar::isDigit also accepts decimal
// digits of other scripts.
bool digitsOnly(const QString &text)
{
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

class Forms : public KitTest
{
};

TEST_F(Forms, AnInputFilterRefusesEditsInBothEditors)
{
    for (const int lines : { 1, 4 }) {
        ElegantTextField field({ .maxLines = lines, .inputFilter = digitsOnly });
        field.resize(300, field.sizeHint().height());
        field.show();
        // The cast gives both branches a common type; the two editor pointers do not convert to
        // each other.
        QWidget *editor = lines == 1 ? static_cast<QWidget *>(field.lineEdit()) : field.textEdit();
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("12a3"));
        EXPECT_EQ(field.text(), QStringLiteral("123")) << lines << " line(s): the letter is refused";
        if (lines == 1) {
            field.lineEdit()->setCursorPosition(1);
        } else {
            // textCursor() returns a copy, so moving it has no effect until setTextCursor hands it
            // back.
            QTextCursor cursor = field.textEdit()->textCursor();
            cursor.setPosition(1);
            field.textEdit()->setTextCursor(cursor);
        }
        // With the cursor after the "1", the refused "x" must leave it there for the 9 to give
        // 1923; a cursor thrown to the end would give 1239.
        QTest::keyClicks(editor, QStringLiteral("x9"));
        EXPECT_EQ(field.text(), QStringLiteral("1923")) << lines << " line(s): typed where the cursor is";
    }
}

TEST_F(Forms, TheFormRunsEveryCheckAndKeepsErrorsUntilTheyPass)
{
    const auto required = [](const QString &text) -> std::optional<QString> {
        // Trimming makes a field of spaces count as empty.
        if (text.trimmed().isEmpty())
            return QStringLiteral("Required");
        return std::nullopt;
    };
    ElegantTextField name({ .label = QStringLiteral("Name"), .validator = required });
    ElegantTextField city({ .label = QStringLiteral("City"), .validator = required });
    ElegantTextField broken(
        { .validator = [](const QString &) -> std::optional<QString> { throw std::runtime_error("lookup failed"); } });
    ElegantForm form;
    form.add(&name);
    form.add(&city);
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(name.errorText(), QStringLiteral("Required"));
    EXPECT_EQ(city.errorText(), QStringLiteral("Required")) << "the second field is checked too";
    name.setText(QStringLiteral("Ada"));
    EXPECT_EQ(name.errorText(), QStringLiteral("Required")) << "typing alone does not clear the error";
    // Still false because city is empty, yet this round clears the error on name: a field's result
    // does not wait for the others.
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(name.errorText(), std::nullopt);
    city.setText(QStringLiteral("Leeds"));
    EXPECT_TRUE(form.validate());

    ElegantForm failing;
    failing.add(&broken);
    EXPECT_FALSE(failing.validate()) << "a check that throws is no pass";
}

// The application's style sheet is set again on every theme switch, which
// polishes each editor again; a hint must keep the field's hint colour
// through that, in a field shown before the switch and one made after it.
TEST_F(Forms, AHintKeepsItsColourWhenTheApplicationSheetIsSetAgain)
{
    const QString before = qApp->styleSheet();
    const auto hintColour
        = [](const ElegantTextField &field) { return field.lineEdit()->palette().color(QPalette::PlaceholderText); };
    ElegantTextField shown({ .hint = QStringLiteral("velmorin.app/support/…") });
    shown.resize(300, shown.sizeHint().height());
    shown.show();
    EXPECT_EQ(hintColour(shown), AppTheme::txtTertiary());

    // The new rule touches QLabel margins alone, so any change in hint colour comes from setting
    // the sheet, not from what it says.
    qApp->setStyleSheet(QStringLiteral("QLabel { margin: 0px; }"));
    ElegantTextField later({ .hint = QStringLiteral("velmorin.app/support/…") });
    later.resize(300, later.sizeHint().height());
    later.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(hintColour(shown), AppTheme::txtTertiary()) << "shown before the sheet was set again";
    EXPECT_EQ(hintColour(later), AppTheme::txtTertiary()) << "made after it";
    qApp->setStyleSheet(before);
}

} // namespace
