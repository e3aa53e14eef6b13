#pragma once

#include "models/dashboard/dashboard_config.h"
#include "models/dashboard/home_widget.h"
#include "models/dashboard/preview_tone.h"
#include "models/reports/period_activity_report.h"
#include "platform/core/audio/audio_playback_sink.h"
#include "services/dashboard/widget_instance_settings_api.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <stdexcept>

// Everything the dashboard page reads and asks for, in one place. The page
// never reaches the orchestrator, the configuration model or the services
// itself: an adapter over those implements this, and tests use an in-memory
// one. All members are called on the UI thread.
class DashboardPageSource : public QObject
{
    Q_OBJECT
public:
    // Where the module stream stands. A dropped or failed stream keeps the
    // modules already received.
    enum class StreamState {
        loading, // the first stream runs and has not ended
        live, // the stream ended well, or updates keep arriving
        dropped, // the stream broke off; what arrived so far stays
        failed, // nothing could be loaded; streamError() says why
    };

    using QObject::QObject;

    // The module ids in the order they arrived, permission filtering done.
    virtual QStringList moduleOrder() const = 0;
    // The card made from a module's latest data; none for an unknown id.
    // A module whose data was malformed still yields a card: its tile shows
    // the fallback.
    virtual std::optional<HomeWidget> widget(const QString &moduleId) const = 0;
    // A single-module refresh for this module is running.
    virtual bool isRefreshing(const QString &moduleId) const = 0;

    // The user's session context is still being resolved; the page shows
    // its compiling view meanwhile.
    virtual bool isResolvingSession() const { return false; }
    // Why the session context could not be had ("Unable to load session"
    // when the fetch gave nothing); none once it is resolved. While set the
    // page shows only its error view.
    virtual std::optional<QString> sessionFailure() const { return std::nullopt; }

    virtual StreamState streamState() const = 0;
    // The orchestrator's module stream is running now (a first load or a
    // refresh); the compact carousel says it is refreshing meanwhile.
    virtual bool isStreaming() const { return false; }
    // The failure's text while the state is failed (or dropped, when known).
    virtual QString streamError() const = 0;

    // The user's layout; none until the configuration has loaded, during
    // which the page pins analytics and conversations first.
    virtual std::optional<QList<WidgetCustomization>> customizations() const = 0;
    // The shape a module's card stands for when its metadata names none;
    // none when it is not known yet.
    virtual std::optional<QString> shapeIdForModule(const QString &moduleId) const
    {
        Q_UNUSED(moduleId);
        return std::nullopt;
    }

    // The subject the dashboard is focused on, shown as a breadcrumb.
    virtual std::optional<QString> focusedSubjectName() const { return std::nullopt; }
    virtual void clearFocusedSubject() { }

    // The stored view mode; none when nothing was stored.
    virtual std::optional<QString> storedViewMode() const = 0;
    virtual void storeViewMode(const QString &word) = 0;

    // The assistant's report for one window ("yesterday", "last_week",
    // "last_month"): for the subject when given, else for the module. Throws
    // on failure (an HttpError for an HTTP answer).
    virtual QCoro::Task<PeriodActivityReport> activityReport(QString window, QString module, QString subjectId) = 0;

    // The newest report about a subject, for a goal row; none when there is
    // none. May throw: the caller then opens the goal's own route.
    virtual QCoro::Task<std::optional<QString>> latestReportIdForSubject(QString subjectId) = 0;

    // Where the tiles' settings sheets send a widget instance's changes;
    // none: the tiles offer no settings button.
    virtual WidgetInstanceSettingsApi *widgetSettingsApi() { return nullptr; }

    // The page's one player for digest audio; none: the tiles offer no
    // audio controls.
    virtual std::unique_ptr<AudioPlaybackSink> createDigestPlayer() { return nullptr; }
    // Where a digest item's spoken summary is; throws when there is none.
    virtual QCoro::Task<QUrl> digestAudioUrl(QString itemId)
    {
        Q_UNUSED(itemId);
        throw std::runtime_error("No audioUrl in response");
        co_return QUrl();
    }

    // Requests. Each returns at once; results come back through the signals.
    virtual void refreshAll() = 0; // the refresh button: a full re-stream
    virtual void refreshModule(const QString &moduleId, const std::optional<QString> &shapeId) = 0;
    // A tile was tapped: the owning provider's tap hook, then its route.
    virtual void openModule(const QString &moduleId) = 0;
    // A route or web address from a tile, a rail or a report; never empty.
    virtual void openRoute(const QString &route) = 0;
    // persistent: "Remove from dashboard" rather than "Dismiss for now".
    virtual void dismissModule(const QString &moduleId, bool persistent) = 0;
    virtual void resizeShape(const QString &shapeId, WidgetSizeOption size) = 0;
    // The visible shapes in their new order, after a drag.
    virtual void reorderRequested(const QStringList &shapeIds) = 0;
    // "Edit widgets": the catalogue of widgets, whose every accepted change
    // ends in a full refresh. (The add-widget chat is the page's own; it
    // asks for refreshAll when it closes.)
    virtual void editRequested() = 0;
    // The carousel's "Reorder dashboard": the reorder sheet.
    virtual void reorderSheetRequested() = 0;
    // "Reset to default", after the user confirmed.
    virtual void resetRequested() = 0;
    // The active workspace is a demonstration account (read when the
    // overflow menu opens).
    virtual bool isDemoWorkspace() const { return false; }
    // "See how setup works": the onboarding lab, in place of the dashboard.
    virtual void openSetupLab() { }
    // "Why Dunmir": the pitch document in the side panel.
    virtual void openPitchDocument() { }

signals:
    // One module's card or refreshing flag changed; only its tile is rebuilt.
    void moduleChanged(const QString &moduleId);
    // The order or the set of modules changed as a whole (a new stream, a
    // team or scope switch).
    void modulesReset();
    void streamStateChanged();
    void configChanged();
    void focusChanged();
    // A request failed in a way the user should hear about.
    void notice(const QString &text);
};
