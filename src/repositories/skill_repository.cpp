/*
 * Lists the skill catalog and switches single skills on or off over "/skills". Both calls await
 * the client, read the reply by the shared personalization rules, and on a failure print one line
 * and rethrow the exception unchanged.
 */
#include "repositories/skill_repository.h"

#include "repositories/personalization_reply.h"
#include "services/http/dio_client.h"
#include "utils/exception_text.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonObject>
#include <stdexcept>
#include <utility>

namespace {

const QString kSkillsPath = QStringLiteral("/skills");

void skillRepositoryFailed(const char *operation)
{
    // std::current_exception() is empty outside a handler, so this must be called from within a
    // catch block.
    qDebug().noquote() << QStringLiteral("[SkillRepository] %1 error: %2")
                              .arg(QLatin1String(operation), exceptionText(std::current_exception()));
}

} // namespace

SkillRepository::SkillRepository(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<SkillCatalogItem>> SkillRepository::list()
{
    try {
        QCoro::Task<HttpResponse> fetching = m_client.get(DioClient::url(kSkillsPath));
        const HttpResponse response = co_await std::move(fetching);
        // One malformed skill is left out with a line; the others show.
        co_return personalization_reply::recordList<SkillCatalogItem>(response, QStringLiteral("SkillRepository"));
    } catch (...) {
        skillRepositoryFailed("list");
        throw;
    }
}

QCoro::Task<SkillCatalogItem> SkillRepository::setEnabled(QString key, bool isEnabled)
{
    try {
        // The key is turned into a path segment inside the try, so an unusable one throws before a
        // request is made and is still logged.
        const QString path = kSkillsPath + personalization_reply::segment(key);
        const QJsonObject request { { QStringLiteral("isEnabled"), isEnabled } };
        QCoro::Task<HttpResponse> patching = m_client.patch(DioClient::url(path), RequestBody::json(request));
        const HttpResponse response = co_await std::move(patching);
        const QJsonValue data = personalization_reply::object(response).value(QStringLiteral("data"));
        // The reply's success words are not consulted: an object under "data" is what decides,
        // since the returned skill is built from it.
        if (!data.isObject())
            throw std::runtime_error(QStringLiteral("Empty response from PATCH %1").arg(path).toStdString());
        co_return SkillCatalogItem::fromJson(data.toObject());
    } catch (...) {
        skillRepositoryFailed("setEnabled");
        throw;
    }
}
