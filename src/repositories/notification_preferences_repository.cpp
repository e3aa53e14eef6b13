/*
 * Loads and saves the user's notification preferences on a single route, which fetch() reads with
 * GET and update() writes with PUT. Both send the reply through the same envelope check, an
 * accepted status word plus an object "data", before any model is parsed from it. A failure that
 * is already a NotificationPreferencesException keeps its text; another std::exception is logged
 * with its real text and then replaced by a sentence fit for the page.
 */
#include "repositories/notification_preferences_repository.h"

#include "services/http/dio_client.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <exception>

namespace {

const QString kUnexpectedShape = QStringLiteral("Server returned an unexpected response shape.");

QString notificationPreferencesUrl()
{
    return DioClient::url(QStringLiteral("/user/notification-preferences"));
}

// The reply's "data" object under an accepted status word.
QJsonObject notificationPreferencesData(const HttpResponse &response)
{
    // On a body that is not an object, toObject() gives an empty one, so the lookups here cannot
    // fail and the single test below turns down every bad shape, a bare array or a blank reply
    // included.
    const QJsonValue body = response.json();
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (!body.isObject() || !NotificationPreferencesRepository::statusOk(object.value(QStringLiteral("status")))
        || !data.isObject())
        throw NotificationPreferencesException(kUnexpectedShape);
    return data.toObject();
}

void logNotificationPreferencesFailure(const char *operation, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[NotificationPreferencesRepository] %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

} // namespace

// The base class keeps a UTF-8 copy for what(), which the log line prints, while the member keeps
// the QString that message() returns.
NotificationPreferencesException::NotificationPreferencesException(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{ }

NotificationPreferencesRepository::NotificationPreferencesRepository(DioClient &client)
    : m_client(client)
{ }

bool NotificationPreferencesRepository::statusOk(const QJsonValue &value)
{
    // Neither word matches "OK", the boolean true or an absent status, so each of those ends as
    // the unexpected-shape error.
    return value == QLatin1String("ok") || value == QLatin1String("success");
}

QCoro::Task<NotificationPreferencesResponse> NotificationPreferencesRepository::fetch()
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(notificationPreferencesUrl());
        const HttpResponse response = co_await std::move(sending);
        const QJsonObject data = notificationPreferencesData(response);
        NotificationPreferencesResponse result;
        // An absent or mistyped "prefs" leaves the defaults in place and the load still succeeds,
        // whereas update() treats the same gap as a failure because the saved preferences are all
        // it has to return.
        if (const QJsonValue prefs = data.value(QStringLiteral("prefs")); prefs.isObject())
            result.prefs = NotificationPrefs::fromJson(prefs.toObject());
        if (const QJsonValue catalog = data.value(QStringLiteral("catalog")); catalog.isArray()) {
            // An entry that is not an object is dropped and the others keep their order.
            for (const QJsonValue &entry : catalog.toArray()) {
                if (entry.isObject())
                    result.catalog.append(NotificationCategoryCatalogEntry::fromJson(entry.toObject()));
            }
        }
        co_return result;
    } catch (const NotificationPreferencesException &error) {
        // This handler has to stand before the std::exception one: the type derives from it, and
        // in the other order the shape message would be overwritten by the general sentence.
        logNotificationPreferencesFailure("fetch", error);
        throw;
    } catch (const std::exception &error) {
        logNotificationPreferencesFailure("fetch", error);
        throw NotificationPreferencesException(
            QStringLiteral("I couldn't load your notification settings. Try again in a moment."));
    }
}

QCoro::Task<NotificationPrefs> NotificationPreferencesRepository::update(QJsonObject changes)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.put(notificationPreferencesUrl(), RequestBody::json(changes));
        const HttpResponse response = co_await std::move(sending);
        const QJsonValue prefs = notificationPreferencesData(response).value(QStringLiteral("prefs"));
        if (!prefs.isObject())
            throw NotificationPreferencesException(kUnexpectedShape);
        // The result comes from the reply and not from the changes sent, so the caller sees what
        // the server reports as stored.
        co_return NotificationPrefs::fromJson(prefs.toObject());
    } catch (const NotificationPreferencesException &error) {
        logNotificationPreferencesFailure("update", error);
        throw;
    } catch (const std::exception &error) {
        logNotificationPreferencesFailure("update", error);
        throw NotificationPreferencesException(QStringLiteral("I couldn't save that change. Try again in a moment."));
    }
}
