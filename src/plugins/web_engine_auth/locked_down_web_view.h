#pragma once

#include "platform/ui/embedded_web_view.h"

#include <QMetaObject>
#include <QPointer>

class QWebEngineProfile;
class QWebEngineView;

// A page from outside shown inside the client, held apart from everything
// else: an off-the-record profile of its own (never the sign-in one), no
// file access, no new windows, every permission and download refused, and
// only http(s) navigation. Mixed content and unmuted autoplay stay allowed,
// as camera embeds need them.
class LockedDownWebView : public EmbeddedWebView
{
public:
    explicit LockedDownWebView(QWidget *parent);
    ~LockedDownWebView() override;

    QWidget *widget() override;
    void load(const QUrl &url) override;
    void setContent(const QByteArray &html, const QUrl &baseUrl) override;
    void setUserScripts(const QList<EmbeddedUserScript> &scripts) override;
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override;
    void setMessageHandler(const QString &name) override;

    // The one profile every embedded view shares.
    static QWebEngineProfile *profile();

private:
    void installScripts();

    QPointer<QWebEngineView> m_view;
    QList<EmbeddedUserScript> m_scripts;
    QString m_handlerName;
    QMetaObject::Connection m_loading;
};
