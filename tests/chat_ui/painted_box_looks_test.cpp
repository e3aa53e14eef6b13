// The rows' boxes are blitted from copies kept per look: a copy kept under
// a key that misses a colour would paint the light theme's box in the dark.
#include "theme/app_theme.h"
#include "theme/ui/sliced_box.h"
#include "widgets/chat/chat_message_bubble_builder.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Puts the light theme back when the test ends. A failed ASSERT returns from the test at once, so
// the reset sits in a destructor, where it runs on that path too.
struct DarkScope
{
    ~DarkScope() { AppTheme::setDark(false); }
};

// Builds a new row for each call, so only what is kept outside the row can carry over from one
// paint to the next.
QImage paintRow(const Message &message)
{
    const ChatMessageBubbleBuilder builder({}, {});
    std::unique_ptr<MessageRow> row = builder.buildMessageBubble(message, 0, 1);
    const qreal height = row->layout(480);
    // The spare rows of pixels hold the shift below: a height of 100.2 gives an image 105 high,
    // and the row then ends at 101.45.
    QImage image(480, int(std::ceil(height)) + 4, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; unfilled, two equal paintings could differ.
    image.fill(AppTheme::bg());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Off whole pixels, as rows painted one under another are.
    painter.translate(0.5, 1.25);
    row->paint(painter, QRectF(0, 0, 480, height));
    painter.end();
    return image;
}

} // namespace

TEST(PaintedBoxLooks, TheDarkThemePaintsItsOwnBoxesAfterTheLightOnes)
{
    Message user;
    user.id = "u";
    user.content = "Draft the launch post for the week and line up the review with the team on Thursday morning.";
    user.direction = MessageDirection::OUTBOUND;
    user.metadata = QJsonObject { { "role", "user" } };
    Message code;
    code.id = "a";
    code.direction = MessageDirection::INBOUND;
    code.content = "The script:\n\n```\nlet x = 1;\nprint(x)\nprint(x + 1)\nprint(x + 2)\n```\n";
    Message reasoned;
    reasoned.id = "r";
    reasoned.direction = MessageDirection::INBOUND;
    reasoned.content = "Here is the week.";
    reasoned.metadata = QJsonObject { { "thinkingDuration", 12000 },
        { "thinkingSegments",
            QJsonArray { QJsonObject { { "roundIndex", 0 }, { "reasoning", "The user wants a summary." } } } } };
    const struct
    {
        const char *name;
        Message message;
    } cases[] = { { "the user's bubble", user }, { "a code block", code }, { "the reasoning capsule", reasoned } };
    DarkScope restore;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With the store emptied, the light painting makes the copies that the dark painting then
        // meets. The second drop makes the reference: dark, with nothing kept.
        SlicedBox::dropCopies();
        AppTheme::setDark(false);
        const QImage light = paintRow(c.message);
        AppTheme::setDark(true);
        const QImage afterLight = paintRow(c.message);
        SlicedBox::dropCopies();
        const QImage fresh = paintRow(c.message);
        ASSERT_EQ(afterLight.size(), fresh.size());
        // If both themes painted alike, the check below would pass whatever was kept.
        EXPECT_NE(light, fresh);
        EXPECT_TRUE(afterLight == fresh) << "a box kept from the light theme was painted in the dark";
    }
}
