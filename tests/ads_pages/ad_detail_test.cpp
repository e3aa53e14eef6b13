/*
 * Checks the ad detail page on two levels: the addetail rules that turn metrics, budgets and dates
 * into text, and the page built on them. The rule tests call plain functions with literal values,
 * mostly as parameter tables. The page tests open an AdDetailPage through a shared fixture, wait
 * for its model to finish loading and then look up widgets by object name. They also count
 * requests at the fake service to show what is fetched and how often.
 */
#include "ads_test_fixture.h"
#include "pages/ads/ad_detail_page.h"
#include "pages/ads/ad_detail_rules.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

using adstest::campaignRow;

// One campaign row and the full sentence expected for it; the name only labels a failure.
struct DescribeCase
{
    const char *name;
    AdsPlatform platform;
    AdCampaignMetrics row;
    QString sentence;
};

class DescribeTest : public ::testing::TestWithParam<DescribeCase>
{
};

TEST_P(DescribeTest, SaysWhatTheCampaignDidInTheWindow)
{
    // The whole sentence is compared, so a change of wording in the rule has to be made in the
    // table too.
    const DescribeCase &c = GetParam();
    EXPECT_EQ(addetail::describe(c.row, c.platform), c.sentence)
        << c.name << ": " << addetail::describe(c.row, c.platform).toStdString();
}

// The first case fixes the arithmetic: 567 clicks out of 45300 impressions are 1.2516 percent,
// shown as 1.25%, and 45300 is shortened to 45.3K. The second shows that zero clicks and zero cost
// are left out of the sentence. In the others nothing was shown to anyone, so the status, or the
// lack of one, picks the explanation.
INSTANTIATE_TEST_SUITE_P(Cases, DescribeTest,
    ::testing::Values(DescribeCase { "reach, clicks and cost", AdsPlatform::meta,
                          campaignRow(CampaignStatus::active, 45300, 567, 1234.5),
                          "Reached 45.3K people on Meta, drew 567 clicks (1.25% CTR) and cost $1234.50." },
        DescribeCase { "no clicks, no spend", AdsPlatform::google, campaignRow(CampaignStatus::active, 900, 0, 0),
            "Reached 900 people on Google." },
        DescribeCase { "paused with nothing shown", AdsPlatform::meta, campaignRow(CampaignStatus::paused, 0, 0, 0),
            "This campaign is paused on Meta — nothing reached anyone in the current window. Resume it from Meta Ads "
            "Manager when you're ready." },
        DescribeCase { "billing missing", AdsPlatform::meta,
            campaignRow(CampaignStatus::metaPendingBillingInfo, 0, 0, 0),
            "Meta paused this — billing info is missing. Update the card on file in Meta Ads Manager and it'll "
            "resume." },
        DescribeCase { "finished on LinkedIn", AdsPlatform::linkedin,
            campaignRow(CampaignStatus::linkedInCompleted, 0, 0, 0),
            "Finished its run on LinkedIn — wound down on schedule, no further spend expected." },
        DescribeCase { "running but unseen", AdsPlatform::google, campaignRow(CampaignStatus::active, 0, 0, 0),
            "Active on Google, but no impressions yet in the current window. Either it just went live, the audience "
            "hasn't been reached yet, or the numbers haven't synced." },
        DescribeCase { "no status at all", AdsPlatform::linkedin, campaignRow(std::nullopt, 0, 0, 0),
            "LinkedIn hasn't reported any impressions for this campaign in the current window. Either it's "
            "brand-new, paused, or the numbers haven't synced yet." }));

