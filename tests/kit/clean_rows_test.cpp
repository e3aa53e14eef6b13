#include "kit_test_support.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant_label.h"

#include <QTest>
#include <gtest/gtest.h>
#include <limits>

namespace {

class CleanRows : public KitTest
{
};

TEST(CleanListTime, RelativeTimeTable)
{
    const QDateTime now(QDate(2026, 3, 12), QTime(15, 30), Qt::LocalTime);
    struct Case
    {
        qint64 secondsAgo;
        QString text;
    };
    const Case cases[] = {
        { 0, "Just now" },
        { 59, "Just now" },
        { 60, "1m ago" },
        { 59 * 60, "59m ago" },
        { 60 * 60, "1h ago" },
        { 23 * 3600 + 59 * 60, "23h ago" },
        { 24 * 3600, "1d ago" },
        { 6 * 86400 + 23 * 3600, "6d ago" },
        { 7 * 86400, "05 Mar" },
        { -3600, "Just now" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(cleanListRelativeTime(now.addSecs(-c.secondsAgo), now), c.text) << c.secondsAgo;
    EXPECT_EQ(cleanListRelativeTime(QDateTime(), now), "Just now") << "an unreadable time is not a date";
}

TEST(CleanListTime, GlyphsPlatformsAndScores)
{
    struct GlyphCase
    {
        std::optional<QString> type;
        char32_t glyph;
    };
    for (const GlyphCase &c :
        { GlyphCase { "pending_approval", 0xE07C }, GlyphCase { "task", 0xE07C }, GlyphCase { "Digest", 0xE059 },
            GlyphCase { std::nullopt, 0xE059 }, GlyphCase { "new_reel", 0xE064 }, GlyphCase { "", 0xE059 } })
        EXPECT_EQ(notificationGlyphFor(c.type), c.glyph) << c.type.value_or("(none)").toStdString();

    struct PlatformCase
    {
        QString platform;
        QString path;
    };
    for (const PlatformCase &c :
        { PlatformCase { "NEWS", "assets/icons/newspaper.svg" }, PlatformCase { "website", "assets/icons/website.svg" },
            PlatformCase { "TEXT", "assets/icons/website.svg" }, PlatformCase { "", "assets/icons/website.svg" },
            PlatformCase { "LinkedIn", "assets/icons/linkedin.svg" } })
        EXPECT_EQ(platformIconPath(c.platform), c.path) << c.platform.toStdString();

    struct ScoreCase
    {
        double score;
        std::optional<QString> text;
    };
    for (const ScoreCase &c : { ScoreCase { 8, "Relevance: 8.0/10" }, ScoreCase { 7.25, "Relevance: 7.3/10" },
             ScoreCase { 7.5, "Relevance: 7.5/10" },
             ScoreCase { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
             ScoreCase { std::numeric_limits<double>::infinity(), std::nullopt } })
        EXPECT_EQ(relevanceText(c.score), c.text) << c.score;

    EXPECT_EQ(formatAuthorAndDate(QStringLiteral("Ana"), "05 Mar"), "Ana | 05 Mar");
    EXPECT_EQ(formatAuthorAndDate(QString(), "05 Mar"), "05 Mar");
    EXPECT_EQ(formatAuthorAndDate(std::nullopt, "05 Mar"), "05 Mar");
}

TEST_F(CleanRows, ChatRowShowsTheMessageOnlyWhenThere)
{
    const QDateTime now = QDateTime::currentDateTime();
    int taps = 0;
    CleanChatListItem with({ "Plan the launch", "Let's move the date", "assets/icons/conversation.svg",
                               now.addSecs(-300), false, [&] { ++taps; } },
        nullptr, now);
    CleanChatListItem without(
        { "Plan the launch", QString(), "assets/icons/conversation.svg", now.addSecs(-300) }, nullptr, now);
    for (QWidget *w : { static_cast<QWidget *>(&with), static_cast<QWidget *>(&without) }) {
        w->resize(420, w->sizeHint().height());
        w->show();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(with.timeLabel()->text(), "5m ago");
    ASSERT_NE(with.messageLabel(), nullptr);
    EXPECT_EQ(without.messageLabel(), nullptr);
    const ElegantLabel *title = with.titleLabel();
    EXPECT_EQ(with.messageLabel()->y() - (title->y() + title->height()), 6);
    const int tallest = std::max({ without.titleLabel()->sizeHint().height(), without.timeLabel()->sizeHint().height(),
        28 /* the chevron's slot */ });
    EXPECT_EQ(without.sizeHint().height(), 20 + tallest + 20) << "no gap and no block without a message";
    QTest::mouseClick(&with, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(CleanRows, UnreadNotificationsAreTintedAndMarked)
{
    struct Case
    {
        bool read;
        bool dot;
        int weight;
    };
    for (const Case &c : { Case { true, false, 400 }, Case { false, true, 500 } }) {
        QWidget holder;
        QPalette red;
        red.setColor(QPalette::Window, Qt::red);
        holder.setPalette(red);
        holder.setAutoFillBackground(true);
        holder.resize(420, 300);
        auto &item = *new CleanNotificationListItem(
            { "Draft ready", "Your weekly digest is ready.", QDateTime::currentDateTime(), c.read, "digest_ready" },
            &holder);
        item.resize(420, item.sizeHint().height());
        EXPECT_EQ(item.hasUnreadDot(), c.dot);
        EXPECT_EQ(item.findChild<QWidget *>("unreadDot") != nullptr, c.dot);
        EXPECT_EQ(item.glyph(), char32_t(0xE0CC));
        const QImage image = holder.grab().toImage();
        const QColor corner = image.pixelColor(2, 2);
        if (c.read)
            EXPECT_EQ(corner.rgb(), QColor(Qt::red).rgb()) << "read rows are transparent";
        else
            EXPECT_EQ(corner.rgb(), AppTheme::bgSecondary().rgb());
    }
}

TEST_F(CleanRows, UpdateRowPictureAndRelevance)
{
    struct Case
    {
        const char *what;
        std::optional<QString> imageUrl;
        std::optional<double> score;
        bool picture;
        bool failure;
        bool strip;
    };
    const Case cases[] = {
        { "no picture, no score", std::nullopt, std::nullopt, false, false, false },
        { "an empty address shows the failure box", QString(), 8.0, true, true, true },
        { "an address waits for its image", "https://example.invalid/a.png", 7.25, true, false, true },
        { "a score that is not a number hides the strip", std::nullopt, std::numeric_limits<double>::quiet_NaN(), false,
            false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CleanUpdateListItem item({ .title = "Rates hold steady",
            .summary = "The bank kept its rate unchanged.",
            .platform = "news",
            .date = "05 Mar",
            .imageUrl = c.imageUrl,
            .author = "Ana",
            .relevanceScore = c.score });
        EXPECT_EQ(item.findChild<QWidget *>("updatePicture") != nullptr, c.picture);
        EXPECT_EQ(item.showsImageFailure(), c.failure);
        EXPECT_EQ(item.relevanceStrip() != nullptr, c.strip);
        EXPECT_EQ(item.metaLabel()->text(), "Ana | 05 Mar");
    }
}

} // namespace
