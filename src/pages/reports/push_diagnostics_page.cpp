#include "pages/reports/push_diagnostics_page.h"

#include "services/navigator.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/retired_widgets.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace pushdiag {

QString truncateToken(const QString &token)
{
    return token.size() <= 15 ? token : token.left(15) + QStringLiteral("...");
}

namespace {
// A JSON value as its text; absent and null read as the word "null".
QString valueText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("null");
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toDouble());
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}
} // namespace

FailedCard failedCard(const QJsonObject &record, const QDateTime &now)
{
    const QJsonObject notification = record.value(QStringLiteral("notification")).toObject();
    FailedCard card;
    const QJsonValue title = notification.value(QStringLiteral("title"));
    card.title = title.isString() ? title.toString() : QStringLiteral("Unknown notification");
    card.body = notification.value(QStringLiteral("body")).toString();
    card.error = QStringLiteral("Error: ") + valueText(record.value(QStringLiteral("error")));
    QDateTime at = QDateTime::fromString(record.value(QStringLiteral("timestamp")).toString(), Qt::ISODateWithMs);
    if (!at.isValid())
        at = now;
    at = at.toLocalTime();
    card.time = QStringLiteral("Time: %1/%2 %3:%4")
                    .arg(at.date().day())
                    .arg(at.date().month())
                    .arg(at.time().hour())
                    .arg(at.time().minute());
    const QJsonValue id = record.value(QStringLiteral("messageId"));
    card.id = QStringLiteral("ID: ") + (id.isString() ? id.toString() : QStringLiteral("Unknown"));
    return card;
}

} // namespace pushdiag

namespace {
QGroupBox *card(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    new QVBoxLayout(box);
    return box;
}
} // namespace

PushDiagnosticsPage::PushDiagnosticsPage(const PageContext &context, PushDiagnosticsTools tools, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_tools(std::move(tools))
{
    setObjectName(QStringLiteral("pushDiagnosticsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QHBoxLayout;
    auto *back = new QToolButton(this);
    back->setText(QStringLiteral("←"));
    back->setAccessibleName(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = m_context.navigator) {
            if (navigator->canPop())
                navigator->pop();
            else
                navigator->go(QStringLiteral("/dashboard"));
        }
    });
    auto *title = new QLabel(QStringLiteral("FCM Debug"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    auto *refresh = new QToolButton(this);
    refresh->setText(QStringLiteral("⟳"));
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { runInitialDiagnostics(); });
    auto *dashboard = new QToolButton(this);
    dashboard->setText(QStringLiteral("⌂"));
    dashboard->setAccessibleName(QStringLiteral("Dashboard"));
    connect(dashboard, &QToolButton::clicked, this, [this] {
        if (m_context.navigator)
            m_context.navigator->go(QStringLiteral("/dashboard"));
    });
    bar->addWidget(back);
    bar->addWidget(title, 1);
    bar->addWidget(refresh);
    bar->addWidget(dashboard);
    outer->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    auto addButton = [this](QWidget *owner, QLayout *row, const QString &label, auto run) {
        auto *button = new QPushButton(label, owner);
        connect(button, &QPushButton::clicked, this, run);
        row->addWidget(button);
        m_busyButtons.append(button);
        return button;
    };

    QGroupBox *actions = card(QStringLiteral("FCM Actions"), body);
    auto *actionRow = new FlowLayout(nullptr, 8, 8);
    qobject_cast<QVBoxLayout *>(actions->layout())->addLayout(actionRow);
    addButton(actions, actionRow, QStringLiteral("Register Device"), [this] { registerDevice(); });
    addButton(actions, actionRow, QStringLiteral("Verify Server Credentials"),
        [this] { detachTask(verifyServerCredentials(), this, "push credentials check"); });
    addButton(actions, actionRow, QStringLiteral("Request Permissions"), [this] { requestPermissions(); });
    addButton(actions, actionRow, QStringLiteral("Send Test Notification"),
        [this] { detachTask(sendTestNotification(), this, "test push"); });
    column->addWidget(actions);

    QGroupBox *tester = card(QStringLiteral("Notification Payload Tester"), body);
    tester->layout()->addWidget(new QLabel(QStringLiteral("Test different notification types locally:"), tester));
    auto *typeRow = new FlowLayout(nullptr, 8, 8);
    qobject_cast<QVBoxLayout *>(tester->layout())->addLayout(typeRow);
    for (const NotificationType type : allNotificationTypes())
        addButton(tester, typeRow, toWire(type), [this, type] { testNotificationType(type); });
    column->addWidget(tester);

    QGroupBox *failed = card(QString(), body);
    auto *failedHeader = new QHBoxLayout;
    failedHeader->addWidget(new QLabel(QStringLiteral("Failed Notifications"), failed), 1);
    auto *clearRow = new QHBoxLayout;
    addButton(failed, clearRow, QStringLiteral("Clear History"), [this] { clearFailedNotifications(); });
    failedHeader->addLayout(clearRow);
    qobject_cast<QVBoxLayout *>(failed->layout())->addLayout(failedHeader);
    m_failedBox = failed;
    m_failedList = new QVBoxLayout;
    qobject_cast<QVBoxLayout *>(failed->layout())->addLayout(m_failedList);
    column->addWidget(failed);

    QGroupBox *logs = card(QStringLiteral("Diagnostic Logs"), body);
    m_logView = new QPlainTextEdit(logs);
    m_logView->setObjectName(QStringLiteral("diagnosticLog"));
    m_logView->setReadOnly(true);
    m_logView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The log is a terminal-like panel in both themes.
    m_logView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: black; color: white; border-radius: 8px; padding: 8px; }"));
    logs->layout()->addWidget(m_logView);
    logs->setFixedHeight(300);
    column->addWidget(logs);
    column->addStretch(1);

    showFailed();
    runInitialDiagnostics();
    loadFailedNotifications();
}

void PushDiagnosticsPage::log(const QString &line)
{
    m_log.append(line);
    m_logView->appendPlainText(line);
}

void PushDiagnosticsPage::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *button : std::as_const(m_busyButtons))
        button->setEnabled(!busy);
}

