#include "leader_fixture.h"
#include "pages/leader/leader_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/media/picture_avatar.h"

#include <QJsonDocument>

using namespace testsupport;

namespace {

TEST(LeaderCardRules, TheSupportIsCountedInWholeDaysThenMonthsThenYears)
{
    const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
    const auto daysAgo
        = [&now](qint64 days) { return QJsonValue(now.addSecs(-days * 24 * 60 * 60).toString(Qt::ISODateWithMs)); };
    const std::pair<QJsonValue, const char *> cases[] = {
        { QJsonValue(), "recently" },
        { QJsonValue(42), "recently" },
        { QJsonValue(QStringLiteral("last spring")), "recently" },
        { QJsonValue(now.addSecs(3600).toString(Qt::ISODate)), "since today" },
        { QJsonValue(now.addSecs(-(24 * 60 * 60 - 1)).toString(Qt::ISODate)), "since today" },
        { daysAgo(1), "for 1 day" },
        { daysAgo(2), "for 2 days" },
        { daysAgo(30), "for 30 days" },
        { daysAgo(31), "for 1 month" },
        { daysAgo(59), "for 1 month" },
        { daysAgo(60), "for 2 months" },
        { daysAgo(365), "for 12 months" },
        { daysAgo(366), "for 1 year" },
        { daysAgo(400), "for 1 year" },
        { daysAgo(730), "for 2 years" },
    };
    for (const auto &[createdAt, expected] : cases)
        EXPECT_EQ(LeaderCard::supportDuration(createdAt, now), QString::fromUtf8(expected))
            << createdAt.toVariant().toString().toStdString();
}

TEST(LeaderCardRules, OnlyAWebPictureWithAHostIsLoaded)
{
    const std::pair<const char *, bool> cases[] = {
        { "https://cdn.example.test/leaders/ada.png", true },
        { "http://cdn.example.test/a.png", true },
        { "", false },
        { "file:///home/ada/a.png", false },
        { "/avatars/a.png", false },
        { "//cdn.example.test/a.png", false },
        { "data:image/png;base64,AAAA", false },
    };
    for (const auto &[avatar, loads] : cases)
        EXPECT_EQ(PictureAvatar::pictureUrl(QString::fromUtf8(avatar)).has_value(), loads) << avatar;
}

class LeaderCardTest : public LeaderPagesTest
{
protected:
    void SetUp() override
    {
        LeaderPagesTest::SetUp();
        previous = ImageLoader::current();
        ImageLoader::install(&images);
    }
    void TearDown() override
    {
        ImageLoader::install(previous);
        LeaderPagesTest::TearDown();
    }
    LeaderCard *card(const char *json, std::function<void()> onEdit = {})
    {
        return open(new LeaderCard(context, QJsonDocument::fromJson(QByteArray(json)).object(), std::move(onEdit)));
    }
    static QString textOf(QWidget *root, const char *name)
    {
        auto *label = shown<ElegantLabel>(root, QLatin1String(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

    InstantImages images;
    ImageLoader *previous = nullptr;
};

TEST_F(LeaderCardTest, ACardWithoutPictureOrIntroductionShowsTheInitialAndNoIntroductionLine)
{
    LeaderCard *view = card(R"({"leader":{"id":"l-1","name":"ada lovelace","email":"ada@example.test",)"
                            R"("avatar":"","introduction":""},"createdAt":"2026-01-20T07:00:00"})");
    auto *letter = view->findChild<LetterAvatar *>();
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->letter(), QStringLiteral("A"));
    EXPECT_TRUE(letter->isVisibleTo(view));
    EXPECT_TRUE(images.asked.isEmpty());
    EXPECT_EQ(textOf(view, "leaderCardName"), QStringLiteral("ada lovelace"));
    EXPECT_EQ(textOf(view, "leaderCardEmail"), QStringLiteral("ada@example.test"));
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("leaderCardIntroduction")), nullptr);
    EXPECT_EQ(textOf(view, "leaderCardDuration"), QStringLiteral("Supporting for 1 month"));
}

TEST_F(LeaderCardTest, ThePictureReplacesTheInitialOnceLoadedAndAFailedOneLeavesIt)
{
    LeaderCard *loaded = card(R"({"leader":{"name":"Ada","email":"a@x.test",)"
                              R"("avatar":"https://cdn.example.test/leaders/ada.png","introduction":"Hi"}})");
    auto *letter = loaded->findChild<LetterAvatar *>();
    ASSERT_TRUE(letter);
    ASSERT_TRUE(waitUntil([letter, loaded] { return !letter->isVisibleTo(loaded); }));
    EXPECT_EQ(textOf(loaded, "leaderCardIntroduction"), QStringLiteral("Hi"));
    EXPECT_EQ(textOf(loaded, "leaderCardDuration"), QStringLiteral("Supporting recently"));

    LeaderCard *failed = card(R"({"leader":{"name":"Ben","email":"b@x.test",)"
                              R"("avatar":"https://cdn.example.test/leaders/gone.png"}})");
    ASSERT_TRUE(waitUntil([this] { return images.asked.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(failed->findChild<LetterAvatar *>()->isVisibleTo(failed));
}

TEST_F(LeaderCardTest, AlertsGoesToTheNotificationsAndEditRunsTheListsAction)
{
    int edits = 0;
    LeaderCard *view = card(R"({"leader":{"name":"Ada","email":"a@x.test"}})", [&edits] { ++edits; });
    press(view->findChild<QWidget *>(QStringLiteral("leaderCardAlerts")));
    EXPECT_EQ(navigator.locations, QStringList { QStringLiteral("/notifications") });
    press(view->findChild<QWidget *>(QStringLiteral("leaderCardEdit")));
    EXPECT_EQ(edits, 1);
}

} // namespace
