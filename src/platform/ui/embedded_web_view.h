#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>
#include <functional>
#include <memory>

class QWidget;

// A script the view runs in every page it loads, before the page's own
// scripts when at document start.
struct EmbeddedUserScript
{
    QString name;
    QString source;
    bool atDocumentStart = true; // else once the document is ready
    bool mainFrameOnly = true;
    // The page's own script world, so the page sees what the script adds.
    bool pageWorld = true;
};

// A web page inside a kit widget (the live camera tile, decks, the image
// editor). Plain C++ on purpose: the plugin that implements it links no
// client library, so the seam carries no meta-object of ours.
class EmbeddedWebView
{
public:
    virtual ~EmbeddedWebView() = default;
    // The view's widget; it belongs to the parent given at creation.
    virtual QWidget *widget() = 0;
    // Loads an http(s) page; any other address fails at once.
    virtual void load(const QUrl &url) = 0;
    // Shows the document given as bytes, its relative links resolved
    // against the base address.
    virtual void setContent(const QByteArray &html, const QUrl &baseUrl)
    {
        Q_UNUSED(html);
        Q_UNUSED(baseUrl);
        if (onFailed)
            onFailed(QStringLiteral("content not supported"));
    }
    // Replaces the scripts run in every later load.
    virtual void setUserScripts(const QList<EmbeddedUserScript> &scripts) { Q_UNUSED(scripts); }
    // Evaluates the script in the main frame; done gets its value (invalid
    // when the script threw or the page is gone), on a later turn.
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done)
    {
        Q_UNUSED(script);
        if (done)
            done(QVariant());
    }
    // Gives the page a message handler under this name: the page calls
    // window.<name>.postMessage(value) and onMessage gets the value as JSON
    // text. Only what the caller checks should ever be acted on.
    virtual void setMessageHandler(const QString &name) { Q_UNUSED(name); }

    // Asked for every main-frame navigation, the first load included; false
    // refuses it. The flag says the user clicked a link to get there (not a
    // script, a redirect or the app's own load). Unset: every http(s)
    // address passes.
    std::function<bool(const QUrl &, bool byUserClick)> navigationFilter;
    std::function<void(const QString &json)> onMessage;
    // The page's renderer went away (crashed or was killed).
    std::function<void()> onRendererGone;

    // Told once per load: the page finished, or it failed (a network error,
    // an HTTP error status, a refused address).
    std::function<void()> onFinished;
    std::function<void(const QString &reason)> onFailed;
};

// What the web engine plugin offers besides the sign-in: views in a profile
// of their own, shared by nothing else (no cookies or storage of the sign-in,
// no files, no new windows, no permissions, no downloads).
class EmbeddedWebViewPlugin
{
public:
    virtual ~EmbeddedWebViewPlugin() = default;
    virtual std::unique_ptr<EmbeddedWebView> createView(QWidget *parent) = 0;
};

#define EmbeddedWebViewPlugin_iid "client.EmbeddedWebViewPlugin/1"
Q_DECLARE_INTERFACE(EmbeddedWebViewPlugin, EmbeddedWebViewPlugin_iid)

// Where the client's embedded views come from: the web engine plugin, mapped
// on first use; tests install a factory of fakes.
namespace EmbeddedWebViews {
using Factory = std::function<std::unique_ptr<EmbeddedWebView>(QWidget *parent)>;
// An empty factory restores the plugin.
void setFactory(Factory factory);
// Nothing when the plugin is missing.
std::unique_ptr<EmbeddedWebView> create(QWidget *parent);
// Takes a view out of its page and deletes it on a later turn: a view may
// be dropped from inside one of its own callbacks.
void retire(std::unique_ptr<EmbeddedWebView> view);
} // namespace EmbeddedWebViews
