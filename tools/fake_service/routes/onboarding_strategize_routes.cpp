/*
 * Serves a fixed set of goals and their planning conversations from one in-memory state, which the
 * route handlers share and guard with its mutex. Starting a session ties a goal to a conversation
 * id. Each turn posted to that conversation is streamed back and also appended to the stored
 * messages, so a later read of the conversation shows what was streamed. Locking in a draft finds
 * the goal through the same id, marks it ratified and resolves the pending drafts. The step routes
 * go through the failure switches, while the conversation and session routes are registered
 * directly on the service.
 */
#include "onboarding_strategize_routes.h"

#include "fake_service.h"
#include "onboarding_walker_routes.h"
#include "routes/onboarding_switch_replies.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <utility>

namespace fake {

namespace {

// The field order matters, because seed() fills the goals by position. sessionStatus takes the
// values not_started, in_progress, skipped and ratified here, and conversationId stays empty until
// a session is started.
struct PlanningGoal
{
    QString goalId;
    QString goalName;
    QString category;
    QString sessionStatus;
    QString conversationId;
};

// The helpers below take this struct by reference and do not lock, so a handler must hold the
// mutex before calling them and for as long as it uses a pointer or reference into the lists.
struct StrategizeStandIn
{
    QMutex mutex;
    QList<PlanningGoal> goals;
    QHash<QString, QJsonArray> conversations; // planning conversations by id
    // Counts turns across all conversations, not per conversation. Message and interrupt ids are
    // built from it, so no two turns share an id.
    int turn = 0;
};

// The LL suffix makes the multiplication 64-bit, and the minus sign turns an age into a past time:
// 12 minutes becomes an offset of -720 seconds.
QString stamp(int minutesAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60LL * minutesAgo).toString(Qt::ISODateWithMs);
}

// The metadata key is left out when there is none, so plain messages carry no empty object. The
// age is turned into a timestamp when the message is built, not when it is read.
QJsonObject chatMessage(const QString &conversationId, const QString &id, const QString &direction,
    const QString &content, int minutesAgo, const QJsonObject &metadata = {})
{
    QJsonObject json { { "id", id }, { "conversationId", conversationId }, { "content", content },
        { "direction", direction }, { "status", "ACTIVE" }, { "createdAt", stamp(minutesAgo) } };
    if (!metadata.isEmpty())
        json.insert("metadata", metadata);
    return json;
}

// What the strategist proposes for a goal: the second form of the draft.
QJsonObject strategyDraft(const QString &goalName)
{
    return QJsonObject { { "proposedName", goalName },
        { "proposedNarrative",
            QStringLiteral("I will work on \"%1\" every week: I watch what guests say about you, draft two posts a "
                           "week in your voice and bring you a short note each Monday on what moved.")
                .arg(goalName) },
        { "routines",
            QJsonArray { QJsonObject { { "id", "rt-monday-note" }, { "name", "Monday progress note" },
                             { "cadenceLabel", "weekly" } },
                QJsonObject {
                    { "id", "rt-post-drafts" }, { "name", "Post drafts" }, { "cadenceLabel", "twice a week" } } } },
        { "streams",
            QJsonArray { QJsonObject { { "id", "st-google-reviews" }, { "label", "Google reviews" },
                             { "provider", "google_business" }, { "cadenceMinutes", 60 } },
                QJsonObject { { "id", "st-instagram" }, { "label", "Instagram comments" }, { "provider", "instagram" },
                    { "cadenceMinutes", 360 } } } } };
}

// The interrupt id is written twice, inside the metadata and on the message itself. The PENDING
// status is what the lock-in route searches for, so changing that word here means changing it
// there too.
QJsonObject draftInterrupt(const QString &conversationId, const QString &id, const QString &interruptId,
    const QString &goalName, int minutesAgo)
{
    QJsonObject metadata { { "type", "interrupt" }, { "interruptStatus", "PENDING" },
        { "payloadKind", "strategy-draft-v2" }, { "interruptId", interruptId },
        { "payload", strategyDraft(goalName) } };
    QJsonObject json = chatMessage(conversationId, id, "INBOUND", "Here is the plan I suggest.", minutesAgo, metadata);
    json.insert("interruptId", interruptId);
    json.insert("type", "interrupt");
    return json;
}

// One server-sent event: a data line closed by a blank line. Compact JSON is required because an
// indented body would contain line breaks, and those would split the event.
QByteArray event(const QJsonObject &object)
{
    return "data: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
}

QJsonObject replyToken(const QString &text)
{
    return QJsonObject { { "type", "progress" }, { "text", text },
        { "metadata", QJsonObject { { "type", "llm_token" }, { "isSynthesis", true } } } };
}

// The caller holds the mutex. A goal without a session gets no conversationId key at all, rather
// than an empty string.
QJsonObject stateBody(const StrategizeStandIn &state)
{
    QJsonArray goals;
    for (const PlanningGoal &goal : state.goals) {
        QJsonObject row { { "goalId", goal.goalId }, { "goalName", goal.goalName }, { "category", goal.category },
            { "sessionStatus", goal.sessionStatus } };
        if (!goal.conversationId.isEmpty())
            row.insert("conversationId", goal.conversationId);
        goals.append(row);
    }
    return QJsonObject { { "goals", goals } };
}

// Returns a pointer into the list so that handlers can change the goal in place, or null for an
// unknown id. It stays valid because the list is not resized after seeding.
PlanningGoal *goalById(StrategizeStandIn &state, const QString &goalId)
{
    for (PlanningGoal &goal : state.goals)
        if (goal.goalId == goalId)
            return &goal;
    return nullptr;
}

// Goals without a session hold an empty conversation id, so an empty argument would match the
// first of those. Null means that no goal owns the conversation.
PlanningGoal *goalByConversation(StrategizeStandIn &state, const QString &conversationId)
{
    for (PlanningGoal &goal : state.goals)
        if (goal.conversationId == conversationId)
            return &goal;
    return nullptr;
}

// Runs once, before the first route is registered, and therefore takes no lock.
void seed(StrategizeStandIn &state)
{
    state.goals = {
        { "goal:goal-machinery-1", "Grow weekday covers", "growth", "in_progress", "conv-covers" },
        { "goal-waste", "Cut food waste", "operations", "not_started", {} },
        { "goal-reviews", "Catch unhappy guests early", "VIGILANCE", "not_started", {} },
    };
    // The weekday goal's conversation has begun: the opening request, an
    // answer and the draft waiting to be locked in.
    const QString id = QStringLiteral("conv-covers");
    state.conversations.insert(id,
        QJsonArray { chatMessage(id, "cov-1", "OUTBOUND", "Help me build a strategy for: Grow weekday covers.", 12),
            chatMessage(id, "cov-2", "INBOUND",
                "Weekday evenings are where you have room: Tuesdays and Wednesdays run at about half your Friday "
                "covers. I would lean on your regulars and on guests who already review you well.",
                11),
            draftInterrupt(id, "cov-3", "int-covers-1", "Grow weekday covers", 11) });
}

} // namespace

