// A document that fails to open says where it failed by the host alone: the
// path and query of a signed storage link are its key, and an error text
// reaches the panel, the caller and the log.
#include "services/documents/artifact_io.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Serves an expired link and an empty download over loopback, with preferences held in a temporary
// directory so the panel under test works on its own file.
class ArtifactErrorTextsTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        service->route(fake::Host::Api, "GET", "/store/:name", [](const fake::Request &request) {
            // The 410 carries a body because the expected text quotes it after the host. Other
            // names get a 200 with no bytes, so that case fails on emptiness and not on its
            // status.
            if (request.params.value("name") == "gone.md")
                return fake::Response::text("expired link", 410);
            return fake::Response::text("", 200, "text/markdown");
        });
    }
    void TearDown() override
    {
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }

    QTemporaryDir dir;
};

TEST_F(ArtifactErrorTextsTest, FailedOpensNameTheHostOnly)
{
    // Listening and then closing yields a loopback port that was free a moment ago, so a
    // connection there should be refused. The port is read before close(), after which
    // serverPort() returns 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // The %s is plain text for QString::replace, not a format. Each case replaces it in its own
    // copy, giving for example /store/gone.md followed by the signed query.
    const QString proof = "/store/%s?X-Amz-Credential=AKIDEXAMPLE&X-Amz-Signature=fe5f80f77d&sig=q9Ws";
    struct Case
    {
        const char *name;
        QString url;
        QString thrown; // what the caller is told
    };
    const Case cases[] = {
        { "not a web link", "ftp://files.example" + QString(proof).replace("%s", "a.md"),
            "Only web links open in the document panel: files.example" },
        { "an empty download", service->baseUrl(fake::Host::Api) + QString(proof).replace("%s", "empty.md"),
            "Empty response body for 127.0.0.1" },
        { "a refused link", service->baseUrl(fake::Host::Api) + QString(proof).replace("%s", "gone.md"),
            "Fetch failed (HTTP 410) for 127.0.0.1: expired link" },
        { "no answer", refused + QString(proof).replace("%s", "down.md"), "Fetch failed (" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArtifactPanelController panel(DioClient::instance());
        ArtifactOpenRequest request;
        request.url = c.url;
        QString thrown;
        try {
            testsupport::await(panel.openFromUrl(request));
        } catch (const std::exception &error) {
            thrown = QString::fromUtf8(error.what());
        }
        // A prefix is compared because the text after "Fetch failed (" depends on the network
        // stack when nothing answers.
        EXPECT_TRUE(thrown.startsWith(c.thrown)) << thrown.toStdString();
        ASSERT_TRUE(panel.error());
        // The exception and the panel's error are both searched, since one could be cut down to
        // the host and the other not.
        for (const QString &text : { thrown, *panel.error() }) {
            for (const char *part : { "/store/", "AKIDEXAMPLE", "fe5f80f77d", "q9Ws", "Signature" })
                EXPECT_FALSE(text.contains(part)) << text.toStdString();
        }
    }
}

} // namespace
