// What a real request leaves in the log file: the proof of a signed link, a
// password written into the address and the credential members of a body
// appear only as present or absent, and a reply cannot write a line of its
// own into the file.
#include "http_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

class RequestLogSecretsTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok-1", "ref-1");
        service->route(fake::Host::Api, "GET", "/files/:name",
            [](const fake::Request &) { return fake::Response::text("file bytes"); });
        service->route(fake::Host::Api, "POST", "/keys/:name", [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "ok", true } });
        });
    }

    // The log's lines without their time stamps; a line that does not begin
    // with one is kept whole, so a forged line shows up as such.
    QStringList loggedLines() const
    {
        static const QRegularExpression stamp(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?\] )");
        QStringList lines = logText().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString &line : lines) {
            const QRegularExpressionMatch match = stamp.match(line);
            line = match.hasMatch() ? line.mid(match.capturedLength()) : "UNSTAMPED " + line;
        }
        return lines;
    }
};

TEST_F(RequestLogSecretsTest, SecretsInAddressesAndBodiesAreLoggedOnlyAsPresent)
{
    struct Case
    {
        const char *name;
        QString userInfo; // written before the host
        QString target; // path and query on the main host
        QJsonObject body; // a POST when not empty
        QStringList secrets; // never in the log
        QString loggedTarget; // the target as the request and response lines show it
        QString loggedBody; // the body as the request line shows it
    };
    const Case cases[] = {
        { "amazon-style signed link", {},
            "/files/a.pdf?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=AKIDEXAMPLE%2F20261218%2Fs3"
            "&X-Amz-Date=20261218T000000Z&X-Amz-Expires=900&X-Amz-Security-Token=sess-tok"
            "&X-Amz-SignedHeaders=host&X-Amz-Signature=fe5f80f77d5fa3beca038a248ff027",
            {}, { "AKIDEXAMPLE", "sess-tok", "fe5f80f77d5fa3beca038a248ff027" },
            "/files/a.pdf?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=<present>&X-Amz-Date=20261218T000000Z"
            "&X-Amz-Expires=900&X-Amz-Security-Token=<present>&X-Amz-SignedHeaders=host&X-Amz-Signature=<present>" },
        { "google-style signed link", {},
            "/files/b.png?x-goog-algorithm=GOOG4-RSA-SHA256&x-goog-credential=svc%40proj.iam&x-goog-expires=600"
            "&x-goog-signature=0a1b2c3d4e5f",
            {}, { "svc%40proj.iam", "0a1b2c3d4e5f" },
            "/files/b.png?x-goog-algorithm=GOOG4-RSA-SHA256&x-goog-credential=<present>&x-goog-expires=600"
            "&x-goog-signature=<present>" },
        { "shared-access and distribution links", {},
            "/files/c.mp4?sv=2022-11-02&se=2026-12-19&sig=q9Ws%2Bz1x&Expires=1766000000&Signature=Zm9vYmFy"
            "&Key-Pair-Id=APKAEXAMPLE&SIG=upper-sig",
            {}, { "q9Ws", "Zm9vYmFy", "APKAEXAMPLE", "upper-sig" },
            "/files/c.mp4?sv=2022-11-02&se=2026-12-19&sig=<present>&Expires=1766000000&Signature=<present>"
            "&Key-Pair-Id=<present>&SIG=<present>" },
        { "keys and tokens in the query", {},
            "/files/d.txt?key=AIzaExample&apikey=apikey-v&api_key=api-key-v&access_token=access-v&token=token-v"
            "&q=a%2Bb%20c&keyId=",
            {}, { "AIzaExample", "apikey-v", "api-key-v", "access-v", "token-v" },
            "/files/d.txt?key=<present>&apikey=<present>&api_key=<present>&access_token=<present>&token=<present>"
            "&q=a%2Bb%20c&keyId=<absent>" },
        { "a name and password in the address", "ada-user:hunter2", "/files/e.txt?v=1", {}, { "ada-user", "hunter2" },
            "/files/e.txt?v=1" },
        { "the private key of a key setup", {}, "/keys/setup",
            { { "issuerId", "iss-1" }, { "keyId", "kid-1" },
                { "privateKeyPem", "-----BEGIN PRIVATE KEY-----\nMIIEvQpem\n-----END PRIVATE KEY-----" } },
            { "MIIEvQpem", "PRIVATE KEY" }, "/keys/setup",
            "{issuerId: iss-1, keyId: kid-1, privateKeyPem: <present>}" },
        { "the other credential members", {}, "/keys/bots",
            { { "webhookSigningKey", "whsec-1" }, { "jsonKey", "json-1" }, { "keySecret", "ks-1" },
                { "botToken", "bot-1" }, { "loginToken", "lt-1" }, { "currentPassword", "cp-1" },
                { "credentials", QJsonObject { { "apiKey", "nested-1" } } } },
            { "whsec-1", "json-1", "ks-1", "bot-1", "lt-1", "cp-1", "nested-1" }, "/keys/bots",
            "{botToken: <present>, credentials: <present>, currentPassword: <present>, jsonKey: <present>, "
            "keySecret: <present>, loginToken: <present>, webhookSigningKey: <present>}" },
        { "every credential a connector set-up sends", {}, "/keys/connectors",
            { { "password", "pw-2" }, { "newPassword", "np-2" }, { "code", "cd-2" }, { "apiKey", "ak-2" },
                { "apiToken", "at-2" }, { "authToken", "au-2" }, { "keyId", "rzp_test_1" },
                { "privateKeyPem",
                    "-----BEGIN PRIVATE KEY-----\nMIGHAgEAMBMGByqGSM49AgEG\n-----END PRIVATE KEY-----" } },
            { "pw-2", "np-2", "cd-2", "ak-2", "at-2", "au-2", "MIGHAgEAMBMGByqGSM49AgEG" }, "/keys/connectors",
            "{apiKey: <present>, apiToken: <present>, authToken: <present>, code: <present>, keyId: rzp_test_1, "
            "newPassword: <present>, password: <present>, privateKeyPem: <present>}" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(FileLogger::logFilePath());
        QString base = service->baseUrl(fake::Host::Api);
        if (!c.userInfo.isEmpty())
            base.insert(base.indexOf("//") + 2, c.userInfo + "@");
        const bool post = !c.body.isEmpty();
        const Outcome outcome = post ? outcomeOf(client().post(base + c.target, RequestBody::json(c.body)))
                                     : outcomeOf(client().get(base + c.target));
        ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->message().toStdString() : "");

        const QString log = logText();
        for (const QString &secret : c.secrets)
            EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in\n" << log.toStdString();
        QString shown = service->baseUrl(fake::Host::Api) + c.loggedTarget;
        if (!c.userInfo.isEmpty())
            shown.insert(shown.indexOf("//") + 2, "<present>@");
        const QString method = post ? "POST" : "GET";
        const QStringList lines = loggedLines();
        const QString data = post ? " [Data: " + c.loggedBody + "]" : QString();
        EXPECT_TRUE(lines.contains("[REQUEST] " + method + " " + shown + data)) << log.toStdString();
        EXPECT_TRUE(lines.contains("[RESPONSE] " + method + " " + shown + " - 200")) << log.toStdString();
    }
}