void installOnboardingStrategizeRoutes(
    FakeService &service, std::shared_ptr<OnboardingSwitches> switches, std::function<void()> onCommitted)
{
    // Each handler captures this pointer by value, so the state lives as long as the routes do,
    // and a second install on another service starts from its own seed.
    auto state = std::make_shared<StrategizeStandIn>();
    seed(*state);

    // Every step route answers through its switch first, like the walker's.
    const SwitchedRoutes serve(
        service, onboardingSwitchLookup(switches, { QStringLiteral("The plans are locked in already.") }));

    serve("GET", "/onboarding/strategize/state", [state](const Request &) {
        QMutexLocker lock(&state->mutex);
        return Response::json(stateBody(*state));
    });
    serve("POST", "/onboarding/strategize/:goal/start-session", [state](const Request &request) {
        const QString goalId = request.params.value("goal");
        QMutexLocker lock(&state->mutex);
        PlanningGoal *goal = goalById(*state, goalId);
        // Has to be worked out before the goal is given its conversation id below, otherwise a
        // first start would also report an existing session.
        const bool existing = goal && !goal->conversationId.isEmpty();
        // A first start derives the id from the goal: goal-waste gets conv-goal-waste. The seeded
        // weekday goal keeps conv-covers. An unknown goal still gets an id and an empty
        // conversation, but there is no goal to update.
        const QString conversationId = existing ? goal->conversationId : QStringLiteral("conv-") + goalId;
        if (goal) {
            goal->conversationId = conversationId;
            // Reopening a ratified goal must not undo the lock-in, while a skipped goal does go
            // back to in_progress.
            if (goal->sessionStatus != QLatin1String("ratified"))
                goal->sessionStatus = QStringLiteral("in_progress");
        }
        // Starting again keeps the messages already exchanged, since only a missing conversation
        // is created.
        if (!state->conversations.contains(conversationId))
            state->conversations.insert(conversationId, QJsonArray {});
        return Response::json(QJsonObject {
            { "conversationId", conversationId }, { "sessionStatus", "in_progress" }, { "existing", existing } });
    });
    serve("POST", "/onboarding/strategize/:goal/skip", [state](const Request &request) {
        QMutexLocker lock(&state->mutex);
        if (PlanningGoal *goal = goalById(*state, request.params.value("goal")))
            goal->sessionStatus = QStringLiteral("skipped");
        return Response::json(QJsonObject { { "ok", true } });
    });
    serve("POST", "/onboarding/strategize/:goal/fallback-proposal", [](const Request &request) {
        return Response::json(QJsonObject { { "goalId", request.params.value("goal") },
            { "title", "Win back weekday lunch guests" }, { "steps", QJsonArray { "Post the lunch menu daily" } } });
    });
    serve("POST", "/onboarding/strategize/commit", [onCommitted](const Request &) {
        // The callback may be empty, and calling an empty std::function throws. The planning state
        // is neither read nor locked here.
        if (onCommitted)
            onCommitted();
        return Response::json(QJsonObject { { "ok", true } });
    });

    // The planning conversations; any other conversation is the chat routes'.
    service.route(Host::Api, "GET", "/conversations/:id", [state](const Request &request) {
        const QString id = request.params.value("id");
        QMutexLocker lock(&state->mutex);
        if (!state->conversations.contains(id))
            return Response::pass();
        const QJsonArray messages = state->conversations.value(id);
        return Response::json(QJsonObject { { "id", id }, { "title", "Planning session" },
            { "source", "USER_INITIATED" }, { "messages", messages }, { "totalMessages", messages.size() } });
    });
    // A planning conversation never reports an active run, because the respond handler stores the
    // whole turn before it returns its stream.
    service.route(Host::Ai, "GET", "/conversation/:id/run-status", [state](const Request &request) {
        QMutexLocker lock(&state->mutex);
        if (!state->conversations.contains(request.params.value("id")))
            return Response::pass();
        return Response::json(QJsonObject { { "data", QJsonObject { { "active", false } } } });
    });
    service.route(Host::Ai, "POST", "/conversation/respond", [state](const Request &request) {
        const QJsonObject body = request.json().toObject();
        const QString id = body.value("conversationId").toString();
        QMutexLocker lock(&state->mutex);
        if (!state->conversations.contains(id))
            return Response::pass();
        // Taken after the ownership check, so turns meant for the chat routes do not use up
        // numbers.
        const int turn = ++state->turn;
        const PlanningGoal *goal = goalByConversation(*state, id);
        const QString goalName = goal ? goal->goalName : QStringLiteral("your goal");
        // The check above guarantees that the key exists, so operator[] adds nothing. The
        // reference holds for the rest of the handler because no conversation is inserted
        // meanwhile.
        QJsonArray &messages = state->conversations[id];
        const QString userId = QStringLiteral("%1-u%2").arg(id).arg(turn);
        QList<Chunk> chunks;
        chunks << Chunk { event(
            QJsonObject { { "type", "meta" }, { "conversationId", id }, { "userMessageId", userId } }) };
        // A reply to a draft only adds the closing words to the history. The draft itself stays
        // PENDING until the session's commit route is called.
        if (body.value("isInterruptResponse").toBool()) {
            for (const char *word : { "Locked ", "in. ", "I ", "start ", "tomorrow ", "morning." })
                chunks << Chunk { event(replyToken(QString::fromLatin1(word))), 30 };
            messages.append(chatMessage(
                id, QStringLiteral("%1-a%2").arg(id).arg(turn), "INBOUND", "Locked in. I start tomorrow morning.", 0));
        } else {
            // Stored under the same id that the meta event announced, so a client can match its
            // own message with the one it reads back later.
            messages.append(chatMessage(id, userId, "OUTBOUND", body.value("command").toString(), 0));
            const QString answer = QStringLiteral("Here is how I would go about \"%1\".").arg(goalName);
            // Splitting drops the spaces, so each word gets one back. The joined stream therefore
            // ends in a space that the stored answer does not have.
            for (const QString &word : answer.split(QLatin1Char(' ')))
                chunks << Chunk { event(replyToken(word + QLatin1Char(' '))), 30 };
            // Used for both the streamed interrupt and the stored draft, so the two name the same
            // proposal. The first turn in conv-goal-waste could give int-conv-goal-waste-1.
            const QString interruptId = QStringLiteral("int-%1-%2").arg(id).arg(turn);
            chunks << Chunk {
                event(QJsonObject { { "type", "interrupt" }, { "text", "Here is the plan I suggest." },
                    { "metadata",
                        QJsonObject { { "type", "interrupt" },
                            { "data",
                                QJsonObject { { "interruptId", interruptId }, { "payloadKind", "strategy-draft-v2" },
                                    { "payload", strategyDraft(goalName) } } } } } }),
                40
            };
            messages.append(chatMessage(id, QStringLiteral("%1-a%2").arg(id).arg(turn), "INBOUND", answer, 0));
            messages.append(draftInterrupt(id, QStringLiteral("%1-i%2").arg(id).arg(turn), interruptId, goalName, 0));
        }
        // The end marker is plain text rather than a JSON object, so it is written out instead of
        // going through event().
        chunks << Chunk { "data: [DONE]\n\n", 20 };
        return Response::sse(chunks);
    });
    // Locking a draft in: the goal is ratified from now on.
    service.route(Host::Api, "POST", "/setup/sessions/:id/commit", [state](const Request &request) {
        QMutexLocker lock(&state->mutex);
        PlanningGoal *goal = goalByConversation(*state, request.params.value("id"));
        if (!goal)
            return Response::pass();
        goal->sessionStatus = QStringLiteral("ratified");
        QJsonArray &messages = state->conversations[goal->conversationId];
        // Each pending draft in the conversation is resolved, not just the latest one, as every
        // ordinary turn adds another. Messages without metadata yield an empty object and fail the
        // comparison.
        for (int i = 0; i < messages.size(); ++i) {
            QJsonObject message = messages.at(i).toObject();
            QJsonObject metadata = message.value("metadata").toObject();
            if (metadata.value("interruptStatus") == QLatin1String("PENDING")) {
                metadata.insert("interruptStatus", "RESOLVED");
                metadata.insert("resolution", "approved");
                metadata.insert("resolutionKind", "finalized");
                message.insert("metadata", metadata);
                // at() and toObject() hand out copies, so the changed metadata goes back into the
                // message and the message back into the array, or the edit would be lost.
                messages.replace(i, message);
            }
        }
        return Response::json(QJsonObject { { "committed", true } });
    });
}

} // namespace fake
