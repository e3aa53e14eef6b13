// The connector catalogue as data: its lookups, what "Connect" opens for
// each entry, and that every entry connected through the web sign-in passes
// the connection service's closed lists of provider and product words.
#include "models/connector_catalog.h"
#include "services/connections/oauth_connection_service.h"
#include "utils/tracking_surfaces.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace connectorcatalog;

TEST(ConnectorCatalogTest, LookupsFindProductsFirstThenConnectorsByTheirTag)
{
    struct Case
    {
        const char *key;
        std::optional<QString> label;
    };
    const Case cases[] = {
        { "zoho_crm", "Zoho CRM" },
        { "twitter", "Twitter / X" },
        { "linkedin", "LinkedIn" }, // not "LinkedIn Community", which shares the tag
        { "razorpay", "Razorpay" },
        { "telegram", "Telegram Bot" },
        { "google", std::nullopt }, // every Google entry is a product
        { "facebook", std::nullopt },
        { "unknown", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(labelForKey(c.key), c.label) << c.key;
    EXPECT_EQ(entries().size(), 51);
    EXPECT_EQ(groups().size(), 10);
}

TEST(ConnectorCatalogTest, ConnectOpensTheWizardOfItsTableElseTheWebSignIn)
{
    struct Case
    {
        const char *provider;
        std::optional<QString> product;
        ConnectorSetup setup;
    };
    const Case cases[] = {
        { "razorpay", std::nullopt, ConnectorSetup::TrackedWizard },
        { "telegram", std::nullopt, ConnectorSetup::TrackedWizard },
        { "mailgun", std::nullopt, ConnectorSetup::TrackedWizard },
        { "app_store_connect", "app_store_connect", ConnectorSetup::PlainWizard },
        { "google_play_console", "google_play_console", ConnectorSetup::PlainWizard },
        { "jira", std::nullopt, ConnectorSetup::PlainWizard },
        { "zoho", "zoho_books", ConnectorSetup::WebSignIn },
        { "hubspot", std::nullopt, ConnectorSetup::WebSignIn },
    };
    for (const Case &c : cases)
        EXPECT_EQ(setupFor(c.provider, c.product), c.setup) << c.provider;
}

TEST(ConnectorCatalogTest, EveryEntryPassesTheConnectionAllowLists)
{
    // What the accounts page sends for each entry: the provider key and the
    // product word of its connect, and the provider key of its disconnect.
    QSet<QString> seen;
    for (const ConnectorEntry &e : entries()) {
        SCOPED_TRACE(e.title.toStdString());
        const QString provider = e.isProduct() ? e.provider : OAuthConnectionService::providerKey(e.platform);
        EXPECT_TRUE(OAuthConnectionService::isProviderKey(provider)) << provider.toStdString();
        if (e.isProduct())
            EXPECT_TRUE(OAuthConnectionService::isProductWord(e.product)) << e.product.toStdString();
        // Each brand-mark icon that is not a line glyph names an asset.
        if (!lineIconGlyph(e.icon))
            seen.insert(e.icon);
        EXPECT_FALSE(e.function.isEmpty());
        EXPECT_TRUE(providerTagOrder().contains(e.providerTag)) << e.providerTag.toStdString();
        EXPECT_TRUE(functionOrder().contains(e.function)) << e.function.toStdString();
    }
    EXPECT_EQ(seen,
        (QSet<QString> { "youtube", "email", "google", "facebook", "instagram", "whatsapp", "messenger", "x",
            "linkedin", "tiktok", "snapchat", "reddit" }));
    // The read-only products the accounts sheet reconnects.
    for (const char *word : { "meta_instagram", "google_gmail", "google_calendar", "meta_messenger" })
        EXPECT_TRUE(OAuthConnectionService::isProductWord(word)) << word;
}
