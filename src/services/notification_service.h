#pragma once

#include "models/notification_model.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

class DioClient;

// Where a tapped notification leads, decided from its data payload alone.
struct NotificationDestination
{
    QString location; // where the router goes
    QString line; // logged before going
    bool notificationsPage = false;
    bool refreshDigest = false; // the digest module is refreshed first
};

// The client's notification handling. The desktop receives no pushes: the
// two start-up steps only log. It opens the place a notification names,
// marks notifications read, and reads the failed-notification history.
class NotificationService
{
public:
    static NotificationService &instance();

    void initCritical();
    void init();

    // Goes to the destination of a notification's data payload through the
    // installed navigator (nothing when none is installed).
    void navigateBasedOnNotification(const QJsonObject &data);
    static NotificationDestination destinationFor(const QJsonObject &data);

    // Over the client, only while a user is signed in; the outcome is
    // logged, not returned.
    QCoro::Task<void> markNotificationAsRead(DioClient *client, QString notificationId);
    QCoro::Task<void> markAllAsRead(DioClient *client);

    QList<QJsonObject> getFailedNotifications();
    // Registers this device for push through the installed facility.
    void registerDevice();
    void clearFailedNotifications();

    static constexpr const char *kFailedNotificationsKey = "failed_notifications";

private:
    NotificationService() = default;
    void navigateToNotificationsPage();
    void refreshDigestWidgetData();
};

// Sample push payloads for the push diagnostics page.
class NotificationPayloadTester
{
public:
    static OrderedJson generatePayload(const QString &title, const QString &body, NotificationType type);
    // Hands the sample to the local-notification facility; false when it
    // had nowhere to show it.
    static bool simulateNotification(const QString &title, const QString &body, NotificationType type);
};

// The client's push state and the service's push checks.
class FCMDiagnostics
{
public:
    static QJsonObject getTokenDiagnostics();
    // Over the client; never throw: a failure comes back as
    // {"success": false, "error", ...}.
    static QCoro::Task<QJsonObject> sendTestNotification(DioClient *client);
    static QCoro::Task<QJsonObject> verifyServerCredentials(DioClient *client);
};
