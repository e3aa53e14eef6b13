/*
 * Checks the rule functions of the ads pages with plain values, without starting the fake service
 * or building a page. Sentences, advice, filter texts and enabled actions are table driven: a row
 * holds the input and the full expected output, so a surplus or reordered entry fails as well. The
 * other tests call one rule at a time and concentrate on boundaries such as equal dates, missing
 * values and amounts just under a unit. Rows come from the shared campaignRow helper through a
 * local wrapper that clears the click rate.
 */
#include "ads_test_fixture.h"
#include "pages/ads/ads_rules.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace adsrules;

namespace {

PlatformRollup rollup(AdsPlatform platform, qint64 impressions, qint64 clicks, double spend)
{
    return { platform, impressions, clicks, spend };
}

// Builds a row on Meta with id "c1" and account "act_1"; tests override just the fields they are
// about.
AdCampaignMetrics campaign(
    std::optional<CampaignStatus> status, qint64 impressions = 0, qint64 clicks = 0, double spend = 0)
{
    AdCampaignMetrics row = adstest::campaignRow(status, impressions, clicks, spend);
    // campaignRow derives the rate from the counts, so 10 impressions and 1 click would give 10.0.
    // Zeroing it means a rule under test sees activity only through impressions, clicks and spend.
    row.metrics.ctr = 0.0;
    return row;
}

// One row of the synthesis table. An empty list is an expectation too: no sentence, or no advice,
// may come out.
struct SynthesisCase
{
    // Appears only in failure messages, to tell which row broke.
    const char *name;
    SynthesisFigures figures;
    QStringList observations;
    QStringList advice; // when + ": " + text
};

// Carries the parameter type and nothing else, as the rules need no set-up.
class SynthesisTest : public ::testing::TestWithParam<SynthesisCase>
{
};

TEST_P(SynthesisTest, ComposesTheSentencesOfTheWindow)
{
    const SynthesisCase &c = GetParam();
    // Whole lists are compared, so the order of the sentences counts: the window's totals first,
    // then the platform remarks.
    EXPECT_EQ(observations(c.figures), c.observations) << c.name;
    QStringList advice;
    // Each advisory is flattened to one string such as "Soon: LinkedIn spend is small…", so that
    // timing and text are compared together and a mismatch prints readably.
    for (const Advisory &item : recommendations(c.figures))
        advice.append(item.when + QStringLiteral(": ") + item.text);
    EXPECT_EQ(advice, c.advice) << c.name;
}

// Takes the rollups before the statuses, while the struct holds them the other way round; keep the
// swap in mind when adding a case. The totals are not derived from the rollups, so a case has to
// keep both in step itself.
SynthesisFigures totals(double spend, qint64 impressions, qint64 clicks, QList<PlatformRollup> rollups = {},
    QList<std::optional<CampaignStatus>> statuses = {})
{
    return { spend, impressions, clicks, std::move(statuses), std::move(rollups) };
}

// The rates follow from the counts: 567 clicks on 45300 impressions is 1.25%. For the shift advice
// Meta has 20 / 1000 = 2%. Google at 9 / 1000 = 0.9% is below half of that and gets the advice,
// while 10 / 1000 = 1% is exactly half and does not. Spend is bounded strictly as well: 150 allows
// a shift, 40 counts as small, 100 does neither. In the status case all 5 campaigns are counted,
// but the deleted one gets no part in the brackets; a lone status without a part yields no
// sentence.
INSTANTIATE_TEST_SUITE_P(Cases, SynthesisTest,
    ::testing::Values(SynthesisCase { "spend sentence", totals(1234.5, 45300, 567),
                          { "You spent $1.2K on ads in this window, reaching 45.3K impressions (1.25% CTR)." }, {} },
        SynthesisCase { "impressions only", totals(0, 800, 8),
            { "800 impressions across your ads in this window (1.00% CTR)." }, {} },
        SynthesisCase { "one rollup says nothing per platform",
            totals(500, 1000, 20, { rollup(AdsPlatform::meta, 1000, 20, 500) }),
            { "You spent $500 on ads in this window, reaching 1.0K impressions (2.00% CTR)." }, {} },
        SynthesisCase { "biggest spender and strongest converter differ",
            totals(650, 2000, 60,
                { rollup(AdsPlatform::meta, 1000, 20, 500), rollup(AdsPlatform::google, 1000, 40, 150) }),
            { "You spent $650 on ads in this window, reaching 2.0K impressions (3.00% CTR).",
                "Meta is your biggest spend at $500.", "Google is converting the strongest at 4.00% CTR." },
            {} },
        SynthesisCase { "equal spend: the earlier platform",
            totals(200, 2000, 20,
                { rollup(AdsPlatform::google, 1000, 10, 100), rollup(AdsPlatform::linkedin, 1000, 10, 100) }),
            { "You spent $200 on ads in this window, reaching 2.0K impressions (1.00% CTR).",
                "Google is your biggest spend at $100." },
            {} },
        SynthesisCase { "shift advice takes from the weaker platform",
            totals(
                650, 2000, 29, { rollup(AdsPlatform::meta, 1000, 20, 500), rollup(AdsPlatform::google, 1000, 9, 150) }),
            { "You spent $650 on ads in this window, reaching 2.0K impressions (1.45% CTR).",
                "Meta is your biggest spend at $500." },
            { "This week: Shift some Google budget to Meta — Meta's CTR is more than double Google's right now." } },
        SynthesisCase { "exactly half the best CTR gives no shift",
            totals(650, 2000, 30,
                { rollup(AdsPlatform::meta, 1000, 20, 500), rollup(AdsPlatform::google, 1000, 10, 150) }),
            { "You spent $650 on ads in this window, reaching 2.0K impressions (1.50% CTR).",
                "Meta is your biggest spend at $500." },
            {} },
        SynthesisCase { "spend of exactly 100 triggers neither rule",
            totals(
                600, 2000, 29, { rollup(AdsPlatform::meta, 1000, 20, 500), rollup(AdsPlatform::google, 1000, 9, 100) }),
            { "You spent $600 on ads in this window, reaching 2.0K impressions (1.45% CTR).",
                "Meta is your biggest spend at $500." },
            {} },
        SynthesisCase { "small spend",
            totals(540, 2000, 40,
                { rollup(AdsPlatform::meta, 1000, 20, 500), rollup(AdsPlatform::linkedin, 1000, 20, 40) }),
            { "You spent $540 on ads in this window, reaching 2.0K impressions (2.00% CTR).",
                "Meta is your biggest spend at $500." },
            { "Soon: LinkedIn spend is small — either grow it or pause it so it stops muddying the signal." } },
        SynthesisCase { "a biggest spender without spend reads a dash",
            totals(0, 2000, 10, { rollup(AdsPlatform::meta, 1000, 5, 0), rollup(AdsPlatform::google, 1000, 5, 0) }),
            { "2.0K impressions across your ads in this window (0.50% CTR).", "Meta is your biggest spend at —." },
            {} },
        SynthesisCase { "no activity: the statuses on file",
            totals(0, 0, 0, {},
                { CampaignStatus::paused, CampaignStatus::paused, CampaignStatus::draft, CampaignStatus::deleted,
                    std::nullopt }),
            { "You have 5 campaigns on file (2 paused, 1 draft, 1 without status info) — but none of them ran this "
              "window." },
            {} },
        SynthesisCase {
            "no activity, a status with no part", totals(0, 0, 0, {}, { CampaignStatus::metaWithIssues }), {}, {} },
        SynthesisCase { "nothing at all", totals(0, 0, 0), {}, {} }));

TEST(AdsNumbers, FormatCountsFractionsPercentsAndTones)
{
    // 999999 / 1000 is 999.999, which rounds to 1000.0 but keeps the K, because the unit is chosen
    // before rounding. M starts at exactly one million.
    EXPECT_EQ(compactNumber(999999), QStringLiteral("1000.0K"));
    EXPECT_EQ(compactNumber(1000000), QStringLiteral("1.0M"));
    EXPECT_EQ(compactNumber(999), QStringLiteral("999"));
    // Zero is written short, without decimals.
    EXPECT_EQ(pct(0), QStringLiteral("0%"));
    // pct takes a fraction and multiplies by 100, whereas formatPct below takes a number that is
    // already a percentage. Mixing them up is wrong by a factor of 100.
    EXPECT_EQ(pct(0.0123), QStringLiteral("1.23%"));
    EXPECT_EQ(formatPct(5), QStringLiteral("5.00%"));
    // Both boundaries belong to the outer tones: 2.5 is already Success and 0.5 is still Warning,
    // with 2.49 in the neutral band between them.
    const struct
    {
        double ctr;
        ElegantTone tone;
    } tones[] = { { 2.5, ElegantTone::Success }, { 2.49, ElegantTone::Neutral }, { 0.5, ElegantTone::Warning },
        { 0, ElegantTone::Warning } };
    for (const auto &t : tones)
        EXPECT_EQ(ctrTone(t.ctr), t.tone) << t.ctr;
    // This moment is 04:30 on March 8 in UTC. The expected March 7 is the date as written with its
    // own offset, so the result must not shift to UTC.
    EXPECT_EQ(formatCreated(QStringLiteral("2025-03-07T23:30:00-05:00")), QStringLiteral("Mar 7, 2025"));
    // Unreadable text and a missing value both give no date at all, not an empty string.
    EXPECT_EQ(formatCreated(QStringLiteral("not a date")), std::nullopt);
    EXPECT_EQ(formatCreated(std::nullopt), std::nullopt);
}

TEST(AdsRows, DormantOnlyWithoutActivityAndNotRunningOrInReview)
{
    EXPECT_TRUE(isDormant(campaign(CampaignStatus::paused)));
    // A campaign without a status counts as not running, so it can be dormant.
    EXPECT_TRUE(isDormant(campaign(std::nullopt)));
    EXPECT_FALSE(isDormant(campaign(CampaignStatus::active)));
    EXPECT_FALSE(isDormant(campaign(CampaignStatus::metaInProcess)));
    // Three clicks without impressions or spend are activity enough; the next check does the same
    // with spend alone. Each figure therefore has to be tested by itself.
    EXPECT_FALSE(isDormant(campaign(CampaignStatus::paused, 0, 3)));
    EXPECT_FALSE(isDormant(campaign(CampaignStatus::paused, 0, 0, 0.5)));
}

TEST(AdsRows, StatusTonesFollowTheBucket)
{
    // The label says approved, yet the tone is Warning: the colour follows the status bucket and
    // not the wording.
    EXPECT_EQ(campaign_status::label(CampaignStatus::metaPreapproved), QStringLiteral("Approved, not yet running"));
    EXPECT_EQ(statusTone(CampaignStatus::metaPreapproved), ElegantTone::Warning);
    EXPECT_EQ(statusTone(CampaignStatus::linkedInPendingDeletion), ElegantTone::Neutral);
    EXPECT_EQ(statusTone(CampaignStatus::metaWithIssues), ElegantTone::Critical);
    EXPECT_EQ(statusTone(CampaignStatus::active), ElegantTone::Success);
    // A platform the tag function does not know falls back to Meta, so the tag cannot be used to
    // tell whether a platform is supported.
    EXPECT_EQ(platformTag(QStringLiteral("tiktok")), QStringLiteral("Meta"));
    EXPECT_EQ(platformTag(QStringLiteral("Meta")), QStringLiteral("Meta"));
    EXPECT_EQ(platformTag(QStringLiteral("linkedin")), QStringLiteral("LinkedIn"));
    // With no reason given, a general sentence is built around the platform key as stored, here
    // lowercase "snapchat" and not a display name.
    EXPECT_EQ(lockedReason(std::nullopt, QStringLiteral("snapchat")),
        QStringLiteral("The ad account is in a non-editable state on snapchat."));
}

TEST(AdsFilter, LabelsHeadingsAndEmptyCards)
{
    // An empty selection stands for all platforms. A single platform is named in pill and heading;
    // two are only counted in the pill and share the general heading. The coming-soon flag needs
    // every selected platform to be unsupported, so Meta with Snapchat gives false, and so does
    // the empty selection.
    const struct
    {
        QList<AdsPlatform> selected;
        QString pill;
        QString heading;
        bool comingSoon;
        QString empty;
    } cases[] = {
        { {}, "All platforms", "Your campaigns", false,
            "No ads are running across your connected platforms right now. Launch a campaign on Meta, Google or "
            "LinkedIn and I'll keep an eye on it for you." },
        { { AdsPlatform::snapchat }, "Snapchat", "Snapchat campaigns", true,
            "Snapchat ads support is coming soon. Once it lands I'll surface your campaigns here." },
        { { AdsPlatform::youtube, AdsPlatform::reddit }, "2 platforms", "Your campaigns", true,
            "YouTube and Reddit ads support is coming soon. Once it lands I'll surface your campaigns here." },
        { { AdsPlatform::meta, AdsPlatform::snapchat }, "2 platforms", "Your campaigns", false,
            "Nothing is running on the selected platforms in this window." },
        { { AdsPlatform::google }, "Google", "Google campaigns", false,
            "Nothing is running on Google in this window." },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(filterLabel(c.selected), c.pill);
        EXPECT_EQ(sectionHeading(c.selected), c.heading);
        EXPECT_EQ(onlyComingSoon(c.selected), c.comingSoon) << c.pill.toStdString();
        // The flag comes from onlyComingSoon itself, so this also checks that the two functions
        // fit together.
        EXPECT_EQ(emptyCampaignsText(c.selected, onlyComingSoon(c.selected)), c.empty);
    }
}

TEST(AdsSort, OrdersByTheColumnWithMissingKeysLastAndNoSortKeepingTheOrder)
{
    // Spend runs 30, 10, 20 and impressions 10, 30, 20 over a, b, c. Spend descending and
    // impressions ascending both give a, c, b, an order that differs from the input.
    AdCampaignMetrics a = campaign(CampaignStatus::active, 10, 1, 30);
    a.id = "a";
    a.createdAt = QStringLiteral("2025-01-02T00:00:00Z");
    // This row gets no creation date, which the sort by date below relies on.
    AdCampaignMetrics b = campaign(CampaignStatus::active, 30, 1, 10);
    b.id = "b";
    AdCampaignMetrics c = campaign(CampaignStatus::active, 20, 1, 20);
    c.id = "c";
    c.createdAt = QStringLiteral("2025-01-01T00:00:00Z");
    const QList<AdCampaignMetrics> rows { a, b, c };
    // Reduces rows to their ids, so that a failure prints a short list.
    const auto ids = [](const QList<AdCampaignMetrics> &list) {
        QStringList out;
        for (const auto &row : list)
            out << row.id;
        return out;
    };
    // Without a sort the rows stay as they came, and no default column steps in.
    EXPECT_EQ(ids(sorted(rows, std::nullopt)), (QStringList { "a", "b", "c" }));
    EXPECT_EQ(ids(sorted(rows, ElegantTableSort { int(CampaignColumn::spend), ElegantSortDirection::descending })),
        (QStringList { "a", "c", "b" }));
    EXPECT_EQ(ids(sorted(rows, ElegantTableSort { int(CampaignColumn::impressions), ElegantSortDirection::ascending })),
        (QStringList { "a", "c", "b" }));
    // A missing date sorts as "" (text order), so it comes first ascending.
    EXPECT_EQ(ids(sorted(rows, ElegantTableSort { int(CampaignColumn::created), ElegantSortDirection::ascending })),
        (QStringList { "b", "c", "a" }));
    // The actions column has no value to compare, so all rows tie and their given order has to
    // survive the sort.
    EXPECT_EQ(ids(sorted(rows, ElegantTableSort { int(CampaignColumn::actions), ElegantSortDirection::ascending })),
        (QStringList { "a", "b", "c" }));
}

TEST(AdsActions, EnabledByStatusAndLock)
{
    // Pause and resume exclude each other: only the active row offers pause, while a paused one
    // and one without a status offer resume. A locked account leaves edit alone, even for an
    // active campaign.
    const struct
    {
        std::optional<CampaignStatus> status;
        bool locked;
        QList<AdsAction> enabled;
    } cases[] = {
        { CampaignStatus::active, false,
            { AdsAction::edit, AdsAction::pause, AdsAction::adjustBudget, AdsAction::changeSchedule,
                AdsAction::setDayparting, AdsAction::remove } },
        { CampaignStatus::metaCampaignPaused, false,
            { AdsAction::edit, AdsAction::resume, AdsAction::adjustBudget, AdsAction::changeSchedule,
                AdsAction::setDayparting, AdsAction::remove } },
        { std::nullopt, false,
            { AdsAction::edit, AdsAction::resume, AdsAction::adjustBudget, AdsAction::changeSchedule,
                AdsAction::setDayparting, AdsAction::remove } },
        { CampaignStatus::active, true, { AdsAction::edit } },
    };
    for (const auto &c : cases) {
        AdCampaignMetrics row = campaign(c.status);
        row.accountLocked = c.locked;
        QList<AdsAction> enabled;
        // Collected in the order of allActions(), so the expected lists above must be written in
        // that order too.
        for (const AdsAction action : allActions()) {
            if (actionEnabled(action, row))
                enabled.append(action);
        }
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST(AdsActions, ExternalEditorsEncodeTheCampaignId)
{
    AdCampaignMetrics row = campaign(CampaignStatus::active);
    // The slash and the space are there to be escaped: they become %2F and %20. A bare slash would
    // split the id into two path segments.
    row.id = QStringLiteral("12/3 4");
    EXPECT_EQ(externalEditUrl(row)->toString(QUrl::FullyEncoded),
        QStringLiteral("https://adsmanager.facebook.com/adsmanager/manage/campaigns/edit?campaign_ids=12%2F3%204"));
    // For this platform the id moves from the query into the path, next to the account id "act_1"
    // that the row helper set.
    row.platform = QStringLiteral("linkedin");
    EXPECT_EQ(externalEditUrl(row)->path(QUrl::FullyEncoded),
        QStringLiteral("/campaignmanager/accounts/act_1/campaigns/12%2F3%204/edit"));
    // Unescaped, the dots could climb out of the accounts path, the question mark would start a
    // query and the hash a fragment. Escaped, the whole id stays one segment.
    row.adAccountId = QStringLiteral("508/../1?x#y");
    EXPECT_EQ(externalEditUrl(row)->toString(QUrl::FullyEncoded),
        QStringLiteral(
            "https://www.linkedin.com/campaignmanager/accounts/508%2F..%2F1%3Fx%23y/campaigns/12%2F3%204/edit"));
    // A missing account still gives a link, with an empty segment between the two slashes.
    row.adAccountId = std::nullopt;
    EXPECT_EQ(externalEditUrl(row)->path(QUrl::FullyEncoded),
        QStringLiteral("/campaignmanager/accounts//campaigns/12%2F3%204/edit"));
    row.platform = QStringLiteral("tiktok");
    // No address is returned for a platform without an external editor, so callers must test the
    // result before using it.
    EXPECT_FALSE(externalEditUrl(row));
    // With the name empty, the text falls back to "this campaign" instead of showing a gap. Only
    // the first 34 characters are compared, which ends inside the platform key "google".
    row.name.clear();
    row.platform = QStringLiteral("google");
    EXPECT_EQ(deleteBody(row).left(34), QStringLiteral("I'll archive this campaign on goog"));
}

TEST(AdsBudget, AmountsPrefixesAndTheSuccessSentence)
{
    // Covers input that is empty or has no digits, zero, a second dot, a comma, a sign, and the
    // words inf and nan, which general number parsers often accept.
    for (const char *bad : { "", ".", "0", "1.2.3", "1,5", "-3", "inf", "nan" })
        EXPECT_FALSE(parseAmount(QString::fromLatin1(bad))) << bad;
    // Spaces around the number are ignored.
    EXPECT_EQ(parseAmount(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_EQ(currencyHint(std::nullopt), QStringLiteral("$"));
    EXPECT_EQ(currencyHint(QStringLiteral("chf")), QStringLiteral("CHF"));
    EXPECT_EQ(currencyHint(QStringLiteral("ABCD")), QStringLiteral("ABCD "));
    // 1500 is shortened to 1.5K, and DAILY turns into "/day".
    EXPECT_EQ(budgetSuccess(1500, QStringLiteral("INR"), QStringLiteral("DAILY"), QStringLiteral("meta")),
        QStringLiteral("Bumped to ₹1.5K/day on Meta."));
    // Amounts below a thousand keep two decimals, and the currency code is matched whatever its
    // case.
    EXPECT_EQ(budgetSuccess(999.99, QStringLiteral("usd"), QStringLiteral("DAILY"), QStringLiteral("google")),
        QStringLiteral("Bumped to $999.99/day on Google."));
    // A missing currency reads as dollars, and an unknown platform is named Meta, as with
    // platformTag.
    EXPECT_EQ(budgetSuccess(12.5, std::nullopt, QStringLiteral("LIFETIME"), QStringLiteral("tiktok")),
        QStringLiteral("Bumped to $12.50/lifetime cap on Meta."));
}

TEST(AdsSchedule, ChecksAndSummaries)
{
    const QDate march(2025, 3, 5);
    EXPECT_EQ(scheduleProblem(std::nullopt, std::nullopt), QStringLiteral("Pick a start, an end, or both."));
    EXPECT_EQ(scheduleProblem(march, march.addDays(-1)), QStringLiteral("End date must be after the start date."));
    // Start and end on the same day are accepted; only an end before the start is refused.
    EXPECT_EQ(scheduleProblem(march, march), std::nullopt);
    // The wording depends on which dates are set: "ending" for an end alone, "running" with an
    // arrow for both.
    EXPECT_EQ(scheduleSummary(std::nullopt, march), QStringLiteral("ending Mar 5, 2025"));
    EXPECT_EQ(scheduleSummary(march, march.addDays(2)), QStringLiteral("running Mar 5, 2025 → Mar 7, 2025"));
}

TEST(AdsDayparting, WindowTimesFollowTheLocaleAndEnglishWithoutOne)
{
    const QTime afternoon(15, 7);
    // The C locale is treated as English, with a 12-hour clock.
    EXPECT_EQ(windowTime(afternoon, QLocale::c()), QStringLiteral("3:07 PM"));
    // Five past midnight is hour 0, which a 12-hour clock writes as 12.
    EXPECT_EQ(windowTime(QTime(0, 5), QLocale::c()), QStringLiteral("12:05 AM"));
    EXPECT_EQ(windowTime(afternoon, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("15:07"));
    // English writes a 12-hour clock; the gap before PM may be a narrow space.
    const QString english = windowTime(afternoon, QLocale(QLocale::English, QLocale::UnitedStates));
    // Four characters of "3:07", one gap and two of "PM" make 7. The length is asserted because a
    // shorter string would make at(4) below read out of range.
    ASSERT_EQ(english.size(), 7) << english.toStdString();
    EXPECT_TRUE(english.startsWith(QStringLiteral("3:07")) && english.at(4).isSpace() && english.endsWith("PM"))
        << english.toStdString();
}

TEST(AdsDayparting, NamesTheFirstBadWindowAndSendsSortedDays)
{
    // The days are out of order on purpose, so the payload check below can show that they are
    // sorted.
    DayWindow good { { 5, 1 }, QTime(9, 0), QTime(17, 0) };
    DayWindow noDays { {}, QTime(9, 0), QTime(17, 0) };
    // A window ends on the day it starts, so 22:00 to 02:00 is refused and not taken to run past
    // midnight.
    DayWindow overnight { { 1 }, QTime(22, 0), QTime(2, 0) };
    DayWindow empty { { 1 }, QTime(10, 0), QTime(10, 0) };
    // Windows are numbered from 1 and the check stops at the first bad one, so the third window's
    // missing days are not reported.
    EXPECT_EQ(windowsProblem({ good, overnight, noDays }),
        QStringLiteral("Window 2: end time must be after the start time."));
    EXPECT_EQ(windowsProblem({ noDays }), QStringLiteral("Window 1: pick at least one day."));
    EXPECT_EQ(windowsProblem({ good, empty }), QStringLiteral("Window 2: end time must be after the start time."));
    // The same window twice is no problem to this check.
    EXPECT_EQ(windowsProblem({ good, good }), std::nullopt);
    // Times are sent as minutes since midnight: 9 × 60 = 540 and 17 × 60 = 1020. The keys come out
    // alphabetically because QJsonObject keeps them sorted, so the text can be compared byte for
    // byte.
    EXPECT_EQ(QJsonDocument(windowsPayload({ good })).toJson(QJsonDocument::Compact),
        QByteArray(R"([{"days":[1,5],"endMinute":1020,"startMinute":540}])"));
    EXPECT_EQ(daypartingFallback(QStringLiteral("snapchat")),
        QStringLiteral(
            "Couldn't set the time windows — this platform doesn't support time-of-day scheduling natively."));
}

} // namespace
