// The first frame of a large CSV in the grid against a bare QTableView over
// a model already in memory, in turn, the median of five each. Beside it,
// the whole open as a user waits for it, the bytes to the grid's first
// frame (the buffer read, the grid made and painted), against a memchr line
// count over the same bytes, the floor of any reading of them, and the same
// open through a bare table whose uniform rows are set after its model (the
// order the grid had before). The goal is a frame within 1.2x of the bare
// table, which is set up as the grid is, its rows and its cell font before
// the model. The grid must have painted rows of the document, or the run
// fails.
//
// First of all, the open a user's first CSV gets: the process's first grid,
// in the client's look (its theme controller's palette, font and style
// sheet), opened in a window already shown on an X server of the bench's
// own in a measured run, from the bytes to the first frame Qt paints by
// itself with rows, beside the memchr line count of the same bytes (goal:
// within 3x).
#include "bench_support.h"
#include "platform/core/freed_memory.h"
#include "services/documents/csv_buffer.h"
#include "widget_bench.h"
#include "widgets/artifact_panel/csv/csv_grid_model.h"
#include "widgets/artifact_panel/csv/csv_grid_table.h"
#include "widgets/artifact_panel/csv/csv_grid_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const qsizetype kTargetBytes = benchsupport::smoke() ? 2'000'000 : 50'000'000;
const int kRounds = benchsupport::smoke() ? 1 : 5;
const QSize kWindow(1000, 700);

QByteArray sampleCsv(qsizetype &rows)
{
    QByteArray bytes;
    bytes.reserve(kTargetBytes + 256);
    bytes += "id,name,city,amount,note\r\n";
    static const char *cities[] = { "Lisbon", "Oslo", "\"Cairo, EG\"", "Lima", "Quito" };
    while (bytes.size() < kTargetBytes) {
        const qsizetype i = rows++;
        bytes += QByteArray::number(i) + ",Volunteer " + QByteArray::number(i % 977) + ',' + cities[i % 5] + ','
            + QByteArray::number(i * 7 % 10000) + ".50,Saturday shift\r\n";
    }
    return bytes;
}

// The peer: the same cells already in memory, no buffer behind them.
class InMemoryTable : public QAbstractTableModel
{
public:
    InMemoryTable(QStringList headers, QList<QStringList> rows)
        : m_headers(std::move(headers))
        , m_rows(std::move(rows))
    { }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const QStringList &cells = m_rows.at(index.row());
        return index.column() < cells.size() ? cells.at(index.column()) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? QVariant(m_headers.at(section)) : QVariant(section + 1);
    }

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

