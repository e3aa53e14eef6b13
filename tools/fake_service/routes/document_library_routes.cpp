/*
 * Serves a fixed, built-in table of library documents as JSON, one record at a time or as a
 * filtered and paged list. Both handlers walk the same constant table and turn matching entries
 * into records through toJson, so a document looks the same in the list as when read alone.
 * Nothing is stored between requests, and the creation times are worked out afresh for each
 * answer. Ids outside the table are passed on, because other routes answer under the same path.
 */
#include "document_library_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

// One row of the table. Its strings are plain pointers to literals, which lets the whole table be
// a compile-time constant.
struct LibraryEntry
{
    const char *id;
    const char *fileName;
    const char *mimeType;
    const char *format; // the "formats" word it answers to
    const char *summary;
    // Age relative to the moment of the request, so a document keeps the same apparent age however
    // long the service runs.
    int hoursOld;
    // Where it is fetched from: a path of this service, else its content
    // route ("/documents/<id>/content", served where the documents' store
    // holds it).
    const char *link = nullptr;
};

// The order here is the order of the list answer, since nothing sorts it afterwards. Ids must be
// unique, as the lookup by id stops at the first match. One summary is empty, and toJson still
// sends it as an empty string.
constexpr LibraryEntry kLibrary[] = {
    { "doc-q3-plan", "q3-plan.md", "text/markdown", "documents", "Goals and owners for the third quarter", 3 },
    { "doc-volunteers", "volunteers.csv", "text/csv", "data", "Volunteer roster with shifts", 30 },
    { "doc-budget", "Budget 2026.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "data",
        "Spending by month", 75 },
    { "doc-minutes", "board-minutes.txt", "text/plain", "documents", "", 200 },
    { "doc-deck", "pitch.pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation",
        "documents", "Partner pitch", 400 },
    { "doc-rally", "rally.jpg", "image/jpeg", "images", "Saturday's rally", 12 },
    { "doc-teaser", "launch-teaser.mp4", "video/mp4", "videos", "Twelve-second teaser for the spring launch", 5,
        "/media/launch-teaser.mp4" },
    { "doc-founder-note", "founder-note.m4a", "audio/mp4", "audio", "Voice note from the founder for the newsletter",
        50, "/media/founder-note.m4a" },
};

// The format word is left out of the record; it serves for filtering alone. Without a link the
// address is built from the id, so doc-budget gets "/documents/doc-budget/content", while
// doc-teaser keeps its own media path.
QJsonObject toJson(const LibraryEntry &entry)
{
    const QString id = QString::fromLatin1(entry.id);
    return QJsonObject { { QStringLiteral("id"), id },
        { QStringLiteral("fileName"), QString::fromUtf8(entry.fileName) },
        { QStringLiteral("mimeType"), QString::fromLatin1(entry.mimeType) },
        { QStringLiteral("summary"), QString::fromUtf8(entry.summary) },
        { QStringLiteral("documentUrl"),
            entry.link ? QString::fromLatin1(entry.link)
                       : QStringLiteral("/documents/") + id + QStringLiteral("/content") },
        { QStringLiteral("status"), QStringLiteral("READY") },
        { QStringLiteral("createdAt"),
            QDateTime::currentDateTimeUtc().addSecs(-3600LL * entry.hoursOld).toString(Qt::ISODateWithMs) } };
}

} // namespace

void installDocumentLibraryRoutes(FakeService &service)
{
    // A library document's record, as a page reads it again before opening
    // it; other ids belong to the other stores' records.
    service.route(Host::Api, "GET", QStringLiteral("/documents/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        for (const LibraryEntry &entry : kLibrary) {
            if (id == QLatin1String(entry.id))
                return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
                    { QStringLiteral("data"), toJson(entry) } });
        }
        // Passing instead of answering 404 lets the request reach the other document routes. The
        // word "available" is no entry's id either, so it would end here too if this pattern
        // caught it.
        return Response::pass();
    });
    service.route(Host::Api, "GET", QStringLiteral("/documents/available"), [](const Request &request) {
        // Full decoding turns an encoded comma into a real one before the split. Skipping empty
        // parts makes a missing or blank value an empty list, which the loop below takes as no
        // filter.
        const QStringList formats = request.query.queryItemValue(QStringLiteral("formats"), QUrl::FullyDecoded)
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
        const int page = std::max(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
        // Missing or non-numeric text parses as 0 and is raised to 1, so a request without a limit
        // gets one entry per page. The lower bound also keeps the division for the page count away
        // from zero.
        const int limit = std::max(1, request.query.queryItemValue(QStringLiteral("limit")).toInt());
        QJsonArray all;
        for (const LibraryEntry &entry : kLibrary) {
            if (formats.isEmpty() || formats.contains(QString::fromLatin1(entry.format)))
                all.append(toJson(entry));
        }
        QJsonArray items;
        // The cast comes before the multiplication so that it is done in the wider type. With all
        // 8 entries, page 2 and limit 3 start at index 3 and take indexes 3 to 5; a page past the
        // end gives an empty list.
        for (qsizetype i = qsizetype(page - 1) * limit; i < all.size() && items.size() < limit; ++i)
            items.append(all.at(i));
        const qsizetype total = all.size();
        // Division rounded up: 8 entries at 3 per page give (8 + 2) / 3 = 3 pages. An empty result
        // gives 0 pages, and page 1 then has no next page.
        const qsizetype pages = (total + limit - 1) / limit;
        const QJsonObject pagination { { QStringLiteral("page"), page }, { QStringLiteral("limit"), limit },
            { QStringLiteral("total"), total }, { QStringLiteral("totalPages"), pages },
            { QStringLiteral("hasNext"), page < pages }, { QStringLiteral("hasPrevious"), page > 1 } };
        return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
            { QStringLiteral("data"),
                QJsonObject { { QStringLiteral("items"), items }, { QStringLiteral("pagination"), pagination } } } });
    });
}

} // namespace fake
