#pragma once

#include "models/notification_model.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class KitTimer;
class KitTween;
class SectionsPage;

// What the push diagnostics page reads and runs; the route builds it from
// the notification service and the installed push facility, a test from
// fakes.
struct PushDiagnosticsTools
{
    std::function<QJsonObject()> diagnostics;
    std::function<QCoro::Task<QJsonObject>()> sendTestNotification;
    std::function<QCoro::Task<QJsonObject>()> verifyServerCredentials;
    std::function<QList<QJsonObject>()> failedNotifications;
    std::function<void()> clearFailedNotifications;
    // Shows one sample notification; false when nothing could show it.
    std::function<bool(const QString &title, const QString &body, NotificationType type)> showSample;
    // Nothing when allowed, else the facility's reason.
    std::function<std::optional<QString>()> requestPermission;
    std::function<void()> registerDevice;
};

namespace pushdiag {

// A token as the log shows it: whole up to 15 characters, else its first 15
// and "...".
QString truncateToken(const QString &token);

// The lines of one failed-delivery card; a missing time reads as `now`.
struct FailedCard
{
    QString title;
    QString body;
    QString error;
    QString time;
    QString id;
};
FailedCard failedCard(const QJsonObject &record, const QDateTime &now);

} // namespace pushdiag

// A developer's page for checking push set-up: what the client knows of its
// registration, the service's test push and credential check, local sample
// notifications of every type, the failed deliveries, and a log of each step,
// as rows of a hub that reads nothing itself.
class PushDiagnosticsPage : public QWidget
{
    Q_OBJECT
public:
    // After an action's last line the log waits this long, then glides to
    // its end over kScrollMs.
    static constexpr int kScrollDelayMs = 100;
    static constexpr int kScrollMs = 300;

    PushDiagnosticsPage(const PageContext &context, PushDiagnosticsTools tools, QWidget *parent = nullptr);
    ~PushDiagnosticsPage() override;

    QStringList logLines() const { return m_log; }
    bool busy() const { return m_busy; }
    SectionsPage *sections() const { return m_view; }

private:
    void runInitialDiagnostics();
    void loadFailedNotifications();
    void clearFailedNotifications();
    void testNotificationType(NotificationType type);
    QCoro::Task<void> sendTestNotification();
    QCoro::Task<void> verifyServerCredentials();
    QCoro::Task<void> runServerCheck(std::function<QCoro::Task<QJsonObject>()> call, QString start, QString success,
        QString failure, QString exception);
    void requestPermissions();
    void registerDevice();

    void log(const QString &line);
    void setBusy(bool busy);
    void scrollToBottom();
    void showFailed();

    const PageContext &m_context;
    PushDiagnosticsTools m_tools;
    SectionsPage *m_view = nullptr;
    QStringList m_log;
    bool m_busy = false;
    QList<QJsonObject> m_failed;
    QList<QPushButton *> m_busyButtons;
    QPointer<QPlainTextEdit> m_logView;
    QPointer<QVBoxLayout> m_failedList;
    QPointer<QWidget> m_failedBox;
    std::unique_ptr<KitTimer> m_scrollDelay;
    KitTween *m_scrollTween = nullptr;
};
