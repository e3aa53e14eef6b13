#include "app/routes/settings_routes.h"

#include "app/client_services.h"
#include "app/routes/route_parts.h"
#include "pages/settings/accounts_connections_page.h"
#include "pages/settings/connection_settings_page.h"
#include "pages/settings/connectors/connector_wizards.h"
#include "services/clipboard.h"
#include "services/navigator.h"
#include "services/storage/preference_store.h"
#include "utils/path_segment.h"
#include "widgets/composer/file_picker.h"

namespace {

std::optional<QString> queryText(const RouteState &state, const char *name)
{
    std::optional<QString> value = state.location.queryValue(QString::fromLatin1(name));
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

KeySources systemKeySources()
{
    KeySources sources;
    sources.pickFile = [](QWidget *parent, QString filter) { return FilePicker::current().pick(parent, filter); };
    sources.clipboardText = []() -> std::optional<QString> {
        Clipboard *clipboard = Clipboard::current();
        return clipboard ? clipboard->text() : std::nullopt;
    };
    return sources;
}

void addAccountsRoutes(RouteTree &tree, const PageContext *pages)
{
    PreferenceStore *preferences = &PreferenceStore::instance();

    tree.add(pageRoute(QStringLiteral("/settings/accounts"), PageTransition::Platform,
        [pages, preferences](
            const RouteState &) -> QWidget * { return new AccountsConnectionsPage(*pages, *preferences); }));

    tree.add(pageRoute(QStringLiteral("/settings/accounts/watch"), PageTransition::Platform,
        [pages](const RouteState &state) -> QWidget * {
            ConnectionSettingsPage::Args args;
            args.title = queryText(state, "title").value_or(QString());
            args.connectionId = queryText(state, "connectionId");
            args.provider = queryText(state, "provider");
            args.product = queryText(state, "product");
            args.isFirstTime = queryText(state, "firstTime") == QStringLiteral("1");
            return new ConnectionSettingsPage(*pages, args);
        }));

    // The wizards, under the accounts page and, for the onboarding pages
    // outside the shell, on the onboarding's navigator.
    for (const auto &[pattern, navigator] :
        { std::pair { QStringLiteral("/settings/accounts/setup/:key"), NavigatorId::Shell },
            std::pair { QStringLiteral("/onboarding/setup/:key"), NavigatorId::Root } }) {
        RouteDef setup;
        setup.pattern = pattern;
        setup.navigator = navigator;
        setup.transition = PageTransition::Platform;
        setup.page = [pages](const RouteState &state) -> QWidget * {
            return connectorwizards::create(
                *pages, pathsegment::decode(state.param(QStringLiteral("key"))), systemKeySources());
        };
        tree.add(std::move(setup));
    }
}

} // namespace

void addSettingsRoutes(RouteTree &tree, const ClientServices &services)
{
    if (!services.pages)
        return;
    addAccountsRoutes(tree, services.pages);
}

namespace {

QCoro::Task<bool> launchWizard(const PageContext *pages, QString slug)
{
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/onboarding/setup"), slug);
    if (!pages || !pages->navigator || !location)
        co_return false;
    const QVariant result = co_await pages->navigator->pushForResult(*location);
    co_return result.typeId() == QMetaType::Bool &&result.toBool();
}

} // namespace

ConnectorSetupLauncher connectorWizardLauncher(const ClientServices &services)
{
    const PageContext *pages = services.pages;
    // The coroutine takes what it needs by value: the launcher may go
    // while the wizard is open.
    return [pages](QWidget *, QString slug) { return launchWizard(pages, std::move(slug)); };
}
