// Pictures of the skills, brand kit and help pages against the stand-in,
// light and dark, wide and narrow, under build/screenshots.
#include "brand_pages_fixture.h"
#include "page_screenshots.h"
#include "pages/brand/brand_kit_page.h"
#include "pages/brand/what_i_make_page.h"
#include "pages/help/help_hub_page.h"
#include "theme/ui/elegant/elegant_accordion.h"

using namespace testsupport;

namespace {

class BrandPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the routes are installed on its service.
        FakeServiceTest::SetUp();
        fake::installBrandKitRoutes(*service);
        // Without animations a picture cannot catch a transition halfway.
        KitMotion::setAnimationsEnabled(false);
    }

    // The navigator and context are locals, so a built page may use them only until this call
    // returns. The name gets a prefix: "help" becomes "brand_help".
    void shoot(const QString &name, const std::function<QWidget *(const PageContext &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        RecordingNavigator navigator;
        const PageContext context = testPageContext(&navigator);
        shootPageLightDarkWideNarrow(
            QStringLiteral("brand_") + name, [&] { return build(context); }, ready);
    }

    // Declared before the setup that takes its address. Nothing is queued here, so a pick would
    // answer like a cancelled dialog.
    ScriptedFilePicker files;
    BrandPagesSetup setup { &DioClient::instance(), &files };
};

} // namespace

TEST_F(BrandPageScreenshots, Skills)
{
    shoot(
        "what_i_make", [this](const PageContext &context) { return new WhatIMakePage(context, setup); },
        [](QWidget *page) { return !static_cast<WhatIMakePage *>(page)->items().isEmpty(); });
}

TEST_F(BrandPageScreenshots, BrandKits)
{
    shoot(
        "brand_kits", [this](const PageContext &context) { return new BrandKitPage(context, setup); },
        [](QWidget *widget) {
            // This check also acts on the page, and it may be asked repeatedly. It answers false
            // while there are no kits, then opens the kit, and answers true once the editor widget
            // exists. Asking isOpen first keeps a second round from toggling the kit shut again.
            auto *page = static_cast<BrandKitPage *>(widget);
            if (page->kits().isEmpty())
                return false;
            // The default kit open on its form, as a user editing it sees it.
            if (!page->isOpen("kit-harbour"))
                page->toggleOpen("kit-harbour");
            return page->findChild<QWidget *>("editor-kit-harbour") != nullptr;
        });
}

TEST_F(BrandPageScreenshots, Help)
{
    shoot(
        "help", [this](const PageContext &context) { return new HelpHubPage(context, setup); },
        [](QWidget *page) { return page->findChild<ElegantAccordion *>() != nullptr; });
    shoot(
        "help_supporters",
        [this](const PageContext &context) {
            return new HelpHubPage(context, setup, std::nullopt, HelpTopic::TeamSupporters);
        },
        [](QWidget *page) {
            // The cards open, as a user reading them sees them.
            const QList<ElegantAccordion *> cards = page->findChildren<ElegantAccordion *>();
            // Only closed cards are toggled, so a repeated check leaves open ones open. An empty
            // list answers false, which rules out a picture without cards.
            for (ElegantAccordion *card : cards)
                if (!card->isExpanded())
                    card->toggle();
            return !cards.isEmpty();
        });
}
