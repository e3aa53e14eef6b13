// Writes the image editor page, light and dark, compact and wide, for a
// person to look at: build/screenshots/image_editor_*.png. The editor is the
// app's own page in the real web engine on an Xvfb (scripts/on-xvfb); its
// image, brand kit and fonts come from the stand-in through the bridge.
// The toolbar's rows are checked here too: only the real engine wraps them.
#include "pages/documents/image_editor_page.h"
#include "routes/brand_kit_routes.h"
#include "routes/image_editor_routes.h"
#include "screenshots.h"
#include "services/http/dio_client.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "web_page_screenshot.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

class ImageEditorScreenshot : public WebPageScreenshot
{
protected:
    void SetUp() override
    {
        WebPageScreenshot::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        fake::installBrandKitRoutes(*service);
        store = fake::installImageEditorRoutes(*service);
    }

    // Opens the editor on the stand-in's image and waits until it has it.
    void open(ImageEditorPage &page, QSize size)
    {
        page.resize(size);
        page.show();
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return page.hasError() || (page.initSent() && !page.isLoading()); }, std::chrono::seconds(60)));
        ASSERT_FALSE(page.hasError()) << page.errorText().toStdString();
    }

    static ImageEditorPageArgs harbourTerrace()
    {
        ImageEditorPageArgs args;
        args.fileId = "img-harbour-terrace";
        args.imageUrl = "/files/image-editor/harbour-terrace.png";
        args.title = "Harbour terrace.png";
        return args;
    }

    // The script's answer, once the page has given it.
    static QString answer(EmbeddedWebView *view, const QString &script)
    {
        auto value = std::make_shared<std::optional<QString>>();
        view->runJavaScript(script, [value](const QVariant &result) { *value = result.toString(); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return value->has_value(); }, std::chrono::seconds(60)));
        return value->value_or(QString());
    }

    std::shared_ptr<fake::ImageEditorStandIn> store;
};

// The toolbar as it is drawn, a line per row, each item by its first word
// and a shown separator as "|"; items taken out of the layout are left out.
constexpr const char *kToolbarRows = R"(
(function () {
  var rows = [];
  Array.prototype.forEach.call(document.getElementById("tools").children, function (item) {
    if (item.getClientRects().length === 0) return;
    var box = item.getBoundingClientRect();
    var name = item.classList.contains("sep") ? "|" : item.textContent.trim().split(/\s+/)[0];
    var row = rows.find(function (r) { return box.top < r.bottom && r.top < box.bottom; });
    if (!row) rows.push(row = { top: box.top, bottom: box.bottom, names: [] });
    row.names.push(name);
  });
  return rows.map(function (r) { return r.names.join(" "); }).join("\n");
})()
)";

TEST_F(ImageEditorScreenshot, ToolbarRowsNeitherStartNorEndWithASeparator)
{
    KitMotion::setAnimationsEnabled(false);
    ImageEditorPage page(DioClient::instance(), harbourTerrace());
    open(page, { 1200, 700 });
    if (HasFatalFailure())
        return;
    const QStringList items { "Rotate", "Flip", "Crop", "Brightness", "Contrast", "Saturation", "Add", "Remove",
        "Reset" };
    struct Case
    {
        int width;
        bool wraps;
    };
    // Widest first and back again: a separator taken out at one width
    // comes back where it parts two items of a row.
    for (const Case c : { Case { 1200, false }, Case { 720, true }, Case { 640, true }, Case { 560, true },
             Case { 480, true }, Case { 400, true }, Case { 1200, false } }) {
        SCOPED_TRACE(c.width);
        page.resize(c.width, 700);
        ASSERT_TRUE(waitForScript(page.webView(), QStringLiteral("innerWidth === %1").arg(c.width)));
        // Two frames on, the rows of the new width are laid out and seen to.
        answer(page.webView(),
            "window.settled = false; requestAnimationFrame(function () {"
            " requestAnimationFrame(function () { window.settled = true; }); }); ''");
        ASSERT_TRUE(waitForScript(page.webView(), "window.settled === true"));
        const QStringList rows = answer(page.webView(), kToolbarRows).split('\n');
        QStringList shown;
        for (const QString &row : rows) {
            const QStringList names = row.split(' ');
            EXPECT_NE(names.first().toStdString(), "|") << row.toStdString();
            EXPECT_NE(names.last().toStdString(), "|") << row.toStdString();
            for (const QString &name : names)
                if (name != "|")
                    shown.append(name);
        }
        EXPECT_EQ(shown, items);
        if (c.wraps)
            EXPECT_GT(rows.size(), 1);
        else
            EXPECT_EQ(rows, QStringList { "Rotate Flip Crop | Brightness Contrast Saturation | Add Remove Reset" });
    }
    KitMotion::setAnimationsEnabled(true);
}

TEST_F(ImageEditorScreenshot, LightDarkCompactWide)
{
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    struct Shot
    {
        bool dark;
        QSize size;
        const char *name;
    };
    for (const Shot &shot : { Shot { false, { 720, 680 }, "image_editor_light_compact" },
             Shot { true, { 720, 680 }, "image_editor_dark_compact" },
             Shot { false, { 1200, 760 }, "image_editor_light_wide" },
             Shot { true, { 1200, 760 }, "image_editor_dark_wide" } }) {
        SCOPED_TRACE(shot.name);
        controller.apply(shot.dark);
        ImageEditorPage page(DioClient::instance(), harbourTerrace());
        // The editor says it is ready, and the page has handed it the image.
        open(page, shot.size);
        if (HasFatalFailure())
            return;
        // The image arrives after the page's load: drawn once the canvas has
        // its size and the file's name stands under it.
        ASSERT_TRUE(waitForScript(page.webView(),
            "document.getElementById('canvas').width > 1 && "
            "document.getElementById('status').textContent.length > 0"));
        ASSERT_TRUE(waitForPaintedPage(page.webView()->widget()));
        ASSERT_TRUE(page.grab().save(testsupport::screenshotPath(shot.name)));
    }
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
