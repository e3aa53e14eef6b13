/*
 * Plays the chat service: a reply streamed as server-sent events, plus the routes that list, open,
 * delete and truncate conversations. The live conversation, conv-demo-1, is kept in one
 * process-wide store guarded by a mutex; the long and the older conversations are generated from
 * their ids on each request. A respond call stores the user's turn, prepares the whole stream,
 * notes when it will end and stores the reply, all before the stream is returned. Run-status and
 * stop then work from that end time alone. Deleted ids are remembered and filtered out of the
 * list.
 */
#include "chat_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QUrlQuery>
#include <optional>

namespace fake {

namespace {

// One server-sent event. Compact JSON contains no raw line breaks, so it fits on a single data
// line, and the blank line after it ends the event.
QByteArray event(const QJsonObject &object)
{
    return "data: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
}

// The kind of token goes into the metadata, while the outer type is "progress" for all of them.
// The isSynthesis key is present only when true, not sent as false.
QJsonObject token(const QString &text, const char *kind, bool synthesis = false)
{
    QJsonObject metadata { { QStringLiteral("type"), QString::fromLatin1(kind) } };
    if (synthesis)
        metadata.insert(QStringLiteral("isSynthesis"), true);
    return QJsonObject { { QStringLiteral("type"), QStringLiteral("progress") }, { QStringLiteral("text"), text },
        { QStringLiteral("metadata"), metadata } };
}

// State shared by the handlers. Its fields are read and written with the mutex held, and new code
// has to do the same.
struct DemoStore
{
    QMutex mutex;
    // The turns of conv-demo-1, oldest first. Message ids are derived from the length of this
    // array.
    QJsonArray messages;
    QStringList deleted; // conversation ids removed by the demo user
    // The reply being generated: it goes on after the client lets go of its
    // stream (a closed window), until its last event is due or a stop.
    QDateTime runEndsAt;
};

// The static is created on first use and shared by every service in the process, which is why an
// installation has to reset it.
DemoStore &store()
{
    static DemoStore demo;
    return demo;
}

// Stamps the current time and takes no lock, so it can be called while the store's mutex is held.
QJsonObject message(const QString &id, const QString &direction, const QString &content)
{
    return QJsonObject { { QStringLiteral("id"), id },
        { QStringLiteral("conversationId"), QStringLiteral("conv-demo-1") }, { QStringLiteral("content"), content },
        { QStringLiteral("direction"), direction }, { QStringLiteral("status"), QStringLiteral("ACTIVE") },
        { QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) } };
}

// Locks the store itself. QMutex is not recursive by default, so calling this with the mutex
// already held would deadlock; handlers end their own lock scope first.
QJsonObject conversation()
{
    QMutexLocker lock(&store().mutex);
    return QJsonObject { { QStringLiteral("id"), QStringLiteral("conv-demo-1") },
        { QStringLiteral("title"), QStringLiteral("Planning the spring launch") },
        { QStringLiteral("source"), QStringLiteral("USER_INITIATED") },
        { QStringLiteral("messages"), store().messages },
        { QStringLiteral("totalMessages"), store().messages.size() } };
}

// The long demo conversations ("conv-demo-long-<N>", N = 10, 1,000 and
// 10,000 messages), made on request: page 1 is the newest 50 messages,
// each page in time order, as the real service pages a transcript.
constexpr int kLongSizes[] = { 10, 1000, 10000 };

// Compares the whole id with each known size, so conv-demo-long-1000 gives 1000 while
// conv-demo-long-20 gives nothing and is treated as an ordinary id.
std::optional<int> longConversationSize(const QString &id)
{
    for (const int size : kLongSizes)
        if (id == QStringLiteral("conv-demo-long-%1").arg(size))
            return size;
    return std::nullopt;
}

// Role and text follow from the index alone, so a message reads the same whichever page it is
// fetched on. Indexes count from 0 and the visible numbers from 1: index 0 is "Question 1", index
// 1 is "Answer 2".
QJsonObject longMessage(const QString &conversationId, int index, const QDateTime &start)
{
    const bool user = index % 2 == 0;
    QString content;
    if (user) {
        content = QStringLiteral("Question %1: what should we post about the spring range next?").arg(index + 1);
    } else {
        content = QStringLiteral("Answer %1. Here is a short plan:\n\n- Lead with the new colours\n"
                                 "- Show one customer photo\n- Close with the opening hours\n\n")
                      .arg(index + 1);
        // Only odd indexes get here, so this picks 1, 11, 21 and so on: one answer in five shows a
        // code block.
        if (index % 5 == 1)
            content += QStringLiteral("```\npost_at = \"09:30\"\n```\n\n");
        content += QStringLiteral("Keep it under 200 words so it reads well on a phone.");
    }
    return QJsonObject { { QStringLiteral("id"), QStringLiteral("%1-m%2").arg(conversationId).arg(index) },
        { QStringLiteral("conversationId"), conversationId }, { QStringLiteral("content"), content },
        { QStringLiteral("direction"), user ? QStringLiteral("OUTBOUND") : QStringLiteral("INBOUND") },
        { QStringLiteral("status"), QStringLiteral("ACTIVE") },
        { QStringLiteral("createdAt"), start.addSecs(qint64(index) * 45).toString(Qt::ISODateWithMs) } };
}

QJsonObject longConversation(const QString &id, int size, const QUrlQuery &query)
{
    const int page = qMax(1, query.queryItemValue(QStringLiteral("page")).toInt());
    // Without a limit the page has 50 messages; a limit that is sent is held between 1 and 100, so
    // "limit=0" gives 1.
    const int limit = qBound(1,
        query.hasQueryItem(QStringLiteral("limit")) ? query.queryItemValue(QStringLiteral("limit")).toInt() : 50, 100);
    // Messages are 45 seconds apart, so this start puts the newest one 105 seconds in the past. It
    // follows the clock, so the times move between requests while the ids do not.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-qint64(size) * 45 - 60);
    // Pages are counted back from the newest message. For 1000 messages at 50 per page, page 2
    // ends before index 950 and shows 900 to 949.
    const int end = size - (page - 1) * limit;
    QJsonArray messages;
    // The lower bound cuts the oldest page short: 10 messages at limit 50 start at 0, not -40.
    // Past the last page the end is zero or less, so the loop adds nothing.
    for (int i = qMax(0, end - limit); i < end; ++i)
        messages.append(longMessage(id, i, start));
    return QJsonObject { { QStringLiteral("id"), id },
        { QStringLiteral("title"), QStringLiteral("A long history (%1 messages)").arg(size) },
        { QStringLiteral("source"), QStringLiteral("USER_INITIATED") }, { QStringLiteral("messages"), messages },
        { QStringLiteral("totalMessages"), size }, { QStringLiteral("page"), page },
        { QStringLiteral("limit"), limit } };
}

// The older conversations of the demo list: a spread of sources and ages.
QList<QJsonObject> recentConversations()
{
    // One demo row before its id and times are worked out. The age is in minutes, and an empty
    // lastMessage stands for a conversation without a preview.
    struct Seed
    {
        const char *title;
        const char *source;
        const char *lastMessage;
        qint64 minutesAgo;
    };
    // Ordered from newest to oldest. The list is never sorted later, so a new entry belongs at the
    // place its age gives it.
    static const Seed seeds[] = {
        { "Weekly numbers for the board", "USER_INITIATED", "Revenue is up 12% on last week; churn held at 2.1%.", 14 },
        { "Reply to the harbour council post", "NEW_FACEBOOK_POST", "I drafted a reply thanking them for the update.",
            52 },
        { "Competitor price drop on trail shoes", "NEW_NEWS", "Two rivals cut prices by about 15% this morning.", 95 },
        { "Thread on the new opening hours", "NEW_TWEET", "Most replies are positive; three ask about Sundays.", 180 },
        { "Volunteer rota for Saturday", "USER_INITIATED", "Eight people confirmed; the stall still needs two.", 320 },
        { "Unboxing video mentions us", "NEW_YOUTUBE_VIDEO", "The reviewer liked the packaging and the price.", 600 },
        { "Customer photo of the new menu", "NEW_INSTAGRAM_POST", "I suggest reposting it with a thank-you.", 1500 },
        { "Spring fair stand booking", "NEW_EVENT", "The organisers need the form back by Friday.", 2900 },
        { "Question about delivery areas", "NEW_REDDIT_POST", "Someone asked whether we deliver to Eastfield.", 4400 },
        { "Draft of the June newsletter", "USER_INITIATED", "The draft has four sections and a short intro.", 8000 },
        { "Local paper feature request", "NEW_NEWS", "A reporter wants a quote about the expansion.", 11000 },
        { "Supplier invoice questions", "USER_INITIATED", "Two lines do not match the purchase order.", 16000 },
        { "Follow-up on the loyalty idea", "USER_INITIATED", "", 21000 },
        { "Weekend event recap", "NEW_EVENT", "About 140 visitors; the raffle raised 310.", 30000 },
        { "Hashtag campaign results", "NEW_TWEET", "The tag reached 18k accounts over five days.", 41000 },
        { "Reel ideas for the summer range", "NEW_INSTAGRAM_POST", "Three short ideas with a shot list each.", 52000 },
    };
    QList<QJsonObject> rows;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Repeats the 16 seeds three times for 48 rows. Each round is 60000 minutes older than the one
    // before, more than the oldest seed's 52000, so the rounds do not overlap and the order stays
    // newest first.
    for (int round = 0; round < 3; ++round) {
        int i = 0;
        for (const Seed &seed : seeds) {
            // The id holds the round and the position, as in conv-demo-r1-0 for the first seed of
            // the second round. Inserting a seed therefore changes the ids after it, and the
            // delete route depends on the prefix.
            const QString id = QStringLiteral("conv-demo-r%1-%2").arg(round).arg(i++);
            // Later rounds get a number in the title, "(2)" and "(3)", so repeated seeds can be
            // told apart.
            QJsonObject row { { QStringLiteral("id"), id },
                { QStringLiteral("title"),
                    round == 0 ? QString::fromUtf8(seed.title)
                               : QString::fromUtf8(seed.title) + QStringLiteral(" (%1)").arg(round + 1) },
                { QStringLiteral("source"), QString::fromLatin1(seed.source) },
                { QStringLiteral("updatedAt"),
                    now.addSecs(-60 * (seed.minutesAgo + round * 60000)).toString(Qt::ISODateWithMs) } };
            // A seed with an empty text gets no messages key at all, instead of an array with an
            // empty message.
            if (*seed.lastMessage)
                row.insert(QStringLiteral("messages"),
                    QJsonArray { QJsonObject { { QStringLiteral("content"), QString::fromUtf8(seed.lastMessage) } } });
            rows.append(row);
        }
    }
    return rows;
}

// One of the older conversations as its page opens it: the question it
// started from and the last answer its row shows; none for another id.
std::optional<QJsonObject> recentConversation(const QString &id)
{
    // The loop takes each row by value because the matching one is changed before it is returned.
    // The rows are rebuilt per call, so their times are relative to this request.
    for (QJsonObject row : recentConversations()) {
        if (row.value(QStringLiteral("id")).toString() != id)
            continue;
        const QDateTime at
            = QDateTime::fromString(row.value(QStringLiteral("updatedAt")).toString(), Qt::ISODateWithMs);
        // For a row without messages each step of this chain yields an empty value, so the result
        // is an empty string and not a failure.
        const QString lastAnswer = row.value(QStringLiteral("messages"))
                                       .toArray()
                                       .first()
                                       .toObject()
                                       .value(QStringLiteral("content"))
                                       .toString();
        // Times are counted back from the row's updatedAt: the question lies 40 seconds before it
        // and the answer exactly on it, so the opened page agrees with the list.
        auto message = [&](int index, const QString &content, const char *direction, qint64 secondsBefore) {
            return QJsonObject { { QStringLiteral("id"), QStringLiteral("%1-m%2").arg(id).arg(index) },
                { QStringLiteral("conversationId"), id }, { QStringLiteral("content"), content },
                { QStringLiteral("direction"), QString::fromLatin1(direction) },
                { QStringLiteral("status"), QStringLiteral("ACTIVE") },
                { QStringLiteral("createdAt"), at.addSecs(-secondsBefore).toString(Qt::ISODateWithMs) } };
        };
        // The row's title serves as the user's question. When there is no last answer this stays
        // the only message, and totalMessages is 1.
        QJsonArray messages { message(0, row.value(QStringLiteral("title")).toString(), "OUTBOUND", 40) };
        if (!lastAnswer.isEmpty())
            messages.append(message(1, lastAnswer, "INBOUND", 0));
        // Replaces the one-message preview of the row with the full conversation; the other fields
        // stay as in the list.
        row.insert(QStringLiteral("messages"), messages);
        row.insert(QStringLiteral("totalMessages"), messages.size());
        return row;
    }
    return std::nullopt;
}

// "/conversations": the demo list filtered by "source" (comma-separated
// words) and "search" (title, any case), paged by "page" and "limit".
QJsonObject conversationPage(const QUrlQuery &query)
{
    // Decoded before the split, so a comma sent as %2C still separates words. Empty parts are
    // skipped, so a missing or empty source gives an empty list, which means no filter.
    const QStringList sources = query.queryItemValue(QStringLiteral("source"), QUrl::FullyDecoded)
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    const int page = qMax(1, query.queryItemValue(QStringLiteral("page")).toInt());
    // A missing limit parses as 0 and is raised to 1, which also keeps the page count below from
    // dividing by zero.
    const int limit = qBound(1, query.queryItemValue(QStringLiteral("limit")).toInt(), 100);
    // The order of the appends is the order of the list: the live conversation at 3 seconds old,
    // the long ones at 60 seconds, then the older rows from 14 minutes on.
    QList<QJsonObject> all { conversation() };
    all.first().insert(
        QStringLiteral("updatedAt"), QDateTime::currentDateTimeUtc().addSecs(-3).toString(Qt::ISODateWithMs));
    for (const int size : kLongSizes) {
        const QString id = QStringLiteral("conv-demo-long-%1").arg(size);
        // Asks for a single message, so the row carries just the newest one as its preview while
        // totalMessages still gives the full size.
        QJsonObject row = longConversation(id, size, QUrlQuery(QStringLiteral("limit=1")));
        row.insert(
            QStringLiteral("updatedAt"), QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs));
        all.append(row);
    }
    all.append(recentConversations());
    // Copies the deleted ids under a short lock and filters without it. The lock must not reach up
    // over the conversation() call above, which takes the same mutex.
    QStringList deleted;
    {
        QMutexLocker lock(&store().mutex);
        deleted = store().deleted;
    }
    QJsonArray matching;
    for (const QJsonObject &row : std::as_const(all)) {
        // Deleted rows are dropped before counting, so total and the number of pages shrink with
        // them.
        if (deleted.contains(row.value(QStringLiteral("id")).toString()))
            continue;
        if (!sources.isEmpty() && !sources.contains(row.value(QStringLiteral("source")).toString()))
            continue;
        if (!search.isEmpty() && !row.value(QStringLiteral("title")).toString().contains(search, Qt::CaseInsensitive))
            continue;
        matching.append(row);
    }
    const int total = int(matching.size());
    // Rounds up: the 52 rows at limit 20 make 3 pages, the last holding indexes 40 to 51. When
    // nothing matches this is 0, so hasMore is false on page 1.
    const int totalPages = (total + limit - 1) / limit;
    QJsonArray items;
    for (int i = (page - 1) * limit; i < qMin(total, page * limit); ++i)
        items.append(matching.at(i));
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
        { QStringLiteral("data"),
            QJsonObject { { QStringLiteral("items"), items },
                { QStringLiteral("pagination"),
                    QJsonObject { { QStringLiteral("page"), page }, { QStringLiteral("limit"), limit },
                        { QStringLiteral("total"), total }, { QStringLiteral("totalPages"), totalPages },
                        { QStringLiteral("hasMore"), page < totalPages } } } } } };
}

} // namespace