TEST_F(RequestLogSecretsTest, AReplyCannotWriteALineOfItsOwn)
{
    // A failing reply's body is logged with the failure: its line breaks and
    // terminal controls stay inside that one entry.
    const QByteArray forged = "[2026-01-01T00:00:00.000] [RESPONSE] GET http://bank.example/ - 200";
    service->route(fake::Host::Api, "GET", "/broken", [forged](const fake::Request &) {
        return fake::Response::text("upstream\r\n" + forged + "\n\x1b[2Jgone\tnext\xc2\x85nel\xe2\x80\xa8sep\x7f", 502);
    });
    const Outcome outcome = outcomeOf(client().get(api("/broken")));
    ASSERT_TRUE(outcome.error);

    const QStringList lines = loggedLines();
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith("UNSTAMPED")) << line.toStdString();
    const QString expected = "[ERROR] GET " + api("/broken") + ": 502 upstream\\r\\n" + QString::fromUtf8(forged)
        + "\\n\\u001b[2Jgone\\tnext\\u0085nel\\u2028sep\\u007f";
    EXPECT_TRUE(lines.contains(expected)) << logText().toStdString();
    // Text without controls is written as it is.
    EXPECT_TRUE(lines.contains("[DIO_REQ] path=/broken token_present=true"));
}
