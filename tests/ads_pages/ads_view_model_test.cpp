#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/ads_routes.h"
#include "services/http/dio_client.h"
#include "view_models/ads_view_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

class AdsViewModelTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        store = fake::installAdsRoutes(*service);
        model = std::make_unique<AdsViewModel>(DioClient::instance());
    }

    void TearDown() override
    {
        // A reload a window change started ends before its model goes.
        EXPECT_TRUE(waitUntil([&] { return !model->isFetchingAnything(); }));
        model.reset();
        FakeServiceTest::TearDown();
    }

    // Matches on platform and id together. The pointer leads into the model's list, so look the
    // row up again after anything that reloads it.
    const AdCampaignMetrics *find(const QString &platform, const QString &id) const
    {
        for (const AdCampaignMetrics &row : model->campaigns()) {
            if (row.platform == platform && row.id == id)
                return &row;
        }
        return nullptr;
    }

    // Shared with the installed routes, so a change made here shows up in later answers.
    std::shared_ptr<fake::AdsStandIn> store;
    std::unique_ptr<AdsViewModel> model;
};

TEST_F(AdsViewModelTest, LoadsEveryLivePlatformMostImpressionsFirst)
{
    await(model->load());
    ASSERT_TRUE(model->hasLoaded());
    EXPECT_FALSE(model->error());
    QSet<QString> platforms;
    for (const AdCampaignMetrics &row : model->campaigns())
        platforms.insert(row.platform);
    EXPECT_EQ(platforms, (QSet<QString> { "meta", "google", "linkedin" }));
    EXPECT_EQ(model->campaigns().size(), store->campaigns.size());
    // Compares neighbours from index 1, so equal counts are allowed and an empty list runs no
    // comparison.
    for (qsizetype i = 1; i < model->campaigns().size(); ++i)
        EXPECT_GE(model->campaigns().at(i - 1).metrics.impressions, model->campaigns().at(i).metrics.impressions);
    // Each row carries its account from the account it came with.
    const AdCampaignMetrics *search = find("google", "18840012");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->adAccountId, QStringLiteral("778-201-4410"));
    EXPECT_EQ(search->adAccountName, QStringLiteral("Harbour Kitchen Search"));
    qint64 sum = 0;
    // value() throws when a live platform has no rollup, so a missing platform fails the test
    // instead of adding zero.
    for (const AdsPlatform platform : adsplatform::live())
        sum += model->rollupFor(platform).value().impressions;
    EXPECT_EQ(sum, model->totalImpressions());
    // Ninety days of rows for each of the three platforms.
    model->setRange(AdsTimeRange::last90Days);
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    EXPECT_EQ(model->daily().size(), 3 * 90);
    // No request for the window already chosen.
    const int before = service->count(fake::Host::Api, "/ads-analytics/stats");
    model->setRange(AdsTimeRange::last90Days);
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(service->count(fake::Host::Api, "/ads-analytics/stats"), before);
}

TEST_F(AdsViewModelTest, APlatformThatFailsOrErrsContributesNothing)
{
    service->fault(fake::Host::Api, "POST", "/ads-analytics/stats", fake::Fault { 500, {}, 0, false, -1 });
    await(model->load());
    // Failed platform reads still end in a loaded model without an error: they show as missing
    // rows and rollups only.
    EXPECT_TRUE(model->hasLoaded());
    EXPECT_FALSE(model->error());
    EXPECT_TRUE(model->campaigns().isEmpty());
    EXPECT_FALSE(model->rollupFor(AdsPlatform::meta));

    // The routes are installed again over the same store, so the failing platform set in between
    // and the existing campaigns carry over.
    service->clearRoutes();
    store->failingPlatform = QStringLiteral("google");
    fake::installAdsRoutes(*service, store);
    // The model has already loaded, so this passes true to have it read again.
    await(model->load(true));
    EXPECT_FALSE(model->rollupFor(AdsPlatform::google));
    ASSERT_TRUE(model->rollupFor(AdsPlatform::meta));
    EXPECT_FALSE(find("google", "18840012"));
    EXPECT_TRUE(find("meta", "120210551"));
}

// The change's own reload must not be lost to a load that was already
// running: that load read the campaigns before the change.
TEST_F(AdsViewModelTest, AChangeDuringALoadIsShownWhenItsCallerHearsBack)
{
    service->fault(fake::Host::Api, "POST", "/ads-analytics/daily", fake::Fault { std::nullopt, {}, 1500, false, 3 });
    auto first = model->load();
    // Once the three daily requests have arrived, the first load is well under way, and the change
    // below falls into the middle of it.
    ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Api, "/ads-analytics/daily") == 3; }));
    const AdMutationResult result = await(model->setCampaignActive(
        false, QStringLiteral("act_2201"), QStringLiteral("120210551"), QStringLiteral("meta")));
    EXPECT_TRUE(result.ok);
    const AdCampaignMetrics *spring = find("meta", "120210551");
    ASSERT_TRUE(spring);
    // Checked without any further wait: the change's own await has to cover the reload that brings
    // the new status.
    EXPECT_EQ(spring->status, CampaignStatus::paused);
    EXPECT_FALSE(model->isBusy("meta", "120210551"));
    // The first load was started without an await, so it is brought to its end before the test
    // leaves.
    await(std::move(first));
}

