#pragma once

#include <QList>
#include <QString>
#include <optional>

// One entry of the connector catalogue the accounts page offers: a product
// of a provider's platform (connected with the provider and product keys),
// or a connector named by its display platform.
struct ConnectorEntry
{
    QString icon;
    QString title;
    QString subtitle;
    QString product; // empty for a connector
    QString provider; // the provider key a product connects with
    bool readOnly = false; // linked only through another connection
    QString platform; // a connector's display name; empty for a product
    QString function;
    QString providerTag;

    bool isProduct() const { return !product.isEmpty(); }
};

// How an entry's "Connect" is carried out.
enum class ConnectorSetup { WebSignIn, TrackedWizard, PlainWizard };

namespace connectorcatalog {

// The ten groups, in the order they are shown.
const QList<QList<ConnectorEntry>> &groups();
// Every entry, group after group.
QList<ConnectorEntry> entries();

// Section orders and labels of the two views.
const QStringList &functionOrder();
const QStringList &providerTagOrder();
QString functionLabel(const QString &function);
QString providerTagLabel(const QString &tag);

// The product entry of that key, else the connector whose provider tag it
// is; none for a provider whose entries are all products ("google").
std::optional<ConnectorEntry> entryForKey(const QString &key);
std::optional<QString> labelForKey(const QString &key);

// Keys whose connection has watch settings.
bool hasWatchSettings(const QString &key);

// What "Connect" opens for a provider key (then the product key): a tracked
// wizard (its success leads to the first watch settings), a plain wizard,
// or the provider's web sign-in.
ConnectorSetup setupFor(const QString &provider, const std::optional<QString> &product = std::nullopt);
// The wizard's key ("razorpay", "app_store_connect"): the provider key when
// it has one, else the product key; none for the web sign-in.
std::optional<QString> wizardKey(const QString &provider, const std::optional<QString> &product = std::nullopt);

// The icon key's glyph in the line-icon font, or none for a brand mark drawn
// from "assets/icons/<key>.svg".
std::optional<char32_t> lineIconGlyph(const QString &iconKey);

} // namespace connectorcatalog
