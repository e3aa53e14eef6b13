#include "leader_fixture.h"
#include "pages/settings/notification_save_queue.h"
#include "pages/settings/notifications_settings_page.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/select_chip.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QPromise>
#include <QSlider>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// The load and the save share this path, so a count of replies on it includes the first GET: one
// load plus one save makes two.
const QString kPrefsPath = QStringLiteral("/user/notification-preferences");

// Merging goes one level deep for "categories" and no deeper: a category's object is swapped
// whole, while its neighbours stay. Another group such as "quietHours" is replaced outright.
TEST(NotificationSaveQueueMerge, CategoriesMergeByKeyAndGroupsReplace)
{
    const QJsonObject reviewsOn { { "push", true }, { "email", true }, { "inApp", true } };
    const QJsonObject reviewsOff { { "push", false }, { "email", true }, { "inApp", true } };
    const QJsonObject mentions { { "push", false }, { "email", false }, { "inApp", true } };
    const QJsonObject quietA { { "enabled", true } };
    const QJsonObject quietB { { "enabled", false } };
    struct Case
    {
        const char *name;
        QJsonObject pending;
        QString group;
        QJsonObject value;
        QJsonObject expected;
    };
    // In the second case pending reviews has push true and the new value has push false, so one
    // reviews object with push false is left. In the third, mentions is added and reviews is
    // untouched.
    const Case cases[] = {
        { "first edit", {}, "categories", { { "reviews", reviewsOn } },
            { { "categories", QJsonObject { { "reviews", reviewsOn } } } } },
        { "the newer object of one category wins", { { "categories", QJsonObject { { "reviews", reviewsOn } } } },
            "categories", { { "reviews", reviewsOff } },
            { { "categories", QJsonObject { { "reviews", reviewsOff } } } } },
        { "another category joins", { { "categories", QJsonObject { { "reviews", reviewsOn } } } }, "categories",
            { { "mentions", mentions } },
            { { "categories", QJsonObject { { "reviews", reviewsOn }, { "mentions", mentions } } } } },
        { "quiet hours replace, categories stay",
            { { "categories", QJsonObject { { "reviews", reviewsOn } } }, { "quietHours", quietA } }, "quietHours",
            quietB, { { "categories", QJsonObject { { "reviews", reviewsOn } } }, { "quietHours", quietB } } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(NotificationSaveQueue::merged(c.pending, c.group, c.value), c.expected) << c.name;
}

// A stored category is taken as it stands; the catalogue's defaults count only when the key has no
// entry in the preferences.
TEST(NotificationsShownValues, StoredValuesElseTheCatalogDefaults)
{
    NotificationCategoryCatalogEntry entry;
    entry.key = QStringLiteral("developments");
    entry.defaultChannels.push = false;
    entry.defaultMinRelevance = 7;
    // Nothing is stored yet, so push false and relevance 7 can only have come from the catalogue
    // entry.
    NotificationPrefs prefs;
    CategoryPrefs shown = NotificationsSettingsPage::shownCategory(prefs, entry);
    EXPECT_FALSE(shown.push);
    EXPECT_EQ(shown.minRelevanceScore, 7);
    // Just email is set here. The push value seen below is the struct's own default of true, not
    // the catalogue's false, and the relevance stays empty instead of falling back to 7: the two
    // sources are never mixed.
    CategoryPrefs stored;
    stored.email = true;
    prefs.categories.insert(entry.key, stored);
    shown = NotificationsSettingsPage::shownCategory(prefs, entry);
    EXPECT_TRUE(shown.push);
    EXPECT_TRUE(shown.email);
    EXPECT_EQ(shown.minRelevanceScore, std::nullopt);

    // Minutes are counted from midnight and held within one day: -5 becomes 00:00, 1380 is 23 * 60
    // and gives 23:00, and 5000 stops at 23:59 and does not wrap round.
    EXPECT_EQ(NotificationsSettingsPage::minutesToTime(-5), QTime(0, 0));
    EXPECT_EQ(NotificationsSettingsPage::minutesToTime(1380), QTime(23, 0));
    EXPECT_EQ(NotificationsSettingsPage::minutesToTime(5000), QTime(23, 59));
}

// Opens the page in a loaded state and finds its switches and saves, so that the tests can speak
// of categories and channels.
class NotificationsPageTest : public LeaderPagesTest
{
protected:
    // The plain form goes through the real repository and the test's HTTP client; the overload
    // below takes any pair of fetch and update functions.
    NotificationsSettingsPage *openLoaded() { return openLoaded(NotificationPrefsApi::repository(context.http)); }
    NotificationsSettingsPage *openLoaded(NotificationPrefsApi api)
    {
        auto *page = open(new NotificationsSettingsPage(context, std::move(api)));
        // The switches exist only once the preferences have arrived, so a press before this wait
        // would find nothing. EXPECT is used because an ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_TRUE(waitUntil([page] { return shown(page, QStringLiteral("settingsSwitch:developments:push")); }));
        return page;
    }

    // The object name joins category and channel, as in "settingsSwitch:developments:push". The
    // search is repeated at every call, so no pointer to a switch is kept between steps.
    ElegantSwitch *channel(QWidget *page, const char *category, const char *word) const
    {
        return shown<ElegantSwitch>(
            page, QStringLiteral("settingsSwitch:%1:%2").arg(QLatin1String(category), QLatin1String(word)));
    }

    QList<fake::Request> prefsPuts() const { return sent("PUT", kPrefsPath); }
};

TEST_F(NotificationsPageTest, AFailedLoadSaysSoInThePagesWordsAndTriesAgain)
{
    // The fault is in place before the page is built, since the page starts to load by itself. The
    // retry further down needs its own GET to succeed.
    service->fault(fake::Host::Api, "GET", kPrefsPath, fake::Fault { .status = 500 });
    auto *page = open(new NotificationsSettingsPage(context));
    ASSERT_TRUE(waitUntil([page] { return shown(page, QStringLiteral("friendlyErrorTitle")); }));
    EXPECT_EQ(shown<ElegantLabel>(page, QStringLiteral("friendlyErrorTitle"))->text(),
        QStringLiteral("I had trouble loading your notification settings"));
    auto *retry = shown<PrimaryButton>(page, QStringLiteral("friendlyErrorButton"));
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
    EXPECT_TRUE(waitUntil([page] { return shown(page, QStringLiteral("settingsSwitch:developments:push")); }));
}

// Both presses restart or share one 300 ms wait, so the service must see one body holding the two
// changes.
TEST_F(NotificationsPageTest, TwoSwitchEditsInOneCategoryWithinTheDebounceGoInOnePut)
{
    NotificationsSettingsPage *page = openLoaded();
    press(channel(page, "developments", "email"));
    press(channel(page, "developments", "push"));
    // Steps to one millisecond before the debounce ends: 299 ms must leave the page idle, and the
    // next millisecond brings the save. An edit that is merely waiting does not count as saving.
    timers.advance(299ms);
    EXPECT_FALSE(page->isSaving());
    timers.advance(1ms);
    ASSERT_TRUE(waitUntil([this] { return service->repliesSent(fake::Host::Api, kPrefsPath) == 2; }));
    ASSERT_EQ(prefsPuts().size(), 1);
    // Two presses flip email to true and push to false. The untouched inApp and the relevance of 8
    // travel along, because a category is sent as a whole object.
    const QJsonObject expected { { "categories",
        QJsonObject { { "developments",
            QJsonObject { { "push", false }, { "email", true }, { "inApp", true }, { "minRelevanceScore", 8 } } } } } };
    EXPECT_EQ(prefsPuts().first().json().toObject(), expected);
    // The service having replied does not mean the page has handled the reply yet, so the end of
    // the save is awaited separately before the stored values are read.
    EXPECT_TRUE(waitUntil([page] { return !page->isSaving(); }));
    EXPECT_FALSE(page->prefs()->categories.value(QStringLiteral("developments")).push);
}

TEST_F(NotificationsPageTest, ACategoryQuietHoursAndDigestInOneBurstGoTogetherWithoutTheVersion)
{
    NotificationsSettingsPage *page = openLoaded();
    // "feed_posts" has nothing stored: its first edit sends the whole
    // object built from the catalogue's defaults.
    press(channel(page, "feed_posts", "email"));
    // This chip adds a channel to the suppressed list and the next press turns the digest off, so
    // three groups are waiting when the clock moves.
    press(shown(page, QStringLiteral("quietHoursChip:email")));
    press(shown(page, QStringLiteral("settingsSwitch:digest")));
    timers.advance(300ms);
    ASSERT_TRUE(waitUntil([this] { return prefsPuts().size() == 1; }));
    const QJsonObject body = prefsPuts().first().json().toObject();
    EXPECT_EQ(body.value("categories").toObject(),
        (QJsonObject { { "feed_posts",
            QJsonObject { { "push", false }, { "email", true }, { "inApp", true }, { "minRelevanceScore", 5 } } } }));
    // "push" was suppressed already; pressing the email chip appends to the list and keeps what
    // was there.
    EXPECT_EQ(
        body.value("quietHours").toObject().value("suppressedChannels").toArray(), (QJsonArray { "push", "email" }));
    // The fallback of true makes a missing emailEnabled fail the check, so the key must be present
    // and false.
    EXPECT_FALSE(body.value("digest").toObject().value("emailEnabled").toBool(true));
    EXPECT_FALSE(body.contains("version"));
    // The digest's hours are hidden while it is off; the quiet hours' stay.
    EXPECT_FALSE(shown(page, QStringLiteral("digestTime:morning")));
    EXPECT_TRUE(shown(page, QStringLiteral("quietHoursTime:start")));
}

// Destroying the page has to flush the waiting edit, and the request must outlive the page that
// started it.
TEST_F(NotificationsPageTest, AnEditMadeJustBeforeLeavingIsStillSent)
{
    NotificationsSettingsPage *page = openLoaded();
    press(channel(page, "reviews", "inApp"));
    // 100 ms is well short of the 300 ms debounce, so the timer cannot be what sends this edit.
    timers.advance(100ms);
    delete page;
    // With the page gone there is no isSaving to ask, so the wait looks at the service: one reply
    // for the load and one for the save.
    ASSERT_TRUE(waitUntil([this] { return service->repliesSent(fake::Host::Api, kPrefsPath) == 2; }));
    ASSERT_EQ(prefsPuts().size(), 1);
    EXPECT_FALSE(prefsPuts().first().json()["categories"]["reviews"]["inApp"].toBool(true));
}

TEST_F(NotificationsPageTest, AFailedSaveKeepsTheSwitchAndSaysSo)
{
    NotificationsSettingsPage *page = openLoaded();
    // The body's message "x" must not be what the user reads; the notice checked below carries the
    // page's own sentence.
    service->fault(fake::Host::Api, "PUT", kPrefsPath, fake::Fault { .status = 500, .body = R"({"message":"x"})" });
    // The user's own click on the switch.
    ElegantSwitch *email = channel(page, "developments", "email");
    ASSERT_TRUE(email);
    const bool before = email->isOn();
    QTest::mouseClick(email, Qt::LeftButton, {}, email->rect().center());
    EXPECT_NE(email->isOn(), before) << "shown at once";
    timers.advance(300ms);
    const QString sentence = QStringLiteral("I couldn't save that change. Try again in a moment.");
    EXPECT_TRUE(waitUntil([this, &sentence] { return notices.titles().contains(sentence); }))
        << notices.titles().join(u'|').toStdString();
    // The switch is not rolled back after the failure: it started off, was clicked on and stays
    // on, and the page is no longer saving.
    EXPECT_TRUE(channel(page, "developments", "email")->isOn());
    EXPECT_FALSE(page->isSaving());
}

TEST_F(NotificationsPageTest, TheCardsFollowTheCatalogue)
{
    NotificationsSettingsPage *page = openLoaded();
    // Not configurable: not shown.
    EXPECT_FALSE(shown(page, QStringLiteral("notificationCategory:system")));
    // No least relevance in the catalogue: no slider.
    EXPECT_FALSE(shown(page, QStringLiteral("notificationSlider:reviews")));
    auto *slider = shown<QSlider>(page, QStringLiteral("notificationSlider:developments"));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->value(), 8);
    // Setting the value in code counts as an edit, just as a drag would, and goes through the same
    // 300 ms debounce as the switches.
    slider->setValue(9);
    timers.advance(300ms);
    ASSERT_TRUE(waitUntil([this] { return prefsPuts().size() == 1; }));
    EXPECT_EQ(prefsPuts().first().json()["categories"]["developments"]["minRelevanceScore"].toInt(), 9);
}

// A save whose reply the test hands over when it likes.
struct HeldSaves
{
    // Filled in step with the replies below: the body at index n is answered by the promise at
    // index n.
    QList<QJsonObject> bodies;
    // Shared pointers are needed because a QPromise can be moved but not copied, and the same
    // promise is both kept here and used in update.
    QList<std::shared_ptr<QPromise<NotificationPrefs>>> replies;

    // A static coroutine with a by-value parameter keeps the future in its own frame. A lambda
    // coroutine would reach for captures that may be gone once it resumes.
    static QCoro::Task<NotificationPrefs> awaitReply(QFuture<NotificationPrefs> future) { co_return co_await future; }
    static QCoro::Task<NotificationPreferencesResponse> fixed(NotificationPreferencesResponse response)
    {
        co_return response;
    }

    NotificationPrefsApi api(NotificationPreferencesResponse loaded)
    {
        NotificationPrefsApi result;
        result.fetch = [loaded] { return fixed(loaded); };
        // Captures this, so the struct must outlive any page that uses the returned functions.
        result.update = [this](QJsonObject body) {
            bodies.append(body);
            auto promise = std::make_shared<QPromise<NotificationPrefs>>();
            promise->start();
            replies.append(promise);
            return awaitReply(promise->future());
        };
        return result;
    }
    // The result goes in before finish(), because finishing is what wakes the waiting save. An
    // index can be answered once, and only after its body has arrived.
    void answer(int index, const NotificationPrefs &prefs)
    {
        replies.at(index)->addResult(prefs);
        replies.at(index)->finish();
    }
};

// The first reply still says push is on, while the user has since turned it off. Neither the
// page's values nor its switch may fall back to that reply.
TEST_F(NotificationsPageTest, AnOlderReplyNeverUndoesANewerEdit)
{
    NotificationPreferencesResponse loaded;
    NotificationCategoryCatalogEntry developments;
    developments.key = QStringLiteral("developments");
    developments.label = QStringLiteral("Developments");
    loaded.catalog = { developments };
    // Whether the debounce of the newer edit ran out before the older reply came.
    for (const bool dueBeforeReply : { true, false }) {
        SCOPED_TRACE(dueBeforeReply);
        // New for each round, so indexes start again at 0. It is declared before the page, which
        // is deleted at the end of the round while these promises still exist.
        HeldSaves saves;
        NotificationsSettingsPage *page = openLoaded(saves.api(loaded));
        press(channel(page, "developments", "email"));
        timers.advance(300ms);
        ASSERT_EQ(saves.bodies.size(), 1);
        press(channel(page, "developments", "push"));
        if (dueBeforeReply)
            timers.advance(300ms);
        // Still one on its way: the newer edit waits for it.
        EXPECT_EQ(saves.bodies.size(), 1);
        // The service's answer to the email edit alone: email is now true and push is still true,
        // which contradicts the newer press.
        NotificationPrefs first;
        first.categories.insert(developments.key, CategoryPrefs { .push = true, .email = true, .inApp = true });
        saves.answer(0, first);
        // When the newer edit is not yet due, the first save must be seen to end before the clock
        // moves. In the other round its debounce has already run out, so the reply alone releases
        // the second save.
        if (!dueBeforeReply) {
            ASSERT_TRUE(waitUntil([page] { return !page->isSaving(); }));
            timers.advance(300ms);
        }
        ASSERT_TRUE(waitUntil([&saves] { return saves.bodies.size() == 2; }));
        EXPECT_FALSE(page->prefs()->categories.value(developments.key).push);
        EXPECT_FALSE(channel(page, "developments", "push")->isOn());
        EXPECT_FALSE(saves.bodies.at(1)["categories"]["developments"]["push"].toBool(true));
        // Email was changed by the first edit, yet the second body repeats it, since the newer
        // edit builds on the values shown at that moment.
        EXPECT_TRUE(saves.bodies.at(1)["categories"]["developments"]["email"].toBool());
        NotificationPrefs second = first;
        second.categories[developments.key].push = false;
        saves.answer(1, second);
        ASSERT_TRUE(waitUntil([page] { return !page->isSaving(); }));
        EXPECT_EQ(page->prefs()->categories.value(developments.key), second.categories.value(developments.key));
        delete page;
    }
}

} // namespace
