// The bridges between the app and the pages it shows in web views: the deck
// chrome rules, the deck document read-out, where a page may navigate, and
// which editor messages get through.
#include "fake_web_view.h"
#include "kit/recording_url_opener.h"
#include "services/documents/artifact_io.h"
#include "support/async_wait.h"
#include "support/message_capture.h"
#include "widgets/web_docs/web_view_bridges.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The css as the page's script would see it once the string literal in the
// script is read back as JSON.
QString cssInScript(const QString &source)
{
    // The greedy match runs to the last quote followed by a semicolon and a line break, so quotes
    // inside the css cannot end it early. The captured text keeps its surrounding quotes, which
    // the JSON parse below needs.
    static const QRegularExpression literal(
        QStringLiteral("style\\.textContent = (\".*\");\\n"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = literal.match(source);
    // The two placeholder results differ, so a failed comparison shows whether the literal was
    // missing or could not be parsed.
    if (!match.hasMatch())
        return QStringLiteral("<no literal>");
    // QJsonDocument expects an array or object at the top level, so the bare string is wrapped in
    // brackets: "a{}" becomes ["a{}"] and is read back as the first element. Malformed text gives
    // a null document, for which isArray() is false.
    const QJsonDocument array = QJsonDocument::fromJson("[" + match.captured(1).toUtf8() + "]");
    return array.isArray() ? array.array().first().toString() : QStringLiteral("<not JSON>");
}

TEST(DeckChromeCss, EveryCssTextArrivesUnchangedAsAStyleElement)
{
    // Besides the real style sheets, the inputs hold what breaks naive quoting: double quotes, a
    // raw line break, a closing script tag, and a backslash before a quote. Escaping only the
    // quotes would turn that last one into two backslashes and a quote, which ends the string
    // early.
    const QStringList cases { ZidazChromeCss::splashCss + ZidazChromeCss::presenterCss,
        ZidazChromeCss::splashCss + ZidazChromeCss::editorCss,
        QStringLiteral("a::after{content:\"x\"}\n.b{font-family:'Fira'}"),
        QStringLiteral("</script><script>alert(1)</script>"), QStringLiteral("\\\"; alert(1); \"") };
    for (const QString &css : cases) {
        SCOPED_TRACE(css.toStdString());
        const QList<EmbeddedUserScript> scripts = ZidazChromeCss::userScripts(css);
        // This has to stop the test on failure, because first() on an empty list is undefined.
        ASSERT_EQ(scripts.size(), 1);
        const EmbeddedUserScript &script = scripts.first();
        EXPECT_TRUE(script.atDocumentStart);
        EXPECT_TRUE(script.mainFrameOnly);
        EXPECT_TRUE(script.pageWorld);
        EXPECT_TRUE(script.source.startsWith(
            "(function() {\n  var style = document.createElement('style');\n  style.textContent = "));
        // Together with the prefix above, this pins everything around the literal. The fallback to
        // documentElement matters because a script run at document start can find no head yet.
        EXPECT_TRUE(
            script.source.endsWith(";\n  (document.head || document.documentElement).appendChild(style);\n})();\n"));
        EXPECT_EQ(cssInScript(script.source), css);
    }
}

TEST(DeckDocumentReadOut, ElementTextOrNothing)
{
    struct Case
    {
        const char *name;
        // The variant keeps two kinds of nothing apart: a null pointer value stands for a script
        // that returned null, an invalid variant for a script that gave no result. Both must come
        // out as nullopt.
        QVariant pageAnswer;
        std::optional<QString> expected;
    };
    // The word null counts as no document only when it is the whole answer; the last case keeps it
    // as part of a longer text. An empty string is no document either.
    const QList<Case> cases {
        { "document text", QStringLiteral("{\"slides\":[]}"), QStringLiteral("{\"slides\":[]}") },
        { "no element", QVariant::fromValue(nullptr), std::nullopt },
        { "script failed", QVariant(), std::nullopt },
        { "empty element", QStringLiteral(""), std::nullopt },
        { "the word null", QStringLiteral("null"), std::nullopt },
        { "null inside text", QStringLiteral("{\"a\":null}"), QStringLiteral("{\"a\":null}") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view for each case keeps the count of evaluated scripts below at exactly one.
        FakeWebView view(nullptr);
        view.answer = c.pageAnswer;
        const std::optional<QString> text = testsupport::await(WebViewJsonBridge::readRawText(&view));
        EXPECT_EQ(text, c.expected);
        ASSERT_EQ(view.evaluated.size(), 1);
        // The script is compared character by character, so a change to the element id or to its
        // null branch has to be made here as well.
        EXPECT_EQ(view.evaluated.first(),
            "(function(){var el=document.getElementById(\"zidaz-doc\");return el ? el.textContent : null;})()");
    }
}

TEST(DeckDocumentReadOut, OnlyAnObjectIsADocument)
{
    EXPECT_EQ(WebViewJsonBridge::decodeDocument("{\"slides\":[1]}").value("slides").toArray().size(), 1);
    // Valid JSON of another shape, broken JSON and empty input must all end in the same exception
    // and message, so callers have one failure to handle.
    for (const char *text : { "[1,2]", "\"text\"", "{broken", "" }) {
        SCOPED_TRACE(text);
        try {
            WebViewJsonBridge::decodeDocument(QString::fromUtf8(text));
            // Reached only when decoding did not throw. An exception of another type passes the
            // catch below and fails the test through the framework.
            ADD_FAILURE() << "decoded";
        } catch (const DocumentIoException &error) {
            EXPECT_EQ(error.message(), "zidaz-doc is not a JSON object");
        }
    }
}

TEST(PageNavigation, OwnOriginsLoadOtherWebAddressesOpenOutsideTheRestIsRefused)
{
    using D = WebNavigationPolicy::Decision;
    // The second origin has an explicit port, which is part of the match: 8123 loads while 9000 on
    // the same host opens outside.
    const WebNavigationPolicy policy({ QUrl("https://decks.example.com"), QUrl("http://127.0.0.1:8123") });
    struct Case
    {
        const char *url;
        D expected;
    };
    // Origins are compared by scheme, host and port, with the host's case ignored and 443 implied
    // for https. A host that merely starts with an allowed one, or an allowed address inside a
    // query, is still foreign. User info is refused even on an allowed host, and addresses that
    // are neither http nor https are refused rather than handed outside.
    const QList<Case> cases {
        { "https://decks.example.com/d/42?slide=3", D::Load },
        { "https://DECKS.example.com:443/d/42", D::Load },
        { "http://127.0.0.1:8123/editor", D::Load },
        { "http://decks.example.com/d/42", D::OpenOutside }, // another scheme is another origin
        { "https://decks.example.com:8443/d/42", D::OpenOutside },
        { "http://127.0.0.1:9000/", D::OpenOutside },
        { "https://decks.example.com.evil.test/", D::OpenOutside },
        { "https://evil.test/?next=https://decks.example.com", D::OpenOutside },
        { "https://decks.example.com@evil.test/", D::Refuse },
        { "https://user@decks.example.com/", D::Refuse },
        { "file:///etc/passwd", D::Refuse },
        { "javascript:alert(1)", D::Refuse },
        { "data:text/html,<b>x</b>", D::Refuse },
        { "velmorin://documents", D::Refuse },
        { "", D::Refuse },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(policy.decide(QUrl(QString::fromUtf8(c.url))), c.expected);
    }
}

TEST(PageNavigation, TheViewKeepsItsOriginAndHandsWebLinksToTheOpener)
{
    FakeWebView view(nullptr);
    QList<QUrl> opened;
    // The policy is a temporary that is gone when this statement ends, so what it installs on the
    // view must not depend on it during the navigations below.
    WebNavigationPolicy({ QUrl("https://decks.example.com") }).install(&view, [&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    EXPECT_TRUE(view.navigate(QUrl("https://decks.example.com/d/1")));
    EXPECT_FALSE(view.navigate(QUrl("https://elsewhere.example.org/promo")));
    EXPECT_FALSE(view.navigate(QUrl("file:///home/user/.ssh/id_rsa")));
    // Comparing the whole list also shows that neither the page's own address nor the file address
    // reached the opener.
    EXPECT_EQ(opened, QList<QUrl> { QUrl("https://elsewhere.example.org/promo") });
}

// A page that sends itself elsewhere (a script, a timer, a redirect) opens
// nothing outside; its own origin still loads whatever took it there.
TEST(PageNavigation, OnlyAUsersClickOpensAnOutsideLink)
{
    struct Case
    {
        const char *url;
        bool byUserClick;
        bool loads;
        bool opensOutside;
    };
    // The first two rows differ only in the click, and so do the next two: the click decides
    // whether a foreign address opens outside but changes nothing for an own one. A refused
    // address stays refused even when clicked.
    const QList<Case> cases {
        { "https://elsewhere.example.org/promo", true, false, true },
        { "https://elsewhere.example.org/promo", false, false, false },
        { "https://decks.example.com/d/2", false, true, false },
        { "https://decks.example.com/d/2", true, true, false },
        { "javascript:alert(1)", true, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.url) + (c.byUserClick ? " clicked" : " by the page"));
        FakeWebView view(nullptr);
        // The recorder is never passed to the policy, yet it must receive what the default opener
        // is asked to open, so it has to exist before the navigation and outlive it.
        RecordingUrlOpener opener;
        // The policy's own default: the client's one opener of outside links.
        WebNavigationPolicy({ QUrl("https://decks.example.com") }).install(&view);
        EXPECT_EQ(view.navigate(QUrl(QString::fromUtf8(c.url)), c.byUserClick), c.loads);
        // Checked apart from the return value, because a navigation that does not load may have
        // been opened outside or dropped.
        EXPECT_EQ(opener.opened.size(), c.opensOutside ? 1 : 0);
    }
}

TEST(EditorMessages, OnlyListedTypesWithTheirFieldsGetThrough)
{
    struct Case
    {
        const char *json;
        bool accepted;
    };
    // Types match exactly, including case. Where a requestId is needed it must be a number or a
    // string that is not empty, so 7 passes while "" and an object do not. Most other fields may
    // be absent but not of the wrong kind; the log message's text is required.
    const QList<Case> cases {
        { R"({"type":"ready"})", true },
        { R"({"type":"dirtyChanged","dirty":true})", true },
        { R"({"type":"dirtyChanged","dirty":false})", true },
        // Anything but true is clean: the page reads it, the check lets it by.
        { R"({"type":"dirtyChanged","dirty":"yes"})", true },
        { R"({"type":"dirtyChanged"})", true },
        { R"({"type":"exportResult","imageBase64":"iVBORw0KGgo=","recipe":{"layers":[]},"changeSummary":"Cropped"})",
            true },
        // Still the export's answer: the save then fails with its own words.
        { R"({"type":"exportResult"})", true },
        { R"({"type":"exportResult","imageBase64":42})", false },
        { R"({"type":"log","message":"tool switched"})", true },
        { R"({"type":"log"})", false },
        { R"({"type":"requestLibraryImage","requestId":"r1"})", true },
        { R"({"type":"requestLibraryImage","requestId":7})", true },
        { R"({"type":"requestLibraryImage"})", false },
        { R"({"type":"requestLibraryImage","requestId":""})", false },
        { R"({"type":"requestLibraryImage","requestId":{"a":1}})", false },
        { R"({"type":"requestRemoveBackground","requestId":"r2","imageBase64":"AAAA"})", true },
        // A missing field is the handler's own refusal; a field of the wrong kind
        // drops the message.
        { R"({"type":"requestRemoveBackground","requestId":"r2"})", true },
        { R"({"type":"requestBrandImage","requestId":"r3","id":"doc-logo"})", true },
        { R"({"type":"requestArtifactImage","requestId":"r4","id":["doc"]})", false },
        { R"({"type":"requestFont","requestId":"r5","family":"Inter","weight":600})", true },
        { R"({"type":"requestFont","requestId":"r5","family":"Inter"})", true },
        { R"({"type":"requestFont","requestId":"r5","family":700})", false },
        { R"({"type":"requestBrandImage","requestId":"r3"})", true },
        { R"({"type":"requestCanvasAssist","requestId":"r6","ask":"warmer","mode":"style"})", true },
        { R"({"type":"requestCanvasAssist","requestId":"r6","ask":"warmer","mode":"style","imageBase64":1})", false },
        { R"({"type":"requestBrandKit","requestId":"r7"})", true },
        { R"({"type":"requestBrandFonts","requestId":"r8"})", true },
        { R"({"type":"requestFontCatalog","requestId":"r9"})", true },
        // Unknown kinds, including the app's own messages echoed back.
        { R"({"type":"init","imageBase64":"AAAA"})", false },
        { R"({"type":"openFile","path":"/etc/passwd"})", false },
        { R"({"type":"READY"})", false },
        { R"({"kind":"ready"})", false },
        { R"({"type":7})", false },
        // Not an object at all.
        { R"(["ready"])", false },
        { R"("ready")", false },
        { R"({"type":"ready")", false },
        { "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const std::optional<ImageEditorMessage> message = ImageEditorMessage::decode(QString::fromUtf8(c.json));
        EXPECT_EQ(message.has_value(), c.accepted);
        // The decoded type is stored beside the raw fields, and the two must agree for every
        // accepted message.
        if (message)
            EXPECT_EQ(message->type, message->fields.value("type").toString());
    }
}

TEST(EditorMessages, ADroppedMessageIsLoggedByTypeOnly)
{
    // The capture has to be in place before the first decode, or that message's log line would be
    // missed.
    testsupport::MessageCapture log;
    const QString image = QString(5000, QLatin1Char('A'));
    // The boolean imageBase64 is what gets this message dropped; the 5000 characters sit in an
    // extra field, where a log of the payload would show them.
    EXPECT_FALSE(ImageEditorMessage::decode(R"({"type":"exportResult","imageBase64":false,"secret":")" + image + "\"}")
                     .has_value());
    EXPECT_FALSE(ImageEditorMessage::decode("not json").has_value());
    const QStringList lines = log.lines();
    // Exactly one line for each dropped message, checked before the list is indexed.
    ASSERT_EQ(lines.size(), 2);
    // Full equality, not a substring match, is what proves that no field content follows the type
    // in the log.
    EXPECT_EQ(lines[0], "[image-editor] ignored a malformed or unknown message of type exportResult");
    EXPECT_EQ(lines[1], "[image-editor] ignored a message that is not a JSON object");
}

} // namespace
