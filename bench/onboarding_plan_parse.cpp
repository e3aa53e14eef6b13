// Reading the largest plan replies of the plan-review steps, which their
// pages re-read while the user edits: 50 sheets of 40 rows and a watch plan
// of 300 rows. Measures the bytes to a JSON document alone against the
// bytes to a document and then to the plan records, in interleaved rounds
// so both see the same machine. Prints the whole read as a multiple of the
// JSON parse (goal at most 2), beside the parse with only a walk of the
// documents copying their texts out (the floor of any reader of Qt's
// document), and fails when the rows did not all come out.
#include "bench_support.h"
#include "json_walk.h"
#include "models/onboarding/plan_records.h"
#include "routes/onboarding_walker_routes.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSheets = 50;
constexpr int kRowsPerSheet = 40;
constexpr int kWatchRows = 300;

QByteArray enveloped(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject { { "status", "success" }, { "data", data } }).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::initialize(&argc, argv);
    benchsupport::Verdicts verdicts;
    const QByteArray sheetBytes = enveloped(fake::largePlanSheetsData(kSheets, kRowsPerSheet));
    const QByteArray watchBytes = enveloped(fake::largeWatchPlanData(kWatchRows));

    std::vector<double> parseMs;
    std::vector<double> fullMs;
    std::vector<double> walkMs;
    qsizetype sheetRows = 0;
    qsizetype sheets = 0;
    qsizetype watchRows = 0;
    const int rounds = benchsupport::rounds(15);
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QJsonDocument sheetsAlone = QJsonDocument::fromJson(sheetBytes);
        const QJsonDocument watchAlone = QJsonDocument::fromJson(watchBytes);
        parseMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(sheetsAlone.isObject() && watchAlone.isObject());

        timer.restart();
        const PlanSheetsResponse plan = PlanSheetsResponse::fromJson(
            QJsonDocument::fromJson(sheetBytes).object().value(QStringLiteral("data")).toObject());
        const WatchPlanResponse watch = WatchPlanResponse::fromJson(
            QJsonDocument::fromJson(watchBytes).object().value(QStringLiteral("data")).toObject());
        fullMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        const QJsonDocument sheetsWalked = QJsonDocument::fromJson(sheetBytes);
        const QJsonDocument watchWalked = QJsonDocument::fromJson(watchBytes);
        benchmark::DoNotOptimize(
            benchsupport::copyEveryTextOf(sheetsWalked.object()) + benchsupport::copyEveryTextOf(watchWalked.object()));
        walkMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        sheets = plan.sheets.size();
        sheetRows = 0;
        for (const PlanSheet &sheet : plan.sheets)
            sheetRows += sheet.rows.size();
        watchRows = 0;
        for (const WatchPlanSection &section : watch.sections)
            watchRows += section.rows.size();
    }
    const double parse = benchsupport::median(parseMs);
    const double full = benchsupport::median(fullMs);
    const double ratio = parse > 0 ? full / parse : 0;
    const double floor = parse > 0 ? benchsupport::median(walkMs) / parse : 0;
    std::printf("plan replies  %lld sheets  %lld sheet rows  %lld watch rows  %6.2f MB  JSON parse %8.2f ms  "
                "parse + records %8.2f ms  ratio %5.2f  (parse + walk copying every text: %5.2f)\n",
        static_cast<long long>(sheets), static_cast<long long>(sheetRows), static_cast<long long>(watchRows),
        double(sheetBytes.size() + watchBytes.size()) / 1e6, parse, full, ratio, floor);
    verdicts.check("every sheet came out", sheets == kSheets);
    verdicts.check("every sheet row came out", sheetRows == qsizetype(kSheets) * kRowsPerSheet);
    verdicts.check("every watch row came out", watchRows == kWatchRows);
    verdicts.goal("parse + records at most twice the JSON parse", ratio <= 2.0);
    return verdicts.exitCode();
}
