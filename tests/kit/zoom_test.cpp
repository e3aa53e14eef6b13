/*
 * Follows the zoom factor from its sources, which are steps, a stored preference and Ctrl key
 * presses, to its effect on breakpoints and pixel sizes inside a ZoomScope. Providers take their
 * starting value from the shared PreferenceStore, so what is stored before one is built decides
 * where it begins.
 */
#include "kit_test_support.h"
#include "theme/responsive_utils.h"
#include "theme/zoom_provider.h"
#include "theme/zoom_scope.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using ZoomProviderTest = KitTest;

TEST_F(ZoomProviderTest, StepsClampWithoutDriftAndWriteOnlyOnChange)
{
    ZoomProvider zoom;
    QSignalSpy spy(&zoom, &ZoomProvider::changed);
    // Steps of 0.1 down from 1.0 stop at 0.6. Two of the six calls change nothing, so the signal
    // is counted four times.
    const double outs[] = { 0.9, 0.8, 0.7, 0.6, 0.6, 0.6 };
    for (double expected : outs) {
        zoom.zoomOut();
        EXPECT_DOUBLE_EQ(zoom.zoom(), expected);
    }
    EXPECT_EQ(spy.count(), 4);
    EXPECT_DOUBLE_EQ(*PreferenceStore::instance().getDouble(ZoomProvider::preferenceKey), 0.6);

    zoom.reset();
    for (int i = 0; i < 10; ++i)
        zoom.zoomIn();
    // Compared exactly on purpose: adding 0.1 ten times in floating point doesn't land on 2.0.
    EXPECT_EQ(zoom.zoom(), 2.0);
    spy.clear();
    zoom.zoomIn();
    // At the upper limit a further step must stay silent.
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ZoomProviderTest, StoredValueIsClampedOrIgnored)
{
    struct Case
    {
        std::optional<QString> stored;
        double expected;
    } cases[] = { { "3.5", 2.0 }, { "0.1", 0.6 }, { "1.25", 1.25 }, { std::nullopt, 1.0 }, { "abc", 1.0 } };
    for (const Case &c : cases) {
        // Cleared for each case, or the absent value would find the one stored by the case before.
        PreferenceStore::instance().clear();
        if (c.stored)
            PreferenceStore::instance().setString(ZoomProvider::preferenceKey, *c.stored);
        ZoomProvider zoom;
        EXPECT_DOUBLE_EQ(zoom.zoom(), c.expected) << c.stored.value_or("<absent>").toStdString();
    }
}

TEST_F(ZoomProviderTest, KeysWorkInsideTextFieldsAndAreConsumed)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    window.show();
    field->setFocus();
    // The provider is given neither the window nor the field, yet its keys must work while the
    // field has the focus.
    ZoomProvider zoom;

    // The cases share one provider and build on each other: 1.1, 1.2, 1.3, back to 1.1, then reset
    // to 1.0. Their order matters.
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double expected;
        QString typed;
    } cases[] = {
        { Qt::Key_Equal, Qt::ControlModifier, 1.1, "" },
        { Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1.2, "" },
        { Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1.3, "" },
        { Qt::Key_Minus, Qt::ControlModifier, 1.2, "" },
        { Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 1.1, "" },
        { Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, 1.0, "" },
        { Qt::Key_0, Qt::NoModifier, 1.0, "0" },
        { Qt::Key_Equal, Qt::NoModifier, 1.0, "=" },
    };
    for (const Case &c : cases) {
        field->clear();
        QTest::keyPress(field, c.key, c.modifiers, -1);
        EXPECT_DOUBLE_EQ(zoom.zoom(), c.expected) << int(c.key);
        if (c.key != Qt::Key_Plus) {
            EXPECT_EQ(field->text(), c.typed) << int(c.key);
        }
    }
    // A release alone changes nothing; after dispose the keys are ordinary.
    QTest::keyRelease(field, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoom.zoom(), 1.0);
    zoom.dispose();
    QTest::keyPress(field, Qt::Key_Equal, Qt::ControlModifier);
    // The zoom already was 1.0, so a key still handled after dispose would show as 1.1.
    EXPECT_DOUBLE_EQ(zoom.zoom(), 1.0);
}

TEST(Breakpoints, WidthTable)
{
    // The lower bounds belong to the wider class: 600 is already Medium and 840 already Expanded.
    struct Case
    {
        double width;
        LayoutBreakpoint expected;
    } cases[] = { { 599, LayoutBreakpoint::Compact }, { 600, LayoutBreakpoint::Medium },
        { 839, LayoutBreakpoint::Medium }, { 840, LayoutBreakpoint::Expanded } };
    for (const Case &c : cases)
        EXPECT_EQ(ResponsiveUtils::breakpointForWidth(c.width), c.expected) << c.width;
}

TEST_F(ZoomProviderTest, ScopeZoomsBreakpointsButNotTheWindow)
{
    ZoomProvider zoom;
    QWidget window;
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    // With no margins the scope gets the full 900 pixels that the sums below rely on.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scope = new ZoomScope(&window);
    layout->addWidget(scope);
    auto *inner = new QWidget;
    scope->setContent(inner);
    scope->setProvider(&zoom);
    window.show();

    EXPECT_TRUE(ResponsiveUtils::isExpanded(inner));
    zoom.zoomIn();
    EXPECT_DOUBLE_EQ(scope->zoom(), 1.1);
    // 1.25 is not a step of the keys, but a stored value can be anything.
    scope->setZoom(1.25);

    // 900 / 1.25 = 720, which is Medium, while the window itself keeps its 900 and stays Expanded.
    EXPECT_DOUBLE_EQ(scope->logicalSize().width(), 720);
    EXPECT_TRUE(ResponsiveUtils::isWindowExpanded(inner));
    EXPECT_FALSE(ResponsiveUtils::isExpanded(inner));
    EXPECT_EQ(ResponsiveUtils::getBreakpoint(inner), LayoutBreakpoint::Medium);
    // Inside the scope 16 * 1.25 = 20; the window lies outside it and gets 16.
    EXPECT_DOUBLE_EQ(Theme::px(16, inner), 20);
    EXPECT_DOUBLE_EQ(Theme::px(16, &window), 16);
}

} // namespace
