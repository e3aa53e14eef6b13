#include "app/routes/brand_routes.h"

#include "app/routes/route_parts.h"
#include "pages/brand/brand_kit_page.h"
#include "pages/brand/what_i_make_page.h"
#include "pages/help/help_hub_page.h"
#include "services/http/dio_client.h"
#include "widgets/composer/file_picker.h"

namespace {

BrandPagesSetup brandSetup(const PageContext &pages)
{
    return BrandPagesSetup { &pages.http, &FilePicker::current() };
}

} // namespace

void addBrandRoutes(RouteTree &tree, const PageContext &context)
{
    const PageContext *pages = &context;
    const QString skills = QStringLiteral("/profile/what-i-make");
    tree.add(gatedRoute(skills, skills, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new WhatIMakePage(*pages, brandSetup(*pages)); }));
    const QString kits = QStringLiteral("/profile/brand-kit");
    tree.add(gatedRoute(kits, kits, PageTransition::Fade,
        [pages](const RouteState &) -> QWidget * { return new BrandKitPage(*pages, brandSetup(*pages)); }));
    // No permission of its own: the family is set so one added later holds.
    const QString help = QStringLiteral("/profile/help");
    tree.add(gatedRoute(help, help, PageTransition::Fade, [pages](const RouteState &state) -> QWidget * {
        const std::optional<QString> topic = state.location.queryValue(QStringLiteral("topic"));
        return new HelpHubPage(
            *pages, brandSetup(*pages), std::nullopt, topic ? help_topic::fromWire(*topic) : std::nullopt);
    }));
    tree.add(gatedRoute(
        help + QStringLiteral("/prompts"), help, PageTransition::Fade, [pages](const RouteState &) -> QWidget * {
            return new HelpHubPage(*pages, brandSetup(*pages), HelpItemType::Prompt);
        }));
    tree.add(gatedRoute(
        help + QStringLiteral("/howtos"), help, PageTransition::Fade, [pages](const RouteState &) -> QWidget * {
            return new HelpHubPage(*pages, brandSetup(*pages), HelpItemType::HowTo);
        }));
}
