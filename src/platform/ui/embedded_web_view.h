#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>
#include <memory>

class QWidget;

// A web page inside a kit widget (the live camera tile). Plain C++ on
// purpose: the plugin that implements it links no client library, so the
// seam carries no meta-object of ours.
class EmbeddedWebView
{
public:
    virtual ~EmbeddedWebView() = default;
    // The view's widget; it belongs to the parent given at creation.
    virtual QWidget *widget() = 0;
    // Loads an http(s) page; any other address fails at once.
    virtual void load(const QUrl &url) = 0;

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
} // namespace EmbeddedWebViews
