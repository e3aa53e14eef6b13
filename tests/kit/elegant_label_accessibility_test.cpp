#include "kit_test_support.h"
#include "theme/ui/elegant_label.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace {

using ElegantLabelAccessibility = KitTest;

// A painted label is read out like a QLabel: static text named by what it
// shows, following later text, unless its owner named it.
TEST_F(ElegantLabelAccessibility, ReadsAsStaticTextNamedByItsText)
{
    ElegantLabel label(QStringLiteral("Thought for 12s"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Thought for 12s"));

    label.setText(QStringLiteral("Searched 4 sources"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Searched 4 sources"));

    label.setAccessibleName(QStringLiteral("Reasoning summary"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Reasoning summary"));
}

} // namespace
