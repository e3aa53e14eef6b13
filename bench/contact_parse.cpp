// Reading one page of 5,000 contacts, as the contact pages do: the JSON
// parse alone against the records' own work on the parsed document (the
// envelope unwrapped and every item read into a Contact), measured in the
// same run on the same bytes. Goal: the records cost no more than the parse
// (ratio <= 1.0). Fails when fewer than 5,000 contacts came out, or they did
// not come out as sent.
#include "bench_support.h"
#include "models/contacts/contact.h"
#include "models/pagination/paginated_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

constexpr int kContacts = 5000;

// Builds the reply as a JSON tree and serializes it once, so both measurements in main start from
// the same bytes. The index makes id, name and email unique and the other fields repeat; the ids
// c-0 to c-4999 let main detect a lost or reordered record.
QByteArray contactPage(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        // The type follows the index: 0 gives PRIVATE, 1 and 2 give PUBLIC, 3 gives PRIVATE again.
        // The check in main relies on record 0 being PRIVATE.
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
    // The records sit two levels down, under data and then items, so the record pass has to unwrap
    // the envelope first. Limit and total both equal count, which makes this the one and only
    // page.
    const QJsonObject page { { "status", "success" },
        { "data",
            QJsonObject { { "items", items },
                { "pagination",
                    QJsonObject { { "page", 1 }, { "limit", count }, { "total", count }, { "totalPages", 1 },
                        { "hasNext", false }, { "hasPrevious", false } } } } } };
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// Keeps the fastest round, since interruptions by other processes only add time. The work returns
// nothing here, so callers store its result in a variable outside the closure.
template<typename Work> double fastestSeconds(int rounds, Work work)
{
    // Starts at the largest double so that the first round always replaces it; with zero rounds
    // this value would be returned.
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    const QByteArray bytes = contactPage(kContacts);
    const int rounds = benchsupport::rounds(15);

    // Declared outside the closure because the last round's object is the input of the record pass
    // below.
    QJsonObject parsed;
    const double parseSeconds = fastestSeconds(rounds, [&] { parsed = QJsonDocument::fromJson(bytes).object(); });

    PaginatedResponse<Contact> page;
    // Every round reads the same parsed object, so no JSON parsing enters this time. The
    // assignment also releases the previous round's records inside the timed span.
    const double recordSeconds = fastestSeconds(rounds, [&] {
        page
            = PaginatedResponse<Contact>::fromJson(PaginatedResponse<Contact>::extractData(parsed), &Contact::fromJson);
    });

    const double ratio = recordSeconds / parseSeconds;
    std::printf("contact page: %d contacts, %.1f MB\n", kContacts, double(bytes.size()) / 1e6);
    std::printf("  QJsonDocument::fromJson  %8.2f ms\n", parseSeconds * 1e3);
    std::printf("  records (Contact)        %8.2f ms\n", recordSeconds * 1e3);
    std::printf("  ratio records / JSON parse: %.2f\n", ratio);

    benchsupport::Verdicts verdicts;
    // The size comparison must come first: it short-circuits the rest, so first() and last() are
    // never called on an empty list.
    const bool whole = page.items.size() == kContacts && page.items.first().id == QLatin1String("c-0")
        && page.items.last().id == QStringLiteral("c-%1").arg(kContacts - 1)
        && page.items.last().specialDays.size() == 1 && page.items.last().lists.size() == 1
        && page.items.first().type == ContactType::PRIVATE;
    verdicts.check("all 5,000 contacts came out, in order, with their days and lists", whole);
    verdicts.goal("records cost <= 1.0x the JSON parse of the same bytes", ratio <= 1.0);
    return verdicts.exitCode();
}
