// Jumps to random rows of a million-row table: the kit's table (painting
// delegate, stripes, hover, sort arrow, tone chips, formatted cells) against
// a bare QTableView over the same rows in the same run. Each jump sets the
// scroll position and repaints the viewport at once, offscreen; the two
// views take turns, jump by jump (A B B A), so a ratio holds while the
// machine's speed drifts.
//
//   bench_table              prints p50, p95 and max of both, the ratio,
//                            and fails when the kit's p95 is above 1.2x the
//                            bare one, its delegate painted nothing or a
//                            view did not land on the row it jumped to.
#include "bench_support.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_table.h"
#include "widget_bench.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// A smoke run keeps the table small: building a million rows is not what it checks.
const int kRows = benchsupport::smoke() ? 20'000 : 1'000'000;
const int kJumps = benchsupport::iterations(500);

enum class Status { Active, Paused, Draft, Ended };

struct Campaign
{
    int id;
    Status status;
    double spend;
    QDate start;
    qint64 impressions;
};

const QLocale &locale()
{
    static const QLocale cached(QLocale::English, QLocale::UnitedStates);
    return cached;
}

QString statusText(Status s)
{
    switch (s) {
    case Status::Active:
        return QStringLiteral("Active");
    case Status::Paused:
        return QStringLiteral("Paused");
    case Status::Draft:
        return QStringLiteral("Draft");
    case Status::Ended:
        return QStringLiteral("Ended");
    }
    return {};
}

// The six columns' texts, shared by both views.
QString cellText(const Campaign &c, int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("Campaign #") + QString::number(c.id);
    case 1:
        return statusText(c.status);
    case 2:
        return locale().toCurrencyString(c.spend, QStringLiteral("$"));
    case 3:
        return locale().toString(c.start, QStringLiteral("dd MMM yyyy"));
    case 4:
        return locale().toString(c.impressions);
    case 5:
        return locale().toString(c.spend / std::max<qint64>(c.impressions, 1) * 1000, 'f', 2);
    }
    return {};
}

const QList<Campaign> &rows()
{
    static const QList<Campaign> all = [] {
        QList<Campaign> out;
        out.reserve(kRows);
        std::mt19937 random(7);
        const QDate first(2024, 1, 1);
        for (int i = 0; i < kRows; ++i)
            out.append({ i + 1, Status(random() % 4), double(random() % 1'000'000) / 100.0,
                first.addDays(int(random() % 700)), qint64(random() % 50'000'000) });
        return out;
    }();
    return all;
}

class BareModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows().size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return cellText(rows().at(index.row()), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *labels[] = { "Name", "Status", "Spend", "Start", "Impressions", "CPM" };
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromLatin1(labels[section]);
        return {};
    }
};

QColor toneFor(Status s)
{
    switch (s) {
    case Status::Active:
        return AppTheme::successClr();
    case Status::Paused:
        return AppTheme::warningClr();
    case Status::Draft:
        return AppTheme::infoClr();
    case Status::Ended:
        return AppTheme::txtTertiary();
    }
    return {};
}

void paintChip(QPainter &p, const QRect &box, const Campaign &c, const ElegantCellState &)
{
    static const QFont font = TextStyle { 12, 600, 0.2, 1.2, {} }.font();
    static const QFontMetrics metrics(font);
    const QString text = statusText(c.status);
    const QColor tone = toneFor(c.status);
    const QRect chip(box.left(), box.center().y() - 11, metrics.horizontalAdvance(text) + 16, 22);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withOpacity(tone, 0.12));
    p.drawRoundedRect(chip, 4, 4);
    p.setFont(font);
    p.setPen(tone);
    p.drawText(chip, Qt::AlignCenter, text);
}

QList<ElegantTableColumn<Campaign>> kitColumns()
{
    QList<ElegantTableColumn<Campaign>> columns;
    const char *labels[] = { "Name", "Status", "Spend", "Start", "Impressions", "CPM" };
    for (int c = 0; c < 6; ++c) {
        ElegantTableColumn<Campaign> column;
        column.label = QString::fromLatin1(labels[c]);
        column.text = [c](const Campaign &row) { return cellText(row, c); };
        if (c == 2)
            column.sortKey = [](const Campaign &row) { return QVariant(row.spend); };
        column.size = c == 0 ? ElegantColumnSize(ElegantColumnSizeFlex { 2 })
            : c == 1         ? ElegantColumnSize(ElegantColumnSizeFixed { 110 })
                             : ElegantColumnSize(ElegantColumnSizeContent {});
        column.textAlign = c >= 2 ? Qt::AlignRight : Qt::AlignLeft;
        if (c == 1)
            column.paint = paintChip;
        columns.append(std::move(column));
    }
    return columns;
}

std::vector<int> jumpTargets()
{
    std::vector<int> targets;
    targets.reserve(size_t(kJumps) + 16);
    std::mt19937 random(11);
    for (int i = 0; i < kJumps + 16; ++i)
        targets.push_back(int(random() % kRows));
    return targets;
}

struct Samples
{
    std::vector<double> ms;
    double resetToPaintMs = 0;

    double percentile(double q) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(std::lround(q * double(sorted.size() - 1))))];
    }
};

Samples g_bare;
Samples g_kit;
qint64 g_kitPainted = 0;

