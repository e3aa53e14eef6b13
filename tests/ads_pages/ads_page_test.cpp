#include "ads_test_fixture.h"
#include "async_wait.h"
#include "config/routing/route_access.h"
#include "fake_service_fixture.h"
#include "granted_access.h"
#include "page_context_support.h"
#include "page_test_helpers.h"
#include "pages/ads/ads_page.h"
#include "pages/ads/ads_parts.h"
#include "pages/ads/campaign_dialogs.h"
#include "recording_ui_seams.h"
#include "routes/ads_routes.h"
#include "services/http/dio_client.h"
#include "shown_labels.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "view_models/ads_view_model.h"

#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// Access for a team member who holds every permission, except that ads_management depends on the
// flag. It separates "is a member" from "may manage ads" without listing grants.
class MemberAccess : public RouteAccess
{
public:
    explicit MemberAccess(bool manage)
        : m_manage(manage)
    { }
    QString homeLocation() const override { return QStringLiteral("/"); }
    bool isTeamMember() const override { return true; }
    bool hasPermission(const QString &permission) const override
    {
        // Only ads_management can be refused: with m_manage false, "ads_view" still gives true and
        // "ads_management" gives false. With m_manage true the second test is never reached.
        return m_manage || permission != QLatin1String("ads_management");
    }

private:
    bool m_manage;
};

// Adds a way to open the page and two lookups to the shared fixture. The page, model, window,
// context, service, store, navigator and notices used throughout are inherited from it.
class AdsPageTest : public adstest::AdsPageFixture<AdsPage>
{
protected:
    // The window is the page's parent and so owns it. The wait needs a finished load and also a
    // built table, because callers use page->table() straight away. It is an EXPECT because
    // gtest's ASSERT macros need a function that returns void; a timeout is therefore recorded
    // while the test carries on.
    AdsPage *open()
    {
        page = new AdsPage(*context, *model, &window);
        page->resize(window.size());
        window.show();
        EXPECT_TRUE(waitUntil([&] { return model->hasLoaded() && !model->isLoading() && page->table(); }));
        return page;
    }

    // Looks a campaign up in the model, not in the table, so the page's filter and sort don't
    // matter. The id alone is compared, not the platform, and the first match wins; an unknown id
    // gives nullptr.
    const AdCampaignMetrics *row(const QString &id) const
    {
        for (const AdCampaignMetrics &campaign : model->campaigns()) {
            if (campaign.id == id)
                return &campaign;
        }
        return nullptr;
    }

    // Takes a host and a path but no method. Tests that must tell a DELETE from a PUT on the same
    // path use sentTo() instead.
    QList<fake::Request> bodiesTo(const QString &path) const { return service->requests(fake::Host::Api, path); }
};

TEST_F(AdsPageTest, ListsTheCampaignsOfAllThreePlatformsAndFiltersAndSortsThem)
{
    open();
    CampaignsTable *table = page->table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows().size(), store->campaigns.size());
    EXPECT_EQ(table->model()->columnCount(), 8);
    QSet<QString> platforms;
    for (const AdCampaignMetrics &campaign : table->rows())
        platforms.insert(campaign.platform);
    EXPECT_EQ(platforms, (QSet<QString> { "meta", "google", "linkedin" }));

    // The same call both sets and clears the filter. The second toggle below brings the whole list
    // back, which the sorting checks and the snapshot count at the end rely on.
    page->toggleFilter(AdsPlatform::linkedin);
    ASSERT_EQ(page->table()->rows().size(), 3);
    auto *heading = page->findChild<ElegantLabel *>(QStringLiteral("adsCampaignsHeading"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), QStringLiteral("LinkedIn campaigns"));
    page->toggleFilter(AdsPlatform::linkedin);

    // Clicking the Spend header sorts by it, most first.
    QTableView *view = page->table()->tableView();
    const int spendColumn = int(adsrules::CampaignColumn::spend);
    // The section's position is taken in viewport coordinates, the same ones the click uses. The
    // 20 pixels added move the point off the section's left edge, where a press could take hold of
    // the resize handle instead of sorting.
    const QPoint header(view->horizontalHeader()->sectionViewportPosition(spendColumn) + 20, 20);
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    ASSERT_TRUE(page->sort());
    EXPECT_EQ(page->sort()->columnIndex, spendColumn);
    // A copy of the rows in their sorted order. It is used twice: neighbouring pairs must not rise
    // in spend, with ties allowed, and its first entry names the campaign that the click on the
    // top row must open.
    const QList<AdCampaignMetrics> shown = page->table()->rows();
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown.at(i - 1).metrics.spend, shown.at(i).metrics.spend);

    // A row opens its campaign as one encoded segment, with the row along.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(60, view->rowViewportPosition(0) + 20));
    ASSERT_EQ(navigator.pushed.size(), 1);
    // The route is built from platform and id: a meta row with id 120210551 gives
    // /ads/meta/120210551.
    EXPECT_EQ(navigator.pushed.first(), QStringLiteral("/ads/") + shown.first().platform + u'/' + shown.first().id);

    const auto snapshot = page->buildScreenSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->modules.first().envelope["campaigns"].toArray().size(), store->campaigns.size());
}