TEST(AdDetailRulesTest, TheNumbersAddConversionsAndReachOnlyWhenTheyCame)
{
    // Reach and conversions are left unset at first, so exactly six tiles are expected. The values
    // are chosen to exercise rounding: 12040 becomes 12.0K and 3.297 becomes 3.30%.
    AdMetrics metrics;
    metrics.impressions = 12040;
    metrics.clicks = 397;
    metrics.ctr = 3.297;
    metrics.spend = 95.28;
    metrics.cpc = 0.24;
    metrics.cpm = 7.91;
    metrics.currency = QStringLiteral("USD");
    QStringList labels;
    for (const auto &[label, value] : addetail::numbers(metrics))
        labels << label + u'=' + value;
    EXPECT_EQ(labels,
        (QStringList { "Impressions=12.0K", "Clicks=397", "CTR=3.30%", "Spend=$95.28", "CPC=$0.24", "CPM=$7.91" }));
    // A conversion count of 0 still earns a tile, because being set is what matters and not being
    // positive. Conversions come before reach, whatever order they were assigned in.
    metrics.reach = 1500;
    metrics.conversions = 0;
    const auto tiles = addetail::numbers(metrics);
    ASSERT_EQ(tiles.size(), 8);
    EXPECT_EQ(tiles.at(6), qMakePair(QStringLiteral("Conversions"), QStringLiteral("0")));
    EXPECT_EQ(tiles.at(7), qMakePair(QStringLiteral("Reach"), QStringLiteral("1.5K")));
}

// An empty label means that the ad set is expected to show no budget at all.
struct BudgetCase
{
    const char *name;
    std::optional<double> daily;
    std::optional<double> lifetime;
    std::optional<QString> label;
};

class BudgetLabelTest : public ::testing::TestWithParam<BudgetCase>
{
};

TEST_P(BudgetLabelTest, NamesTheBudgetThatIsSet)
{
    const BudgetCase &c = GetParam();
    AdSet set;
    set.dailyBudget = c.daily;
    set.lifetimeBudget = c.lifetime;
    // The currency belongs to the ad set's optional metrics, which must hold a value before the
    // next line can write into them.
    set.metrics = AdMetrics {};
    set.metrics->currency = QStringLiteral("USD");
    EXPECT_EQ(addetail::budgetLabel(set), c.label)
        << c.name << ": " << addetail::budgetLabel(set).value_or("none").toStdString();
}

// Zero counts as no budget on both sides: a daily 0 gives way to the lifetime amount, and a
// lifetime 0 with no daily leaves no label. When both are set, the daily one is shown.
INSTANTIATE_TEST_SUITE_P(Cases, BudgetLabelTest,
    ::testing::Values(BudgetCase { "daily", 25.0, std::nullopt, QStringLiteral("$25/day") },
        BudgetCase { "daily wins over lifetime", 25.0, 500.0, QStringLiteral("$25/day") },
        BudgetCase { "a zero daily falls to lifetime", 0.0, 500.0, QStringLiteral("$500 total") },
        BudgetCase { "neither", std::nullopt, 0.0, std::nullopt }));

// The rows are out of date order on purpose and repeat one day. The two meta rows of May 2 add up
// to 10 + 7 = 17, the google row with 99 must not leak into May 1, and the result has to come back
// sorted.
TEST(AdDetailRulesTest, TheTrendSumsOnePlatformsAccountsPerDayInDateOrder)
{
    const QList<AdDailyMetric> rows {
        { "2026-05-02", "meta", 10, 1, 1.0 },
        { "2026-05-01", "meta", 5, 0, 0.0 },
        { "2026-05-02", "meta", 7, 0, 0.0 },
        { "2026-05-01", "google", 99, 0, 0.0 },
    };
    const QList<addetail::TrendPoint> points = addetail::dailyTrend(rows, QStringLiteral("meta"));
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(0).date, QStringLiteral("2026-05-01"));
    EXPECT_EQ(points.at(0).impressions, 5);
    EXPECT_EQ(points.at(1).impressions, 17);
    EXPECT_EQ(addetail::dateLabel(QStringLiteral("2026-05-01")), QStringLiteral("05/01"));
    // Text that is not a date comes back unchanged instead of turning into an empty label.
    EXPECT_EQ(addetail::dateLabel(QStringLiteral("yesterday")), QStringLiteral("yesterday"));
}

// A number of points and the distance expected between two labelled ones.
struct StepCase
{
    int count;
    int step;
};

class LabelStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(LabelStepTest, LabelsAboutFiveDates)
{
    EXPECT_EQ(addetail::labelStep(GetParam().count), GetParam().step) << GetParam().count;
}

// The expected steps equal the count divided by five, rounded up, and never less than 1: 12 points
// give 2.4 and so a step of 3, and 90 give 18. The count of 0 matters because a step of 0 could
// not advance along the axis.
INSTANTIATE_TEST_SUITE_P(Cases, LabelStepTest,
    ::testing::Values(StepCase { 0, 1 }, StepCase { 1, 1 }, StepCase { 5, 1 }, StepCase { 6, 2 }, StepCase { 12, 3 },
        StepCase { 30, 6 }, StepCase { 90, 18 }));

TEST(AdsSparklineTest, DrawsEveryStepsDateUnderTheLine)
{
    QList<addetail::TrendPoint> points;
    // Days are padded to two digits so that each date is valid ISO text, which the label rule
    // needs to shorten it.
    for (int day = 1; day <= 12; ++day)
        points.append({ QStringLiteral("2026-05-%1").arg(day, 2, 10, QLatin1Char('0')), day * 100 });
    AdsSparkline chart(points);
    const auto labels = chart.bottomLabels();
    // Twelve points give a step of 3, so the indexes 0, 3, 6 and 9 are labelled. Index 3 is the
    // fourth day, hence 05/04.
    ASSERT_EQ(labels.size(), 4);
    EXPECT_EQ(labels.at(1), qMakePair(3, QStringLiteral("05/04")));
    EXPECT_EQ(labels.at(3), qMakePair(9, QStringLiteral("05/10")));
    // The axis must end above the highest value, 1200, and an empty chart still gets a top of 1
    // and not 0.
    EXPECT_GT(chart.axisTop(), 1200);
    EXPECT_EQ(AdsSparkline({}).axisTop(), 1);
}

// Shared by the page tests. Each test calls open itself, because the tests differ in what must be
// prepared before the page exists, such as a handed row or a service fault.
class AdDetailPageTest : public adstest::AdsPageFixture<AdDetailPage>
{
protected:
    // Without a handed row the page has only the platform and id to go by, as when it is opened
    // from a link.
    AdDetailPage *open(const QString &platform, const QString &id, std::optional<AdCampaignMetrics> handed = {})
    {
        page = new AdDetailPage(*context, *model, platform, id, std::move(handed), &window);
        page->resize(window.size());
        window.show();
        return page;
    }

    // Rows a redraw replaced linger until deleted later; only the shown count.
    qsizetype shownRows(const QString &name) const
    {
        qsizetype count = 0;
        // isVisibleTo asks whether the widget would show within the page, so the count does not
        // depend on the window really being on screen.
        for (QWidget *widget : page->findChildren<QWidget *>(name))
            count += widget->isVisibleTo(page) ? 1 : 0;
        return count;
    }

    // Gives the first child with this type and name, or null, so tests assert the pointer before
    // using it.
    template<typename T> T *find(const QString &name) const { return page->findChild<T *>(name); }
};

TEST_F(AdDetailPageTest, OpenedByLinkItShowsASkeletonThenFindsTheCampaignOnceTheListLoads)
{
    open(QStringLiteral("meta"), QStringLiteral("120210551"));
    // Checked before any waiting, while the list cannot have arrived yet; this is the only moment
    // the loading state is certain to be seen.
    EXPECT_EQ(page->title(), QStringLiteral("Loading…"));
    EXPECT_EQ(shownRows(QStringLiteral("pageFrameSkeleton")), 1);
    // Both conditions are needed: hasLoaded alone could hold while another request is still under
    // way.
    ASSERT_TRUE(waitUntil([&] { return model->hasLoaded() && !model->isLoading(); }));
    ASSERT_TRUE(page->shown());
    EXPECT_EQ(page->title(), QStringLiteral("Spring menu launch"));
    EXPECT_EQ(shownRows(QStringLiteral("pageFrameSkeleton")), 0);
    auto *sentence = find<ElegantLabel>(QStringLiteral("adDescribe"));
    ASSERT_TRUE(sentence);
    EXPECT_TRUE(sentence->text().startsWith(QStringLiteral("Reached "))) << sentence->text().toStdString();
    EXPECT_TRUE(sentence->text().contains(QStringLiteral(" on Meta")));
    // The trend is the platform's own days of the window.
    auto *chart = find<AdsSparkline>(QStringLiteral("adsSparkline"));
    ASSERT_TRUE(chart);
    // Thirty days back from today, both ends counted.
    EXPECT_EQ(chart->points().size(), 31);
    // The last day is compared with the store's own today, not with the system clock.
    EXPECT_EQ(chart->points().last().date, store->today.toString(Qt::ISODate));
}

