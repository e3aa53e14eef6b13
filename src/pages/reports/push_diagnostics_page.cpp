/*
 * Runs push notification checks for a developer and reports each outcome as lines in an on-screen
 * log. The work itself is done by the callables in m_tools; the page starts them, catches what
 * they throw and writes the result through log(). m_log is the lasting record and m_failed the
 * list of failed notifications, while the widgets showing them are created by card builders and
 * may not exist yet when either changes. The constructor sets up the page and then runs the first
 * diagnostics and loads the failures. The two server checks are coroutines that share
 * runServerCheck, which makes sure the page still exists after the wait.
 */
#include "pages/reports/push_diagnostics_page.h"

#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_tween.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/tinted_svg.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/kit_timer.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"

#include <QAction>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <exception>

namespace pushdiag {

// A token of up to 15 characters is shown whole. One of 16 becomes its first 15 followed by "...",
// so the log carries only the start of a longer token.
QString truncateToken(const QString &token)
{
    return token.size() <= 15 ? token : token.left(15) + QStringLiteral("...");
}

namespace {
// A JSON value as its text; absent and null read as the word "null".
QString valueText(const QJsonValue &value)
{
    // Undefined is what a lookup of a missing key returns, so callers can pass map.value(...)
    // straight in without checking for the key.
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("null");
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // QString::number writes a double with six significant digits by default, so 200 reads "200"
    // while 1234567 reads "1.23457e+06".
    if (value.isDouble())
        return QString::number(value.toDouble());
    // Only arrays and objects are left at this point, and QJsonDocument needs to be told which of
    // the two it holds.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}
} // namespace

// Turns one stored record into ready display lines. Each field has its own fallback, so a record
// with missing or mistyped parts still gives a card: a notification that is not an object reads as
// an empty one, which leads to the unknown title and an empty body.
FailedCard failedCard(const QJsonObject &record, const QDateTime &now)
{
    const QJsonObject notification = record.value(QStringLiteral("notification")).toObject();
    FailedCard card;
    const QJsonValue title = notification.value(QStringLiteral("title"));
    card.title = title.isString() ? title.toString() : QStringLiteral("Unknown notification");
    card.body = notification.value(QStringLiteral("body")).toString();
    card.error = QStringLiteral("Error: ") + valueText(record.value(QStringLiteral("error")));
    // A missing or unreadable timestamp is replaced by the caller's current time, so the card then
    // shows when it was drawn rather than when the failure happened.
    QDateTime at = QDateTime::fromString(record.value(QStringLiteral("timestamp")).toString(), Qt::ISODateWithMs);
    if (!at.isValid())
        at = now;
    at = at.toLocalTime();
    // The day comes before the month, both in local time: 4 March starts with "Time: 4/3".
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
// The box always gets a QVBoxLayout here. The card builders rely on that when they cast layout()
// and use the result without a null check.
QGroupBox *card(const QString &title)
{
    auto *box = new QGroupBox(title);
    new QVBoxLayout(box);
    return box;
}

// A card of the page as one of the hub's rows: built once, then kept while
// the page writes into it.
KeyedColumn::Entry cardRow(const QString &key, std::function<QWidget *()> build)
{
    // The builder ignores the parent it is handed, so the cards are created without one.
    return { key, QByteArray("card"), [build = std::move(build)](QWidget *) { return build(); }, {} };
}
} // namespace

PushDiagnosticsPage::PushDiagnosticsPage(const PageContext &context, PushDiagnosticsTools tools, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_tools(std::move(tools))
{
    setObjectName(QStringLiteral("pushDiagnosticsPage"));
    m_scrollDelay = KitTimer::create();
    m_scrollTween = new KitTween(this);
    auto *refresh = kit::action(
        this, QStringLiteral("Refresh"), QStringLiteral("pushDiagnosticsRefresh"), [this] { runInitialDiagnostics(); });
    refresh->setToolTip(QStringLiteral("Refresh"));
    auto *dashboard
        = new QAction(themedIcon(QStringLiteral("assets/icons/home.svg"), [] { return AppTheme::txtPrimary(); }),
            QStringLiteral("Dashboard"), this);
    dashboard->setObjectName(QStringLiteral("pushDiagnosticsDashboard"));
    dashboard->setToolTip(QStringLiteral("Dashboard"));
    connect(dashboard, &QAction::triggered, this, [this] {
        // The context's navigator can be null, in which case the action does nothing.
        if (m_context.navigator)
            m_context.navigator->go(QStringLiteral("/dashboard"));
    });

    SectionsPage::Spec spec;
    spec.title = [] { return QStringLiteral("FCM Debug"); };
    spec.actions = [refresh, dashboard] { return QList<QAction *> { refresh, dashboard }; };
    // Back pops the page, or goes to the dashboard when there is nothing
    // under it.
    spec.onBack = [this] {
        if (Navigator *navigator = m_context.navigator) {
            if (navigator->canPop())
                navigator->pop();
            else
                navigator->go(QStringLiteral("/dashboard"));
        }
    };
    spec.padding = QMargins(16, 16, 16, 16);
    spec.rowSpacing = 16;
    m_view = new SectionsPage(m_context, std::move(spec), this);
    pagehost::fill(this, m_view);

    // Buttons made here are added to m_busyButtons, which is how setBusy finds them. A button
    // created any other way would stay clickable while an operation runs. Using the page as the
    // connection's context ends the connection when the page is destroyed.
    auto addButton = [this](QWidget *owner, QLayout *row, const QString &label, auto run) {
        auto *button = new QPushButton(label, owner);
        connect(button, &QPushButton::clicked, this, run);
        row->addWidget(button);
        m_busyButtons.append(button);
        return button;
    };
    // The page's cards, drawn plain (a developer's page, not the themed kit).
    m_view->addRows(QStringLiteral("diagnostics"), [this, addButton]() -> QList<KeyedColumn::Entry> {
        // The builders hold copies of addButton because they can run after the constructor has
        // returned, when the local one no longer exists.
        return {
            cardRow(QStringLiteral("actions"),
                [this, addButton] {
                    QGroupBox *actions = card(QStringLiteral("FCM Actions"));
                    auto *actionRow = new FlowLayout(nullptr, 8, 8);
                    // The flow layout is created without a parent, and addLayout then gives it to
                    // the card's own layout.
                    qobject_cast<QVBoxLayout *>(actions->layout())->addLayout(actionRow);
                    addButton(actions, actionRow, QStringLiteral("Register Device"), [this] { registerDevice(); });
                    // The server checks return tasks, which a click handler cannot await, so they
                    // are handed to detachTask with the page as their context. The plain actions
                    // beside them finish within the click.
                    addButton(actions, actionRow, QStringLiteral("Verify Server Credentials"),
                        [this] { detachTask(verifyServerCredentials(), this, "push credentials check"); });
                    addButton(
                        actions, actionRow, QStringLiteral("Request Permissions"), [this] { requestPermissions(); });
                    addButton(actions, actionRow, QStringLiteral("Send Test Notification"),
                        [this] { detachTask(sendTestNotification(), this, "test push"); });
                    return actions;
                }),
            cardRow(QStringLiteral("tester"),
                [this, addButton] {
                    QGroupBox *tester = card(QStringLiteral("Notification Payload Tester"));
                    tester->layout()->addWidget(
                        new QLabel(QStringLiteral("Test different notification types locally:"), tester));
                    auto *typeRow = new FlowLayout(nullptr, 8, 8);
                    qobject_cast<QVBoxLayout *>(tester->layout())->addLayout(typeRow);
                    // One button is made for each entry of allNotificationTypes(), so a type added
                    // there appears here without further change. The type is captured by value
                    // because the loop variable is gone when the click comes.
                    for (const NotificationType type : allNotificationTypes())
                        addButton(tester, typeRow, toWire(type), [this, type] { testNotificationType(type); });
                    return tester;
                }),
            cardRow(QStringLiteral("failed"),
                [this, addButton] {
                    QGroupBox *failed = card(QString());
                    auto *failedHeader = new QHBoxLayout;
                    failedHeader->addWidget(new QLabel(QStringLiteral("Failed Notifications"), failed), 1);
                    auto *clearRow = new QHBoxLayout;
                    addButton(
                        failed, clearRow, QStringLiteral("Clear History"), [this] { clearFailedNotifications(); });
                    failedHeader->addLayout(clearRow);
                    qobject_cast<QVBoxLayout *>(failed->layout())->addLayout(failedHeader);
                    // Both members have to be set before showFailed(), which does nothing while
                    // m_failedList is null. The call below draws records that were loaded before
                    // this card existed.
                    m_failedBox = failed;
                    m_failedList = new QVBoxLayout;
                    qobject_cast<QVBoxLayout *>(failed->layout())->addLayout(m_failedList);
                    showFailed();
                    return failed;
                }),
            cardRow(QStringLiteral("logs"),
                [this] {
                    QGroupBox *logs = card(QStringLiteral("Diagnostic Logs"));
                    m_logView = new QPlainTextEdit(logs);
                    m_logView->setObjectName(QStringLiteral("diagnosticLog"));
                    m_logView->setReadOnly(true);
                    m_logView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
                    // The log is a terminal-like panel in both themes.
                    m_logView->setStyleSheet(QStringLiteral(
                        "QPlainTextEdit { background: black; color: white; border-radius: 8px; padding: 8px; }"));
                    // Lines logged before this view existed are held in m_log and put in here.
                    // From then on log() appends to both.
                    m_logView->setPlainText(m_log.join(u'\n'));
                    logs->layout()->addWidget(m_logView);
                    // The fixed height makes a long log scroll inside its card instead of
                    // stretching the page.
                    logs->setFixedHeight(300);
                    return logs;
                }),
        };
    });

    // Both calls work whether or not the cards have been built yet. Log lines wait in m_log and
    // failed records in m_failed, and the builders pick them up when they run.
    runInitialDiagnostics();
    loadFailedNotifications();
}

PushDiagnosticsPage::~PushDiagnosticsPage() = default;

// The list is written first and without conditions, so no line is lost while the view does not
// exist.
void PushDiagnosticsPage::log(const QString &line)
{
    m_log.append(line);
    if (m_logView)
        m_logView->appendPlainText(line);
}

// This is a flag and not a counter: a single setBusy(false) enables the buttons again however many
// setBusy(true) calls came before it.
void PushDiagnosticsPage::setBusy(bool busy)
{
    m_busy = busy;
    // The pointers are used without a null check, so the buttons in this list have to live as long
    // as the page can call setBusy.
    for (QPushButton *button : std::as_const(m_busyButtons))
        button->setEnabled(!busy);
}

void PushDiagnosticsPage::scrollToBottom()
{
    // A moment later, once the new lines are laid out, the log glides to
    // its end; a log not on screen stays where it is.
    m_scrollDelay->start(std::chrono::milliseconds(kScrollDelayMs), [this] {
        // The view is looked up when the delay ends, not when the scroll was requested, since its
        // card may be unbuilt or hidden by then.
        if (!m_logView || !m_logView->isVisible())
            return;
        // The animation keeps calling back after this function ends, and the scroll bar could be
        // destroyed in between. The guarded pointer turns those late steps into no-ops.
        QPointer<QScrollBar> bar = m_logView->verticalScrollBar();
        // The maximum is read here, after the delay, so that it covers the lines just added. Read
        // at the time of the request, it could still be the old end of the log.
        m_scrollTween->start(
            { double(bar->value()), double(bar->maximum()), KitMotion::duration(kScrollMs), KitMotion::easeOut() },
            [bar](double value) {
                if (bar)
                    bar->setValue(qRound(value));
            });
    });
}

// Redraws the list from m_failed and is called after each change to it. Before the failed card is
// built it returns at once, and the card's builder calls it again later.
void PushDiagnosticsPage::showFailed()
{
    if (!m_failedList)
        return;
    // The old content has to go first, or each call would add another list below the previous one.
    RetiredWidgets::clearLayout(m_failedList);
    if (m_failed.isEmpty()) {
        m_failedList->addWidget(new QLabel(QStringLiteral("No failed notifications recorded"), m_failedBox));
        return;
    }
    auto *scroll = new QScrollArea(m_failedBox);
    scroll->setFixedHeight(200);
    // A resizable inner widget follows the width of the viewport, while its height can exceed the
    // fixed 200 and scroll.
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *rows = new QVBoxLayout(inner);
    // The time is read once, so records without a usable timestamp all show the same fallback.
    const QDateTime now = m_context.now();
    for (const QJsonObject &record : std::as_const(m_failed)) {
        const pushdiag::FailedCard lines = pushdiag::failedCard(record, now);
        auto *row = new QFrame(inner);
        row->setObjectName(QStringLiteral("failedNotification"));
        // The name selector keeps the background and rounded corners on the frame. Background and
        // text colours are fixed as a pair, light with dark, so the rows stay readable in a dark
        // theme too.
        row->setStyleSheet(QStringLiteral("#failedNotification { background: #FDECEC; border-radius: 6px; } "
                                          "QLabel { color: #3A1A1A; }"));
        auto *text = new QVBoxLayout(row);
        text->addWidget(new QLabel(lines.title, row));
        text->addWidget(new QLabel(lines.body, row));
        auto *error = new QLabel(lines.error, row);
        // A style sheet set on the label itself takes precedence over the row's QLabel rule, which
        // is what makes only this line red.
        error->setStyleSheet(QStringLiteral("color: #C62828;"));
        text->addWidget(error);
        text->addWidget(new QLabel(lines.time, row));
        text->addWidget(new QLabel(lines.id, row));
        rows->addWidget(row);
    }
    // The stretch takes up spare height, so a few rows gather at the top instead of spreading over
    // the area.
    rows->addStretch(1);
    // The inner widget is handed over only once its layout is in place, because QScrollArea does
    // not show a widget whose layout is added afterwards without an explicit show().
    scroll->setWidget(inner);
    m_failedList->addWidget(scroll);
}

// Runs from the constructor and from the Refresh action. It works synchronously and adds to the
// log without clearing it, so earlier results remain above the new ones. Refresh repeats only
// these diagnostics and does not reload the failed notifications.
void PushDiagnosticsPage::runInitialDiagnostics()
{
    setBusy(true);
    log(QStringLiteral("📊 Running initial FCM diagnostics..."));
    try {
        const QJsonObject map = m_tools.diagnostics();
        // Going through valueText means a missing key is logged as "null" instead of leaving the
        // line blank.
        const QString buildMode = pushdiag::valueText(map.value(QStringLiteral("buildMode")));
        const QString platform = pushdiag::valueText(map.value(QStringLiteral("platform")));
        log(QStringLiteral("✅ Initial diagnostics complete"));
        log(QStringLiteral("📱 Build mode: ") + buildMode);
        log(QStringLiteral("🔧 Platform: ") + platform);
        // Only a string counts as a token: a null or absent value is reported as not available.
        const QJsonValue token = map.value(QStringLiteral("fcmToken"));
        if (!token.isString())
            log(QStringLiteral("⚠️ FCM token not available"));
        else
            log(QStringLiteral("🔑 FCM token available: ") + pushdiag::truncateToken(token.toString()));
        // The APNS lines are written only when the platform text contains "iOS", in exactly that
        // case.
        if (platform.contains(QStringLiteral("iOS"))) {
            const QJsonValue apns = map.value(QStringLiteral("apnsToken"));
            const QString environment = pushdiag::valueText(map.value(QStringLiteral("apnsEnvironment")));
            if (!apns.isString()) {
                log(QStringLiteral("⚠️ APNS token not available"));
            } else {
                log(QStringLiteral("🍎 APNS token: ") + pushdiag::truncateToken(apns.toString()));
                log(QStringLiteral("🔍 APNS environment: ") + environment);
                // The page does not compare the build mode with the environment itself; it reports
                // the flag that came with the diagnostics. An absent flag reads as false and
                // therefore as no mismatch.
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
    // This sits after the try block so that the buttons come back both on success and after a
    // caught exception.
    setBusy(false);
    scrollToBottom();
}

void PushDiagnosticsPage::loadFailedNotifications()
{
    log(QStringLiteral("📋 Loading failed notifications history..."));
    try {
        // The assignment happens only if the call returns, so a failed load leaves the previous
        // records in place and on screen.
        m_failed = m_tools.failedNotifications();
        showFailed();
        log(QStringLiteral("✅ Loaded %1 failed notification records").arg(m_failed.size()));
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Error loading failed notifications: ") + QString::fromUtf8(e.what()));
    }
    scrollToBottom();
}

// The stored history is cleared before the page's copy. If that call throws, m_failed and the
// visible list are left as they were, and the log tells why.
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

// Shows a sample notification of one type on this machine. It runs to its end within the click and
// leaves the busy state alone. Three outcomes are logged: shown, no notification service, or an
// exception.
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

// The callable is passed on without being called, so that anything it throws on starting is caught
// inside runServerCheck. This function only returns that task and has no suspension point of its
// own.
QCoro::Task<void> PushDiagnosticsPage::sendTestNotification()
{
    return runServerCheck(m_tools.sendTestNotification, QStringLiteral("🔔 Sending test notification..."),
        QStringLiteral("✅ Test notification sent successfully"), QStringLiteral("❌ Test notification failed"),
        QStringLiteral("❌ Error sending test notification: "));
}

// Differs from sendTestNotification only in the callable and the texts. The order of the texts is
// start, success, failure and exception prefix, and all four are plain strings, so the compiler
// will not notice a swap.
QCoro::Task<void> PushDiagnosticsPage::verifyServerCredentials()
{
    return runServerCheck(m_tools.verifyServerCredentials, QStringLiteral("🔍 Verifying server FCM credentials..."),
        QStringLiteral("✅ Server credentials verification successful"),
        QStringLiteral("❌ Server credentials verification failed"),
        QStringLiteral("❌ Error verifying server credentials: "));
}

// The parameters are taken by value because the coroutine pauses at the await: references to the
// caller's temporaries would be dangling when it resumes.
QCoro::Task<void> PushDiagnosticsPage::runServerCheck(
    std::function<QCoro::Task<QJsonObject>()> call, QString start, QString success, QString failure, QString exception)
{
    // The user can close the page while the server is answering. This pointer becomes null then,
    // and it is a local of the coroutine, so it can be read without touching the page.
    QPointer<PushDiagnosticsPage> self(this);
    setBusy(true);
    log(start);
    // The exception is stored instead of being logged in the catch block, so that success and
    // failure both pass the check for a living page before any member is used.
    std::exception_ptr error;
    QJsonObject result;
    try {
        result = co_await call();
    } catch (...) {
        error = std::current_exception();
    }
    // Past this point log(), setBusy() and scrollToBottom() use the page's members. With the page
    // gone there is nothing left to update.
    if (!self)
        co_return;
    // There are three endings: the call threw, the reply has "success" as a JSON true, or anything
    // else. A missing "success", or the string "true", counts as a failure, and a missing "error"
    // is then logged as "null".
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
        // The tool returns the reason for a refusal, and an empty optional means permission was
        // granted. A refusal and an exception get the same prefix in the log.
        if (const std::optional<QString> refused = m_tools.requestPermission())
            log(QStringLiteral("❌ Error requesting permissions: ") + *refused);
        else
            log(QStringLiteral("✅ Notification permissions granted"));
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Error requesting permissions: ") + QString::fromUtf8(e.what()));
    }
    setBusy(false);
}

// The success line says only that the request went out: it is written as soon as the tool returns
// without throwing, and no answer is examined here.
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
