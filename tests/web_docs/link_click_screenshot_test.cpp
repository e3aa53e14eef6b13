// The real web engine on a page that sends itself elsewhere from a script
// and holds a link: the script's navigation reaches the view's filter as
// no click, the user's click on the link as one. Writes the page for a
// person to look at: build/screenshots/web_page_link_click.png.
#include "fake_service.h"
#include "screenshots.h"
#include "web_page_screenshot.h"

#include <QTest>
#include <QVBoxLayout>

namespace {

class LinkClickScreenshot : public WebPageScreenshot
{
};

TEST_F(LinkClickScreenshot, AScriptsNavigationIsNoClickAndTheUsersClickIs)
{
    service->route(fake::Host::Api, "GET", "/link-page", [](const fake::Request &) {
        return fake::Response::text("<!doctype html><html><body style='margin:0;font-family:sans-serif'>"
                                    "<a href='https://elsewhere.example/clicked' style='display:block;width:600px;"
                                    "height:400px;background:#d97548;color:#fff;font-size:28px'>A link out</a>"
                                    "<script>setTimeout(function() {"
                                    " location.href = 'https://elsewhere.example/by-script'; }, 200);</script>"
                                    "</body></html>",
            200, "text/html");
    });
    QWidget frame;
    auto *column = new QVBoxLayout(&frame);
    column->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<EmbeddedWebView> view = EmbeddedWebViews::create(&frame);
    ASSERT_TRUE(view);
    column->addWidget(view->widget());
    frame.resize(640, 440);
    frame.show();
    QHash<QString, bool> outside; // path -> by the user's click
    view->navigationFilter = [&](const QUrl &url, bool byUserClick) {
        if (url.host() != QLatin1String("elsewhere.example"))
            return true;
        outside.insert(url.path(), byUserClick);
        return false;
    };
    view->load(QUrl(service->baseUrl(fake::Host::Api) + "/link-page"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return outside.contains("/by-script"); }, std::chrono::seconds(60)));
    EXPECT_FALSE(outside.value("/by-script"));
    ASSERT_TRUE(waitForPaintedPage(view->widget()));
    ASSERT_TRUE(frame.grab().save(testsupport::screenshotPath("web_page_link_click")));

    QWidget *surface = view->widget()->focusProxy() ? view->widget()->focusProxy() : view->widget();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(testsupport::waitUntil([&] { return outside.contains("/clicked"); }, std::chrono::seconds(60)));
    EXPECT_TRUE(outside.value("/clicked"));
}

} // namespace
