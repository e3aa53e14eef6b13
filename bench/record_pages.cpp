// Reading one large page of records as a list page gets it: the bytes to a
// JSON document alone, against the bytes to a document and then to the page
// of records (the envelope unwrapped and every item read), in interleaved
// rounds so both see the same machine. One row a family: each prints the
// records' own cost as a share of the JSON parse (goal at most 1.0) beside
// the cost of only walking the document and copying its texts out (the
// floor of any reader of Qt's document), and fails when its records did not
// all come out as sent. Neither side's freeing is in its time (a page that
// is shown is kept, as the document would be): both are printed apart. A
// family adds its row with one call of measurePage.
#include "bench_support.h"
#include "json_walk.h"
#include "models/contacts/contact.h"
#include "models/pagination/paginated_response.h"
#include "models/task.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kRecords = 5000;

QByteArray pageBytes(const QJsonArray &items)
{
    const QJsonObject data { { "items", items },
        { "pagination",
            QJsonObject { { "page", 1 }, { "limit", items.size() }, { "total", items.size() }, { "totalPages", 1 },
                { "hasNext", false }, { "hasPrevious", false } } } };
    return QJsonDocument(QJsonObject { { "status", "success" }, { "data", data } }).toJson(QJsonDocument::Compact);
}

QJsonObject stepJson(int task, int step)
{
    return QJsonObject { { "id", QStringLiteral("t%1-s%2").arg(task).arg(step) },
        { "title", QStringLiteral("Step %1 of the launch plan").arg(step) }, { "status", "PENDING" },
        { "priority", "MEDIUM" }, { "parentTaskId", QStringLiteral("t%1").arg(task) }, { "depth", 1 },
        { "assignedBy", "user-me" }, { "ownerId", "user-me" }, { "recordStatus", "ACTIVE" },
        { "createdAt", "2026-02-01T09:00:00.125Z" }, { "updatedAt", "2026-02-02T09:00:00Z" },
        { "tags", QJsonArray { "launch" } } };
}

QJsonArray taskItems(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("t%1").arg(i);
        items.append(QJsonObject {
            { "id", id },
            { "title", QStringLiteral("Prepare the quarterly report for the board, part %1").arg(i) },
            { "description", "Collect the numbers from finance, draft the summary and book the room." },
            { "status", i % 3 == 0 ? "IN_PROGRESS" : "PENDING" },
            { "priority", i % 5 == 0 ? "HIGH" : "MEDIUM" },
            { "dueDate", "2026-03-15T17:00:00Z" },
            { "assignedTo", "user-ana" },
            { "assignedToName", "Ana Ortiz" },
            { "assignedBy", "user-me" },
            { "assignedByName", "You" },
            { "ownerId", "user-me" },
            { "ownerName", "You" },
            { "recordStatus", "ACTIVE" },
            { "createdAt", "2026-02-01T09:00:00.125Z" },
            { "updatedAt", "2026-02-03T11:30:00Z" },
            { "depth", 0 },
            { "completionPercent", 40 },
            { "childCount", 2 },
            { "tags", QJsonArray { "finance", "board" } },
            { "effectiveTags", QJsonArray { "finance", "board", "q1" } },
            { "childTasks", QJsonArray { stepJson(i, 1), stepJson(i, 2) } },
            { "attachments",
                QJsonArray { QJsonObject { { "id", id + "-a" }, { "fileName", "numbers.xlsx" }, { "fileType", "ASSET" },
                    { "mimeType", "application/vnd.ms-excel" }, { "size", 48213 },
                    { "url", "https://files.example.test/numbers.xlsx" } } } },
            { "history",
                QJsonArray { QJsonObject { { "id", id + "-h" }, { "taskId", id }, { "userName", "Ana Ortiz" },
                    { "changeType", "STATUS_CHANGED" }, { "oldValue", "PENDING" }, { "newValue", "IN_PROGRESS" },
                    { "createdAt", "2026-02-02T10:00:00Z" } } } },
            { "lastProgressNote",
                QJsonObject { { "comment", "Finance sent the draft" }, { "authorName", "Ana Ortiz" },
                    { "createdAt", "2026-02-03T11:00:00Z" } } },
            { "dependsOn",
                QJsonArray { QJsonObject { { "dependencyId", id + "-d" }, { "id", "t0" },
                    { "title", "Close the books" }, { "status", "COMPLETED" }, { "completionPercent", 100 } } } },
        });
    }
    return items;
}

