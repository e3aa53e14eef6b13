#pragma once

#include <QString>
#include <optional>

// What the notification service needs of the system's push facility: whether
// push works here, the device's push token, and a local notification for the
// diagnostics page's test payloads.
class PushMessaging
{
public:
    virtual ~PushMessaging() = default;

    // The platform word the diagnostics report ("desktop").
    virtual QString platformName() const = 0;
    virtual bool isSupported() const = 0;
    virtual std::optional<QString> deviceToken() const = 0;
    virtual std::optional<QString> apnsEnvironment() const = 0;
    // Shows one notification; throws std::runtime_error when it cannot.
    virtual void showLocalNotification(int id, const QString &title, const QString &body, const QString &payload) = 0;

    // The installed facility; the Linux one when nothing else is installed.
    static PushMessaging &current();
    static void install(PushMessaging *facility);
};

// Linux has no push service for this client and its local notifications are
// never set up: it says so rather than pretending.
class LinuxPushMessaging : public PushMessaging
{
public:
    QString platformName() const override { return QStringLiteral("desktop"); }
    bool isSupported() const override { return false; }
    std::optional<QString> deviceToken() const override { return std::nullopt; }
    std::optional<QString> apnsEnvironment() const override { return std::nullopt; }
    void showLocalNotification(int id, const QString &title, const QString &body, const QString &payload) override;
};
