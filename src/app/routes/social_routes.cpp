#include "app/routes/social_routes.h"

#include "app/routes/route_parts.h"
#include "pages/social/account_detail_page.h"
#include "pages/trackers/tracker_form_page.h"
#include "pages/trackers/tracker_list_page.h"
#include "platform/ui/device_media_playback.h"
#include "services/documents/artifact_panel_controller.h"
#include "utils/path_segment.h"

void addSocialRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    RouteDef account;
    account.pattern = QStringLiteral("/your-activity/:platform/:platformUserId");
    account.transition = PageTransition::Platform;
    account.permissionFamily = QStringLiteral("/your-activity");
    // Both arrive as encoded segments; one that cannot be an account's
    // ("", "." or "..") opens nothing.
    account.page = [pages](const RouteState &state) -> QWidget * {
        const QString platform = pathsegment::decode(state.param(QStringLiteral("platform")));
        const QString id = pathsegment::decode(state.param(QStringLiteral("platformUserId")));
        if (!pathsegment::usable(platform) || !pathsegment::usable(id))
            return nullptr;
        auto *page = new AccountDetailPage(*pages, platform, id);
        page->setDocumentPanel(ArtifactPanelController::current());
        // Only web addresses are played; any other link leaves the dialog
        // saying it could not play the video.
        page->setVideoPlayback([](const QString &address, QObject *parent) -> MediaPlayback * {
            const std::optional<QString> playable = DeviceMediaPlayback::playableAddress(address);
            return playable ? new DeviceMediaPlayback(*playable, true, parent) : nullptr;
        });
        return page;
    };
    tree.add(std::move(account));

    // The tracker pages take any word and say what they can of it: the
    // service refuses an unknown type's list, and the form sends nothing for it.
    tree.add(gatedRoute(QStringLiteral("/profile/track/:type"), QStringLiteral("/profile/track"), PageTransition::Fade,
        recordPage(QStringLiteral("type"),
            [pages](const QString &type) -> QWidget * { return new TrackerListPage(*pages, type); })));
    tree.add(gatedRoute(QStringLiteral("/profile/track/:type/add"), QStringLiteral("/profile/track"),
        PageTransition::Fade, recordPage(QStringLiteral("type"), [pages](const QString &type) -> QWidget * {
            return new TrackerFormPage(*pages, type);
        })));
}