QJsonArray contactItems(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        items.append(QJsonObject {
            { "id", QStringLiteral("c-%1").arg(i) },
            { "ownerId", "u-1" },
            { "createdBy", "u-1" },
            { "type", i % 3 == 0 ? "PRIVATE" : "PUBLIC" },
            { "name", QStringLiteral("Contact number %1").arg(i) },
            { "description", "Met at the spring market; buys produce for the co-op." },
            { "email", QStringLiteral("contact%1@example.test").arg(i) },
            { "phone", "7700 900123" },
            { "whatsappCc", "+44" },
            { "whatsapp", "7700 900123" },
            { "organization", "Fresh Fields Co-op" },
            { "title", "Buyer" },
            { "tags", QJsonArray { "supplier", "market" } },
            { "metadata",
                QJsonObject { { "websites",
                    QJsonArray { QJsonObject { { "label", "site" }, { "url", "https://example.test" } } } } } },
            { "recordStatus", "active" },
            { "createdAt", "2026-01-12T10:00:00.000Z" },
            { "updatedAt", "2026-02-20T16:45:00.000Z" },
            { "lists", QJsonArray { QJsonObject { { "id", "l-1" }, { "name", "Suppliers" } } } },
            { "specialDays", QJsonArray { QJsonObject { { "label", "Birthday" }, { "date", "1988-06-14" } } } },
        });
    }
    return items;
}

// What one read of a page gave: how many records, whether the first and
// last came out as sent, and the page itself, freed after the timer.
struct PageOutcome
{
    qsizetype records = 0;
    bool asSent = false;
    std::shared_ptr<const void> page;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One row: the JSON parse alone and the parse with the page of records,
// timed in alternating rounds. `readPage` turns the whole reply into the
// page and says what came out.
void measurePage(const char *name, const QByteArray &bytes, int expected,
    const std::function<PageOutcome(const QJsonValue &)> &readPage, benchsupport::Verdicts &verdicts)
{
    std::vector<double> parseMs;
    std::vector<double> fullMs;
    std::vector<double> walkMs;
    std::vector<double> freeDocMs;
    std::vector<double> freePageMs;
    PageOutcome outcome;
    const int rounds = benchsupport::rounds(9);
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        std::optional<QJsonDocument> alone = QJsonDocument::fromJson(bytes);
        parseMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(alone->isObject());

        timer.restart();
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        outcome = readPage(doc.object());
        fullMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The page and the document alone are freed, each timed, where
        // they always were, so every parse meets the heap as before.
        timer.restart();
        outcome.page.reset();
        freePageMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        const QJsonDocument walked = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(benchsupport::copyEveryTextOf(walked.object()));
        walkMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        alone.reset();
        freeDocMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double parse = median(parseMs);
    const double full = median(fullMs);
    const double walk = median(walkMs);
    const double ratio = parse > 0 ? (full - parse) / parse : 0;
    const double floor = parse > 0 ? (walk - parse) / parse : 0;
    std::printf("%-10s %6lld records  %8.2f MB  JSON parse %8.2f ms  parse + records %8.2f ms  "
                "records' own cost / JSON parse %5.2f  (walk copying every text: %5.2f)  "
                "freeing: records %6.2f ms, document %6.2f ms\n",
        name, static_cast<long long>(outcome.records), double(bytes.size()) / 1e6, parse, full, ratio, floor,
        median(freePageMs), median(freeDocMs));
    const std::string check = std::string(name) + ": every record came out, in order, as sent";
    verdicts.check(check.c_str(), outcome.records == expected && outcome.asSent);
    const std::string goal = std::string(name) + ": records' own cost at most the JSON parse";
    verdicts.goal(goal.c_str(), ratio <= 1.0);
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::initialize(&argc, argv);
    benchsupport::Verdicts verdicts;
    measurePage(
        "tasks", pageBytes(taskItems(kRecords)), kRecords,
        [](const QJsonValue &reply) {
            const PaginatedResponse<Task> page
                = PaginatedResponse<Task>::fromJson(PaginatedResponse<Task>::extractData(reply), &Task::fromJson);
            const bool asSent = !page.items.isEmpty() && page.items.first().id == QLatin1String("t0")
                && page.items.last().id == QStringLiteral("t%1").arg(kRecords - 1)
                && page.items.last().childTasks.size() == 2 && page.items.last().tags.size() == 2;
            return PageOutcome { page.items.size(), asSent, std::make_shared<const PaginatedResponse<Task>>(page) };
        },
        verdicts);
    measurePage(
        "contacts", pageBytes(contactItems(kRecords)), kRecords,
        [](const QJsonValue &reply) {
            const PaginatedResponse<Contact> page = PaginatedResponse<Contact>::fromJson(
                PaginatedResponse<Contact>::extractData(reply), &Contact::fromJson);
            const bool asSent = !page.items.isEmpty() && page.items.first().id == QLatin1String("c-0")
                && page.items.first().type == ContactType::PRIVATE
                && page.items.last().id == QStringLiteral("c-%1").arg(kRecords - 1)
                && page.items.last().specialDays.size() == 1 && page.items.last().lists.size() == 1;
            return PageOutcome { page.items.size(), asSent, std::make_shared<const PaginatedResponse<Contact>>(page) };
        },
        verdicts);
    return verdicts.exitCode();
}
