/*
 * Runs one sign-in at a time as a coroutine. authenticate() readies an off-the-record profile,
 * opens a window on the sign-in page and suspends until the finished signal. A scheme handler and
 * a page subclass both watch for the callback address, while a timer and the window's close event
 * report the other endings. All four go through finish(), which lets the first one through and
 * drops the rest. The resumed coroutine then removes the handler, closes the window and frees the
 * flow for the next call.
 */
#include "web_engine_auth_flow.h"

#include <QCloseEvent>
#include <QCoroSignal>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Catches requests on the callback scheme and ends them: the page never loads.
class CallbackSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        // The address is copied before the job is failed, so the signal carries a value that no
        // longer depends on the job.
        const QUrl url = job->requestUrl();
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
        Q_EMIT callback(url);
    }
Q_SIGNALS:
    void callback(const QUrl &url);
};

// Also watches navigations, so a redirect to the scheme is seen even before
// the request reaches the handler.
class CallbackWatchingPage : public QWebEnginePage
{
    Q_OBJECT
public:
    CallbackWatchingPage(QWebEngineProfile *profile, QString scheme, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_scheme(std::move(scheme))
    { }
Q_SIGNALS:
    void callback(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // Schemes ignore case, so the comparison does too. Returning false cancels the navigation
        // once the address has been handed on.
        if (url.scheme().compare(m_scheme, Qt::CaseInsensitive) == 0) {
            Q_EMIT callback(url);
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    QString m_scheme;
};

class SignInWindow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Must be raised before code closes the window, or closeEvent() reports the close as the
    // user's.
    bool closingByCode = false;
Q_SIGNALS:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (!closingByCode)
            Q_EMIT closedByUser();
        QWidget::closeEvent(event);
    }
};

} // namespace

WebEngineAuthFlow::WebEngineAuthFlow(QObject *parent)
    : QObject(parent)
{ }

WebEngineAuthFlow::~WebEngineAuthFlow()
{
    if (m_window) {
        static_cast<SignInWindow *>(m_window.data())->closingByCode = true;
        delete m_window;
    }
}

QWebEngineProfile *WebEngineAuthFlow::profile(const QString &callbackScheme)
{
    if (m_profile)
        return m_profile;
    const QByteArray name = callbackScheme.toLatin1();
    // An unknown name comes back as a scheme with an empty name, so a mismatch means it still has
    // to be registered. This must stay ahead of the profile's creation below.
    if (QWebEngineUrlScheme::schemeByName(name).name() != name) {
        QWebEngineUrlScheme definition(name);
        definition.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        definition.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
        QWebEngineUrlScheme::registerScheme(definition);
    }
    // A profile built without a storage name is off the record.
    m_profile = new QWebEngineProfile(this);
    return m_profile;
}

void WebEngineAuthFlow::resetSession()
{
    // The next sign-in makes a fresh off-the-record profile, which drops
    // every provider cookie at once.
    if (m_profile && !m_running) {
        m_profile->deleteLater();
        m_profile = nullptr;
    }
}

QCoro::Task<WebAuthResult> WebEngineAuthFlow::authenticate(
    QUrl url, QString callbackScheme, std::chrono::milliseconds timeout)
{
    // A second call is answered at once and leaves the open sign-in untouched.
    if (m_running)
        co_return WebAuthResult { WebAuthResult::Outcome::Failed, {}, QStringLiteral("A sign-in is already open") };
    m_running = true;

    QWebEngineProfile *const browser = profile(callbackScheme);
    auto *handler = new CallbackSchemeHandler(browser);
    // The profile outlives a single sign-in, and a scheme that already has a handler refuses
    // another, so any earlier one is taken out first.
    browser->removeUrlScheme(callbackScheme.toLatin1());
    browser->installUrlSchemeHandler(callbackScheme.toLatin1(), handler);

    auto *window = new SignInWindow;
    window->setObjectName(QStringLiteral("webSignInWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(520, 720);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(window);
    auto *page = new CallbackWatchingPage(browser, callbackScheme, view);
    view->setPage(page);
    layout->addWidget(view);
    m_window = window;

    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] { finish({ WebAuthResult::Outcome::TimedOut, {}, {} }); });
    connect(handler, &CallbackSchemeHandler::callback, this, [this](const QUrl &u) {
        finish({ WebAuthResult::Outcome::Callback, u, {} });
    });
    connect(page, &CallbackWatchingPage::callback, this, [this](const QUrl &u) {
        finish({ WebAuthResult::Outcome::Callback, u, {} });
    });
    connect(window, &SignInWindow::closedByUser, this, [this] {
        finish({ WebAuthResult::Outcome::ClosedByUser, {}, {} });
    });

    // finish() ignores outcomes while this is false, so it is raised before anything can load.
    m_awaitingResult = true;
    view->load(url);
    window->show();
    timer.start(timeout);

    // The timer is a local of the coroutine and stays alive while it is suspended here.
    const WebAuthResult result = co_await qCoro(this, &WebEngineAuthFlow::finished);

    timer.stop();
    browser->removeUrlSchemeHandler(handler);
    handler->deleteLater();
    if (m_window) {
        auto *w = static_cast<SignInWindow *>(m_window.data());
        // Without this, close() would emit closedByUser for a sign-in that has already ended.
        w->closingByCode = true;
        w->close();
    }
    m_running = false;
    co_return result;
}

void WebEngineAuthFlow::finish(const WebAuthResult &result)
{
    // Only the first outcome counts; a callback seen twice ends nothing more.
    if (!m_awaitingResult)
        return;
    // Lowered before the signal, so an outcome reported while the receivers run is dropped.
    m_awaitingResult = false;
    Q_EMIT finished(result);
}

#include "web_engine_auth_flow.moc"
