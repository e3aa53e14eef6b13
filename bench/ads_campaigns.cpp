// The ads page's campaigns table with 5,000 campaigns sorted by spend: the
// sort and the first frame of the kit's table (painted cells with their
// hit areas, tone chips, formatted money) against a bare QTableView over a
// QSortFilterProxyModel of the same rows, taking turns (A B B A) in one run.
//
//   bench_ads_campaigns      prints the medians and their ratio, and fails
//                            when a view's top row is not the campaign that
//                            spent most, or the kit's median is above 1.2x
//                            the bare one's.
#include "bench_support.h"
#include "pages/ads/ads_parts.h"
#include "pages/ads/ads_rules.h"
#include "widget_bench.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <random>
#include <vector>

namespace {

const int kRows = 5000;
// Set during static initialisation, before main. In smoke mode it is 1, which still gives each
// view one sample.
const int kRounds = benchsupport::rounds(40);

// The campaigns both views show, built on the first call and kept for the whole run. The fixed
// seed yields the same rows every time, so runs can be compared.
const QList<AdCampaignMetrics> &rows()
{
    static const QList<AdCampaignMetrics> all = [] {
        QList<AdCampaignMetrics> out;
        std::mt19937 random(11);
        const char *platforms[] = { "meta", "google", "linkedin" };
        for (int i = 0; i < kRows; ++i) {
            AdCampaignMetrics row;
            row.id = QString::number(100000 + i);
            row.name = QStringLiteral("Campaign ") + QString::number(i);
            row.platform = QLatin1String(platforms[i % 3]);
            row.adAccountId = QStringLiteral("act_1");
            row.adAccountName = QStringLiteral("Harbour Kitchen");
            row.status = i % 4 ? CampaignStatus::active : CampaignStatus::paused;
            row.createdAt = QStringLiteral("2026-09-02T10:00:00Z");
            row.metrics.impressions = qint64(random() % 5'000'000);
            // One click per 40 impressions is the 2.5 percent set as ctr below: 1,000 impressions
            // give 25 clicks.
            row.metrics.clicks = row.metrics.impressions / 40;
            // Whole cents turned into money, from 0.00 to 99,999.99: a draw of 1234567 becomes
            // 12345.67.
            row.metrics.spend = double(random() % 10'000'000) / 100.0;
            row.metrics.ctr = 2.5;
            row.metrics.currency = QStringLiteral("USD");
            out.append(row);
        }
        return out;
    }();
    return all;
}

const int kSpend = int(adsrules::CampaignColumn::spend);

// The plainest model that shows the same texts as the kit's table. It holds no data: each call
// reads rows() and formats on the spot, so formatting counts towards the bare view's time too.
class BareModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows().size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 7; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const AdCampaignMetrics &row = rows().at(index.row());
        // The proxy sorts by this role. It must give the raw number for spend, because the display
        // text is formatted money and would be compared as text.
        if (role == Qt::UserRole)
            return index.column() == kSpend ? QVariant(row.metrics.spend) : QVariant(row.name);
        if (role != Qt::DisplayRole)
            return {};
        switch (adsrules::CampaignColumn(index.column())) {
        case adsrules::CampaignColumn::campaign:
            return row.name;
        case adsrules::CampaignColumn::account:
            return row.adAccountName.value_or(QString());
        case adsrules::CampaignColumn::platform:
            return row.platform;
        case adsrules::CampaignColumn::created:
            return adsrules::formatCreated(row.createdAt).value_or(QString());
        case adsrules::CampaignColumn::impressions:
            return compactNumber(double(row.metrics.impressions));
        case adsrules::CampaignColumn::spend:
            return formatMoney(row.metrics.spend, true, row.metrics.currency);
        case adsrules::CampaignColumn::ctr:
            return adsrules::formatPct(row.metrics.ctr);
        // This column has no text, so it ends at the empty value below.
        case adsrules::CampaignColumn::actions:
            break;
        }
        return {};
    }
};

// Milliseconds for the work plus one full render of the widget. The render is inside the clock
// because a view may put off layout until it paints; the image's allocation is counted as well,
// alike for both views.
double grabMs(QWidget *widget, const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QImage frame(widget->size(), QImage::Format_ARGB32_Premultiplied);
    widget->render(&frame);
    return double(clock.nsecsElapsed()) / 1e6;
}

