#pragma once

#include "models/notification_prefs.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <stdexcept>

class DioClient;
class QJsonValue;

// The user's notification preferences with the categories they can tune.
struct NotificationPreferencesResponse
{
    NotificationPrefs prefs; // the defaults when the reply carried none
    QList<NotificationCategoryCatalogEntry> catalog; // in the server's order
};

// Every failure of the repository, with the sentence the page shows.
class NotificationPreferencesException : public std::runtime_error
{
public:
    explicit NotificationPreferencesException(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// "/user/notification-preferences" on the api host. Nothing is handed back
// empty on failure: every error reaches the page as a
// NotificationPreferencesException after one debug line.
class NotificationPreferencesRepository
{
public:
    explicit NotificationPreferencesRepository(DioClient &client);

    QCoro::Task<NotificationPreferencesResponse> fetch();
    // Sends the caller's changes as they are; gives the saved preferences.
    QCoro::Task<NotificationPrefs> update(QJsonObject changes);

    // Both words pass, compared exactly.
    static bool statusOk(const QJsonValue &value);

private:
    DioClient &m_client;
};
