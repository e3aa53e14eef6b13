#pragma once

#include "platform/ui/embedded_web_view.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

// A web view that runs no page: scripts answer from a table of results, and
// the test plays the page's side (navigations, posted messages).
class FakeWebView : public EmbeddedWebView
{
public:
    explicit FakeWebView(QWidget *parent)
        : m_widget(new QWidget(parent))
    { }
    ~FakeWebView() override { delete m_widget; }

    QWidget *widget() override { return m_widget; }
    void load(const QUrl &url) override
    {
        if (!navigationFilter || navigationFilter(url, false))
            loaded.append(url);
    }
    void setContent(const QByteArray &html, const QUrl &baseUrl) override
    {
        contents.append(html);
        contentBase = baseUrl;
    }
    void setUserScripts(const QList<EmbeddedUserScript> &list) override { scripts = list; }
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        evaluated.append(script);
        const QVariant value = answer;
        // Like the engine: the value comes on a later turn.
        QTimer::singleShot(0, m_widget, [done, value] { done(value); });
    }
    void setMessageHandler(const QString &name) override { handler = name; }

    // The page tries to go somewhere, whether the view let it. It goes to the address: by the user's click on a link,
    // or on its own (a script, a timer, a redirect).
    bool navigate(const QUrl &url, bool byUserClick = true)
    {
        return !navigationFilter || navigationFilter(url, byUserClick);
    }
    void post(const QString &json)
    {
        if (onMessage)
            onMessage(json);
    }

    QList<QUrl> loaded;
    QList<QByteArray> contents; // documents shown with setContent, in order
    QUrl contentBase;
    QList<EmbeddedUserScript> scripts;
    QStringList evaluated;
    QVariant answer;
    QString handler;

private:
    QWidget *m_widget;
};
