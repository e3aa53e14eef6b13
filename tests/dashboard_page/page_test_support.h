/*
 * Builds dashboard cards from JSON text and stands in for the page's data source without a
 * network. A blob passes through json() and card() into put(), which stores the card and signals
 * the page. The page reads its state back through the const overrides, which return the public
 * fields as the test left them. Calls the page makes are mostly appended to lists or counted, so a
 * test drives the page and then compares those records. Fields assigned directly emit nothing;
 * put(), setState(), clearFocusedSubject() and a dismissal for now also signal the change.
 * Activity reports can be held back until release() is called.
 */
#pragma once

#include "models/dashboard/widget_metadata.h"
#include "pages/dashboard/dashboard_page_source.h"
#include "services/http/http_types.h"

#include <QCoroSignal>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>

namespace pagetest {

// Takes text whose top level is a JSON object; an array there would parse without error and come
// back as an empty object. The assertion prints the offending text, but Q_ASSERT_X is inactive in
// builds that define QT_NO_DEBUG, where broken text also ends as an empty object.
inline QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    Q_ASSERT_X(error.error == QJsonParseError::NoError, "pagetest::json", text);
    return doc.object();
}

// Apart from id, title and blob, the fields are constants, so two cards built from the same
// arguments carry the same values on any day and in any time zone.
inline HomeWidget card(const QString &id, const QString &title, const char *blob)
{
    HomeWidget widget;
    widget.id = id;
    widget.title = title;
    widget.subtitle = QStringLiteral("Updated this morning");
    widget.color = 0xFF3D7BD9;
    widget.icon = 0xE0BE;
    widget.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    widget.metadata = buildWidgetMetadata(json(blob));
    return widget;
}

// Realistic module blobs.
inline const char *const kInbox = R"({
  "shapeId": "comms.inbox-queue", "module": "inbox_queue",
  "supportedSizes": ["small", "medium", "large"],
  "previewItems": [
    {"id": "m1", "title": "Dana Ortiz", "subtitle": "Can we move Thursday?", "route": "/inbox/m1"},
    {"id": "m2", "title": "Supplier invoice.pdf", "subtitle": "Due Friday"}
  ],
  "analysis": {"headline": "Replies are slower this week", "bullets": ["Two threads waited over a day"]},
  "suggestedActions": [{"title": "Reply to Dana", "description": "She asked twice", "tone": "warning", "actionLabel": "Reply", "route": "/inbox/m1"}]
})";
// The second item has no subtitle and the sizes stop at medium, so this blob covers a list with
// uneven rows.
inline const char *const kTasks = R"({
  "shapeId": "work.tasks", "module": "tasks", "supportedSizes": ["small", "medium"],
  "previewItems": [{"id": "t1", "title": "Send the quote to Harbor Co", "subtitle": "2 days overdue"},
                   {"id": "t2", "title": "Renew the domain"}]
})";
// Carries no "module" key and no preview items, and its second stat lacks both delta and tone.
inline const char *const kSales = R"({
  "shapeId": "shop.sales-pulse", "supportedSizes": ["small", "medium", "large"],
  "previewVisual": {"kind": "statGrid", "stats": [{"label": "Orders today", "value": 42, "delta": "+6", "tone": "success"},
                                                   {"label": "Returns", "value": 3}]}
})";
// The subject's id and its name sit in two different maps here, and neither "module" nor
// "supportedSizes" is given.
inline const char *const kNews = R"({
  "shapeId": "watch.news-watch", "widgetInstance": {"subjectId": "subj-7"}, "subject": {"name": "Harbor Co"},
  "previewItems": [{"id": "n1", "title": "Harbor Co opens a second yard", "subtitle": "Local Ledger"}]
})";
// A module with a queue of drafts, captures to review and trackers to check.
inline const char *const kReplies = R"({
  "shapeId": "comms.replies", "module": "replies", "supportedSizes": ["medium", "large"],
  "widgetInstanceId": "wi-replies", "synthesisFocus": "Anyone waiting more than a day",
  "previewItems": [{"id": "r1", "title": "Dana Ortiz", "subtitle": "Wants Thursday instead"}],
  "actionQueue": {"items": [
    {"id": "pa1", "source": "email", "context": "Dana asked to move the call", "draft": "Thursday 3pm works."}],
    "synthesisOnEmpty": ""},
  "pendingMemoryCaptures": [{"id": "c1", "title": "Prefers e-mail", "subtitle": "From Tuesday's chat",
    "meta": {"content": "Dana prefers e-mail to calls", "subjectName": "Dana Ortiz"}}],
  "trackingHealth": [{"id": "h1", "title": "Harbor Co price page", "subtitle": "No reading for 3 days",
    "meta": {"severity": "warning", "lastError": "The page asked for a sign-in"}}]
})";
// Valid JSON, so it gets through json(); the wrong part is the shapes. A number stands among the
// items, an item has no id, a word sits in the series, the queue is a list where kReplies has a
// map, and the analysis is a string where kInbox has a map.
inline const char *const kMalformed = R"({
  "shapeId": "broken.module",
  "previewItems": [17, {"title": "no id"}],
  "previewVisual": {"kind": "sparkline", "series": [1, "two", 3]},
  "actionQueue": [1, 2],
  "analysis": "not a map"
})";