// Before the first load has answered the overview is its still placeholder
// alone; the answer puts the body in its place, and a reload of loaded
// numbers (another window picked with a click) keeps the body shown.
TEST_F(AdsPageTest, TheFirstLoadShowsThePlaceholderAndALaterOneKeepsTheBody)
{
    // Counts the widgets of that name that are not hidden within the page. One that exists but is
    // hidden counts as 0, the same as one that was never made, so the checks don't depend on
    // whether the page hides its parts or deletes them.
    const auto shownCount = [this](const QString &name) {
        qsizetype count = 0;
        for (QWidget *widget : page->findChildren<QWidget *>(name))
            count += widget->isVisibleTo(page) ? 1 : 0;
        return count;
    };
    // Under way before the page opens, so the page finds it running.
    detachTask(model->load(), &window, "AdsPageTest::firstLoad");
    ASSERT_TRUE(model->isLoading());
    // Built by hand because open() returns only after the load has ended, when the placeholder is
    // already gone.
    page = new AdsPage(*context, *model, &window);
    page->resize(window.size());
    window.show();
    EXPECT_EQ(shownCount(QStringLiteral("pageFrameSkeleton")), 1);
    EXPECT_EQ(shownCount(QStringLiteral("range_30d")), 0) << "the placeholder stands in for the whole body";
    ASSERT_TRUE(waitUntil([&] { return model->hasLoaded() && !model->isLoading(); }));
    EXPECT_EQ(shownCount(QStringLiteral("pageFrameSkeleton")), 0);
    auto *week = page->findChild<QWidget *>(QStringLiteral("range_7d"));
    ASSERT_TRUE(week && week->isVisibleTo(page));
    QTest::mouseClick(week, Qt::LeftButton);
    // Checked with no wait in between, so the click itself has to start the reload. The two checks
    // that follow look at the page while that reload is still running.
    ASSERT_TRUE(model->isRefreshing());
    EXPECT_EQ(shownCount(QStringLiteral("pageFrameSkeleton")), 0) << "a reload keeps the numbers shown";
    EXPECT_TRUE(page->table() && page->table()->isVisibleTo(page));
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    EXPECT_EQ(model->range(), AdsTimeRange::last7Days);
}

TEST_F(AdsPageTest, PauseSendsTheChangeAndTheRowReadsPausedWhenTheToastShows)
{
    open();
    const AdCampaignMetrics *spring = row("120210551");
    ASSERT_TRUE(spring);
    ASSERT_EQ(spring->status, CampaignStatus::active);
    // The kebab of the row: its tap area sits in the last column.
    QTableView *view = page->table()->tableView();
    // The table shows rows in the page's own order, so the campaign's place is searched for by id.
    // If it isn't listed, index stays -1 and the assertion below stops the test before a cell is
    // asked for.
    int index = -1;
    for (int i = 0; i < page->table()->rows().size(); ++i) {
        if (page->table()->rows().at(i).id == QLatin1String("120210551"))
            index = i;
    }
    ASSERT_GE(index, 0);
    const QRect kebab = page->table()->cellBox(index, int(adsrules::CampaignColumn::actions));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, kebab.center());
    EXPECT_TRUE(navigator.pushed.isEmpty()) << "the kebab's tap is not the row's";
    // Its seven entries, each with an icon of its own.
    ElegantPopupMenu *menu = nullptr;
    // Menus are looked for under the window, and only a visible one counts, so a closed menu that
    // still exists is not mistaken for the one just opened.
    for (auto *shown : window.findChildren<ElegantPopupMenu *>())
        if (shown->isVisible())
            menu = shown;
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->rowCount(), 7);
    // A set drops duplicates, so seven entries with seven glyphs means no two share an icon. The
    // check inside the loop also rules out an entry whose icon is 0.
    QSet<char32_t> glyphs;
    for (int entry = 0; entry < menu->rowCount(); ++entry) {
        EXPECT_NE(menu->rowIcon(entry), 0u) << menu->rowLabel(entry).toStdString();
        glyphs.insert(menu->rowIcon(entry));
    }
    EXPECT_EQ(glyphs.size(), 7);
    // The menu is only inspected. The pause below goes straight through runAction(), so the menu
    // is closed without choosing an entry.
    QTest::keyClick(menu, Qt::Key_Escape);

    // The toast comes once the reload is in: the row already reads paused.
    await(page->runAction(adsrules::AdsAction::pause, *spring));
    ASSERT_EQ(notices.titles(), QStringList { "Paused on meta." });
    const QList<fake::Request> puts = bodiesTo("/ads-management/campaigns/120210551");
    ASSERT_EQ(puts.size(), 1);
    // The whole object is compared, so an extra field in the body fails the test just as a missing
    // one does.
    EXPECT_EQ(puts.first().json().toObject(),
        (QJsonObject { { "platform", "meta" }, { "adAccountId", "act_2201" }, { "status", "PAUSED" } }));
    // Looked up again because the earlier pointer was taken before the reload that brings in the
    // new status.
    ASSERT_TRUE(row("120210551"));
    EXPECT_EQ(row("120210551")->status, CampaignStatus::paused);
}

