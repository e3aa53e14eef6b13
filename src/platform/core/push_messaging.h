#pragma once

#include <QString>
#include <optional>

// What the notification service needs of the system's push facility: whether
// push works here, the device's push token, its permission and registration,
// and a local notification for the diagnostics page's test payloads.
class PushMessaging
{
public:
    virtual ~PushMessaging() = default;

    // The platform word the diagnostics report ("desktop").
    virtual QString platformName() const = 0;
    virtual bool isSupported() const = 0;
    virtual std::optional<QString> deviceToken() const = 0;
    virtual std::optional<QString> apnsEnvironment() const = 0;
    // Shows one notification; false when this system has nowhere to show it.
    // Never throws: a test payload must not take its caller down.
    virtual bool showLocalNotification(int id, const QString &title, const QString &body, const QString &payload) = 0;
    // Asks the user to allow notifications: nothing when allowed, else the
    // facility's reason.
    virtual std::optional<QString> requestPermission() = 0;
    // Registers this device with the push provider; nothing to do where
    // push is not supported.
    virtual void registerDevice() = 0;

    // The installed facility; the Linux one when nothing else is installed.
    static PushMessaging &current();
    static void install(PushMessaging *facility);
};

// Linux has no push service for this client and its local notifications are
// never set up: it says so rather than pretending (a refused permission with
// its reason, a notification reported as not shown, a registration that
// does nothing).
class LinuxPushMessaging : public PushMessaging
{
public:
    QString platformName() const override { return QStringLiteral("desktop"); }
    bool isSupported() const override { return false; }
    std::optional<QString> deviceToken() const override { return std::nullopt; }
    std::optional<QString> apnsEnvironment() const override { return std::nullopt; }
    bool showLocalNotification(int id, const QString &title, const QString &body, const QString &payload) override;
    std::optional<QString> requestPermission() override;
    void registerDevice() override { }
};
