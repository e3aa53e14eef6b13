// The speech page's input: "Speak" on an empty field, send once there is
// text, and nothing while a request is processed.
#include "async_wait.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/interaction_input_area.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(InteractionInputArea, SpeakSendAndProcessing)
{
    int voices = 0;
    QStringList sent;
    InteractionInputArea area(
        QStringLiteral("Or type your message..."), [&] { ++voices; }, [&](const QString &text) { sent << text; });
    area.resize(600, 200);
    area.show();

    // Three blanks leave the button on Speak, so the click runs the voice callback and not the
    // send one.
    QTest::keyClicks(area.field(), QStringLiteral("   "));
    EXPECT_EQ(area.button(), InteractionInputArea::Button::Speak) << "blanks only";
    area.actionButton()->click();
    EXPECT_EQ(voices, 1);
    EXPECT_TRUE(sent.isEmpty());

    // The blanks from before are still in the field, which now holds three spaces, "Book the room"
    // and, after Return, a line break. The send further down yields exactly "Book the room", so
    // the text is trimmed on its way out.
    QTest::keyClicks(area.field(), QStringLiteral("Book the room"));
    QTest::keyClick(area.field(), Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty()) << "Enter breaks the line";
    // The click is swallowed but the text stays: the same click after setProcessing(false) sends
    // it.
    area.setProcessing(true);
    area.actionButton()->click();
    EXPECT_TRUE(sent.isEmpty()) << "nothing while processing";
    area.setProcessing(false);
    area.actionButton()->click();
    EXPECT_EQ(sent, QStringList { "Book the room" });
    EXPECT_TRUE(area.field()->toPlainText().isEmpty());
    EXPECT_EQ(area.button(), InteractionInputArea::Button::Speak);

    // Twenty line breaks ask for far more height than the cap. The pending events have to run
    // before the height is read.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(area.field(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(area.field()->height(), 120) << "grows to 120 px, then scrolls";
}

TEST(InteractionInputArea, SpeakAndSendCrossFade)
{
    InteractionInputArea area(
        QStringLiteral("Or type your message..."), [] {}, [](const QString &) {});
    area.resize(600, 200);
    area.show();
    const int speakWidth = area.actionButton()->width();
    QTest::keyClicks(area.field(), QStringLiteral("Hi"));
    // This is read before any wait, so a swap without an animation would fail here.
    EXPECT_LT(area.buttonChangeProgress(), 1.0) << "the two contents cross";
    EXPECT_EQ(area.actionButton()->width(), speakWidth) << "room for both while they cross";
    // The width shrinks only once the crossing is over, so the next check has to wait for exactly
    // 1.0.
    ASSERT_TRUE(testsupport::waitUntil([&] { return area.buttonChangeProgress() == 1.0; }));
    EXPECT_LT(area.actionButton()->width(), speakWidth) << "then the send arrow alone";
    // Typing more keeps the send content: no new crossing per key.
    QTest::keyClicks(area.field(), QStringLiteral(" there"));
    EXPECT_EQ(area.buttonChangeProgress(), 1.0);
}