TEST_F(AdsPageTest, ARefusedChangeSaysWhyAndAMissingAccountSendsNothing)
{
    open();
    // A copy, so spoiling the account id changes only what is handed to runAction() and leaves the
    // model's row as it was.
    AdCampaignMetrics spring = *row("120210551");
    spring.adAccountId = QStringLiteral("act_wrong");
    await(page->runAction(adsrules::AdsAction::pause, spring));
    ASSERT_EQ(notices.toasts.size(), 1) << notices.titles().join(u'|').toStdString();
    EXPECT_EQ(notices.toasts.first().variant, ToastVariant::Error);
    EXPECT_EQ(notices.toasts.first().title, QStringLiteral("Couldn't pause this campaign. Try again in a moment."));

    spring.adAccountId.reset();
    await(page->runAction(adsrules::AdsAction::resume, spring));
    EXPECT_EQ(
        notices.titles().last(), QStringLiteral("I can't resume this — the ad account context didn't come through."));
    // The one request is the pause with the wrong account, which was sent and then refused. The
    // resume had no account at all and stopped before sending, so it adds nothing to the count.
    EXPECT_EQ(bodiesTo("/ads-management/campaigns/120210551").size(), 1);
}

// A row without its ad account says so for every change it cannot make,
// in that change's own words, and sends nothing; a delete asks first.
TEST_F(AdsPageTest, EachChangeWithoutTheAdAccountSaysWhichAndSendsNothing)
{
    open();
    AdCampaignMetrics spring = *row("120210551");
    spring.adAccountId.reset();
    const QString tail = QStringLiteral(" — the ad account context didn't come through.");
    // The six changes share one ending and differ only in their opening words, so a message that
    // names the wrong change fails its own case.
    const std::pair<adsrules::AdsAction, QString> cases[] = {
        { adsrules::AdsAction::pause, QStringLiteral("I can't pause this") + tail },
        { adsrules::AdsAction::resume, QStringLiteral("I can't resume this") + tail },
        { adsrules::AdsAction::adjustBudget, QStringLiteral("I can't update the budget") + tail },
        { adsrules::AdsAction::changeSchedule, QStringLiteral("I can't change the schedule") + tail },
        { adsrules::AdsAction::setDayparting, QStringLiteral("I can't set the dayparting") + tail },
        { adsrules::AdsAction::remove, QStringLiteral("I can't delete this") + tail },
    };
    for (const auto &[action, words] : cases) {
        SCOPED_TRACE(words.toStdString());
        notices.toasts.clear();
        // Started but not awaited yet: a delete doesn't finish until its dialog is answered, so
        // awaiting it first would wait for a click that comes only afterwards. The other actions
        // open nothing that needs an answer here and go straight on to the await.
        auto running = page->runAction(action, spring);
        if (action == adsrules::AdsAction::remove)
            clickTopModal("dialogConfirm");
        await(std::move(running));
        ASSERT_EQ(notices.toasts.size(), 1);
        EXPECT_EQ(notices.toasts.first().variant, ToastVariant::Error);
        EXPECT_EQ(notices.toasts.first().title, words);
        EXPECT_TRUE(waitUntil([] { return ModalHost::instance().openModals().isEmpty(); })) << "no dialog stays";
    }
    EXPECT_TRUE(bodiesTo("/ads-management/campaigns/120210551").isEmpty());
    EXPECT_TRUE(bodiesTo("/ads-management/audiences/120210551/dayparting").isEmpty());
}

