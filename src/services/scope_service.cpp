/*
 * Lists, adds, renames and removes the user's subjects and searches the constituency catalogue.
 * Reading is layered: readOperatesSubjects sends the request and throws, tryFetchOperatesSubjects
 * turns a throw into none plus a debug line, and fetchOperatesSubjects turns none into an empty
 * list. The writing methods let exceptions through and, apart from the removal, parse the subject
 * the server sends back under "data". List replies are read leniently and single-subject replies
 * strictly.
 */
#include "services/scope_service.h"

#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_http.h"
#include "utils/exception_text.h"
#include "utils/ordered_json_writer.h"
#include "utils/path_segment.h"
#include "utils/record_fields.h"

#include <QDebug>
#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {
const QString kOperatesPath = QStringLiteral("/user/operates-subjects");

// The id is the server's, but it goes into our path: one encoded segment, so
// "a/b" or ".." can never address another resource.
QString subjectPath(const QString &id)
{
    const std::optional<QString> path = pathsegment::location(kOperatesPath, id);
    if (!path)
        throw std::invalid_argument("ScopeService: not a usable subject id");
    return *path;
}

// A body that is no object, or one from which no list can be read under "data", gives an empty
// list and not an error. The callers therefore report such a reply as a success with nothing in
// it.
template<typename T> QList<T> objectsUnderData(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        return {};
    return record::objectRecords<T>(body.toObject(), QStringLiteral("data")).value_or(QList<T> {});
}

// Runs after the server has answered the write, so the malformed error does not prove that nothing
// was changed. The text passed in names the calling method.
Subject subjectUnderData(const HttpResponse &response, const char *malformed)
{
    const QJsonValue data = response.jsonObject().value(QStringLiteral("data"));
    if (!data.isObject())
        throw std::runtime_error(malformed);
    return Subject::fromJson(data.toObject());
}
} // namespace

ScopeService::ScopeService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Subject>> ScopeService::readOperatesSubjects()
{
    const HttpResponse response = co_await m_client.get(DioClient::url(kOperatesPath));
    co_return objectsUnderData<Subject>(response);
}

QCoro::Task<std::optional<QList<Subject>>> ScopeService::tryFetchOperatesSubjects()
{
    // The exception pointer carries the failure out of the handler, and catch (...) also takes
    // types not derived from std::exception. The lines after the handler run only on failure,
    // because success has returned inside the try.
    std::exception_ptr failure;
    try {
        co_return co_await readOperatesSubjects();
    } catch (...) {
        failure = std::current_exception();
    }
    qDebug().noquote() << "[ScopeService] fetchOperatesSubjects failed: " + exceptionText(failure);
    co_return std::nullopt;
}

QCoro::Task<QList<Subject>> ScopeService::fetchOperatesSubjects()
{
    const std::optional<QList<Subject>> subjects = co_await tryFetchOperatesSubjects();
    co_return subjects.value_or(QList<Subject>());
}

QCoro::Task<QList<CanonicalConstituency>> ScopeService::searchConstituencies(
    QString country, std::optional<QString> level, std::optional<QString> q, std::optional<QString> state)
{
    // Country and limit are always sent, the other three when present, even if empty. The
    // parameters are ordered level, q, state, unlike the query, and share one type, so a swapped
    // pair at a call site still compiles.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("country"), country);
    if (state)
        query.addQueryItem(QStringLiteral("state"), *state);
    if (level)
        query.addQueryItem(QStringLiteral("level"), *level);
    if (q)
        query.addQueryItem(QStringLiteral("q"), *q);
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("50"));
    const QString url = DioClient::url(QStringLiteral("/catalog/constituencies"));
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await m_client.get(url, query);
        co_return objectsUnderData<CanonicalConstituency>(response);
    } catch (...) {
        failure = std::current_exception();
    }
    qDebug().noquote() << "[ScopeService] searchConstituencies failed: " + exceptionText(failure);
    // The caller cannot tell this result from a search without matches; only the debug line
    // differs.
    co_return QList<CanonicalConstituency>();
}

QCoro::Task<Subject> ScopeService::addOperates(
    std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name)
{
    // A demonstration run must not write to the real account.
    OnboardingClientOverride::refuseDuringRun();
    // Key order as the service documents it: canonicalId, name, category.
    OrderedJson body = OrderedJson::object();
    // The parameters come as canonicalId, category, name but are written as canonicalId, name,
    // category. They share a type, so the compiler does not catch a mix-up. QJsonObject would sort
    // the keys, hence the ordered writer and the raw body with its own content type.
    ordered_json::putText(body, "canonicalId", canonicalId);
    ordered_json::putText(body, "name", name);
    ordered_json::putText(body, "category", category);
    const QString url = DioClient::url(kOperatesPath);
    RequestBody request = RequestBody::raw(ordered_json::writeOrderedJson(body), QByteArrayLiteral("application/json"));
    const HttpResponse response = co_await m_client.post(url, std::move(request));
    co_return subjectUnderData(response, "ScopeService.addOperates: malformed response");
}

QCoro::Task<Subject> ScopeService::renameOperates(QString id, QString name)
{
    // subjectPath throws for an unusable id, so nothing is sent in that case.
    const QString url = DioClient::url(subjectPath(id));
    RequestBody request = RequestBody::json(QJsonObject { { QStringLiteral("name"), name } });
    const HttpResponse response = co_await m_client.patch(url, std::move(request));
    co_return subjectUnderData(response, "ScopeService.renameOperates: malformed response");
}

QCoro::Task<void> ScopeService::removeOperates(QString id)
{
    const QString url = DioClient::url(subjectPath(id));
    // The reply's body is not read; the removal counts as done when the request does not throw.
    co_await m_client.del(url);
}
