#pragma once

#include "platform/ui/embedded_web_view.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

// Style rules a deck page gets before its first paint: its own splash screen
// goes, and the editing chrome the app replaces with its own.
namespace ZidazChromeCss {
extern const QString splashCss;
extern const QString presenterCss; // the side panel's presenter view
extern const QString editorCss; // the full-page deck editor
// One document-start, main-frame, page-world script that adds the rules as
// a style element; the text goes in as a JSON string, so quotes and line
// breaks in it stay rules and never become script.
QList<EmbeddedUserScript> userScripts(const QString &css);
} // namespace ZidazChromeCss

// Reads the deck's document out of the page it is edited in.
namespace WebViewJsonBridge {
// The script that gives the text of the document's element, or null.
QString readScript();
// None for a page without the element, an empty element or "null".
std::optional<QString> rawTextFrom(const QVariant &value);
QCoro::Task<std::optional<QString>> readRawText(EmbeddedWebView *view);
// The read text as a document: throws DocumentIoException when it is not a
// JSON object.
QJsonObject decodeDocument(const QString &text);
} // namespace WebViewJsonBridge

// Where a page shown in the app may go. Its own origins load in the view;
// another web address opens in the system browser (through the http(s)-only
// opener) when the user clicked a link to it, and is refused when the page
// went there by itself; anything else is refused.
class WebNavigationPolicy
{
public:
    enum class Decision { Load, OpenOutside, Refuse };

    explicit WebNavigationPolicy(QList<QUrl> origins);
    Decision decide(const QUrl &url) const;
    // Installs itself as the view's filter; addresses sent outside go to
    // the opener.
    void install(EmbeddedWebView *view, std::function<bool(const QUrl &)> openOutside = {}) const;

    static QString originOf(const QUrl &url);

private:
    QStringList m_origins;
};

// A message from the image editor, checked against what its type must
// carry. Anything else is dropped (and logged) before it reaches a handler.
struct ImageEditorMessage
{
    QString type;
    QJsonObject fields;

    // From the handler's argument: a JSON object or JSON text of one.
    static std::optional<ImageEditorMessage> decode(const QString &json);
    // Whether the type is one the editor may send with its fields of the
    // right kinds.
    static bool isWellFormed(const QJsonObject &message);
};

// What the image editor route is opened with.
struct ImageEditorPageArgs
{
    QString fileId; // the image's backend id
    QString imageUrl;
    QString title; // shown in the top bar, the file name of saved versions
    std::optional<QString> conversationId; // where derived versions are bound
};