// The run window dialog names the campaign and its platform, or only the
// platform when the campaign has no name.
TEST_F(AdsPageTest, TheScheduleDialogSaysWhichCampaignItChanges)
{
    open();
    AdCampaignMetrics spring = *row("120210551");
    const QString tail = QStringLiteral(" Either date is optional — set whichever you want me to update.");
    const QString named
        = QStringLiteral("I'll change the run window on \"") + spring.name + QStringLiteral("\" (Meta).");
    const std::pair<QString, QString> cases[] = {
        { spring.name, named + tail },
        { QString(), QStringLiteral("I'll change the run window on Meta.") + tail },
    };
    for (const auto &[name, words] : cases) {
        SCOPED_TRACE(words.toStdString());
        spring.name = name;
        // For this action the await ends once the dialog is up, not when the user has finished
        // with it. That is why the top modal can be read on the next line, unlike with a delete,
        // whose task lasts until the answer.
        await(page->runAction(adsrules::AdsAction::changeSchedule, spring));
        ModalOverlay *top = ModalHost::instance().topModal();
        ASSERT_TRUE(top);
        EXPECT_TRUE(showsLabel(top, words));
        QTest::keyClick(top, Qt::Key_Escape);
        // The next case reads the top modal again, so this one must be gone first or its old words
        // would be checked against the new name.
        ASSERT_TRUE(waitUntil([] { return ModalHost::instance().openModals().isEmpty(); }));
    }
}

// The time range pills read short and say the whole range on hover; a
// click on the longest asks for 90 days.
TEST_F(AdsPageTest, TheRangePillsSayTheirWholeRangeAndAClickChoosesOne)
{
    open();
    const std::pair<const char *, QString> pills[] = {
        { "range_7d", QStringLiteral("Last 7 days") },
        { "range_30d", QStringLiteral("Last 30 days") },
        { "range_90d", QStringLiteral("Last 90 days") },
    };
    for (const auto &[name, tip] : pills) {
        auto *pill = page->findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(pill) << name;
        EXPECT_EQ(pill->toolTip(), tip) << name;
    }
    QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("range_90d")), Qt::LeftButton);
    EXPECT_EQ(model->range(), AdsTimeRange::last90Days);
    // The click started a load; the test waits for the model to go idle so that it doesn't end
    // with requests still under way.
    ASSERT_TRUE(waitUntil([&] { return !model->isFetchingAnything(); }));
}

TEST_F(AdsPageTest, DeleteAsksFirstAndOnlyTheDeleteButtonSendsTheDelete)
{
    open();
    const AdCampaignMetrics spring = *row("120210551");
    const QString path = QStringLiteral("/ads-management/campaigns/120210551");
    // Cancel and Escape both leave the campaign alone. A pause sent after
    // each answer comes back only after anything the answer sent, so a
    // stray DELETE would be in the stand-in's log by then.
    const std::function<void()> refusals[] = {
        [] { clickTopModal("dialogCancel"); },
        [] {
            ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
            QTest::keyClick(ModalHost::instance().topModal(), Qt::Key_Escape);
        },
    };
    for (const auto &refuse : refusals) {
        auto asking = page->runAction(adsrules::AdsAction::remove, spring);
        // Waits for the delete question by its title and not for just any modal, so the refusal is
        // sure to answer the right dialog.
        ASSERT_TRUE(waitUntil([] {
            ModalOverlay *top = ModalHost::instance().topModal();
            return top
                && shownLabelTexts(top, QStringLiteral("dialogTitle")) == QStringList { "Delete this campaign?" };
        }));
        refuse();
        await(std::move(asking));
        // The pause uses the same unchanged copy each time, so it sends one PUT per refusal. The
        // count of two further down shows that both rounds really reached the service, which gives
        // the empty DELETE log its meaning.
        await(page->runAction(adsrules::AdsAction::pause, spring));
    }
    EXPECT_TRUE(sentTo(*service, "DELETE", path).isEmpty());
    EXPECT_EQ(sentTo(*service, "PUT", path).size(), 2);

    auto deleting = page->runAction(adsrules::AdsAction::remove, spring);
    clickTopModal("dialogConfirm");
    await(std::move(deleting));
    EXPECT_EQ(sentTo(*service, "DELETE", path).size(), 1);
    EXPECT_EQ(notices.titles().last(), QStringLiteral("Deleted. The platform keeps a soft-archive copy."));
}

