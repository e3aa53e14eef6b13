/*
 * Connects embedded web pages to the app: it builds the scripts that restyle a page or read its
 * document, decides where a page may navigate, and checks messages arriving from the image editor.
 * Reading goes from a script through a future to raw text, which decodeDocument then parses as a
 * separate step. Navigation compares normalized origins, computed by the same function for the
 * allowed list and for the requested address. Editor messages pass a table of field rules before
 * they become an ImageEditorMessage. What fails these checks ends as an empty result, a refusal
 * or, for the document, an exception.
 */
#include "widgets/web_docs/web_view_bridges.h"

#include "services/documents/artifact_io.h"
#include "services/external_url_opener.h"

#include <QCoroFuture>
#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QPointer>
#include <QPromise>
#include <memory>

namespace {

// Lets the JSON writer do the escaping. The text is wrapped in an array because a QJsonDocument
// holds an array or object at its top; compact output then has exactly one bracket at each end to
// cut off. The text a"b is written as ["a\"b"] and returned as "a\"b", quotes included.
QString jsonStringLiteral(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // "[...]" around the one string.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

namespace ZidazChromeCss {

// The header's extern declarations give these constants external linkage; a namespace-level const
// would otherwise be private to its source file. The !important flag lets the rules win over the
// page's ordinary display rules.
const QString splashCss = QStringLiteral("#zidaz-splash{display:none!important}");
const QString presenterCss = QStringLiteral(".ed-topbar,.ed-sidebar,.ed-props,.ed-corner-br{display:none!important}");
const QString editorCss = QStringLiteral(".ed-logo,.ed-split,.ed-btn-share{display:none!important}");

QList<EmbeddedUserScript> userScripts(const QString &css)
{
    EmbeddedUserScript script;
    script.name = QStringLiteral("deck-chrome-css");
    // The style element is built at once, but it is attached either directly or by the observer,
    // which disconnects before appending so that its own change cannot trigger it again.
    script.source
        = QStringLiteral("(function() {\n  var style = document.createElement('style');\n  style.textContent = ")
        + jsonStringLiteral(css)
        // At document start the page may have no root element yet: the
        // rules go in as soon as it has one.
        + QStringLiteral(";\n  if (!document.documentElement)\n"
                         "    return void new MutationObserver(function(changes, observer) {\n"
                         "      if (!document.documentElement) return;\n"
                         "      observer.disconnect();\n"
                         "      document.documentElement.appendChild(style);\n"
                         "    }).observe(document, { childList: true });\n"
                         "  (document.head || document.documentElement).appendChild(style);\n})();\n");
    // Running this early is what puts the rules ahead of the first paint, and is also why the
    // script must handle a page without a root element.
    script.atDocumentStart = true;
    script.mainFrameOnly = true;
    script.pageWorld = true;
    return { script };
}

} // namespace ZidazChromeCss

namespace WebViewJsonBridge {

// A missing element yields a JavaScript null instead of an error, which rawTextFrom turns into an
// empty optional.
QString readScript()
{
    return QStringLiteral("(function(){var el=document.getElementById(")
        + jsonStringLiteral(QStringLiteral("zidaz-doc")) + QStringLiteral(");return el ? el.textContent : null;})()");
}

std::optional<QString> rawTextFrom(const QVariant &value)
{
    // An invalid value is also what ScriptAnswer delivers when no answer came, so a lost view and
    // a missing element look the same to the caller.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::nullopt;
    return text;
}

namespace {
// One answer to a script: its value, or an invalid one when the view went
// away before answering, so a waiting read always has a result to take.
struct ScriptAnswer
{
    QPromise<QVariant> promise;
    bool answered = false;

    void answer(const QVariant &value)
    {
        // The first answer wins. The destructor calls this too, and after a normal answer that
        // second call must leave the finished promise alone.
        if (answered)
            return;
        answered = true;
        promise.addResult(value);
        promise.finish();
    }
    // Runs when the last holder lets go, which for an unanswered script is when the callback is
    // discarded. Without it the waiting coroutine would find a future with no result.
    ~ScriptAnswer() { answer(QVariant()); }
};

// The script's value as a future, for a coroutine to wait on.
QFuture<QVariant> evaluate(EmbeddedWebView *view, const QString &script)
{
    // QPromise cannot be copied, so the callback shares ownership of the answer. Once this
    // function returns, the callback is what keeps it alive.
    auto answer = std::make_shared<ScriptAnswer>();
    QFuture<QVariant> future = answer->promise.future();
    // The promise is started before the script is handed over, so an answer that comes during the
    // call already finds it running.
    answer->promise.start();
    view->runJavaScript(script, [answer](const QVariant &value) { answer->answer(value); });
    return future;
}
} // namespace

QCoro::Task<std::optional<QString>> readRawText(EmbeddedWebView *view)
{
    // The view is used only here, before the wait; nothing after the co_await touches it, so it
    // may be gone by then.
    QFuture<QVariant> future = evaluate(view, readScript());
    const QVariant value = co_await std::move(future);
    co_return rawTextFrom(value);
}

QJsonObject decodeDocument(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON of another shape, such as an array, throws just like a syntax error or empty
    // text.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DocumentIoException(QStringLiteral("zidaz-doc is not a JSON object"));
    return document.object();
}

} // namespace WebViewJsonBridge

WebNavigationPolicy::WebNavigationPolicy(QList<QUrl> origins)
{
    for (const QUrl &origin : origins) {
        const QString text = originOf(origin);
        // Entries without a usable origin are dropped. If none remains, decide never answers Load.
        if (!text.isEmpty())
            m_origins.append(text);
    }
}

// Reduces an address to scheme, host and port, the form in which two addresses are compared. The
// default port is written out, so an https address without a port equals the same one with 443,
// while http gives 80 and is a different origin. Anything that is not a plain web address gives an
// empty string.
QString WebNavigationPolicy::originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // Credentials in an address are a way to dress one host up as another.
    if (!url.userInfo().isEmpty())
        return {};
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

WebNavigationPolicy::Decision WebNavigationPolicy::decide(const QUrl &url) const
{
    const QString origin = originOf(url);
    if (origin.isEmpty())
        return Decision::Refuse;
    // The comparison is exact: a subdomain or another port of an allowed host is already outside,
    // while path and query play no part.
    return m_origins.contains(origin) ? Decision::Load : Decision::OpenOutside;
}

void WebNavigationPolicy::install(EmbeddedWebView *view, std::function<bool(const QUrl &)> openOutside) const
{
    // The filter holds its own copy of the policy and the opener, so the policy object need not
    // outlive this call. Assigning it replaces the filter the view had before.
    view->navigationFilter = [policy = *this, openOutside = std::move(openOutside)](const QUrl &url, bool byUserClick) {
        switch (policy.decide(url)) {
        case Decision::Load:
            return true;
        case Decision::OpenOutside:
            // A page may not send the user out on its own: only a click does.
            if (!byUserClick) {
                qDebug().noquote() << "[WebView] refused a navigation out of the page that no click asked for";
                return false;
            }
            // The opener's result is not looked at: the view stays where it is, whether or not the
            // address could be opened.
            if (openOutside)
                openOutside(url);
            else
                ExternalUrlOpener::open(url);
            return false;
        case Decision::Refuse:
            qDebug().noquote() << "[WebView] refused a navigation to a" << url.scheme() << "address";
            return false;
        }
        return false;
    };
}

namespace {

enum class Need { Text, Bool, Object, Any, RequestId };

struct FieldRule
{
    QString name;
    Need need;
    bool required;
};

// Tests a field that is present. An explicit null is not a string, so it fails Text, yet it passes
// Any. A request id may be a number, 0 included, or a string that is not empty.
bool fits(const QJsonValue &value, Need need)
{
    switch (need) {
    case Need::Text:
        return value.isString();
    case Need::Bool:
        return value.isBool();
    case Need::Object:
        return value.isObject() || value.isNull();
    case Need::RequestId:
        return (value.isString() && !value.toString().isEmpty()) || value.isDouble();
    case Need::Any:
        return !value.isUndefined();
    }
    return false;
}

const QHash<QString, QList<FieldRule>> &editorMessageRules()
{
    // Built once on first use and kept until the program ends, so references and iterators into
    // the table stay valid. A type that is not a key here is unknown and gets dropped.
    static const QHash<QString, QList<FieldRule>> rules = [] {
        // A request without its id is dropped (nobody could be answered); a
        // listed field that is missing gets the handler's own refusal, one
        // of another kind drops the message.
        const FieldRule id { QStringLiteral("requestId"), Need::RequestId, true };
        QHash<QString, QList<FieldRule>> table;
        table.insert(QStringLiteral("ready"), {});
        // Anything but a JSON true counts as clean, so any value passes.
        table.insert(QStringLiteral("dirtyChanged"), { { QStringLiteral("dirty"), Need::Any, false } });
        // A result without its image is still the answer to the export: the
        // save fails with its own message.
        table.insert(QStringLiteral("exportResult"),
            { { QStringLiteral("imageBase64"), Need::Text, false }, { QStringLiteral("recipe"), Need::Any, false },
                { QStringLiteral("changeSummary"), Need::Any, false } });
        // The one field besides the request id that must be present.
        table.insert(QStringLiteral("log"), { { QStringLiteral("message"), Need::Text, true } });
        table.insert(QStringLiteral("requestLibraryImage"), { id });
        table.insert(
            QStringLiteral("requestRemoveBackground"), { id, { QStringLiteral("imageBase64"), Need::Text, false } });
        table.insert(QStringLiteral("requestBrandKit"), { id });
        table.insert(QStringLiteral("requestBrandImage"), { id, { QStringLiteral("id"), Need::Text, false } });
        table.insert(QStringLiteral("requestBrandFonts"), { id });
        table.insert(QStringLiteral("requestArtifactImage"), { id, { QStringLiteral("id"), Need::Text, false } });
        table.insert(QStringLiteral("requestFontCatalog"), { id });
        table.insert(QStringLiteral("requestFont"),
            { id, { QStringLiteral("family"), Need::Text, false }, { QStringLiteral("weight"), Need::Any, false } });
        table.insert(QStringLiteral("requestCanvasAssist"),
            { id, { QStringLiteral("ask"), Need::Text, false }, { QStringLiteral("mode"), Need::Text, false },
                { QStringLiteral("imageBase64"), Need::Text, false },
                { QStringLiteral("recipeSummary"), Need::Text, false } });
        return table;
    }();
    return rules;
}

} // namespace

bool ImageEditorMessage::isWellFormed(const QJsonObject &message)
{
    const QJsonValue type = message.value(QStringLiteral("type"));
    if (!type.isString())
        return false;
    const auto rules = editorMessageRules().constFind(type.toString());
    if (rules == editorMessageRules().constEnd())
        return false;
    // Only listed fields are checked; extra ones pass through untouched. A requestFont with
    // requestId 7, weight "700" and no family is accepted, since family is optional, but with a
    // family of 12 it is rejected.
    for (const FieldRule &rule : *rules) {
        const QJsonValue value = message.value(rule.name);
        if (value.isUndefined()) {
            if (rule.required)
                return false;
            continue;
        }
        if (!fits(value, rule.need))
            return false;
    }
    return true;
}

std::optional<ImageEditorMessage> ImageEditorMessage::decode(const QString &json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qDebug().noquote() << "[image-editor] ignored a message that is not a JSON object";
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    // The logged type is cut to 64 characters because it comes from the page and may be of any
    // length; a type that is not a string is logged as empty.
    if (!isWellFormed(object)) {
        // The type alone: the rest may be a whole image.
        qDebug().noquote() << "[image-editor] ignored a malformed or unknown message of type"
                           << object.value(QStringLiteral("type")).toString().left(64);
        return std::nullopt;
    }
    // The fields keep the whole object, type included, so a handler can still tell an optional
    // field that was left out from one that was sent.
    return ImageEditorMessage { object.value(QStringLiteral("type")).toString(), object };
}
