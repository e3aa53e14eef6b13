#include "locked_down_web_view.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

class LockedDownPage : public QWebEnginePage
{
public:
    LockedDownPage(QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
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

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override { return isWeb(url); }
    // Popups and target=_blank go nowhere.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override { return {}; }
};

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
    auto *page = new LockedDownPage(profile(), m_view);
    m_view->setPage(page);
    m_loading
        = QObject::connect(page, &QWebEnginePage::loadingChanged, m_view, [this](const QWebEngineLoadingInfo &info) {
              if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                  if (onFinished)
                      onFinished();
              } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                  if (onFailed)
                      onFailed(info.errorString());
              }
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
