#pragma once

#include "models/connection_stream_settings.h"
#include "services/connections/oauth_connection_service.h"
#include "theme/ui/keyed_column.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

template<typename T> class DetailPage;

// "How I keep an eye on this": how the assistant watches one connection's
// input stream (right away or in batches and the batch window, how often
// it checks a polled source, which surfaces it watches), the account's
// health with Sync now and Reconnect, and the rules bound to it. In
// first-time mode, the last step of a connector's set-up: the choices come
// pre-filled, "Start watching" saves them and puts a card for the source on
// the dashboard, and the page returns through every set-up page beneath it
// to the accounts page in one step.
class ConnectionSettingsPage : public QWidget
{
    Q_OBJECT

public:
    struct Args
    {
        QString title;
        std::optional<QString> connectionId;
        std::optional<QString> provider;
        std::optional<QString> product;
        bool isFirstTime = false;
    };
    struct Sources
    {
        std::function<QCoro::Task<OAuthConnectionService::ConnectResult>(QString, std::optional<QString>)> connect;
    };

    // The batch window the first-time set-up starts from.
    static constexpr qint64 kFirstTimeWindowMinutes = 15;

    ConnectionSettingsPage(const PageContext &context, Args args, Sources sources = {}, QWidget *parent = nullptr);
    ~ConnectionSettingsPage() override;

    const std::optional<ConnectionStreamSettings> &working() const { return m_working; }
    bool isDirty() const;
    bool canSave() const;
    bool isSaving() const { return m_saving; }
    bool isSyncing() const { return m_syncing; }
    Resource<std::optional<ConnectionStreamSettings>> *resource() const;
    DetailPage<std::optional<ConnectionStreamSettings>> *view() const { return m_view; }

    void toggleSurface(const QString &key);
    void setWebhookMode(const QString &mode);
    void setWindowText(const QString &text);
    void setCadence(int minutes);
    QCoro::Task<void> save();
    QCoro::Task<void> syncNow();
    QCoro::Task<void> reconnect();

    static QString humanizeAgo(const QDateTime &then, const QDateTime &now);

private:
    QCoro::Task<std::optional<ConnectionStreamSettings>> load();
    void loaded();
    QList<KeyedColumn::Entry> content();
    QWidget *buildIntro() const;
    QWidget *buildHeader() const;
    QWidget *buildHealth();
    QWidget *buildWatch();
    QWidget *buildMessaging() const;
    QWidget *buildRules() const;
    QWidget *buildMode();
    QWidget *buildCadence();
    QWidget *buildSaveRow();
    void edit(const ConnectionStreamSettings::Changes &changes);
    void redraw();

    const PageContext &m_context;
    Args m_args;
    Sources m_sources;
    DetailPage<std::optional<ConnectionStreamSettings>> *m_view = nullptr;
    std::optional<ConnectionStreamSettings> m_loaded;
    std::optional<ConnectionStreamSettings> m_working;
    QString m_windowText;
    bool m_saving = false;
    bool m_syncing = false;
    bool m_reconnecting = false;
    std::optional<QDateTime> m_lastSyncedAt;
};
