#pragma once

#include "models/session_context.h"
#include "pages/dashboard/dashboard_page_source.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "services/dashboard/widget_permission_filter.h"
#include "services/documents/artifact_panel_controller.h"
#include "view_models/dashboard_config_view_model.h"
#include "view_models/scope_context_view_model.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>

class AuthService;
class DioClient;
class Navigator;
class PreferenceStore;
class QWidget;
class ServiceLocator;

// The dashboard page's source in the running client: the cards come from
// the widget orchestrator (permission filtering done), the layout from the
// configuration model, the reports from the memory and reports services.
// The page it is attached to holds the orchestrator's freshness watch while
// it is shown.
class OrchestratorPageSource : public DashboardPageSource
{
    Q_OBJECT
public:
    struct Deps
    {
        // None: the one in `locator`, once it is registered there.
        QPointer<StreamingWidgetOrchestrator> orchestrator;
        // Where the orchestrator is registered; with neither, the page fails
        // to load.
        ServiceLocator *locator = nullptr;
        // None: the installed one.
        QPointer<DashboardConfigViewModel> config;
        // Who looks; unset: the session context with the installed team
        // context decides.
        std::function<std::optional<WidgetPermissionContext>()> permissions;
        // The signed-in user's session context, none when there is none;
        // unset: the one `auth` holds, fetched when it holds none.
        std::function<std::optional<SessionContext>()> session;
        // The authentication service of the client; with neither it nor
        // `session` there is no session to read.
        QPointer<AuthService> auth;
        // The focused subject; none: the installed one.
        QPointer<ScopeContextViewModel> scope;
        // The digest player; unset: the media plugin's.
        std::function<std::unique_ptr<AudioPlaybackSink>()> makeDigestPlayer;
        // Where the tiles' settings sheets save; none: no settings button.
        std::shared_ptr<WidgetInstanceSettingsApi> settingsApi;
        // Where a card's route and the setup lab open; none: nowhere.
        Navigator *navigator = nullptr;
        // Where the pitch document opens; none: it does not.
        QPointer<ArtifactPanelController> panel;
        // Where the chosen view mode is kept; none: it is not kept.
        PreferenceStore *preferences = nullptr;
    };

    // The digest, resync and report reads go over `http`.
    OrchestratorPageSource(DioClient &http, Deps deps, QObject *parent = nullptr);
    ~OrchestratorPageSource() override;

    // The page the sheets open over and whose visibility holds the watch.
    // Starts the first load.
    void attach(QWidget *page);
    StreamingWidgetOrchestrator *orchestrator() const { return m_orchestrator; }
    bool holdsFreshnessWatch() const { return m_watching; }

    QStringList moduleOrder() const override { return m_order; }
    std::optional<HomeWidget> widget(const QString &moduleId) const override;
    bool isRefreshing(const QString &moduleId) const override { return m_refreshing.contains(moduleId); }
    StreamState streamState() const override;
    bool isStreaming() const override;
    bool isResolvingSession() const override { return m_resolvingSession; }
    std::optional<QString> sessionFailure() const override { return m_sessionFailure; }
    QString streamError() const override { return m_error; }
    std::optional<QList<WidgetCustomization>> customizations() const override;
    std::optional<QString> shapeIdForModule(const QString &moduleId) const override;
    std::optional<QString> focusedSubjectName() const override;
    void clearFocusedSubject() override;
    std::unique_ptr<AudioPlaybackSink> createDigestPlayer() override;
    QCoro::Task<QUrl> digestAudioUrl(QString itemId) override;
    WidgetInstanceSettingsApi *widgetSettingsApi() override { return m_deps.settingsApi.get(); }
    std::optional<QString> storedViewMode() const override;
    void storeViewMode(const QString &word) override;
    QCoro::Task<PeriodActivityReport> activityReport(QString window, QString module, QString subjectId) override;
    QCoro::Task<std::optional<QString>> latestReportIdForSubject(QString subjectId) override;
    void refreshAll() override;
    void refreshModule(const QString &moduleId, const std::optional<QString> &shapeId) override;
    void openModule(const QString &moduleId) override;
    void openRoute(const QString &route) override;
    void dismissModule(const QString &moduleId, bool persistent) override;
    void resizeShape(const QString &shapeId, WidgetSizeOption size) override;
    void reorderRequested(const QStringList &shapeIds) override;
    void editRequested() override;
    void reorderSheetRequested() override;
    void resetRequested() override;
    bool isDemoWorkspace() const override;
    void openSetupLab() override;
    void openPitchDocument() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> start();
    QCoro::Task<bool> resolveSession();
    QCoro::Task<void> load(bool full);
    QCoro::Task<void> reread();
    QCoro::Task<void> refreshOne(QString widgetId, QString moduleId, std::optional<QString> shapeId);
    ScopeContextViewModel *scope() const;
    void connectOrchestrator();
    void apply(const QList<HomeWidget> &cards);
    void dropAll();
    void setWatching(bool watch);
    std::optional<WidgetPermissionContext> permissionContext() const;
    DashboardConfigViewModel *config() const;
    void failed(const QString &fallback);

    DioClient &m_http;
    Deps m_deps;
    QPointer<StreamingWidgetOrchestrator> m_orchestrator;
    QPointer<QWidget> m_page;
    QStringList m_order;
    QHash<QString, HomeWidget> m_cards;
    QSet<QString> m_refreshing;
    QString m_error;
    bool m_loadFailed = false;
    bool m_loaded = false;
    bool m_watching = false;
    bool m_rereading = false;
    bool m_rereadAgain = false;
    QPointer<ScopeContextViewModel> m_followedScope;
    bool m_resolvingSession = true;
    std::optional<QString> m_sessionFailure;
};
