/*
 * Lists, looks up, adds and removes competitors through the HTTP client, and turns the JSON
 * replies into model objects. A reply counts as successful only when its "status" is "success".
 * The list methods come in two kinds: those beginning with "list" throw on failure, while those
 * beginning with "get" return an empty list instead. The detail, remove and add calls do not pass
 * on standard exceptions either; they log them and answer none or false.
 */
#include "services/work/competitor_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {
bool competitorReplySucceeded(const QJsonObject &body)
{
    // A missing status, or one that is not a string, compares unequal and so counts as a refusal.
    return body.value(QStringLiteral("status")) == QLatin1String("success");
}

void logCompetitorFailure(const char *what, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[CompetitorService] Failed to %1: %2")
                              .arg(QLatin1String(what), QString::fromUtf8(error.what()));
}
} // namespace

// Only a reference is kept, so the client must outlive this service and its running requests.
CompetitorService::CompetitorService(DioClient &client)
    : m_client(client)
{ }

// The reading that the other list methods build on. Failures are logged here once and then passed
// on, so callers need no log line of their own.
QCoro::Task<QList<CompetitorPerson>> CompetitorService::listCompetitorPersons()
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/competitors")));
        const HttpResponse response = co_await std::move(sending);
        const QJsonObject body = response.jsonObject();
        // A refusal is not "no competitors": the caller must be able to tell.
        if (!competitorReplySucceeded(body)) {
            // The server's own message becomes the exception text, so it reaches both the log and
            // the caller; a missing or non-string one gets the fallback.
            const QString message = body.value(QStringLiteral("message")).toString();
            throw std::runtime_error((message.isEmpty() ? QStringLiteral("Unknown error") : message).toStdString());
        }
        const QJsonValue data = body.value(QStringLiteral("data"));
        if (!data.isObject())
            throw JsonShapeError(QStringLiteral("\"data\" of the competitors reply is not an object"));
        const QJsonValue items = data.toObject().value(QStringLiteral("items"));
        // A missing "items" is accepted and gives an empty list, since toArray() of an undefined
        // value is empty. Any other type, null included, is an error.
        if (!items.isArray() && !items.isUndefined())
            throw JsonShapeError(QStringLiteral("\"items\" of the competitors reply is not a list"));
        QList<CompetitorPerson> persons;
        for (const QJsonValue &item : items.toArray()) {
            // Entries that are not objects are skipped rather than failing the whole list: an
            // object, a number and another object give two persons.
            if (item.isObject())
                persons.append(CompetitorPerson::fromJson(item.toObject()));
        }
        co_return persons;
    } catch (const std::exception &error) {
        logCompetitorFailure("fetch competitors", error);
        // Rethrows the original exception with its type, so a caller can tell a malformed reply
        // from a refusal.
        throw;
    }
}

// For callers that can show an empty list in place of an error. They cannot tell a failure from
// having no competitors; listCompetitorPersons() is there for those that must.
QCoro::Task<QList<CompetitorPerson>> CompetitorService::getCompetitorPersons()
{
    try {
        QCoro::Task<QList<CompetitorPerson>> reading = listCompetitorPersons();
        co_return co_await std::move(reading);
    } catch (const std::exception &) {
        // listCompetitorPersons wrote the line.
        co_return {};
    }
}

QCoro::Task<QList<Competitor>> CompetitorService::listCompetitors()
{
    // There is no try here on purpose of the contract: a failed reading passes straight through to
    // the caller, already logged.
    QCoro::Task<QList<CompetitorPerson>> reading = listCompetitorPersons();
    const QList<CompetitorPerson> persons = co_await std::move(reading);
    QList<Competitor> rows;
    // The rows follow the order of the persons, and each person's rows stay together.
    for (const CompetitorPerson &person : persons)
        rows.append(person.toFlatRows());
    co_return rows;
}

QCoro::Task<QList<Competitor>> CompetitorService::getCompetitors()
{
    // This reading turns failures into an empty list, so the result is then empty as well.
    const QList<CompetitorPerson> persons = co_await getCompetitorPersons();
    QList<Competitor> rows;
    for (const CompetitorPerson &person : persons)
        rows.append(person.toFlatRows());
    co_return rows;
}

// None stands for an unusable id, a refused request, a reply without a "data" object and a failed
// request alike. Only an exception leaves a log line.
QCoro::Task<std::optional<CompetitorDetail>> CompetitorService::getCompetitorDetail(QString competitorUserId)
{
    // The id goes into our path as one segment; one that cannot be a segment
    // names no person.
    if (!ConversationService::isUsableId(competitorUserId))
        co_return std::nullopt;
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(
            DioClient::url(QStringLiteral("/competitors/person/") + ConversationService::segment(competitorUserId)),
            QUrlQuery());
        const HttpResponse response = co_await std::move(sending);
        const QJsonObject body = response.jsonObject();
        const QJsonValue data = body.value(QStringLiteral("data"));
        // The status is checked together with the shape, so "data" sent along with a refusal is
        // not taken for a person.
        if (!competitorReplySucceeded(body) || !data.isObject())
            co_return std::nullopt;
        co_return CompetitorDetail::fromJson(data.toObject());
    } catch (const std::exception &error) {
        logCompetitorFailure("fetch competitor detail", error);
        co_return std::nullopt;
    }
}

// True only when the server confirmed the removal. A refusal gives false without a log line, while
// an exception gives false with one.
QCoro::Task<bool> CompetitorService::removeCompetitor(QString accountId)
{
    try {
        // An empty or dot id would send the DELETE to another route.
        if (!ConversationService::isUsableId(accountId))
            throw std::invalid_argument("no usable account id");
        QCoro::Task<HttpResponse> sending
            = m_client.del(DioClient::url(QStringLiteral("/competitors/") + ConversationService::segment(accountId)));
        const HttpResponse response = co_await std::move(sending);
        co_return competitorReplySucceeded(response.jsonObject());
    } catch (const std::exception &error) {
        logCompetitorFailure("remove competitor", error);
        co_return false;
    }
}

// True only when the reply reports success. After a false caused by a lost connection the account
// may still have been added, as the request can have arrived before its reply was lost.
QCoro::Task<bool> CompetitorService::addCompetitor(QString platform, QString handle, QString label)
{
    try {
        OrderedJson body = OrderedJson::object();
        body.emplace("platform", ordered_json::text(platform));
        body.emplace("handle", ordered_json::text(handle));
        // An empty label is left out of the body altogether instead of being sent as an empty
        // string.
        if (!label.isEmpty())
            body.emplace("label", ordered_json::text(label));
        // Added once: a dropped connection must not add the account twice.
        QCoro::Task<HttpResponse> sending = m_client.post(DioClient::url(QStringLiteral("/competitors")),
            RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json").sentOnce());
        const HttpResponse response = co_await std::move(sending);
        co_return competitorReplySucceeded(response.jsonObject());
    } catch (const std::exception &error) {
        logCompetitorFailure("add competitor", error);
        co_return false;
    }
}
