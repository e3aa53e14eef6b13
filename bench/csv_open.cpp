// Opening a large CSV: the bytes parsed into the editing buffer against a
// memchr line count over the same bytes, in one run, best of three each.
// The goal is a parse within 3x of the line count. The buffer must hold
// every row with the right cells, or the run fails.
#include "bench_support.h"
#include "services/documents/csv_buffer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const qsizetype kTargetBytes = benchsupport::smoke() ? 2'000'000 : 50'000'000;
const int kRounds = benchsupport::smoke() ? 1 : 3;

struct Sample
{
    QByteArray bytes;
    qsizetype rows = 0; // data rows, the header aside
};

Sample sample()
{
    Sample out;
    out.bytes.reserve(kTargetBytes + 256);
    out.bytes += "id,name,city,amount,note\r\n";
    static const char *cities[] = { "Lisbon", "Oslo", "\"Cairo, EG\"", "Lima", "Quito" };
    while (out.bytes.size() < kTargetBytes) {
        const qsizetype i = out.rows++;
        out.bytes += QByteArray::number(i) + ",Volunteer " + QByteArray::number(i % 977) + ',' + cities[i % 5] + ','
            + QByteArray::number(i * 7 % 10000) + ".50,"
            + (i % 10 == 0 ? "\"said \"\"yes\"\", twice\"" : "Saturday shift") + "\r\n";
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::Verdicts verdicts;
    const Sample input = sample();
    std::printf("csv_open: %.1f MB, %lld rows\n", double(input.bytes.size()) / 1e6, qlonglong(input.rows));

    qint64 countNs = std::numeric_limits<qint64>::max();
    qsizetype lines = 0;
    qint64 parseNs = std::numeric_limits<qint64>::max();
    qsizetype parsedRows = 0;
    bool cellsRight = false;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        lines = benchsupport::memchrLineCount(input.bytes);
        countNs = std::min(countNs, timer.nsecsElapsed());

        timer.restart();
        const std::unique_ptr<CsvBuffer> buffer = CsvBuffer::fromBytes(input.bytes);
        parseNs = std::min(parseNs, timer.nsecsElapsed());
        parsedRows = buffer->rowCount();
        const QStringList tenth = buffer->rowCells(10);
        const QStringList last = buffer->rowCells(parsedRows - 1);
        cellsRight = buffer->columnCount() == 5 && tenth.size() == 5 && tenth.at(2) == QLatin1String("Lisbon")
            && tenth.at(4) == QLatin1String("said \"yes\", twice") && last.value(0) == QString::number(input.rows - 1);
    }
    const double ratio = double(parseNs) / double(std::max<qint64>(countNs, 1));
    std::printf("  memchr line count: %8.2f ms\n", double(countNs) / 1e6);
    std::printf("  parse into buffer: %8.2f ms\n", double(parseNs) / 1e6);
    std::printf("  ratio:             %8.1fx\n", ratio);
    verdicts.check("the line count sees every record", lines == input.rows + 1);
    verdicts.check("the buffer holds every row", parsedRows == input.rows);
    verdicts.check("quoted cells read as written", cellsRight);
    verdicts.goal("parse within 3x of a memchr line count", ratio <= 3.0);
    return verdicts.exitCode();
}