TEST_F(AdsPageTest, DaypartingSendsTheChosenDaysSorted)
{
    open();
    const AdCampaignMetrics spring = *row("120210551");
    await(page->runAction(adsrules::AdsAction::setDayparting, spring));
    auto *dialog = window.findChild<DaypartingDialog *>();
    ASSERT_TRUE(dialog);
    // The chips of the window shown now (a tap draws the cards again).
    const auto dayChip = [&](int day) -> ElegantCard * {
        for (auto *chip : dialog->findChildren<ElegantCard *>(QStringLiteral("day%1").arg(day)))
            if (chip->isVisible())
                return chip;
        return nullptr;
    };
    // A chosen day is told by its border: the decoration has a valid border colour only while the
    // day is on.
    const auto outlined = [](ElegantCard *chip) { return chip->decoration().borderColor.isValid(); };
    ASSERT_TRUE(dayChip(1) && dayChip(0));
    EXPECT_TRUE(outlined(dayChip(1))) << "Monday starts chosen";
    EXPECT_FALSE(outlined(dayChip(0)));
    EXPECT_EQ(dayChip(1)->toolTip(), QStringLiteral("Mon"));
    EXPECT_EQ(dayChip(1)->findChild<ElegantLabel *>(QStringLiteral("dayLetter"))->textColor(), AppTheme::accent());
    // These are the days chosen at the start, so one tap on each leaves the window empty. Each
    // pass waits for the redrawn chip to lose its outline before the next tap; the null check
    // covers a moment with no visible chip.
    for (const int day : { 1, 2, 3, 4, 5 }) {
        ElegantCard *chip = dayChip(day);
        ASSERT_TRUE(chip) << day;
        QTest::mouseClick(chip, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dayChip(day) && !outlined(dayChip(day)); })) << day;
    }
    EXPECT_EQ(dayChip(3)->findChild<ElegantLabel *>(QStringLiteral("dayLetter"))->textColor(), AppTheme::txtTertiary());
    dialog->save();
    // Windows are counted from 0 in calls such as toggleDay(0, 5) but from 1 in the words shown,
    // so index 0 reads "Window 1".
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Window 1: pick at least one day."));
    // Day 5 is picked before day 1 on purpose. The body must still hold 1, 5, which shows that the
    // days are sorted and not sent in the order they were tapped.
    dialog->toggleDay(0, 5);
    dialog->toggleDay(0, 1);
    dialog->save();
    // save() is called directly and gives no task to await, so the toast is the sign that the
    // change has gone through and the request can be read.
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty(); }));
    EXPECT_EQ(notices.titles().first(),
        QStringLiteral("Time windows set on Meta — I'll only run ads during the times you picked."));
    const QList<fake::Request> puts = bodiesTo("/ads-management/audiences/120210551/dayparting");
    ASSERT_EQ(puts.size(), 1);
    const QJsonObject windows = puts.first().json()["dayparting"].toObject();
    EXPECT_EQ(windows["timezone"].toString(), QStringLiteral("USER"));
    EXPECT_EQ(windows["windows"].toArray().at(0)["days"].toArray(), (QJsonArray { 1, 5 }));
    EXPECT_TRUE(ModalHost::instance().openModals().isEmpty());
}

TEST_F(AdsPageTest, ABudgetThatIsNoAmountSendsNothingAndAGoodOneSaysTheFullAmount)
{
    open();
    const AdCampaignMetrics spring = *row("120210551");
    await(page->runAction(adsrules::AdsAction::adjustBudget, spring));
    auto *dialog = window.findChild<BudgetDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->currencyPrefix(), QStringLiteral("£"));
    // A lone point, a zero and an empty field all end in the same message. None of them may reach
    // the service, which the empty request list after the loop confirms.
    for (const char *bad : { ".", "0", "" }) {
        dialog->amountField()->setText(QString::fromLatin1(bad));
        dialog->save();
        EXPECT_EQ(dialog->errorText(), QStringLiteral("Enter an amount greater than zero.")) << bad;
    }
    EXPECT_TRUE(bodiesTo("/ads-management/campaigns/120210551").isEmpty());
    // One decimal is typed on purpose: 12.5 must be spoken as £12.50 in the toast but sent as the
    // number 12.5 in the body.
    dialog->amountField()->setText(QStringLiteral("12.5"));
    dialog->setBudgetType(QStringLiteral("LIFETIME"));
    dialog->save();
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty(); }));
    EXPECT_EQ(notices.titles().first(), QStringLiteral("Bumped to £12.50/lifetime cap on Meta."));
    const QJsonObject budget = bodiesTo("/ads-management/campaigns/120210551").first().json()["budget"].toObject();
    EXPECT_EQ(budget, (QJsonObject { { "amount", 12.5 }, { "type", "LIFETIME" }, { "currency", "GBP" } }));
}

