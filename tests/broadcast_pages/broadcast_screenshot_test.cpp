#include "broadcast_fixture.h"
#include "page_screenshots.h"
#include "pages/broadcasts/broadcast_activity_page.h"
#include "pages/broadcasts/broadcast_requests_page.h"
#include "pages/broadcasts/broadcast_saga_page.h"
#include "theme/ui/media/image_loader.h"

using namespace testsupport;

TEST_F(BroadcastPagesTest, Screenshots)
{
    shootPageLightDarkWideNarrow(
        "broadcast_activity", [this] { return new BroadcastActivityPage(context); },
        [](QWidget *page) { return static_cast<BroadcastActivityPage *>(page)->items().size() == 20; });
    shootPageLightDarkWideNarrow(
        "broadcast_requests", [this] { return new BroadcastRequestsPage(context); },
        [](QWidget *page) { return static_cast<BroadcastRequestsPage *>(page)->items().size() == 3; });
    shootPageLightDarkWideNarrow(
        "broadcast_saga", [this] { return new BroadcastSagaPage(context, QStringLiteral("s1"), std::nullopt); },
        [](QWidget *page) { return static_cast<BroadcastSagaPage *>(page)->record() != nullptr; });
}