void PushDiagnosticsPage::scrollToBottom()
{
    QScrollBar *bar = m_logView->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void PushDiagnosticsPage::showFailed()
{
    RetiredWidgets::clearLayout(m_failedList);
    if (m_failed.isEmpty()) {
        m_failedList->addWidget(new QLabel(QStringLiteral("No failed notifications recorded"), m_failedBox));
        return;
    }
    auto *scroll = new QScrollArea(m_failedBox);
    scroll->setFixedHeight(200);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *rows = new QVBoxLayout(inner);
    const QDateTime now = m_context.now();
    for (const QJsonObject &record : std::as_const(m_failed)) {
        const pushdiag::FailedCard lines = pushdiag::failedCard(record, now);
        auto *row = new QFrame(inner);
        row->setObjectName(QStringLiteral("failedNotification"));
        row->setStyleSheet(QStringLiteral("#failedNotification { background: #FDECEC; border-radius: 6px; } "
                                          "QLabel { color: #3A1A1A; }"));
        auto *text = new QVBoxLayout(row);
        text->addWidget(new QLabel(lines.title, row));
        text->addWidget(new QLabel(lines.body, row));
        auto *error = new QLabel(lines.error, row);
        error->setStyleSheet(QStringLiteral("color: #C62828;"));
        text->addWidget(error);
        text->addWidget(new QLabel(lines.time, row));
        text->addWidget(new QLabel(lines.id, row));
        rows->addWidget(row);
    }
    rows->addStretch(1);
    scroll->setWidget(inner);
    m_failedList->addWidget(scroll);
}

void PushDiagnosticsPage::runInitialDiagnostics()
{
    setBusy(true);
    log(QStringLiteral("📊 Running initial FCM diagnostics..."));
    try {
        const QJsonObject map = m_tools.diagnostics();
        const QString buildMode = pushdiag::valueText(map.value(QStringLiteral("buildMode")));
        const QString platform = pushdiag::valueText(map.value(QStringLiteral("platform")));
        log(QStringLiteral("✅ Initial diagnostics complete"));
        log(QStringLiteral("📱 Build mode: ") + buildMode);
        log(QStringLiteral("🔧 Platform: ") + platform);
        const QJsonValue token = map.value(QStringLiteral("fcmToken"));
        if (!token.isString())
            log(QStringLiteral("⚠️ FCM token not available"));
        else
            log(QStringLiteral("🔑 FCM token available: ") + pushdiag::truncateToken(token.toString()));
        if (platform.contains(QStringLiteral("iOS"))) {
            const QJsonValue apns = map.value(QStringLiteral("apnsToken"));
            const QString environment = pushdiag::valueText(map.value(QStringLiteral("apnsEnvironment")));
            if (!apns.isString()) {
                log(QStringLiteral("⚠️ APNS token not available"));
            } else {
                log(QStringLiteral("🍎 APNS token: ") + pushdiag::truncateToken(apns.toString()));
                log(QStringLiteral("🔍 APNS environment: ") + environment);
                if (map.value(QStringLiteral("environmentMismatch")).toBool()) {
                    log(QStringLiteral("⚠️ WARNING: Environment mismatch detected!"));
                    log(QStringLiteral("⚠️ Build mode is ") + buildMode + QStringLiteral(" but APNS environment is ")
                        + environment);
                } else {
                    log(QStringLiteral("✅ Environment configuration looks correct"));
                }
            }
        }
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Error running diagnostics: ") + QString::fromUtf8(e.what()));
    }
    setBusy(false);
    scrollToBottom();
}

void PushDiagnosticsPage::loadFailedNotifications()
{
    log(QStringLiteral("📋 Loading failed notifications history..."));
    try {
        m_failed = m_tools.failedNotifications();
        showFailed();
        log(QStringLiteral("✅ Loaded %1 failed notification records").arg(m_failed.size()));
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Error loading failed notifications: ") + QString::fromUtf8(e.what()));
    }
    scrollToBottom();
}

void PushDiagnosticsPage::clearFailedNotifications()
{
    setBusy(true);
    log(QStringLiteral("🧹 Clearing failed notifications history..."));
    try {
        m_tools.clearFailedNotifications();
        m_failed.clear();
        showFailed();
        log(QStringLiteral("✅ Failed notifications history cleared"));
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Error clearing failed notifications: ") + QString::fromUtf8(e.what()));
    }
    setBusy(false);
    scrollToBottom();
}

void PushDiagnosticsPage::testNotificationType(NotificationType type)
{
    const QString name = toWire(type);
    log(QStringLiteral("🔔 Testing ") + name + QStringLiteral(" notification locally..."));
    try {
        // A desktop without a notification service says so instead of
        // claiming a notification it never showed.
        if (!m_tools.showSample(
                name + QStringLiteral(" Test"), QStringLiteral("This is a test notification for ") + name, type)) {
            log(QStringLiteral("⚠️ No notification service on this desktop; the ") + name
                + QStringLiteral(" notification was not shown"));
            return;
        }
        log(QStringLiteral("✅ Local ") + name + QStringLiteral(" notification created"));
        log(QStringLiteral("📱 Tap the notification to test navigation"));
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Error creating test notification: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> PushDiagnosticsPage::sendTestNotification()
{
    return runServerCheck(m_tools.sendTestNotification, QStringLiteral("🔔 Sending test notification..."),
        QStringLiteral("✅ Test notification sent successfully"), QStringLiteral("❌ Test notification failed"),
        QStringLiteral("❌ Error sending test notification: "));
}

QCoro::Task<void> PushDiagnosticsPage::verifyServerCredentials()
{
    return runServerCheck(m_tools.verifyServerCredentials, QStringLiteral("🔍 Verifying server FCM credentials..."),
        QStringLiteral("✅ Server credentials verification successful"),
        QStringLiteral("❌ Server credentials verification failed"),
        QStringLiteral("❌ Error verifying server credentials: "));
}

QCoro::Task<void> PushDiagnosticsPage::runServerCheck(
    std::function<QCoro::Task<QJsonObject>()> call, QString start, QString success, QString failure, QString exception)
{
    QPointer<PushDiagnosticsPage> self(this);
    setBusy(true);
    log(start);
    std::exception_ptr error;
    QJsonObject result;
    try {
        result = co_await call();
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        log(exception + exceptionText(error));
    } else if (result.value(QStringLiteral("success")).toBool()) {
        log(success);
        log(QStringLiteral("📊 Server response: ")
            + pushdiag::valueText(result.value(QStringLiteral("serverResponse"))));
    } else {
        log(failure);
        log(QStringLiteral("❌ Error: ") + pushdiag::valueText(result.value(QStringLiteral("error"))));
    }
    setBusy(false);
    scrollToBottom();
}

void PushDiagnosticsPage::requestPermissions()
{
    setBusy(true);
    log(QStringLiteral("🔔 Requesting notification permissions..."));
    try {
        if (const std::optional<QString> refused = m_tools.requestPermission())
            log(QStringLiteral("❌ Error requesting permissions: ") + *refused);
        else
            log(QStringLiteral("✅ Notification permissions granted"));
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Error requesting permissions: ") + QString::fromUtf8(e.what()));
    }
    setBusy(false);
}

void PushDiagnosticsPage::registerDevice()
{
    setBusy(true);
    log(QStringLiteral("📲 Registering device..."));
    try {
        m_tools.registerDevice();
        log(QStringLiteral("✅ Device registration request sent"));
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Error registering device: ") + QString::fromUtf8(e.what()));
    }
    setBusy(false);
    scrollToBottom();
}
