#include "app/routes/social_routes.h"

#include "pages/social/account_detail_page.h"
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
        return new AccountDetailPage(*pages, platform, id);
    };
    tree.add(std::move(account));
}