void installChatRoutes(FakeService &service)
{
    {
        // Each installation starts from an empty demo conversation, so one
        // test's turns never show up in the next one's.
        QMutexLocker lock(&store().mutex);
        store().messages = QJsonArray();
        store().deleted.clear();
        // A default-constructed QDateTime is invalid, which run-status reads as no reply in
        // progress.
        store().runEndsAt = QDateTime();
    }
    service.route(Host::Ai, "POST", QStringLiteral("/conversation/respond"), [](const Request &request) {
        const QJsonObject body = request.json().toObject();
        // The number of messages before this turn, from which the new ids follow. On an empty
        // conversation n is 0, giving msg-1 for the question, int-1 for the interrupt and msg-2
        // for the reply; the next turn uses msg-3 and msg-4.
        const int n = [] {
            QMutexLocker lock(&store().mutex);
            return int(store().messages.size());
        }();
        const QString userId = QStringLiteral("msg-%1").arg(n + 1);
        {
            // The lock covers only the append, and is free again while the stream is put together.
            QMutexLocker lock(&store().mutex);
            store().messages.append(
                message(userId, QStringLiteral("OUTBOUND"), body.value(QStringLiteral("command")).toString()));
        }
        QList<Chunk> chunks;
        // Sent first so the client learns the stored id of its own message, which is what the
        // truncate route expects.
        chunks << Chunk { event(QJsonObject { { QStringLiteral("type"), QStringLiteral("meta") },
            { QStringLiteral("conversationId"), QStringLiteral("conv-demo-1") },
            { QStringLiteral("userMessageId"), userId } }) };
        // The stream has a fixed course: reasoning tokens, a thinking notice, the answer word by
        // word, an optional interrupt, then the end mark. Each word is an event of its own with a
        // delay, so the text arrives gradually.
        for (const char *word : { "Reading ", "your ", "goals ", "first." })
            chunks << Chunk { event(token(QString::fromLatin1(word), "reasoning_token")), 60 };
        chunks << Chunk { event(QJsonObject { { QStringLiteral("type"), QStringLiteral("progress") },
                              { QStringLiteral("metadata"),
                                  QJsonObject { { QStringLiteral("type"), QStringLiteral("thinking") },
                                      { QStringLiteral("message"), QStringLiteral("Checking the calendar") } } } }),
            120 };
        // These words joined give the same sentence that is stored as the reply below. Change both
        // together, or a reloaded conversation will differ from what was streamed.
        for (const char *word : { "Here ", "is ", "a ", "plan ", "for ", "the ", "launch." })
            chunks << Chunk { event(token(QString::fromLatin1(word), "llm_token", true)), 50 };
        // A turn that answers an interrupt gets no new one; otherwise each answer would raise the
        // next proposal. A missing flag counts as false, so an ordinary message does get the
        // proposal.
        if (!body.value(QStringLiteral("isInterruptResponse")).toBool()) {
            // The goal sits under payload and then spec, and payloadKind names the form of that
            // payload.
            const QJsonObject data { { QStringLiteral("interruptId"), QStringLiteral("int-%1").arg(n + 1) },
                { QStringLiteral("payloadKind"), QStringLiteral("goal-proposal-v1") },
                { QStringLiteral("payload"),
                    QJsonObject { { QStringLiteral("spec"),
                        QJsonObject { { QStringLiteral("name"), QStringLiteral("Launch in April") },
                            { QStringLiteral("anchorSubjectId"), QStringLiteral("subj-demo-1") },
                            { QStringLiteral("touches"), QJsonArray { QStringLiteral("instagram") } },
                            { QStringLiteral("metricName"), QStringLiteral("Bookings") },
                            { QStringLiteral("metricUnit"), QStringLiteral("per week") },
                            { QStringLiteral("metricDirection"), QStringLiteral("higher_is_better") },
                            { QStringLiteral("targetKind"), QStringLiteral("numeric") },
                            { QStringLiteral("targetValue"), 40 },
                            { QStringLiteral("horizonKind"), QStringLiteral("window") },
                            { QStringLiteral("horizonStart"), QStringLiteral("2027-03-01") },
                            { QStringLiteral("horizonEnd"), QStringLiteral("2027-04-30") } } } } } };
            chunks << Chunk { event(QJsonObject { { QStringLiteral("type"), QStringLiteral("interrupt") },
                                  { QStringLiteral("text"), QStringLiteral("Shall I add this goal?") },
                                  { QStringLiteral("metadata"),
                                      QJsonObject { { QStringLiteral("type"), QStringLiteral("interrupt") },
                                          { QStringLiteral("data"), data } } } }),
                80 };
        }
        // The end mark is not JSON, so it is written out as a finished frame instead of going
        // through event().
        chunks << Chunk { "data: [DONE]\n\n", 20 };
        // Adds up the delays to know how long the reply takes. The ones written out here come to
        // 810 ms with the interrupt and 730 ms without it, on top of whatever the first event has.
        int runMs = 0;
        for (const Chunk &chunk : std::as_const(chunks))
            runMs += chunk.delayMs;
        {
            QMutexLocker lock(&store().mutex);
            // Fixing the end time now lets run-status answer by the clock, with no link to the
            // stream's connection.
            store().runEndsAt = QDateTime::currentDateTimeUtc().addMSecs(runMs);
            // The reply is stored in full before the first event is sent, so a client that drops
            // the stream still finds it on its next read of the conversation.
            store().messages.append(message(QStringLiteral("msg-%1").arg(n + 2), QStringLiteral("INBOUND"),
                QStringLiteral("Here is a plan for the launch.")));
        }
        return Response::sse(chunks);
    });
    // The id in the path is not consulted, since the store tracks a single run. It counts as
    // active while the end time is valid and still ahead.
    service.route(Host::Ai, "GET", QStringLiteral("/conversation/:id/run-status"), [](const Request &) {
        QMutexLocker lock(&store().mutex);
        const bool active = store().runEndsAt.isValid() && QDateTime::currentDateTimeUtc() < store().runEndsAt;
        return Response::json(
            QJsonObject { { QStringLiteral("data"), QJsonObject { { QStringLiteral("active"), active } } } });
    });
    // Clearing the end time makes run-status report inactive at once. The stored messages are left
    // alone, so the reply text remains in the conversation.
    service.route(Host::Ai, "POST", QStringLiteral("/conversation/stop"), [](const Request &) {
        QMutexLocker lock(&store().mutex);
        store().runEndsAt = QDateTime();
        return Response::json(QJsonObject { { QStringLiteral("stopped"), true } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/conversations"),
        [](const Request &request) { return Response::json(conversationPage(request.query)); });
    service.route(Host::Api, "GET", QStringLiteral("/conversations/:id"), [](const Request &request) {
        // The long conversations come first because they alone take page and limit from the query.
        if (const std::optional<int> size = longConversationSize(request.params.value(QStringLiteral("id"))))
            return Response::json(longConversation(request.params.value(QStringLiteral("id")), *size, request.query));
        const QString id = request.params.value(QStringLiteral("id"));
        // Read in a scope of its own, because conversation() further down locks the same mutex.
        bool deleted = false;
        {
            QMutexLocker lock(&store().mutex);
            deleted = store().deleted.contains(id);
        }
        // A deleted older conversation fails this test and goes on to the 404 below, just like an
        // id that never existed.
        if (const std::optional<QJsonObject> recent = recentConversation(id); recent && !deleted)
            return Response::json(*recent);
        if (id != QStringLiteral("conv-demo-1"))
            return Response::json(QJsonObject { { QStringLiteral("message"), QStringLiteral("Not found") } }, 404);
        return Response::json(conversation());
    });
    // Holds the lock to the end, since checking the list of deleted ids and adding to it belong
    // together.
    service.route(Host::Api, "DELETE", QStringLiteral("/conversations/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        QMutexLocker lock(&store().mutex);
        if (id == QLatin1String("conv-demo-1"))
            store().messages = QJsonArray();
        // An id is accepted once: a second delete of it gets 404. The long conversations match
        // neither test, so they are answered with 404 as well and stay in the list.
        if (!store().deleted.contains(id)
            && (id == QLatin1String("conv-demo-1") || id.startsWith(QLatin1String("conv-demo-r"))))
            store().deleted.append(id);
        else
            return Response::json(QJsonObject { { QStringLiteral("message"), QStringLiteral("Not found") } }, 404);
        return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") } });
    });
    // Removes the named message and everything after it. With msg-1 to msg-4 stored, truncating at
    // msg-3 keeps two, reports a truncatedCount of 2 and returns the createdAt of msg-3. Because
    // only the tail goes, the count of messages still matches the highest id, and the next turn
    // starts again at msg-3.
    service.route(Host::Api, "POST", QStringLiteral("/conversations/:id/messages/:messageId/truncate"),
        [](const Request &request) {
            QMutexLocker lock(&store().mutex);
            QJsonArray kept;
            QString boundary;
            int removed = 0;
            for (const QJsonValue &value : store().messages) {
                // The boundary doubles as the sign that the message was found: once it is set,
                // later messages are dropped without comparing ids. This works because message()
                // gives each stored message a non-empty createdAt.
                if (!boundary.isEmpty()
                    || value.toObject().value(QStringLiteral("id")).toString()
                        == request.params.value(QStringLiteral("messageId"))) {
                    if (boundary.isEmpty())
                        boundary = value.toObject().value(QStringLiteral("createdAt")).toString();
                    ++removed;
                    continue;
                }
                kept.append(value);
            }
            // An unknown message id leaves the store untouched, as the shortened array is written
            // back only after this check.
            if (boundary.isEmpty())
                return Response::json(
                    QJsonObject { { QStringLiteral("error"), QStringLiteral("That message no longer exists.") } }, 404);
            store().messages = kept;
            return Response::json(QJsonObject { { QStringLiteral("data"),
                QJsonObject { { QStringLiteral("truncatedCount"), removed },
                    { QStringLiteral("boundaryCreatedAt"), boundary } } } });
        });
    // A fixed answer for any session id; nothing is recorded.
    service.route(Host::Api, "POST", QStringLiteral("/setup/sessions/:id/commit"), [](const Request &) {
        return Response::json(QJsonObject { { QStringLiteral("committed"), true } });
    });
}

} // namespace fake