// Bad input is refused where it was typed or picked, in the dialog's own
// words, with the dialog left open and nothing sent.
TEST_F(AdsPageTest, EachDialogRefusesBadInputInItsOwnWordsAndSendsNothing)
{
    open();
    const AdCampaignMetrics spring = *row("120210551");
    // One refused input: the action that opens the dialog, what is done in it, how it is submitted
    // and the exact words expected. The action and the input must belong together, because the
    // input casts the panel to that action's dialog type without checking.
    struct Case
    {
        const char *name;
        adsrules::AdsAction action;
        std::function<void(CampaignDialogPanel *)> input;
        // True: Enter in the amount field saves, else a click on Save.
        bool enter;
        QString words;
    };
    // Types key by key and doesn't set the text, so the field's own handling of each key takes
    // part, as the "letters are not taken" case needs. An empty string sends no keys and leaves
    // the field as it opened.
    const auto typed = [](const char *text) {
        return [text](CampaignDialogPanel *dialog) {
            QLineEdit *line = static_cast<BudgetDialog *>(dialog)->amountField()->lineEdit();
            line->setFocus();
            QTest::keyClicks(line, QString::fromUtf8(text));
        };
    };
    // Toggles days in the first window. Monday to Friday start chosen, so passing 1 to 5 switches
    // them all off and leaves a window with no days.
    const auto days = [](QList<int> off) {
        return [off](CampaignDialogPanel *dialog) {
            for (const int day : off)
                static_cast<DaypartingDialog *>(dialog)->toggleDay(0, day);
        };
    };
    const QString amount = QStringLiteral("Enter an amount greater than zero.");
    // The last two cases mark the edges of the time rule. An end of 09:00 that equals the start is
    // refused, because the end must come later and not just no earlier. In a second window, 22:00
    // to 02:00 is refused too, since times are compared within one day.
    const Case cases[] = {
        { "nothing typed", adsrules::AdsAction::adjustBudget, typed(""), true, amount },
        { "a lone point", adsrules::AdsAction::adjustBudget, typed("."), false, amount },
        { "zero", adsrules::AdsAction::adjustBudget, typed("0.00"), true, amount },
        { "letters are not taken", adsrules::AdsAction::adjustBudget, typed("abc"), false, amount },
        { "two points", adsrules::AdsAction::adjustBudget, typed("1.2.3"), false, amount },
        { "no dates", adsrules::AdsAction::changeSchedule, [](CampaignDialogPanel *) {}, false,
            QStringLiteral("Pick a start, an end, or both.") },
        { "a window without days", adsrules::AdsAction::setDayparting, days({ 1, 2, 3, 4, 5 }), false,
            QStringLiteral("Window 1: pick at least one day.") },
        { "a window that ends as it starts", adsrules::AdsAction::setDayparting,
            [](CampaignDialogPanel *dialog) { static_cast<DaypartingDialog *>(dialog)->setEnd(0, QTime(9, 0)); }, false,
            QStringLiteral("Window 1: end time must be after the start time.") },
        { "the second window overnight", adsrules::AdsAction::setDayparting,
            [](CampaignDialogPanel *dialog) {
                auto *dayparting = static_cast<DaypartingDialog *>(dialog);
                dayparting->addWindow();
                dayparting->setStart(1, QTime(22, 0));
                dayparting->setEnd(1, QTime(2, 0));
            },
            false, QStringLiteral("Window 2: end time must be after the start time.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        await(page->runAction(c.action, spring));
        // Searched under the top modal, not under the whole window, so a panel left from an
        // earlier case can't be picked up in place of the one now shown.
        auto *dialog = ModalHost::instance().topModal()
            ? ModalHost::instance().topModal()->findChild<CampaignDialogPanel *>()
            : nullptr;
        ASSERT_TRUE(dialog);
        c.input(dialog);
        // Enter is used only in budget cases, which is what makes the cast to BudgetDialog valid
        // here.
        if (c.enter)
            QTest::keyClick(static_cast<BudgetDialog *>(dialog)->amountField()->lineEdit(), Qt::Key_Return);
        else
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->errorText(), c.words);
        // The budget dialog has a field to hang the message on, so it must appear there and not a
        // second time as a label. The other dialogs have no such field and show it as a label in
        // the panel.
        if (auto *budget = qobject_cast<BudgetDialog *>(dialog)) {
            EXPECT_EQ(budget->amountField()->errorText(), c.words) << "under the field";
            EXPECT_FALSE(showsLabel(dialog, c.words)) << "and only there";
        } else {
            EXPECT_TRUE(showsLabel(dialog, c.words)) << "the words are shown in the dialog";
        }
        EXPECT_FALSE(dialog->isSaving());
        EXPECT_FALSE(ModalHost::instance().openModals().isEmpty()) << "the dialog stays open";
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return ModalHost::instance().openModals().isEmpty(); }));
    }
    // Checked once after all the cases: no request or toast may have come from any of them, and
    // cancelling must send nothing either.
    EXPECT_TRUE(bodiesTo("/ads-management/campaigns/120210551").isEmpty());
    EXPECT_TRUE(bodiesTo("/ads-management/audiences/120210551/dayparting").isEmpty());
    EXPECT_TRUE(notices.toasts.isEmpty());
}