// More than a handful of colours in the middle of the viewport: text was
// drawn there, not only the background.
bool paintedText(const QImage &image, const QRect &area)
{
    QList<QRgb> seen;
    for (int y = area.top(); y < area.bottom(); y += 3) {
        for (int x = area.left(); x < area.right(); x += 3) {
            const QRgb pixel = image.pixel(x, y);
            if (!seen.contains(pixel))
                seen.append(pixel);
            if (seen.size() > 8)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // The allocator set as the client sets it: every large block is mapped
    // afresh, so each round pays the first touch a user's first open does.
    FreedMemory::keepThresholdsFixed();
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On, benchsupport::DrawOn::OwnXServer);
    const benchsupport::ShippedLook look;
    benchsupport::Verdicts verdicts;
    qsizetype rows = 0;
    const QByteArray bytes = sampleCsv(rows);

    // The process's first grid: nothing of a grid built or painted before.
    // It opens in a window already shown, as the side panel's grid opens in
    // the client's: the window's own first frame is not the grid's.
    double coldMs = -1;
    bool coldEveryRow = false;
    {
        benchsupport::NaturalFrame frames;
        QWidget window;
        window.resize(kWindow);
        window.show();
        QElapsedTimer shown;
        shown.start();
        const bool windowShown = frames.await(shown, &window, [] { return true; }) >= 0;
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<CsvBuffer> opened = CsvBuffer::fromBytes(bytes);
        auto grid = std::make_unique<CsvGridView>(opened.get(), &window);
        grid->resize(kWindow);
        grid->show();
        coldMs = frames.await(timer, grid->table()->viewport(), [&grid] { return grid->model()->rowCount() > 0; });
        coldEveryRow = windowShown && grid->model()->rowCount() == rows;
        grid.reset();
    }
    QCoreApplication::processEvents();
    std::vector<double> coldFloorMs;
    for (int i = 0; i < std::max(kRounds, 3); ++i) {
        QElapsedTimer timer;
        timer.start();
        coldEveryRow = coldEveryRow && benchsupport::memchrLineCount(bytes) == rows + 1;
        coldFloorMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(bytes);
    QList<QStringList> copied;
    copied.reserve(buffer->rowCount());
    for (qsizetype i = 0; i < buffer->rowCount(); ++i)
        copied.append(buffer->rowCells(i));
    InMemoryTable peerModel(buffer->headers(), std::move(copied));
    std::printf("csv_grid: %.1f MB, %lld rows\n", double(bytes.size()) / 1e6, qlonglong(rows));

    std::vector<double> gridMs;
    std::vector<double> peerMs;
    std::vector<double> openMs;
    std::vector<double> floorMs;
    bool openedEveryRow = true;
    bool gridPainted = false;
    bool gridRows = false;
    bool peerPainted = false;
    // The order the grid had before, timed in the same rounds: a bare table
    // from the bytes with its uniform rows set after the model.
    std::vector<double> oldOrderMs;
    std::vector<double> oldOrderFloorMs;
    bool oldOrderEveryRow = true;
    // The bare table draws its cells in the grid's cell font, so both lay
    // out the same text the same way.
    QFont cellFont;
    // Round 0 warms both up (fonts, styles) and is not counted.
    for (int round = 0; round <= kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        {
            CsvGridView grid(buffer.get());
            grid.resize(kWindow);
            const QImage frame = grid.grab().toImage();
            cellFont = grid.table()->font();
            if (round > 0)
                gridMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            const QRect viewport(
                grid.table()->viewport()->mapTo(&grid, QPoint(0, 0)), grid.table()->viewport()->size());
            gridPainted = paintedText(frame, viewport.adjusted(0, 0, 0, -viewport.height() / 2));
            gridRows = grid.model()->rowCount() == rows && grid.table()->rowAt(viewport.height() / 2) > 0;
        }
        // A closed grid's clean-up runs from the event loop, as in the
        // client: the next open finds no pages of this one to reuse.
        QCoreApplication::processEvents();
        timer.restart();
        {
            const std::unique_ptr<CsvBuffer> opened = CsvBuffer::fromBytes(bytes);
            CsvGridView grid(opened.get());
            grid.resize(kWindow);
            grid.grab();
            if (round > 0)
                openMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            openedEveryRow = openedEveryRow && grid.model()->rowCount() == rows;
        }
        QCoreApplication::processEvents();
        timer.restart();
        const qsizetype lines = benchsupport::memchrLineCount(bytes);
        if (round > 0)
            floorMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        openedEveryRow = openedEveryRow && lines == rows + 1;
        timer.restart();
        {
            // Set up as the grid is, its uniform rows before the model: set
            // after it, Qt walks the million rows again for each setting.
            QTableView bare;
            bare.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            bare.verticalHeader()->setDefaultSectionSize(32);
            bare.setFont(cellFont);
            bare.setModel(&peerModel);
            bare.resize(kWindow);
            const QImage frame = bare.grab().toImage();
            if (round > 0)
                peerMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            peerPainted = paintedText(frame, QRect(QPoint(0, 0), kWindow / 2));
        }
        if (round == 0)
            continue;
        timer.restart();
        {
            const std::unique_ptr<CsvBuffer> opened = CsvBuffer::fromBytes(bytes);
            QTableView bare;
            bare.setModel(&peerModel);
            bare.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            bare.verticalHeader()->setDefaultSectionSize(32);
            bare.resize(kWindow);
            bare.grab();
            oldOrderMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            oldOrderEveryRow = oldOrderEveryRow && opened->rowCount() == rows;
        }
        timer.restart();
        oldOrderEveryRow = oldOrderEveryRow && benchsupport::memchrLineCount(bytes) == rows + 1;
        oldOrderFloorMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // A repaint of a shown grid's cells, its text drawn by the grid and by
    // the style, in turn in one process.
    std::vector<double> ownCellsMs;
    std::vector<double> styleCellsMs;
    {
        CsvGridView grid(buffer.get());
        grid.resize(kWindow);
        grid.grab();
        QTableView *table = grid.table();
        QAbstractItemDelegate *own = table->itemDelegate();
        // The view's options already ask for one line cut at its end, and
        // no cell is current: Qt's own delegate draws these cells as the
        // grid's did.
        QStyledItemDelegate styleDrawn(table);
        const int repaints = benchsupport::smoke() ? 2 : 40;
        for (int i = 0; i < repaints; ++i) {
            table->setItemDelegate(own);
            QElapsedTimer timer;
            timer.start();
            table->viewport()->grab();
            ownCellsMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            table->setItemDelegate(&styleDrawn);
            timer.restart();
            table->viewport()->grab();
            styleCellsMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        table->setItemDelegate(own);
    }
    const double coldFloor = benchsupport::median(coldFloorMs);
    const double coldRatio = coldFloor > 0 && coldMs >= 0 ? coldMs / coldFloor : 0;
    std::printf("  the process's first grid, bytes to its first frame (%s): %8.2f ms, memchr line count %8.2f ms, "
                "ratio %.2fx\n",
        qPrintable(QGuiApplication::platformName()), coldMs, coldFloor, coldRatio);
    const benchsupport::MedianRatio times = benchsupport::medianRatio(gridMs, peerMs);
    const double ratio = times.ratio;
    std::printf("  bare QTableView first frame: %8.2f ms\n", times.second);
    std::printf("  CSV grid first frame:        %8.2f ms\n", times.first);
    std::printf("  ratio:                       %8.2fx\n", ratio);
    const benchsupport::MedianRatio open = benchsupport::medianRatio(openMs, floorMs);
    std::printf("  bytes to the grid's first frame: %8.2f ms\n", open.first);
    std::printf("  memchr line count:               %8.2f ms\n", open.second);
    std::printf("  ratio:                           %8.2fx\n", open.ratio);
    const benchsupport::MedianRatio oldOrder = benchsupport::medianRatio(oldOrderMs, oldOrderFloorMs);
    std::printf("  bytes to a bare table's first frame, its rows set after the model (the grid's old order):\n"
                "                                   %8.2f ms, %.2fx the line count\n",
        oldOrder.first, oldOrder.ratio);
    const benchsupport::MedianRatio cells = benchsupport::medianRatio(ownCellsMs, styleCellsMs);
    std::printf("  a shown grid's cells repainted: %8.2f ms, their text drawn by the style %8.2f ms, ratio %.2fx\n",
        cells.first, cells.second, cells.ratio);
    verdicts.check("the process's first grid painted, holding every row", coldMs >= 0 && coldEveryRow);
    if (!benchsupport::smoke())
        verdicts.check("the first grid drew on an X server", benchsupport::onXServer());
    verdicts.check("the old order's line count saw every row", oldOrderEveryRow);
    verdicts.check("the grid shows every row of the document", gridRows);
    verdicts.check("the opened grid and the line count saw every row", openedEveryRow);
    verdicts.check("the grid painted its rows", gridPainted);
    verdicts.check("the bare table painted its rows", peerPainted);
    verdicts.goal("first frame within 1.2x of a bare QTableView", ratio <= 1.2);
    verdicts.goal("bytes to the first frame within 3x of the memchr line count", open.ratio <= 3.0);
    verdicts.goal("the process's first grid within 3x of the memchr line count", coldRatio > 0 && coldRatio <= 3.0);
    return verdicts.exitCode();
}
