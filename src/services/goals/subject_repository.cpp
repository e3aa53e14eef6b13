/*
 * Lists and removes subjects by trying the /subjects route first and the older operates-subjects
 * route second. Each attempt has its own try block, so a failure ends that attempt and control
 * falls through to the next step. When both attempts fail, the caller gets an empty list or false,
 * and the reason is left to the debug log.
 */
#include "services/goals/subject_repository.h"

#include "services/goals/planning_requests.h"
#include "services/goals/subject_list_reader.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QUrlQuery>

using namespace planning_requests;

SubjectRepository::SubjectRepository(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Subject>> SubjectRepository::listSubjects()
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("100"));
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/subjects")), query);
        const HttpResponse response = co_await std::move(sending);
        // A recognised but empty list also ends the search here. The older route is asked when the
        // body has no list in a known shape, or when the request failed.
        if (std::optional<QList<Subject>> subjects = subjectlist::read(response.json()))
            co_return *std::move(subjects);
    } catch (const HttpError &error) {
        // A missing route is the older server: the fallback below answers.
        if (error.statusCode() && *error.statusCode() != 404)
            debugLine(QStringLiteral("[SubjectRepository] /subjects failed (%1): %2")
                          .arg(*error.statusCode())
                          .arg(error.message()));
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[SubjectRepository] /subjects unexpected: ") + failureText(error));
    }
    // The fallback stands after the first try block and not inside its handlers, because C++ does
    // not allow co_await in a catch block.
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/user/operates-subjects")));
        const HttpResponse response = co_await std::move(sending);
        if (std::optional<QList<Subject>> subjects = subjectlist::read(response.json()))
            co_return *std::move(subjects);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[SubjectRepository] operates fallback failed: ") + failureText(error));
    }
    // Reached when neither route gave a readable list; the result looks the same as having no
    // subjects.
    co_return QList<Subject>();
}

QCoro::Task<bool> SubjectRepository::stopWatching(QString id)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.del(itemUrl(QStringLiteral("/subjects"), id));
        const HttpResponse response = co_await std::move(sending);
        // Any other status falls out of the try block and on to the older route.
        if (isSuccessStatus(response.statusCode))
            co_return true;
    } catch (const HttpError &error) {
        const std::optional<int> status = error.statusCode();
        // The status decides about logging, not about the fallback: 404 and 405 pass quietly, 500
        // writes a line, and in all three cases the older route is tried next. A failure without a
        // status is quiet too.
        if (status && *status != 404 && *status != 405)
            debugLine(QStringLiteral("[SubjectRepository] DELETE /subjects/%1 failed: %2").arg(id).arg(*status));
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[SubjectRepository] DELETE /subjects/%1 error: %2").arg(id, failureText(error)));
    }
    try {
        QCoro::Task<HttpResponse> sending = m_client.del(itemUrl(QStringLiteral("/user/operates-subjects"), id));
        const HttpResponse response = co_await std::move(sending);
        // From here the older route's status alone is the answer, whatever the first attempt met.
        co_return isSuccessStatus(response.statusCode);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[SubjectRepository] operates DELETE fallback failed: ") + failureText(error));
        co_return false;
    }
}