// Closing the dialog by its barrier while it saves lets the change finish
// without a toast.
TEST_F(AdsPageTest, ADialogClosedWhileSavingStillFinishesItsSave)
{
    open();
    const AdCampaignMetrics spring = *row("120210551");
    await(page->runAction(adsrules::AdsAction::changeSchedule, spring));
    auto *dialog = window.findChild<ScheduleDialog *>();
    ASSERT_TRUE(dialog);
    dialog->save();
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Pick a start, an end, or both."));
    dialog->pickEnd(QDate(2027, 1, 31));
    // Set up before the save so that it applies to the PUT the save sends. The checks after save()
    // need that change to be still under way when they run.
    service->fault(fake::Host::Api, "PUT", "/ads-management/campaigns/:id", fake::Fault { std::nullopt, {}, 200 });
    EXPECT_LE(dialog->width(), 420) << "the card is at most 420 wide";
    EXPECT_GT(dialog->width(), 300);
    EXPECT_FALSE(dialog->saveButton()->isLoading());
    dialog->save();
    // No wait comes before this, so the saving state has to be set by the time save() returns. The
    // button's spinner is checked at the same moment.
    ASSERT_TRUE(dialog->isSaving());
    // A spinner in place of "Save" while the change is on its way.
    EXPECT_TRUE(dialog->saveButton()->isLoading());
    EXPECT_TRUE(dialog->saveButton()->spinner()->isVisibleTo(dialog->saveButton()));
    // The overlay must agree to close although a save is running. From here on the checks read the
    // model and the store and no longer touch the dialog, which the close may have taken away.
    ASSERT_TRUE(ModalOverlay::of(dialog)->requestClose());
    ASSERT_TRUE(waitUntil([&] { return !model->isBusy("meta", "120210551"); }));
    // Only the end date was picked, so the schedule holds that one key and no empty start date.
    EXPECT_EQ(store->find("meta", "120210551")->schedule, (QJsonObject { { "endDate", "2027-01-31" } }));
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(AdsPageTest, AMemberWhoMayNotManageAdsGetsNoActionsButStillOpensRows)
{
    const MemberAccess access(false);
    context.reset();
    PageContext limited = testPageContext(&navigator, &notices);
    limited.access = &access;
    context.emplace(limited);
    open();
    // One column fewer than the eight a manager sees: without the permission the actions column is
    // left out, not just emptied.
    EXPECT_EQ(page->table()->model()->columnCount(), 7);
    page->openCampaign(page->table()->rows().first());
    EXPECT_EQ(navigator.pushed.size(), 1);
}

TEST_F(AdsPageTest, OnlyAMemberGrantedAdsManagementGetsTheRowActions)
{
    struct Case
    {
        const char *name;
        // No value and an empty list are different here: nullopt stands for the user's own
        // workspace, where the actions are offered, while an empty list is a member who was
        // granted nothing.
        std::optional<QStringList> grants;
        bool actions;
    };
    const Case cases[] = {
        { "no permission", QStringList {}, false },
        { "only ads_view", QStringList { QStringLiteral("ads_view") }, false },
        { "only ads_management", QStringList { QStringLiteral("ads_management") }, true },
        { "own workspace", std::nullopt, true },
    };
    // Each case clicks its own row: two clicks in one spot would be one
    // double click.
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::GrantedAccess access(c.grants);
        context.reset();
        PageContext limited = testPageContext(&navigator, &notices);
        limited.access = &access;
        context.emplace(limited);
        navigator.pushed.clear();
        open();
        // A page made under the shown window shows once it is told to.
        page->show();
        EXPECT_EQ(page->table()->model()->columnCount(), c.actions ? 8 : 7);
        QTableView *view = page->table()->tableView();
        // The last column is the actions column for those who may manage (index 7 of 8) and an
        // ordinary data column for the others (index 6 of 7). The same click therefore opens the
        // menu in one case and the campaign in the other.
        const int last = page->table()->model()->columnCount() - 1;
        ASSERT_GT(page->table()->rows().size(), row);
        // A cell has an empty box until the table has been laid out, and the centre of an empty
        // box would not be a point inside the row.
        ASSERT_TRUE(waitUntil([&] { return !page->table()->cellBox(row, last).isEmpty(); }));
        // The row moves on only after its box has been read, so the four cases click rows 0 to 3.
        // The assertion above makes sure the table is long enough for the current one.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, page->table()->cellBox(row++, last).center());
        ElegantPopupMenu *menu = nullptr;
        for (auto *shown : window.findChildren<ElegantPopupMenu *>())
            if (shown->isVisible())
                menu = shown;
        if (c.actions) {
            ASSERT_TRUE(menu) << "the kebab opens the row's actions";
            EXPECT_EQ(menu->rowCount(), 7);
            EXPECT_TRUE(navigator.pushed.isEmpty());
            QTest::keyClick(menu, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([menu] { return !menu->isVisible(); }));
        } else {
            EXPECT_FALSE(menu);
            EXPECT_EQ(navigator.pushed.size(), 1) << "the last cell opens the campaign like the rest of its row";
        }
        // The page was built on *context, which the next pass resets, and that context points to
        // this pass's access object, which ends with the loop body. The page has to go before
        // either of them does.
        delete page;
        page = nullptr;
    }
}