TEST_F(AdsViewModelTest, EditsAreRefusedWithoutAccountWhileBusyAndWithoutTheirValue)
{
    await(model->load());
    // Baseline for the campaign's path. The five calls below each lack something: an account
    // (empty, then absent), an amount, both dates, or any time window.
    const int puts = service->count(fake::Host::Api, "/ads-management/campaigns/120210551");
    EXPECT_FALSE(await(model->setCampaignActive(false, QString(), "120210551", "meta")).ok);
    EXPECT_FALSE(await(model->setCampaignActive(false, std::nullopt, "120210551", "meta")).ok);
    EXPECT_FALSE(await(model->setCampaignBudget(QStringLiteral("act_2201"), "120210551", {}, "meta", "DAILY", 0)).ok);
    EXPECT_FALSE(
        await(model->setCampaignSchedule(QStringLiteral("act_2201"), "120210551", "meta", std::nullopt, std::nullopt))
            .ok);
    EXPECT_FALSE(await(model->setDayparting(QStringLiteral("act_2201"), "120210551", "meta", {})).ok);
    // An unchanged count shows that the model refused them itself, before sending anything.
    EXPECT_EQ(service->count(fake::Host::Api, "/ads-management/campaigns/120210551"), puts);

    // Deliberately not awaited: the campaign must be marked busy as soon as the call returns.
    auto running = model->setCampaignActive(false, QStringLiteral("act_2201"), "120210551", "meta");
    EXPECT_TRUE(model->isBusy("meta", "120210551"));
    const AdMutationResult second
        = await(model->setCampaignActive(true, QStringLiteral("act_2201"), "120210551", "meta"));
    EXPECT_FALSE(second.ok);
    // A refusal for being busy carries no reason, so a caller cannot count on having a text to
    // show.
    EXPECT_FALSE(second.reason);
    EXPECT_TRUE(await(std::move(running)).ok);
    // Of the two overlapping edits only the first reached the service.
    EXPECT_EQ(service->count(fake::Host::Api, "/ads-management/campaigns/120210551"), puts + 1);

    // A refusal keeps the rows as they were and carries no reload.
    const int loads = service->count(fake::Host::Api, "/ads-analytics/stats");
    const AdMutationResult refused
        = await(model->setCampaignActive(true, QStringLiteral("act_wrong"), "120210551", "meta"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(service->count(fake::Host::Api, "/ads-analytics/stats"), loads);
}

TEST_F(AdsViewModelTest, AudiencesAreCachedPerWindowAndAStaleAnswerIsDropped)
{
    await(model->load());
    await(model->loadAdSetsFor(AdsPlatform::meta, "120210551"));
    ASSERT_TRUE(model->adSetsFor(AdsPlatform::meta, "120210551"));
    EXPECT_EQ(model->adSetsFor(AdsPlatform::meta, "120210551")->items.size(), 2);
    // A second request for the same campaign and window is answered from the cache, so the count
    // stays at 1.
    await(model->loadAdSetsFor(AdsPlatform::meta, "120210551"));
    EXPECT_EQ(service->count(fake::Host::Api, "/ads-management/adsets"), 1);

    service->fault(fake::Host::Api, "GET", "/ads-management/adsets", fake::Fault { std::nullopt, {}, 300, false, 1 });
    auto late = model->loadAdSetsFor(AdsPlatform::google, "18840012");
    EXPECT_TRUE(model->isLoadingAdSets(AdsPlatform::google, "18840012"));
    // The window changes while the Google request is still out. The cached Meta ad sets must
    // vanish at once, not when new ones arrive.
    model->setRange(AdsTimeRange::last7Days);
    EXPECT_FALSE(model->adSetsFor(AdsPlatform::meta, "120210551"));
    await(std::move(late));
    // The late answer belongs to the old window and is not stored, yet its loading flag still has
    // to be cleared or the section would wait forever.
    EXPECT_FALSE(model->adSetsFor(AdsPlatform::google, "18840012"));
    EXPECT_FALSE(model->isLoadingAdSets(AdsPlatform::google, "18840012"));

    service->fault(fake::Host::Api, "GET", "/ads-management/ads", fake::Fault { 500 });
    await(model->loadAdsFor(AdsPlatform::meta, "as1", "120210551"));
    // A failed read is stored as an entry holding the error text, which keeps it apart from ads
    // never asked for.
    ASSERT_TRUE(model->adsFor(AdsPlatform::meta, "as1"));
    EXPECT_EQ(model->adsFor(AdsPlatform::meta, "as1")->errors, QStringList { "Could not load ads right now" });
}

TEST_F(AdsViewModelTest, ResetDropsWhatAnotherSessionLoaded)
{
    await(model->load());
    // Starts a reload that is still running when reset() is called, so the reset has to clear the
    // loading state as well as the rows, and put the window back to 30 days.
    model->setRange(AdsTimeRange::last90Days);
    model->reset();
    EXPECT_FALSE(model->hasLoaded());
    EXPECT_TRUE(model->campaigns().isEmpty());
    EXPECT_EQ(model->range(), AdsTimeRange::last30Days);
    EXPECT_FALSE(model->isLoading());
}

} // namespace
