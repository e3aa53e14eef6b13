// Reading one large page of records as a list page gets it: the bytes to a
// JSON document alone, against the bytes straight to the page of records
// (the envelope located and every item read where it lies, no document
// built), in interleaved rounds so both see the same machine. One row a
// family: each prints the records' own cost as a share of the JSON parse,
// total / parse - 1 (goal at most 1.0), and fails when the page did not come
// from the bytes or its records did not all come out as sent. Neither side's
// freeing is in its time (a page that is shown is kept, as the document
// would be): both are printed apart. A family adds its row with one call of
// measurePage.
#include "bench_support.h"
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
#include <utility>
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

// What one read of a page gave: whether it came from the bytes, whether
// every record came out as sent, and the page itself, freed after the timer.
struct PageOutcome
{
    qsizetype records = 0;
    bool fromBytes = false;
    std::shared_ptr<const void> page;
    std::function<bool()> asSent;
};

// One row: the JSON parse alone and the bytes to the page of records, timed
// in alternating rounds. `readPage` turns the reply's bytes into the page.
void measurePage(const char *name, const QByteArray &bytes, int expected,
    const std::function<PageOutcome(const QByteArray &)> &readPage, benchsupport::Verdicts &verdicts)
{
    std::vector<double> parseMs;
    std::vector<double> fullMs;
    std::vector<double> freeDocMs;
    std::vector<double> freePageMs;
    PageOutcome outcome;
    bool everyRoundFromBytes = true;
    bool everyRoundAsSent = true;
    const int rounds = benchsupport::rounds(9);
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        std::optional<QJsonDocument> alone = QJsonDocument::fromJson(bytes);
        parseMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(alone->isObject());

        timer.restart();
        outcome = readPage(bytes);
        fullMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        everyRoundFromBytes = everyRoundFromBytes && outcome.fromBytes;
        everyRoundAsSent = everyRoundAsSent && outcome.records == expected && outcome.asSent();
        // The check holds the page too; let go of it, so the page is freed
        // here and not inside the next round's timing.
        outcome.asSent = nullptr;
        // The page and the document are freed, each timed, where they
        // always were, so every parse meets the heap as before.
        timer.restart();
        outcome.page.reset();
        freePageMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        alone.reset();
        freeDocMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double parse = benchsupport::median(parseMs);
    const double full = benchsupport::median(fullMs);
    const double ratio = parse > 0 ? full / parse - 1 : 0;
    std::printf("%-10s %6lld records  %8.2f MB  JSON parse %8.2f ms  bytes to records %8.2f ms  "
                "records' own cost / JSON parse %5.2f  freeing: records %6.2f ms, document %6.2f ms\n",
        name, static_cast<long long>(outcome.records), double(bytes.size()) / 1e6, parse, full, ratio,
        benchsupport::median(freePageMs), benchsupport::median(freeDocMs));
    const std::string path = std::string(name) + ": the page came straight from the bytes";
    verdicts.check(path.c_str(), everyRoundFromBytes);
    const std::string check = std::string(name) + ": every record came out, in order, as sent";
    verdicts.check(check.c_str(), everyRoundAsSent);
    const std::string goal = std::string(name) + ": records' own cost at most the JSON parse";
    verdicts.goal(goal.c_str(), ratio <= 1.0);
}

// The page from the bytes, else (counted as not from them) by the document.
template<typename T> std::pair<PaginatedResponse<T>, bool> pageOf(const QByteArray &bytes)
{
    if (std::optional<PaginatedResponse<T>> page = PaginatedResponse<T>::fromBytes(QByteArrayView(bytes)))
        return { *std::move(page), true };
    return { PaginatedResponse<T>::fromReply(bytes), false };
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::initialize(&argc, argv);
    benchsupport::Verdicts verdicts;
    measurePage(
        "tasks", pageBytes(taskItems(kRecords)), kRecords,
        [](const QByteArray &reply) {
            auto [read, fromBytes] = pageOf<Task>(reply);
            const auto page = std::make_shared<const PaginatedResponse<Task>>(std::move(read));
            // Checked after the timer: every record's id in order, with its
            // steps, tags, attachment, history and dependency.
            const auto asSent = [page] {
                for (qsizetype i = 0; i < page->items.size(); ++i) {
                    const Task &task = page->items.at(i);
                    if (task.id != QStringLiteral("t%1").arg(i) || task.childTasks.size() != 2
                        || task.childTasks.last().id != QStringLiteral("t%1-s2").arg(i) || task.tags.size() != 2
                        || task.effectiveTags.size() != 3 || task.attachments.size() != 1 || !task.history
                        || task.history->size() != 1 || task.dependsOn.size() != 1 || !task.lastProgressNote)
                        return false;
                }
                return true;
            };
            return PageOutcome { page->items.size(), fromBytes, page, asSent };
        },
        verdicts);
    measurePage(
        "contacts", pageBytes(contactItems(kRecords)), kRecords,
        [](const QByteArray &reply) {
            auto [read, fromBytes] = pageOf<Contact>(reply);
            const auto page = std::make_shared<const PaginatedResponse<Contact>>(std::move(read));
            const auto asSent = [page] {
                for (qsizetype i = 0; i < page->items.size(); ++i) {
                    const Contact &contact = page->items.at(i);
                    if (contact.id != QStringLiteral("c-%1").arg(i)
                        || contact.type != (i % 3 == 0 ? ContactType::PRIVATE : ContactType::PUBLIC)
                        || contact.specialDays.size() != 1 || contact.lists.size() != 1 || contact.tags.size() != 2
                        || !contact.metadata || !contact.createdAt)
                        return false;
                }
                return true;
            };
            return PageOutcome { page->items.size(), fromBytes, page, asSent };
        },
        verdicts);
    return verdicts.exitCode();
}
