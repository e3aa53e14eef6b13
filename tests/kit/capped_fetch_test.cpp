#include "async_wait.h"
#include "fake_service_fixture.h"
#include "theme/ui/media/capped_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <gtest/gtest.h>

namespace {

class CappedFetchTest : public FakeServiceTest
{
protected:
    cappedfetch::Result get(const QString &url, cappedfetch::Limits limits = {})
    {
        return testsupport::await(cappedfetch::get(&network, QUrl(url), limits));
    }
    QString at(fake::Host host, const QString &path) const { return service->baseUrl(host) + path; }
    fake::Response redirectTo(const QString &location) const
    {
        fake::Response r = fake::Response::empty(302);
        r.headers.append({ "Location", location.toUtf8() });
        return r;
    }

    QNetworkAccessManager network;
};

} // namespace

// Every download from outside goes through these caps, whichever loader
// asks: the ones that pass arrive whole and bare, the rest fail with a reason
// and no bytes.
TEST_F(CappedFetchTest, OnlyWhatIsWithinTheCapsArrives)
{
    // A jar holding a cookie for the picture's host: it must not be sent.
    network.setCookieJar(new QNetworkCookieJar);
    const QUrl picture(at(fake::Host::Sm, "/pic.png"));
    network.cookieJar()->setCookiesFromUrl({ QNetworkCookie("session", "secret") }, picture);

    service->route(fake::Host::Sm, "GET", "/pic.png",
        [](const fake::Request &) { return fake::Response::text("PNGBYTES", 200, "image/png"); });
    service->route(
        fake::Host::Sm, "GET", "/same-origin-hop", [this](const fake::Request &) { return redirectTo("/pic.png"); });
    service->route(fake::Host::Api, "GET", "/cross-origin-hop",
        [this](const fake::Request &) { return redirectTo(at(fake::Host::Sm, "/pic.png")); });
    // /hop/N sends on to /hop/N-1, and /hop/0 to the picture.
    service->route(fake::Host::Sm, "GET", "/hop/:n", [this](const fake::Request &request) {
        const int n = request.params.value(QStringLiteral("n")).toInt();
        return redirectTo(n > 0 ? QStringLiteral("/hop/%1").arg(n - 1) : QStringLiteral("/pic.png"));
    });
    service->route(fake::Host::Sm, "GET", "/big.png",
        [](const fake::Request &) { return fake::Response::text(QByteArray(64 * 1024, 'x'), 200, "image/png"); });
    service->route(fake::Host::Sm, "GET", "/page",
        [](const fake::Request &) { return fake::Response::text("<html>", 200, "text/html"); });
    service->route(fake::Host::Sm, "GET", "/slow.png", [](const fake::Request &) {
        fake::Response r = fake::Response::text("PNGBYTES", 200, "image/png");
        r.delayMs = 5000;
        return r;
    });

    const cappedfetch::Result ok = get(picture.toString(), { 1024, 15000, 3, true });
    ASSERT_TRUE(ok.ok()) << ok.failure.toStdString();
    EXPECT_EQ(ok.bytes, "PNGBYTES");
    const fake::Request sent = service->requests(fake::Host::Sm, "/pic.png").first();
    EXPECT_FALSE(sent.hasHeader("cookie"));
    EXPECT_FALSE(sent.hasHeader("authorization"));
    EXPECT_EQ(get(at(fake::Host::Sm, "/same-origin-hop")).bytes, "PNGBYTES");
    EXPECT_EQ(get(at(fake::Host::Sm, "/hop/2")).bytes, "PNGBYTES"); // three hops: within the cap

    struct Case
    {
        const char *name;
        QString url;
        cappedfetch::Limits limits;
    };
    const Case refused[] = {
        { "redirect to another origin", at(fake::Host::Api, "/cross-origin-hop"), {} },
        { "more redirects than allowed", at(fake::Host::Sm, "/hop/3"), { 1024, 15000, 3, false } },
        { "body past the byte cap", at(fake::Host::Sm, "/big.png"), { 1024, 15000, 3, false } },
        { "not an image where only images are taken", at(fake::Host::Sm, "/page"), { 1024, 15000, 3, true } },
        { "no answer within the time-out", at(fake::Host::Sm, "/slow.png"), { 1024, 100, 3, false } },
        { "not http", "file:///etc/passwd", {} },
        { "no host", "https:///x.png", {} },
        { "script", "javascript:alert(1)", {} },
    };
    for (const Case &c : refused) {
        const cappedfetch::Result result = get(c.url, c.limits);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_TRUE(result.bytes.isEmpty()) << c.name;
    }
    // A page is still a page where anything is taken.
    EXPECT_TRUE(get(at(fake::Host::Sm, "/page")).ok());
}