TEST_F(AdsPageTest, AllPlatformsFailingShowsTheEmptyCardNotAnError)
{
    service->fault(fake::Host::Api, "POST", "/ads-analytics/stats", fake::Fault { 500, {}, 0, false, -1 });
    page = new AdsPage(*context, *model, &window);
    window.show();
    // The model counts as loaded even though every stats request failed. The wait leaves out the
    // table, which open() would insist on, because this page is expected to show the empty card.
    ASSERT_TRUE(waitUntil([&] { return model->hasLoaded() && !model->isLoading(); }));
    auto *empty = page->findChild<ElegantLabel *>(QStringLiteral("adsEmptyCampaignsText"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisibleTo(page));
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("adsErrorBanner")));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("adsSynthesisEmpty")));
}

} // namespace

namespace {

TEST_F(AdsPageTest, TheTableFadesAndIgnoresThePointerOnlyWhileAReloadRuns)
{
    open();
    auto *section = page->findChild<adsparts::CampaignsSection *>();
    ASSERT_TRUE(section);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(section->graphicsEffect());
    ASSERT_TRUE(fade);
    // At rest the effect is switched off, not set to full opacity, so the section is painted
    // without going through it.
    EXPECT_FALSE(fade->isEnabled());
    EXPECT_FALSE(section->testAttribute(Qt::WA_TransparentForMouseEvents));

    service->fault(fake::Host::Api, "POST", "/ads-analytics/stats", fake::Fault { std::nullopt, {}, 300, false, 1 });
    // The reload is started and kept, not awaited, so the dimmed state can be checked while it
    // runs. Awaiting it afterwards marks the point where both the fade and the pointer block must
    // be gone.
    auto reload = model->load(true);
    ASSERT_TRUE(waitUntil([&] { return model->isRefreshing(); }));
    EXPECT_TRUE(fade->isEnabled());
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.55);
    EXPECT_TRUE(section->testAttribute(Qt::WA_TransparentForMouseEvents));
    testsupport::await(std::move(reload));
    EXPECT_FALSE(fade->isEnabled());
    EXPECT_FALSE(section->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(AdsPageTest, TheDimmingFadesIn180MsBothWaysAndIsInertAtOnce)
{
    open();
    auto *section = page->findChild<adsparts::CampaignsSection *>();
    ASSERT_TRUE(section);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(section->graphicsEffect());
    ASSERT_TRUE(fade);
    // The switch is static and so shared beyond this test; it is turned on here to get a real fade
    // to step through and off again at the end.
    KitMotion::setAnimationsEnabled(true);
    const QList<AdCampaignMetrics> rows = model->campaigns();
    QVariantAnimation *animation = section->fadeAnimation();
    // The animation is stepped by hand: no frame of the clock is waited for.
    struct Step
    {
        bool dimmed;
        qreal settled;
    };
    // The order matters: dimming runs from 1.0 down to 0.55, and the second step starts from there
    // and goes back up to 1.0.
    for (const Step step : { Step { true, 0.55 }, Step { false, 1.0 } }) {
        section->show(rows, std::nullopt, true, QString(), step.dimmed);
        ASSERT_EQ(animation->state(), QAbstractAnimation::Running) << step.dimmed;
        animation->pause();
        EXPECT_EQ(animation->duration(), 180);
        // The effect must be on during both fades. It is still needed on the way back to full
        // opacity and may be switched off only once that fade has ended.
        EXPECT_TRUE(fade->isEnabled());
        EXPECT_EQ(section->testAttribute(Qt::WA_TransparentForMouseEvents), step.dimmed) << "at once";
        // Halfway through the 180 ms. The bounds only ask for a value clearly between the two
        // ends, so the fade may follow any easing curve that is neither finished nor still at its
        // start.
        animation->setCurrentTime(90);
        EXPECT_GT(fade->opacity(), 0.56);
        EXPECT_LT(fade->opacity(), 0.99);
        animation->resume();
        // Moving the time to the full duration ends the animation, so the resting opacity and the
        // state of the effect can be read at once.
        animation->setCurrentTime(180);
        EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
        EXPECT_DOUBLE_EQ(fade->opacity(), step.settled);
        EXPECT_EQ(fade->isEnabled(), step.dimmed) << "undimmed, the table paints directly";
    }
    KitMotion::setAnimationsEnabled(false);
}

} // namespace