// The page's source in memory: tests set modules and states and read back
// what the page asked for.
class FakePageSource : public DashboardPageSource
{
    Q_OBJECT
public:
    using Report = std::variant<PeriodActivityReport, int>; // an int answers with that HTTP status

    // Kept apart from the cards: an id may stand here without a card, in which case widget() gives
    // nullopt, and a card may exist without a place in the order.
    QStringList order;
    QHash<QString, HomeWidget> cards;
    QSet<QString> refreshing;
    StreamState state = StreamState::live;
    bool streaming = false;
    QStringList dismissals; // "id|now" or "id|remove"
    QString error;
    std::optional<QList<WidgetCustomization>> layout;
    std::optional<QString> stored;
    QHash<QString, Report> reports; // by window word; missing: a network failure
    // Read when a report call starts. Set it before the page asks, then call release() to let the
    // waiting calls go on.
    bool holdReports = false;

    // What the page asked for.
    QStringList reportCalls; // "window|module|subject"
    QStringList opened;
    QStringList routes;
    QStringList storedWords;
    int refreshAllCalls = 0;
    int editCalls = 0;
    bool demo = false;
    bool resolvingSession = false;
    std::optional<QString> sessionError;
    int setupLabCalls = 0;
    int pitchCalls = 0;
    int reorderSheetCalls = 0;
    QList<QStringList> reorders;
    std::optional<QString> focused;
    int clearFocusCalls = 0;
    // Where the tiles' settings sheets save; none: no settings button.
    WidgetInstanceSettingsApi *settingsApi = nullptr;
    // The digest player the page gets; unset: the page has none.
    std::function<std::unique_ptr<AudioPlaybackSink>()> makePlayer;

    // A known id keeps its place and gets the new card; a new id goes to the end. With order a, b,
    // putting a again leaves a, b. The signal comes last so that a slot reading widget() already
    // finds the new card.
    void put(const HomeWidget &widget)
    {
        if (!order.contains(widget.id))
            order.append(widget.id);
        cards.insert(widget.id, widget);
        emit moduleChanged(widget.id);
    }
    // The state is assigned before the signal, since listeners read it back through streamState().
    void setState(StreamState next)
    {
        state = next;
        emit streamStateChanged();
    }
    // Wakes the report calls waiting at that moment. A release with nobody waiting is not
    // remembered, so a later held call needs another one.
    void release() { emit released(); }

