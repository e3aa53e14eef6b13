#include "platform/ui/embedded_web_view.h"

#include "platform/ui/on_demand_web_auth_flow.h"
#include "platform/ui/web_engine_contexts.h"
#include "utils/process_wide.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QPluginLoader>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {

EmbeddedWebViews::Factory &factory()
{
    static EmbeddedWebViews::Factory f;
    return f;
}

const ProcessWide::Registrar kFactoryReset("EmbeddedWebViews.factory", [] { factory() = nullptr; });

EmbeddedWebViewPlugin *plugin()
{
    // Loaded once and kept: the web engine cannot be unloaded in a process.
    static QPluginLoader *loader = nullptr;
    static EmbeddedWebViewPlugin *instance = nullptr;
    if (instance || loader)
        return instance;
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString base = QString::fromLatin1(OnDemandWebAuthFlow::kPluginName);
    for (const QString &name : dir.entryList(
             { QStringLiteral("lib") + base + QStringLiteral(".*"), base + QStringLiteral(".*") }, QDir::Files)) {
        if (!QLibrary::isLibrary(name))
            continue;
        prepareWebEngineContexts();
        loader = new QPluginLoader(dir.filePath(name), qApp);
        instance = qobject_cast<EmbeddedWebViewPlugin *>(loader->instance());
        if (!instance)
            qWarning().noquote() << "[WebView] The web engine plugin could not load:" << loader->errorString();
        return instance;
    }
    qWarning().noquote() << "[WebView] No web engine plugin next to the application";
    loader = new QPluginLoader(qApp);
    return nullptr;
}

// Views handed to retire until the next turn deletes them. Not held by the
// queued call itself: a call still queued when the application object goes
// would delete a widget while Qt holds its lock on the posted events. Never
// destroyed, so a view still waiting at exit is not deleted after the
// application object.
std::vector<std::unique_ptr<EmbeddedWebView>> &retiredViews()
{
    static auto *views = new std::vector<std::unique_ptr<EmbeddedWebView>>;
    return *views;
}

void dropRetiredViews()
{
    // A view's destructor may retire another one: the list is swapped out
    // first.
    std::vector<std::unique_ptr<EmbeddedWebView>> views;
    views.swap(retiredViews());
}

const ProcessWide::Registrar kRetiredViewsReset("EmbeddedWebViews.retired", [] { dropRetiredViews(); });

} // namespace

void EmbeddedWebViews::setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<EmbeddedWebView> EmbeddedWebViews::create(QWidget *parent)
{
    if (factory())
        return factory()(parent);
    if (EmbeddedWebViewPlugin *p = plugin())
        return p->createView(parent);
    return nullptr;
}

void EmbeddedWebViews::retire(std::unique_ptr<EmbeddedWebView> view)
{
    if (!view)
        return;
    if (QWidget *widget = view->widget()) {
        widget->hide();
        // Its own now: the page it sat in may go first.
        widget->setParent(nullptr);
    }
    retiredViews().push_back(std::move(view));
    QTimer::singleShot(0, qApp, [] { dropRetiredViews(); });
}
