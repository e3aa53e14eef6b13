// What a request or reply may show in the log file: secrets only as
// present or absent, bodies cut at 200 characters, query strings masked.
#include "services/http/dio_client.h"
#include "services/http/log_masking.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

// These tests feed bodies, URLs and errors to the logmask functions and compare the exact text
// meant for the log. Values are masked by key name, whether they arrive as JSON, form fields, a
// query string or a URL fragment. Masking runs before cutting, and the length limits apply to the
// masked text.
TEST(LogMaskingTest, RequestBodiesAreCutAfter200Characters)
{
    // Sits exactly on the limit: 200 characters pass whole, while 201 are cut to 200 and marked
    // with "...".
    const QString exact(200, 'a');
    EXPECT_EQ(logmask::requestSuffix(RequestBody::raw(exact.toUtf8(), "text/plain")), " [Data: " + exact + "]");
    const QString longer = exact + "b";
    EXPECT_EQ(logmask::requestSuffix(RequestBody::raw(longer.toUtf8(), "text/plain")), " [Data: " + exact + "...]");
    EXPECT_EQ(logmask::requestSuffix(RequestBody()), "");
}

// Key names are matched whatever their case, as "Secret" shows, and at any depth, inside arrays
// too. An empty or null secret reads <absent>; a null under an ordinary key stays null.
TEST(LogMaskingTest, SecretsShowOnlyAsPresentOrAbsent)
{
    struct Case
    {
        const char *name;
        QJsonObject body;
        QString logged;
    };
    // The expected keys are in sorted order because QJsonObject keeps them sorted. That is why
    // "items" comes before "user" although the body names it second.
    const Case cases[] = {
        { "sign-in", { { "email", "ada@example.com" }, { "password", "hunter2" } },
            "{email: ada@example.com, password: <present>}" },
        { "refresh", { { "refresh_token", "r-1" } }, "{refresh_token: <present>}" },
        { "one-time code", { { "otp", "123456" }, { "verificationKey", "k" }, { "stateKey", "" } },
            "{otp: <present>, stateKey: <absent>, verificationKey: <present>}" },
        { "nested and listed",
            { { "user", QJsonObject { { "Secret", "s" }, { "name", "n" } } },
                { "items", QJsonArray { 1, QJsonObject { { "apiKey", QJsonValue() } } } } },
            "{items: [1, {apiKey: <absent>}], user: {Secret: <present>, name: n}}" },
        { "wider deny-list",
            { { "code", "abc" }, { "pin", "1" }, { "cookie", "c" }, { "authorization", "Bearer x" },
                { "credentials", "c" } },
            "{authorization: <present>, code: <present>, cookie: <present>, credentials: <present>, pin: <present>}" },
        { "plain values", { { "count", 3 }, { "ratio", 1.5 }, { "done", true }, { "note", QJsonValue() } },
            "{count: 3, done: true, note: null, ratio: 1.5}" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logmask::maskBody(RequestBody::json(c.body)), c.logged);
        // The same JSON sent as text is decoded and masked alike.
        EXPECT_EQ(logmask::maskBytes(QJsonDocument(c.body).toJson()), c.logged);
    }
}

TEST(LogMaskingTest, FormsAndQueryStringsAreMaskedToo)
{
    // The charset after the media type must not stop the body from being treated as a form. A key
    // with no "=" is kept bare.
    EXPECT_EQ(
        logmask::maskBytes("user=ada&password=hunter2&pin=&x", "application/x-www-form-urlencoded; charset=utf-8"),
        "user=ada&password=<present>&pin=<absent>&x");
    EXPECT_EQ(logmask::maskUrl(QUrl("http://127.0.0.1:9/auth/cb?access_token=abc&state=s1&code=xyz")),
        "http://127.0.0.1:9/auth/cb?access_token=<present>&state=s1&code=<present>");
    EXPECT_EQ(logmask::maskUrl(QUrl("http://h/x")), "http://h/x");
    // A token handed back in the fragment is masked like one in the query.
    EXPECT_EQ(
        logmask::maskUrl(QUrl("http://h/cb#access_token=abc&state=s1")), "http://h/cb#access_token=<present>&state=s1");
    // A file part shows its name and none of its bytes, while the text parts follow the same key
    // rules as JSON.
    EXPECT_EQ(logmask::maskBody(RequestBody::multipartForm({ FormField::file("file", "a.log", "secret bytes"),
                  FormField::text("password", "p"), FormField::text("userId", "u1") })),
        "{file: <file a.log>, password: <present>, userId: u1}");
    // Text that is not JSON is logged as it is.
    EXPECT_EQ(logmask::maskBytes("{not json"), "{not json");
}

TEST(LogMaskingTest, ReplyBodiesAreCapped)
{
    const QByteArray big(5000, 'z');
    const QString logged = logmask::replyBody(big);
    // The 3 is the length of the "..." added after the cut.
    EXPECT_EQ(logged.size(), logmask::kReplyBodyLimit + 3);
    EXPECT_TRUE(logged.endsWith("..."));
    EXPECT_EQ(logmask::replyBody(R"({"message":"bad","token":"t"})"), "{message: bad, token: <present>}");
}

// Cutting first would leave broken JSON, and text that is not JSON is logged unmasked, so
// passwords near the start would show. The body has to be masked whole and cut afterwards.
TEST(LogMaskingTest, ALargeJsonBodyIsCutAfterMasking)
{
    QJsonArray rows;
    for (int i = 0; i < 500; ++i)
        rows.append(QJsonObject { { "id", i }, { "password", "p" } });
    const RequestBody body = RequestBody::json(QJsonObject { { "rows", rows } });
    const QString full = logmask::maskJson(body.jsonValue().value());
    EXPECT_EQ(logmask::requestSuffix(body), " [Data: " + full.left(200) + "...]");
    EXPECT_FALSE(logmask::requestSuffix(body).contains("password: p"));
}

// The word null keeps a failure line complete when there is no status or no body. A reply with a
// status but an empty body also gives null for the body.
TEST(LogMaskingTest, FailureLinesWriteNullForWhatIsMissing)
{
    struct Case
    {
        const char *name;
        HttpError error;
        QString status;
        QString body;
    };
    const Case cases[] = {
        { "no reply", HttpError(HttpError::Kind::ConnectionError, "down"), "null", "null" },
        { "empty reply", HttpError(HttpError::Kind::BadResponse, "bad", 502), "502", "null" },
        { "reply with a secret", HttpError(HttpError::Kind::BadResponse, "bad", 401, R"({"token":"t-1","why":"x"})"),
            "401", "{token: <present>, why: x}" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logmask::statusText(c.error), c.status);
        EXPECT_EQ(logmask::replyBodyText(c.error.body()), c.body);
    }
}