struct MissingCase
{
    const char *name;
    const char *platform;
    const char *id;
};

// Takes its parameter through WithParamInterface because the page fixture already is a gtest Test;
// TestWithParam would bring in that base a second time.
class AdDetailMissingTest : public AdDetailPageTest, public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(AdDetailMissingTest, ALinkToNoCampaignSaysItIsGone)
{
    open(QLatin1String(GetParam().platform), QLatin1String(GetParam().id));
    // The campaign can be called gone only after the list has loaded; until then the page shows
    // its loading state.
    ASSERT_TRUE(waitUntil([&] { return model->hasLoaded() && !model->isLoading(); }));
    EXPECT_FALSE(page->shown()) << GetParam().name;
    EXPECT_EQ(page->title(), QStringLiteral("Campaign"));
    auto *gone = find<ElegantLabel>(QStringLiteral("pageFrameEmpty"));
    ASSERT_TRUE(gone) << GetParam().name;
    EXPECT_EQ(gone->text(),
        QStringLiteral(
            "I couldn't find that campaign. It may have been paused or removed since you last opened the list."));
}

// Platform and id have to match together: two of the cases use an id that does exist and still
// must find nothing.
INSTANTIATE_TEST_SUITE_P(Cases, AdDetailMissingTest,
    ::testing::Values(MissingCase { "unknown id", "meta", "999" },
        // The id lives on Meta; a link naming another platform finds nothing.
        MissingCase { "right id, wrong platform", "google", "120210551" },
        MissingCase { "a word that is no platform", "myspace", "120210551" }));

