/*
 * Serves a fixed run of generated briefs and keeps no state between requests. Every route that
 * returns a brief builds it with digestAt() from its number alone, so the same brief looks the
 * same in the history, as the latest and on its own.
 */
#include "routes/digest_routes.h"

#include "fake_service.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

// A higher index is an older brief: each step goes back one day from a fixed date, which keeps
// replies equal from run to run. The type cycles by index % 4, so brief 1 is LATE_MORNING and
// brief 4 EARLY_MORNING. Only brief 1 has audio; the others carry a JSON null.
QJsonObject digestAt(int index)
{
    static const char *kTypes[] = { "EARLY_MORNING", "LATE_MORNING", "AFTERNOON", "EVENING" };
    return QJsonObject { { "id", QStringLiteral("digest-%1").arg(index) }, { "userId", "user-demo" },
        { "digestType", kTypes[index % 4] },
        { "content",
            QStringLiteral("## Your brief\nCovers are **up 8%** on last week. Three reviews need a reply; see "
                           "[the inbox](https://app.example.test/reviews).\n\nBrief %1.")
                .arg(index) },
        { "summary", "Covers up, three reviews waiting." },
        { "audioUrl", index == 1 ? QJsonValue("https://cdn.example.test/digests/digest-1.mp3") : QJsonValue() },
        { "createdAt", QDate(2026, 3, 28).addDays(-index).toString(Qt::ISODate) + QStringLiteral("T07:30:00.000Z") } };
}

// The highest brief number, used as the bound for single lookups and as the total of the history.
constexpr int kDigestCount = 45;

} // namespace

void installDigestRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/digest/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // mid(7) skips the prefix. Text that is no number converts to 0, so it gets the same 404
        // as a wrong prefix.
        const int index = id.startsWith(QLatin1String("digest-")) ? id.mid(7).toInt() : 0;
        if (index < 1 || index > kDigestCount)
            return Response::json(QJsonObject { { "success", false }, { "message", "Digest not found" } }, 404);
        return Response::json(QJsonObject { { "success", true }, { "data", digestAt(index) } });
    });
    // Registered after "/digest/:id", so these win for their paths.
    service.route(Host::Api, "GET", QStringLiteral("/digest/latest"), [](const Request &) {
        return Response::json(QJsonObject { { "success", true }, { "data", digestAt(1) } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/digest/history"), [](const Request &request) {
        // A missing or unreadable page or limit converts to 0 and is raised to 1, which also keeps
        // the division below from dividing by zero.
        const int page = qMax(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
        const int limit = qMax(1, request.query.queryItemValue(QStringLiteral("limit")).toInt());
        // Rounds up: with a limit of 20, 45 briefs make 3 pages.
        const int totalPages = (kDigestCount + limit - 1) / limit;
        QJsonArray items;
        // Numbers start at 1, so page 3 with a limit of 20 covers 41 to 45. A page past the end
        // gives an empty list with the same totals.
        for (int i = (page - 1) * limit + 1; i <= qMin(kDigestCount, page * limit); ++i)
            items.append(digestAt(i));
        return Response::json(QJsonObject { { "success", true },
            { "data",
                QJsonObject { { "items", items },
                    { "pagination",
                        QJsonObject { { "page", page }, { "limit", limit }, { "total", kDigestCount },
                            { "totalPages", totalPages } } } } } });
    });
    // Only builds an address from the id. Nothing is stored, so reading the brief afterwards gives
    // the same audioUrl as before.
    service.route(Host::Api, "POST", QStringLiteral("/digest/:id/audio"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        return Response::json(QJsonObject { { "success", true },
            { "data",
                QJsonObject { { "audioUrl", QStringLiteral("https://cdn.example.test/digests/%1.mp3").arg(id) } } } });
    });
}

} // namespace fake
