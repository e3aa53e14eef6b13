#include "locked_down_web_view.h"

#include "page_message_bridge.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// How long after the user's own click or key a followed link still counts
// as theirs, as a browser's transient activation.
constexpr qint64 kUserActivationMs = 5000;

class LockedDownPage : public QWebEnginePage
{
public:
    LockedDownPage(QWebEngineProfile *profile, QObject *parent, const EmbeddedWebView *owner)
        : QWebEnginePage(profile, parent)
        , m_owner(owner)
    {
        // Camera, microphone, location, notifications, screen capture: no.
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    }

    // The user clicked or pressed a key in the view.
    void noteUserInput() { m_lastInput.start(); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // A document given as content starts as data:; that one load is ours.
        if (url.scheme() == QLatin1String("data") && isMainFrame && m_contentPending) {
            m_contentPending = false;
            return true;
        }
        if (!isWeb(url))
            return false;
        if (isMainFrame && m_owner->navigationFilter)
            return m_owner->navigationFilter(url, type == NavigationTypeLinkClicked && takeUserActivation());
        return true;
    }
    // Popups and target=_blank go nowhere.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override { return {}; }

public:
    bool m_contentPending = false;

private:
    // The engine reports a script's navigation as a followed link too: only
    // one that comes shortly after the user's own input in the view is
    // taken as their click, and each input counts once.
    bool takeUserActivation()
    {
        const bool active = m_lastInput.isValid() && m_lastInput.elapsed() < kUserActivationMs;
        m_lastInput.invalidate();
        return active;
    }

    const EmbeddedWebView *m_owner;
    QElapsedTimer m_lastInput;
};

// Tells the page of the user's clicks and keys in the view. The engine
// draws into child widgets it makes and replaces, so each new child is
// watched as it comes.
class UserInputWatch : public QObject
{
public:
    UserInputWatch(QWidget *view, LockedDownPage *page)
        : QObject(view)
        , m_page(page)
    {
        watch(view);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(child);
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::TouchEnd:
            if (m_page)
                m_page->noteUserInput();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (m_page && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space))
                m_page->noteUserInput();
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        for (QWidget *child : widget->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    QPointer<LockedDownPage> m_page;
};

// The page-side half of the message handler: a stand-in object that queues
// what the page posts until the channel is up.
QString handlerShim(const QString &name)
{
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray { name }).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function() {\n"
                          "  var name = %1[0];\n"
                          "  var queue = [];\n"
                          "  var target = null;\n"
                          "  window[name] = { postMessage: function(m) { if (target) target.postMessage(m); "
                          "else queue.push(m); } };\n"
                          "  new QWebChannel(qt.webChannelTransport, function(channel) {\n"
                          "    target = channel.objects[name];\n"
                          "    while (queue.length) target.postMessage(queue.shift());\n"
                          "  });\n"
                          "})();\n")
        .arg(quoted);
}

} // namespace

QWebEngineProfile *LockedDownWebView::profile()
{
    // No storage name: off the record, nothing written to disk, nothing
    // shared with the sign-in's profile.
    static QWebEngineProfile *shared = [] {
        auto *p = new QWebEngineProfile(qApp);
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings *s = p->settings();
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        QObject::connect(p, &QWebEngineProfile::downloadRequested, p,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
        return p;
    }();
    return shared;
}

LockedDownWebView::LockedDownWebView(QWidget *parent)
    : m_view(new QWebEngineView(parent))
{
    auto *page = new LockedDownPage(profile(), m_view, this);
    m_view->setPage(page);
    new UserInputWatch(m_view, page);
    m_loading
        = QObject::connect(page, &QWebEnginePage::loadingChanged, m_view, [this](const QWebEngineLoadingInfo &info) {
              if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                  if (onFinished)
                      onFinished();
              } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                  // An HTTP status is named as the fetches name it, so a
                  // view can tell an expired link (401, 403, 410) apart.
                  const QString reason = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
                      ? QStringLiteral("HTTP %1: %2").arg(info.errorCode()).arg(info.errorString())
                      : info.errorString();
                  if (onFailed)
                      onFailed(reason);
              }
          });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, m_view,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status != QWebEnginePage::NormalTerminationStatus && onRendererGone)
                onRendererGone();
        });
}

// The view and its page go with the tile's reload; deleting them later
// lets the renderer process wind down instead of leaking one per reload.
LockedDownWebView::~LockedDownWebView()
{
    // Nothing of a page that is winding down reaches the tile any more.
    QObject::disconnect(m_loading);
    if (m_view) {
        m_view->hide();
        m_view->deleteLater();
    }
}

QWidget *LockedDownWebView::widget()
{
    return m_view;
}

void LockedDownWebView::load(const QUrl &url)
{
    if (!isWeb(url)) {
        // Not a web page: fail on the next turn, as a load would.
        QTimer::singleShot(0, m_view, [this, alive = QPointer<QWebEngineView>(m_view)] {
            if (!alive)
                return;
            if (onFailed)
                onFailed(QStringLiteral("not an http(s) address"));
        });
        return;
    }
    m_view->load(url);
}

void LockedDownWebView::setContent(const QByteArray &html, const QUrl &baseUrl)
{
    static_cast<LockedDownPage *>(m_view->page())->m_contentPending = true;
    m_view->setContent(html, QStringLiteral("text/html;charset=UTF-8"), baseUrl);
}

void LockedDownWebView::setUserScripts(const QList<EmbeddedUserScript> &scripts)
{
    m_scripts = scripts;
    installScripts();
}

void LockedDownWebView::runJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    m_view->page()->runJavaScript(script, QWebEngineScript::MainWorld,
        [done = std::move(done), alive = QPointer<QWebEngineView>(m_view)](const QVariant &value) {
            if (alive && done)
                done(value);
        });
}

void LockedDownWebView::setMessageHandler(const QString &name)
{
    m_handlerName = name;
    auto *channel = new QWebChannel(m_view->page());
    channel->registerObject(name,
        new PageMessageBridge(
            [this](const QString &json) {
                if (onMessage)
                    onMessage(json);
            },
            channel));
    // The page's own world, where its scripts can see the handler.
    m_view->page()->setWebChannel(channel, QWebEngineScript::MainWorld);
    installScripts();
}

void LockedDownWebView::installScripts()
{
    QWebEngineScriptCollection &collection = m_view->page()->scripts();
    collection.clear();
    if (!m_handlerName.isEmpty()) {
        QFile api(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (api.open(QIODevice::ReadOnly)) {
            QWebEngineScript script;
            script.setName(QStringLiteral("client-web-channel"));
            script.setSourceCode(QString::fromUtf8(api.readAll()) + handlerShim(m_handlerName));
            script.setInjectionPoint(QWebEngineScript::DocumentCreation);
            script.setWorldId(QWebEngineScript::MainWorld);
            script.setRunsOnSubFrames(false);
            collection.insert(script);
        }
    }
    for (const EmbeddedUserScript &user : std::as_const(m_scripts)) {
        QWebEngineScript script;
        script.setName(user.name);
        script.setSourceCode(user.source);
        script.setInjectionPoint(
            user.atDocumentStart ? QWebEngineScript::DocumentCreation : QWebEngineScript::DocumentReady);
        script.setWorldId(user.pageWorld ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(!user.mainFrameOnly);
        collection.insert(script);
    }
}