// Follows one page from the handed row to the ads of its first audience. The request counts at the
// end are the point of the test: opening, closing and opening again must reuse what was fetched
// the first time.
TEST_F(AdDetailPageTest, AHandedRowShowsAtOnceAndItsAudiencesOpenToTheirAdsFetchedOnce)
{
    AdCampaignMetrics row = campaignRow(CampaignStatus::active, 45300, 567, 1234.5);
    row.id = QStringLiteral("120210551");
    row.name = QStringLiteral("Spring menu launch");
    row.adAccountId = QStringLiteral("act_meta");
    open(QStringLiteral("meta"), row.id, row);
    // No wait comes before these checks, so title and figures must come from the handed row and
    // not from a loaded list.
    EXPECT_EQ(page->title(), QStringLiteral("Spring menu launch"));
    EXPECT_EQ(shownRows(QStringLiteral("pageFrameSkeleton")), 0);
    auto *impressions = find<QWidget>(QStringLiteral("stat_Impressions"));
    ASSERT_TRUE(impressions);

    auto *section = find<AdSetsSection>(QStringLiteral("adSetsSection"));
    ASSERT_TRUE(section);
    ASSERT_TRUE(waitUntil([&] { return shownRows(QStringLiteral("adSetRow")) == 2; }));
    EXPECT_EQ(service->requests(fake::Host::Api, QStringLiteral("/ads-management/adsets")).size(), 1);

    // The audiences stand in one card, a divider between each two.
    auto *card = find<ElegantCard>(QStringLiteral("adSetsCard"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChildren<QWidget *>(QStringLiteral("adSetRow")).size(), 2);
    // Two rows take one divider: it stands between rows, not after each of them.
    EXPECT_EQ(card->findChildren<QWidget *>(QStringLiteral("adSetDivider")).size(), 1);

    const QString first = row.id + QStringLiteral("-as1");
    // The first audience's row as it stands now (a toggle draws the rows again).
    const auto firstRow = [&]() -> QWidget * {
        // The rows all share one object name, so the adSetId property is what tells them apart.
        for (QWidget *candidate : page->findChildren<QWidget *>(QStringLiteral("adSetRow")))
            if (candidate->property("adSetId").toString() == first)
                return candidate;
        return nullptr;
    };
    ASSERT_TRUE(firstRow());
    QTest::mouseClick(firstRow(), Qt::LeftButton, {}, QPoint(24, 16));
    EXPECT_TRUE(section->isOpen(first));
    // The first opening has to fetch the ads, so their rows need a wait. The second opening
    // further down is checked without one, which shows that the ads were kept.
    ASSERT_TRUE(waitUntil([&] { return shownRows(QStringLiteral("adRow")) == 2; }));
    // Enter closes it and Space opens it again, as a click does.
    QTest::keyClick(firstRow(), Qt::Key_Return);
    EXPECT_FALSE(section->isOpen(first));
    EXPECT_EQ(shownRows(QStringLiteral("adRow")), 0);
    ASSERT_TRUE(firstRow());
    QTest::keyClick(firstRow(), Qt::Key_Space);
    EXPECT_TRUE(section->isOpen(first));
    EXPECT_EQ(shownRows(QStringLiteral("adRow")), 2);
    // Lets running requests finish before counting, so that a late duplicate would not be missed.
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    // Opened twice, asked once; the audiences were not asked again either.
    EXPECT_EQ(service->requests(fake::Host::Api, QStringLiteral("/ads-management/ads")).size(), 1);
    EXPECT_EQ(service->requests(fake::Host::Api, QStringLiteral("/ads-management/adsets")).size(), 1);
}

TEST_F(AdDetailPageTest, ALinkedInCampaignExplainsWhyItHasNoAudiences)
{
    AdCampaignMetrics row = campaignRow(CampaignStatus::active, 9000, 60, 180);
    row.id = QStringLiteral("5512003");
    row.platform = QStringLiteral("linkedin");
    open(QStringLiteral("linkedin"), row.id, row);
    // The empty state may appear only after loading, so the test waits for the widget itself.
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("adSetsEmpty")); }));
    const auto labels = page->findChild<QWidget *>(QStringLiteral("adSetsEmpty"))->findChildren<ElegantLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    // Compared with the rule's own text, so this test checks which explanation is chosen and
    // leaves its wording to the rule.
    EXPECT_EQ(labels.first()->text(), addetail::audiencesEmpty(AdsPlatform::linkedin));
}

TEST_F(AdDetailPageTest, AnAccountThatFailsToListAudiencesIsNamedAboveTheRest)
{
    // The fault is set before the page opens, because opening is what sends the request for
    // audiences.
    service->fault(fake::Host::Api, "GET", "/ads-management/adsets", fake::Fault { 500, {}, 0, false, -1 });
    AdCampaignMetrics row = campaignRow(CampaignStatus::active, 45300, 567, 1234.5);
    row.id = QStringLiteral("120210551");
    open(QStringLiteral("meta"), row.id, row);
    // Either outcome ends the wait. If the page showed only the empty state, the heading check
    // below would fail at once instead of after a timeout.
    ASSERT_TRUE(waitUntil([&] {
        return page->findChild<QWidget *>(QStringLiteral("adsAccountsErrors"))
            || page->findChild<QWidget *>(QStringLiteral("adSetsEmpty"));
    }));
    auto *heading = find<ElegantLabel>(QStringLiteral("adsAccountsErrorsHeading"));
    ASSERT_TRUE(heading);
    // One failing account gives the singular form of the heading.
    EXPECT_EQ(heading->text(), QStringLiteral("⚠  One account didn't respond"));
}

} // namespace
