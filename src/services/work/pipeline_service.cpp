/*
 * Finds the user's sales subject, loads the prospect rows kept on it and orders them by follow-up
 * date into one page record. loadPipeline runs the two requests in turn, since the second needs
 * the subject id from the first. Without a sales subject it returns the no-subject value and sends
 * no prospects request. Both helpers catch errors just to write their debug line and then rethrow,
 * so loadPipeline needs no handling of its own.
 */
#include "services/work/pipeline_service.h"

#include "services/http/dio_client.h"
#include "services/scope_service.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <algorithm>

namespace {
// Missing metadata, a missing "sector" or a value that is not a string all count as no match. Case
// is folded but blanks are not trimmed: "Sales" matches, "sales " does not.
bool isSalesSubject(const Subject &subject)
{
    if (!subject.metadata)
        return false;
    const QJsonValue sector = subject.metadata->value(QStringLiteral("sector"));
    return sector.isString() && sector.toString().toLower() == QLatin1String("sales");
}

bool followsUpEarlier(const PipelineProspect &a, const PipelineProspect &b)
{
    // Reached when at least one date is missing, so neither optional is read below without a
    // value. Two undated prospects compare false both ways, which makes them equal and lets the
    // stable sort leave them in place.
    if (!a.nextFollowUp || !b.nextFollowUp)
        return a.nextFollowUp.has_value() && !b.nextFollowUp.has_value();
    return *a.nextFollowUp < *b.nextFollowUp;
}

// Dated first, earliest first; stable, so undated prospects keep the
// service's order.
void sortByFollowUp(QList<PipelineProspect> &prospects)
{
    std::stable_sort(prospects.begin(), prospects.end(), &followsUpEarlier);
}
} // namespace

PipelineService::PipelineService(ScopeService &scope, DioClient &client)
    : m_scope(scope)
    , m_client(client)
{ }

QCoro::Task<PipelineData> PipelineService::loadPipeline()
{
    const std::optional<Subject> subject = co_await resolveSalesSubject();
    if (!subject)
        co_return PipelineData::noSalesSubject();
    QList<PipelineProspect> prospects = co_await fetchProspects(subject->id);
    sortByFollowUp(prospects);
    PipelineData data;
    data.hasSalesSubject = true;
    data.subjectName = subject->name;
    data.prospects = std::move(prospects);
    co_return data;
}

QCoro::Task<std::optional<Subject>> PipelineService::resolveSalesSubject()
{
    try {
        const QList<Subject> subjects = co_await m_scope.readOperatesSubjects();
        for (const Subject &subject : subjects) {
            if (isSalesSubject(subject))
                co_return subject;
        }
        co_return std::nullopt;
    } catch (const std::exception &error) {
        qDebug().noquote()
            << QStringLiteral("[PipelineService] resolveSalesSubject failed: %1").arg(QString::fromUtf8(error.what()));
        throw;
    }
}

QCoro::Task<QList<PipelineProspect>> PipelineService::fetchProspects(QString subjectId)
{
    try {
        // Outside text stays in the query map, which the client encodes.
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subjectId"), subjectId);
        query.addQueryItem(QStringLiteral("sector"), QStringLiteral("sales"));
        query.addQueryItem(QStringLiteral("templateName"), QStringLiteral("prospects"));
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/dashboard/widget-observations")), query);
        const HttpResponse response = co_await std::move(sending);
        QList<PipelineProspect> prospects;
        const QJsonValue rows = response.jsonObject().value(QStringLiteral("rows"));
        for (const QJsonValue &row : rows.toArray()) {
            // Elements that are not objects are skipped; the rest keep the reply's order, which
            // the later sort preserves for undated prospects.
            if (row.isObject())
                prospects.append(PipelineProspect::fromRow(row.toObject()));
        }
        co_return prospects;
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[PipelineService] fetchProspects(%1) failed: %2")
                                  .arg(subjectId, QString::fromUtf8(error.what()));
        throw;
    }
}