// Filled by the benchmark and read by main once it is over. The two flags start true and are only
// ever ANDed, so one wrong round stays recorded.
std::vector<double> g_bare;
std::vector<double> g_kit;
bool g_bareTop = true;
bool g_kitTop = true;

// Found by a plain scan, independent of either view's sort, so it can judge both. Starting from 0
// is enough because no spend is negative.
double topSpend()
{
    double most = 0;
    for (const AdCampaignMetrics &row : rows())
        most = std::max(most, row.metrics.spend);
    return most;
}

void BM_SortBySpendAndPaint(benchmark::State &state)
{
    const double most = topSpend();
    BareModel model;
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(Qt::UserRole);
    QTableView bare;
    bare.setModel(&proxy);
    bare.resize(1100, 700);
    bare.show();

    adsparts::CampaignsSection section({});
    // The same size as the bare view, so both paint equally many pixels.
    section.resize(1100, 700);
    // The section's own show, which takes the rows, hides QWidget::show; the cast reaches the
    // latter.
    static_cast<QWidget &>(section).show();
    const ElegantTableSort sort { kSpend, ElegantSortDirection::descending };

    const auto runBare = [&] {
        // Back to source order, outside the clock. Without this the proxy would already be sorted
        // by this column and order, and the timed sort would return at once.
        proxy.sort(-1);
        const double ms = grabMs(&bare, [&] { proxy.sort(kSpend, Qt::DescendingOrder); });
        // Exact comparison works here: both sides are the same stored double, never recalculated.
        // Campaigns tied for the top spend pass either way.
        g_bareTop = g_bareTop && proxy.index(0, kSpend).data(Qt::UserRole).toDouble() == most;
        return ms;
    };
    const auto runKit = [&] {
        // Emptied before the clock starts, so the timed call has to take in every row again,
        // sorting included.
        section.show({}, std::nullopt, true, {}, false);
        const double ms
            = grabMs(&section, [&] { section.show(adsrules::sorted(rows(), sort), sort, true, {}, false); });
        g_kitTop = g_kitTop && section.table()->rows().first().metrics.spend == most;
        return ms;
    };
    for (auto _ : state) {
        double total = 0;
        for (int round = 0; round < kRounds; ++round) {
            // A B B A, so a drifting machine weighs on both alike.
            const bool kitFirst = round % 2;
            // Round 0 runs bare then kit, round 1 kit then bare. The two pushes below use the same
            // flag, so each time lands in its own view's list whichever went first.
            const double first = kitFirst ? runKit() : runBare();
            const double second = kitFirst ? runBare() : runKit();
            (kitFirst ? g_kit : g_bare).push_back(first);
            (kitFirst ? g_bare : g_kit).push_back(second);
            total += first + second;
        }
        // The library wants seconds, and the total is in milliseconds.
        state.SetIterationTime(total / 1000.0);
    }
}

// One iteration holds all the rounds. Manual time keeps the resets between them out of the
// reported figure.
BENCHMARK(BM_SortBySpendAndPaint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    // Builds the campaigns before any benchmark starts.
    rows();
    benchsupport::runBenchmarks(&argc, argv);
    // Both lists stay empty when the command line filters the benchmark out; there is nothing to
    // judge then.
    if (g_bare.empty() || g_kit.empty())
        return 0;
    // The kit goes in first, so the ratio is kit over bare: 6 ms against 5 ms gives 1.20, which
    // just meets the goal.
    const benchsupport::MedianRatio ratio = benchsupport::medianRatio(g_kit, g_bare);
    std::printf("\nsort by spend + first frame, %d campaigns, %zu rounds each, interleaved\n", kRows, g_kit.size());
    std::printf("  bare QTableView + QSortFilterProxyModel  median %7.2f ms\n", ratio.second);
    std::printf("  campaigns table                          median %7.2f ms\n", ratio.first);
    std::printf("  ratio %.2f (goal <= 1.20)\n", ratio.ratio);
    benchsupport::Verdicts verdicts;
    verdicts.check("the bare view's top row spent most", g_bareTop);
    verdicts.check("the campaigns table's top row spent most", g_kitTop);
    verdicts.goal("sort + first frame <= 1.2x the bare view's", ratio.ratio <= 1.2);
    return verdicts.exitCode();
}