    QStringList moduleOrder() const override { return order; }
    std::optional<HomeWidget> widget(const QString &id) const override
    {
        if (!cards.contains(id))
            return std::nullopt;
        return cards.value(id);
    }
    bool isRefreshing(const QString &id) const override { return refreshing.contains(id); }
    StreamState streamState() const override { return state; }
    bool isStreaming() const override { return streaming; }
    QString streamError() const override { return error; }
    std::optional<QList<WidgetCustomization>> customizations() const override { return layout; }
    std::optional<QString> storedViewMode() const override { return stored; }
    // Keeps the whole history for the test and also updates the stored word, so a later
    // storedViewMode() returns what the page last saved.
    void storeViewMode(const QString &word) override
    {
        storedWords.append(word);
        stored = word;
    }
    // The strings are taken by value because the coroutine may be suspended at the hold, and
    // reference parameters could then dangle. The call is recorded before the hold, so a test can
    // see the request while its answer is still pending.
    QCoro::Task<PeriodActivityReport> activityReport(QString window, QString module, QString subject) override
    {
        reportCalls.append(window + QLatin1Char('|') + module + QLatin1Char('|') + subject);
        if (holdReports)
            co_await qCoro(this, &FakePageSource::released);
        // Looked up after the wait, so a test may fill in or change the answer while the call is
        // held, and the iterator does not live across a suspension.
        const auto it = reports.constFind(window);
        if (it == reports.constEnd())
            throw HttpError(HttpError::Kind::ConnectionError, QStringLiteral("connection refused"));
        // An entry of 503 throws a BadResponse carrying 503, while a missing entry has thrown a
        // ConnectionError above.
        if (const int *status = std::get_if<int>(&*it))
            throw HttpError(HttpError::Kind::BadResponse, QStringLiteral("status"), *status);
        // The int case has thrown by now, so the variant holds a report.
        co_return std::get<PeriodActivityReport>(*it);
    }
    QCoro::Task<std::optional<QString>> latestReportIdForSubject(QString) override { co_return std::nullopt; }
    std::optional<QString> focusedSubjectName() const override { return focused; }
    // The name is gone before focusChanged is emitted, so a listener that asks again gets nullopt.
    void clearFocusedSubject() override
    {
        ++clearFocusCalls;
        focused.reset();
        emit focusChanged();
    }
    std::unique_ptr<AudioPlaybackSink> createDigestPlayer() override { return makePlayer ? makePlayer() : nullptr; }
    void refreshAll() override { ++refreshAllCalls; }
    void refreshModule(const QString &, const std::optional<QString> &) override { }
    void openModule(const QString &id) override { opened.append(id); }
    void openRoute(const QString &route) override { routes.append(route); }
    // Like the orchestrator: a card dismissed for now leaves the order.
    void dismissModule(const QString &id, bool persistent) override
    {
        // Both kinds are recorded, even for an id that is not in the order.
        dismissals.append(id + (persistent ? QStringLiteral("|remove") : QStringLiteral("|now")));
        // removeAll() returns how many entries it took out, so modulesReset is emitted only when
        // the order really changed. Dismissing b for now turns a, b, c into a, c; a persistent
        // dismissal leaves the list alone. The card itself stays in the hash, so widget() still
        // finds it.
        if (!persistent && order.removeAll(id) > 0)
            emit modulesReset();
    }
    void resizeShape(const QString &, WidgetSizeOption) override { }
    // Records the wish without applying it: moduleOrder() stays as it was until the test changes
    // the order.
    void reorderRequested(const QStringList &shapeIds) override { reorders.append(shapeIds); }
    void editRequested() override { ++editCalls; }
    void reorderSheetRequested() override { ++reorderSheetCalls; }
    void resetRequested() override { }
    bool isDemoWorkspace() const override { return demo; }
    bool isResolvingSession() const override { return resolvingSession; }
    std::optional<QString> sessionFailure() const override { return sessionError; }
    WidgetInstanceSettingsApi *widgetSettingsApi() override { return settingsApi; }
    void openSetupLab() override { ++setupLabCalls; }
    void openPitchDocument() override { ++pitchCalls; }

signals:
    // Awaited by activityReport() while reports are held.
    void released();
};

} // namespace pagetest