// Shown and exposed: an unexposed window paints nothing, which would time
// an empty repaint.
void showExposed(QWidget *widget)
{
    widget->show();
    QCoreApplication::processEvents();
    for (int i = 0; i < 100 && !widget->windowHandle()->isExposed(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// One jump: the scroll position set and the viewport repainted at once.
double jump(QAbstractItemView *view, int row, int rowHeight)
{
    QElapsedTimer clock;
    clock.start();
    view->verticalScrollBar()->setValue(row * rowHeight);
    view->viewport()->repaint();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The row at the viewport's top: where the jump landed.
bool landedOn(QAbstractItemView *view, int row)
{
    return view->indexAt(QPoint(4, 1)).row() == row;
}

// The kit's column widths at the benchmark's size, so both views draw the
// same cells and the same lengths of text.
QList<int> kitColumnWidths()
{
    ElegantTable<Campaign> table;
    table.resize(1200, 800);
    table.setRows(rows(), kitColumns());
    showExposed(&table);
    QList<int> widths;
    for (int c = 0; c < 6; ++c)
        widths.append(table.tableView()->columnWidth(c));
    return widths;
}

bool g_landed = true;

// Both views over the same rows, the bare one in the kit's column widths,
// jumping to the same rows in turn.
void BM_JumpInterleaved(benchmark::State &state)
{
    const QList<int> widths = kitColumnWidths();
    BareModel model;
    QTableView bare;
    bare.resize(1200, 800);
    bare.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    bare.verticalHeader()->setDefaultSectionSize(ElegantTableView::kRowHeight);
    bare.verticalHeader()->hide();
    bare.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QElapsedTimer clock;
    clock.start();
    bare.setModel(&model);
    for (int c = 0; c < widths.size(); ++c)
        bare.setColumnWidth(c, widths.at(c));
    showExposed(&bare);
    bare.viewport()->repaint();
    g_bare.resetToPaintMs = double(clock.nsecsElapsed()) / 1e6;

    ElegantTable<Campaign> kit;
    kit.resize(1200, 800);
    // Sorted by spend, as a page shows it; a jump paints one screenful of
    // rows either way.
    kit.setSort(ElegantTableSort { 2, ElegantSortDirection::descending });
    clock.restart();
    kit.setRows(rows(), kitColumns(), [](const Campaign &c) { return cellText(c, 0); });
    showExposed(&kit);
    kit.tableView()->viewport()->repaint();
    g_kit.resetToPaintMs = double(clock.nsecsElapsed()) / 1e6;

    const std::vector<int> targets = jumpTargets();
    size_t next = 0;
    g_bare.ms.clear();
    g_kit.ms.clear();
    for (auto _ : state) {
        const int row = targets[next % targets.size()];
        double bareMs = 0;
        double kitMs = 0;
        if (next % 2 == 0) {
            bareMs = jump(&bare, row, ElegantTableView::kRowHeight);
            kitMs = jump(kit.tableView(), row, ElegantTableView::kRowHeight);
        } else {
            kitMs = jump(kit.tableView(), row, ElegantTableView::kRowHeight);
            bareMs = jump(&bare, row, ElegantTableView::kRowHeight);
        }
        ++next;
        // Rows near the end cannot reach the top of the viewport.
        if (row < kRows - 40)
            g_landed = g_landed && landedOn(&bare, row) && landedOn(kit.tableView(), row);
        state.SetIterationTime((bareMs + kitMs) / 1000.0);
        g_bare.ms.push_back(bareMs);
        g_kit.ms.push_back(kitMs);
    }
    g_kitPainted = kit.paintedCells();
}
BENCHMARK(BM_JumpInterleaved)->Iterations(kJumps)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OwnerSortsAMillionRows(benchmark::State &state)
{
    for (auto _ : state) {
        QList<Campaign> sorted = rows();
        std::stable_sort(
            sorted.begin(), sorted.end(), [](const Campaign &a, const Campaign &b) { return a.spend > b.spend; });
        benchmark::DoNotOptimize(sorted.constData());
    }
}

BENCHMARK(BM_OwnerSortsAMillionRows)->Iterations(benchsupport::iterations(3))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On);
    rows(); // built once, outside every measurement
    benchsupport::runBenchmarks(&argc, argv);

    if (g_bare.ms.empty() || g_kit.ms.empty())
        return 0; // a filter left one of them out: nothing to compare
    const double bare = g_bare.percentile(0.95);
    const double kit = g_kit.percentile(0.95);
    const double ratio = bare > 0 ? kit / bare : 0;
    std::printf("\nrandom jump, %d rows, %d jumps each, interleaved\n", kRows, kJumps);
    std::printf("  bare QTableView   p50 %6.2f ms  p95 %6.2f ms  max %6.2f ms  reset to first paint %7.2f ms\n",
        g_bare.percentile(0.5), bare, g_bare.percentile(1.0), g_bare.resetToPaintMs);
    std::printf("  ElegantTable      p50 %6.2f ms  p95 %6.2f ms  max %6.2f ms  reset to first paint %7.2f ms\n",
        g_kit.percentile(0.5), kit, g_kit.percentile(1.0), g_kit.resetToPaintMs);
    std::printf("  p95 ratio %.2f (goal <= 1.20), cells painted by the delegate %lld\n", ratio,
        static_cast<long long>(g_kitPainted));
    benchsupport::Verdicts verdicts;
    verdicts.check("the table's delegate painted cells", g_kitPainted > 0);
    verdicts.check("every jump landed both views on its row", g_landed);
    verdicts.goal("p95 of a jump <= 1.2x the bare QTableView's", ratio <= 1.2);
    return verdicts.exitCode();
}
