// Writes the image editor page, light and dark, compact and wide, for a
// person to look at: build/screenshots/image_editor_*.png. The editor is the
// app's own page in the real web engine on an Xvfb (scripts/on-xvfb); its
// image, brand kit and fonts come from the stand-in through the bridge.
#include "pages/documents/image_editor_page.h"
#include "routes/brand_kit_routes.h"
#include "routes/image_editor_routes.h"
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "web_page_screenshot.h"

#include <gtest/gtest.h>

namespace {

class ImageEditorScreenshot : public WebPageScreenshot
{
protected:
    void SetUp() override
    {
        WebPageScreenshot::SetUp();
        if (HasFatalFailure())
            return;
        fake::installBrandKitRoutes(*service);
        store = fake::installImageEditorRoutes(*service);
    }

    std::shared_ptr<fake::ImageEditorStandIn> store;
};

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
        ImageEditorPageArgs args;
        args.fileId = "img-harbour-terrace";
        args.imageUrl = "/files/image-editor/harbour-terrace.png";
        args.title = "Harbour terrace.png";
        ImageEditorPage page(args);
        page.resize(shot.size);
        page.show();
        // The editor says it is ready, and the page has handed it the image.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return page.hasError() || (page.initSent() && !page.isLoading()); }, std::chrono::seconds(60)));
        ASSERT_FALSE(page.hasError()) << page.errorText().toStdString();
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
