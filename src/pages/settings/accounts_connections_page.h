#pragma once

#include "models/connector_catalog.h"
#include "models/oauth_connection.h"
#include "services/connections/oauth_connection_service.h"
#include "theme/ui/keyed_column.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class PageFrame;
class PreferenceStore;
template<typename T> class DetailPage;

// What the accounts page knows of the user's connections: one flag per
// provider (a later connection of a provider decides), the products and the
// connections that need a look.
struct AccountsSnapshot
{
    QHash<QString, bool> providers;
    QList<ProductConnection> products;
    QList<ConnectionHealthIssue> issues;

    bool operator==(const AccountsSnapshot &) const = default;
    const ProductConnection *product(const QString &key) const;
    bool isConnected(const ConnectorEntry &entry) const;
};

// "/settings/accounts": every catalogue entry by function or by provider,
// whether it is connected, and its connect, reconnect, disconnect and watch
// settings. Connect opens the entry's set-up wizard when it has one (a
// tracked wizard's success then opens the first watch settings), else the
// provider's web sign-in.
class AccountsConnectionsPage : public QWidget
{
    Q_OBJECT

public:
    // What the page calls; the connection services by default, so a test
    // replaces only the web sign-in.
    struct Sources
    {
        std::function<QCoro::Task<OAuthConnectionService::ConnectResult>(QString, std::optional<QString>)> connect;
        std::function<QCoro::Task<bool>(QString)> disconnectProvider;
        std::function<QCoro::Task<bool>(QString)> disconnectProduct;
    };

    AccountsConnectionsPage(
        const PageContext &context, PreferenceStore &preferences, Sources sources = {}, QWidget *parent = nullptr);
    ~AccountsConnectionsPage() override;

    static constexpr const char *kViewModeKey = "connectors_view_mode";
    // Locations of the set-up stack; the watch settings pop every one of
    // them after a save, back to this page.
    static QString wizardLocation(const QString &key);
    static QString watchLocation(const QString &title, const std::optional<QString> &provider,
        const std::optional<QString> &product, const std::optional<QString> &connectionId, bool firstTime);
    static bool isSetupLocation(const QString &location);

    QString viewMode() const { return m_viewMode; }
    void setViewMode(const QString &mode);
    void setConnectedOnly(bool on);
    const Resource<AccountsSnapshot> *snapshot() const { return m_snapshot; }
    DetailPage<AccountsSnapshot> *view() const { return m_view; }
    std::optional<QString> connectingKey() const { return m_connecting; }
    // The section keys shown, in order.
    QStringList sectionKeys() const;

    // The connect flow of an entry's provider key (and product key).
    QCoro::Task<void> connectEntry(QString provider, std::optional<QString> product);
    QCoro::Task<void> disconnectEntry(ConnectorEntry entry);
    // X refused the sign-in, which it also does when it offered an account
    // the user did not mean: offers to switch accounts and sign in again.
    // One question at a time.
    QCoro::Task<void> promptXAccountSwitch();
    // The panel of a connected product's accounts, each with its sync,
    // reconnect, watch settings and disconnect; the list is the one held
    // when it opened.
    void showAccountsSheet(const QString &provider, const QString &product, const QString &title,
        QList<ProductConnectionAccount> accounts);
    QCoro::Task<void> disconnectAccount(ProductConnectionAccount account, QWidget *sheet);
    static QCoro::Task<void> finishAssets(QPointer<AccountsConnectionsPage> page, QString key, QString productKey);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<KeyedColumn::Entry> content() const;
    QWidget *buildHeading() const;
    // While the first read runs: the heading and a ring under it.
    QWidget *buildLoading() const;
    QWidget *buildViewBar();
    QWidget *buildSection(const QString &key, const QList<ConnectorEntry> &entries, bool wide);
    QWidget *buildEntry(const ConnectorEntry &entry, bool wide);
    QWidget *buildActions(const ConnectorEntry &entry);
    QWidget *buildHealthCard() const;
    QList<QPair<QString, QList<ConnectorEntry>>> sections() const;
    QCoro::Task<void> refreshAndWait();
    QCoro::Task<void> routeToFirstTimeSetup(std::optional<QString> product, QString provider);
    void openSettings(const QString &title, const QString &provider, const std::optional<QString> &product);
    void redraw();

    const PageContext &m_context;
    PreferenceStore &m_preferences;
    Sources m_sources;
    DetailPage<AccountsSnapshot> *m_view = nullptr;
    Resource<AccountsSnapshot> *m_snapshot = nullptr;
    QString m_viewMode = QStringLiteral("function");
    bool m_connectedOnly = false;
    std::optional<QString> m_connecting;
    bool m_switchPromptOpen = false;
    bool m_wide = false;
};
