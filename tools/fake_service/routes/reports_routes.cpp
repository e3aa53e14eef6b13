/*
 * Answers the report, audit, mentions dossier, memory and push check requests of the fake service
 * with fixed JSON. The builder functions each return one answer body, and the route handlers pick
 * a builder, check the request and wrap the result. Ids tie the pieces together: an id handed out
 * by a list or a start request must pass the prefix or range check of the matching detail route.
 * What changes between requests is one read counter for an audit started by POST, shared by the
 * start, list and detail handlers. Dates and counts are written out, so answers do not depend on
 * the clock.
 */
#include "routes/reports_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <memory>
#include <optional>

namespace fake {

namespace {

// One period's entry in the hub. The generation time is the same for each slot, so a daily and a
// monthly entry cannot be told apart or ordered by it; the id and the label carry the difference.
QJsonObject reportSlot(const char *id, const char *summary, const char *label)
{
    return QJsonObject { { "id", id }, { "summary", summary }, { "periodLabel", label },
        { "generatedAt", "2026-03-27T06:00:00.000Z" } };
}

// Builds the landing page data in two forms at once: subjects and goals with one slot per period,
// and the grouped form that lists report ids with their period. The ids are repeated by hand
// between the two, so renaming "rep-h-w1" in one means renaming it in the other. Report ids here
// must start with "rep-", or the detail route answers 404 for them.
QJsonObject reportsHub()
{
    // The rows differ in shape, and a reader of this data has to cope with each: a period can be
    // an explicit null (lastMonth of the first row) or left out altogether (yesterday and
    // lastMonth of the second). The last row has no region and its category is lower case, unlike
    // the upper case ones above it.
    const QJsonArray subjects {
        QJsonObject { { "subjectId", "subj-harbour" }, { "subjectName", "Harbour Bistro" },
            { "subjectCategory", "COMPETITOR" },
            { "region", QJsonObject { { "state", "Lisbon" }, { "district", "Alfama" } } },
            { "yesterday", reportSlot("rep-h-d1", "Two new reviews, both four stars.", "Yesterday") },
            { "lastWeek", reportSlot("rep-h-w1", "Brunch menu launched; mentions up 40%.", "Last week") },
            { "lastMonth", QJsonValue() }, { "olderCount", 6 } },
        QJsonObject { { "subjectId", "subj-quay" }, { "subjectName", "Quay Street Market" },
            { "subjectCategory", "VENDOR" },
            { "region", QJsonObject { { "state", "Lisbon" }, { "district", "Baixa" } } },
            { "lastWeek", reportSlot("rep-q-w1", "Price list changed for fish and greens.", "Last week") },
            { "olderCount", 2 } },
        QJsonObject { { "subjectId", "subj-dockside" }, { "subjectName", "Dockside Grill" },
            { "subjectCategory", "ORGANIZATION" },
            { "region", QJsonObject { { "state", "Algarve" }, { "district", "Faro" } } },
            { "yesterday", reportSlot("rep-d-d1", "Opened a second terrace; queue at 20:00.", "Yesterday") },
            { "lastMonth", reportSlot("rep-d-m1", "Prices up 8% across the menu.", "Last month") },
            { "olderCount", 1 } },
        QJsonObject { { "subjectId", "subj-self" }, { "subjectName", "Casa Velha" }, { "subjectCategory", "self" },
            { "yesterday", reportSlot("rep-s-d1", "Full house on Friday; three new reviews.", "Yesterday") },
            { "lastWeek", reportSlot("rep-s-w1", "Covers up 6% on the week before.", "Last week") },
            { "lastMonth", reportSlot("rep-s-m1", "Best March since opening.", "Last month") }, { "olderCount", 11 } },
    };
    // A goal may have an anchor subject or none. The second goal has an empty anchor name and no
    // anchor id, so a client cannot count on the id being there. Its olderCount of 0 goes with a
    // single slot, meaning there is nothing further to page to.
    const QJsonArray goals {
        QJsonObject { { "goalId", "goal-covers" }, { "goalName", "120 covers a night" },
            { "anchorSubjectId", "subj-harbour" }, { "anchorSubjectName", "Harbour Bistro" },
            { "lastWeek", reportSlot("rep-g-w1", "On pace: 108 covers on average.", "Last week") },
            { "lastMonth", reportSlot("rep-g-m1", "Up from 92 covers in February.", "Last month") },
            { "olderCount", 1 } },
        QJsonObject { { "goalId", "goal-reviews" }, { "goalName", "4.7 stars on every platform" },
            { "anchorSubjectName", "" },
            { "yesterday", reportSlot("rep-g2-d1", "One three-star review on the wait time.", "Yesterday") },
            { "olderCount", 0 } }
    };
    // The second group has no subjectName, so a client that needs one has to find it through the
    // subjectId in the subjects list.
    const QJsonArray groups {
        QJsonObject { { "subjectId", "subj-harbour" }, { "subjectName", "Harbour Bistro" },
            { "reports",
                QJsonArray { QJsonObject { { "id", "rep-h-d1" }, { "period", "daily" } },
                    QJsonObject { { "id", "rep-h-w1" }, { "period", "weekly" } } } } },
        QJsonObject { { "subjectId", "subj-quay" },
            { "reports", QJsonArray { QJsonObject { { "id", "rep-q-w1" }, { "period", "weekly" } } } } },
    };
    // Goal groups use the same key as subject groups: "subjectId" holds a goal id here,
    // "goal-covers". Code that reads both lists must look the id up among the goals for this one.
    return QJsonObject { { "subjects", subjects }, { "goals", goals }, { "subjectGroups", groups },
        { "goalGroups",
            QJsonArray { QJsonObject { { "subjectId", "goal-covers" },
                { "reports", QJsonArray { QJsonObject { { "id", "rep-g-w1" }, { "period", "weekly" } } } } } } } };
}

// The rows are written out separately from auditAt and storedDossier, so a changed title or status
// there does not reach this list. They are not in date order either: 26 March, 28 March, 27
// February, 28 March. The route keeps this order when it filters, and the running audit has no
// subtitle.
QJsonArray specialRows()
{
    return QJsonArray {
        QJsonObject { { "id", "dossier-7" }, { "capability", "mentions_dossier" },
            { "capabilityLabel", "Press mentions" }, { "title", "March press coverage" },
            { "subtitle", "14 mentions across 5 outlets" }, { "status", "COMPLETED" },
            { "generatedAt", "2026-03-26T09:12:00.000Z" }, { "detailRoute", "/mentions/reports/dossier-7" } },
        QJsonObject { { "id", "audit-3" }, { "capability", "sm_audit" }, { "capabilityLabel", "Social audit" },
            { "title", "Instagram and Facebook audit" }, { "status", "RUNNING" },
            { "generatedAt", "2026-03-28T07:45:00.000Z" }, { "detailRoute", "/audit/audit-3" } },
        QJsonObject { { "id", "dossier-6" }, { "capability", "mentions_dossier" },
            { "capabilityLabel", "Press mentions" }, { "title", "February press coverage" },
            { "subtitle", "9 mentions across 4 outlets" }, { "status", "COMPLETED" },
            { "generatedAt", "2026-02-27T09:00:00.000Z" }, { "detailRoute", "/mentions/reports/dossier-6" } },
        QJsonObject { { "id", "audit-1" }, { "capability", "sm_audit" }, { "capabilityLabel", "Social audit" },
            { "title", "March audit against Harbour Bistro" }, { "subtitle", "Reels reach twice as far" },
            { "status", "COMPLETED" }, { "generatedAt", "2026-03-28T08:02:00.000Z" },
            { "detailRoute", "/audit/audit-1" } },
    };
}

// Gives the same report for whatever id is asked, echoing the id back so that the client finds the
// one it requested. The title, subject and period therefore stay those of the weekly subject
// report, also when the id belongs to a goal or to a daily slot.
QJsonObject reportDetail(const QString &id)
{
    // Five sections, each an object with its own shape, keyed by name rather than held in a list.
    // The day count is fixed text data: 94 is the span from 28 March to 30 June (3 + 30 + 31 +
    // 30), so changing horizonEnd means working it out again.
    const QJsonObject body {
        { "whatImSeeing",
            QJsonObject { { "source", "subject-brief-weekly" },
                { "headline", "Harbour Bistro is leaning into brunch." },
                { "bullets",
                    QJsonArray { "Brunch menu went live on Saturday.", "Mentions rose 40% against last week.",
                        "Two reviews praise the new terrace." } } } },
        { "whereYouStand",
            QJsonObject { { "goals",
                QJsonArray { QJsonObject { { "goalId", "goal-covers" }, { "name", "120 covers a night" },
                    { "metricName", "Covers" }, { "metricUnit", "covers" }, { "targetValue", 120 },
                    { "status", "on_pace" }, { "statusLabel", "On pace" }, { "horizonEnd", "2026-06-30" },
                    { "daysToHorizon", 94 } } } } } },
        { "whatMoved",
            QJsonObject { { "notes",
                              QJsonArray { QJsonObject { { "id", "note-12" }, { "title", "Supplier call" },
                                  { "snippet", "Fish prices fixed until May." } } } },
                { "mentions",
                    QJsonArray { QJsonObject { { "conversationId", "conv-88" }, { "title", "Lisbon food blog" },
                        { "snippet", "A terrace worth the walk." }, { "sentiment", "positive" } } } },
                { "pendingActionsResolved", 3 }, { "tasksCompleted", 5 } } },
        { "whoElseMoved",
            QJsonObject { { "framing", "who-else-moved" },
                { "touchedSubjects",
                    QJsonArray { QJsonObject { { "subjectName", "Quay Street Market" }, { "relationship", "VENDOR" },
                        { "briefHeadline", "New price list." }, { "briefBullets", QJsonArray { "Greens up 6%." } },
                        { "untracked", false } } } } } },
        { "whatIdDoNextWeek",
            QJsonObject { { "actions",
                QJsonArray { QJsonObject { { "title", "Answer the two terrace reviews" },
                                 { "rationale", "Both are recent and positive." }, { "tone", "success" } },
                    QJsonObject { { "title", "Check the fish order" },
                        { "rationale", "Prices are fixed only until May." }, { "tone", "warning" } } } } } },
    };
    return QJsonObject { { "id", id }, { "title", "Harbour Bistro, last week" }, { "kind", "subject" },
        { "subjectId", "subj-harbour" }, { "period", "weekly" }, { "periodLabel", "Mar 20 - Mar 27" },
        { "generatedAt", "2026-03-27T06:00:00.000Z" }, { "report", body } };
}

// What a finished audit found, per audited account holder.
QJsonObject auditAnalysis()
{
    // The sections are maps from account id to findings, and the keys must be ids listed in
    // auditedUserIds by auditAt, or a client cannot match them to a name. The second narrative has
    // no recommendation, so that field is optional.
    const QJsonObject narratives {
        { "acct-own",
            QJsonArray { QJsonObject { { "narrative", "Terrace brunch" }, { "engagementTrend", "rising" },
                             { "description",
                                 "Reels of the terrace draw three times the saves "
                                 "of plated-food photos." },
                             { "recommendation", "Post one terrace reel every weekend." } },
                QJsonObject { { "narrative", "Chef's specials" }, { "engagementTrend", "declining" },
                    { "description", "Weekday specials reach fewer people each week." } } } },
        { "acct-harbour",
            QJsonArray { QJsonObject { { "narrative", "Live music nights" }, { "engagementTrend", "steady" },
                { "description", "Thursday gigs carry most of their comments." } } } }
    };
    // From here on some sections hold "acct-own" alone, while narratives and recommendations also
    // cover "acct-harbour". A reader must accept an account that is missing from a section.
    const QJsonObject opportunities { { "acct-own",
        QJsonObject { { "captured",
                          QJsonArray { QJsonObject {
                              { "topic", "Mother's Day menu" }, { "details", "Booked out two days ahead." } } } },
            { "missed",
                QJsonArray { QJsonObject {
                    { "topic", "Lisbon food week" }, { "reason", "No post during the festival week." } } } },
            { "upcoming",
                QJsonArray { QJsonObject { { "topic", "Santo António" },
                    { "suggestedAction", "Announce the sardine night by June 1." } } } } } } };
    const QJsonObject effectiveness { { "acct-own",
        QJsonObject {
            { "bestPerformingPosts",
                QJsonArray { QJsonObject { { "content", "Sunday on the terrace: pastéis, sun and the river." },
                    { "whyItWorked", "Golden-hour light and a clear place." } } } },
            { "underperformingPosts",
                QJsonArray { QJsonObject { { "content", "New opening hours from Monday." },
                    { "whyItFailed", "Text on a plain background; no people." } } } },
            { "contentMix", QJsonObject { { "recommendation", "Move two photo posts a week to short reels." } } } } } };
    // The sentiment shares are percentages that add up to 100 (64 + 28 + 8); keep the sum when
    // changing one.
    const QJsonObject audience { { "acct-own",
        QJsonObject { { "audienceProfile", "Mostly locals aged 25-44; one in five are visitors from Spain." },
            { "sentimentBreakdown", QJsonObject { { "positive", 64 }, { "neutral", 28 }, { "negative", 8 } } },
            { "riskSignals", QJsonArray { "Two comments about slow service on Saturdays." } } } } };
    // Each account's list runs from the most to the least pressing: critical, high, medium. The
    // order is that of the array, nothing sorts it later.
    const QJsonObject recommendations {
        { "acct-own",
            QJsonArray { QJsonObject { { "priority", "critical" }, { "action", "Answer the Saturday service comments" },
                             { "rationale", "They are the top comments on your best reel." } },
                QJsonObject { { "priority", "high" }, { "action", "Start a YouTube channel" },
                    { "rationale", "Harbour Bistro's videos reach 4,000 people a week." } },
                QJsonObject { { "priority", "medium" }, { "action", "Tag the suppliers" },
                    { "rationale", "Fresh Fields shares every tag." } } } },
        { "acct-harbour",
            QJsonArray { QJsonObject { { "priority", "high" }, { "action", "Watch their Thursday gigs" },
                { "rationale", "Their comments double on music nights." } } } }
    };
    // The teaser and the briefing are repeated word for word by auditAt at the top level of a
    // completed audit, so edit both places together.
    return QJsonObject { { "dashboardTeaser", "Your reels reach twice as far as Harbour Bistro's." },
        { "executiveBriefing",
            "Engagement is up 18% over the month. Reels outperform photos three to one; posting after 19:00 doubles "
            "saves." },
        { "competitiveAnalysis",
            QJsonObject { { "headToHeadVerdict", "You lead on reach; Harbour Bistro leads on comments." },
                { "narrativeOverlap",
                    QJsonArray { QJsonObject { { "topic", "Brunch" },
                        { "insight", "Both of you post brunch on Sundays; yours get more saves." } } } } } },
        { "narratives", narratives }, { "opportunities", opportunities }, { "contentEffectiveness", effectiveness },
        { "audienceIntelligence", audience }, { "recommendations", recommendations } };
}

// Builds one audit from its number, with the status derived from the index and the remaining
// fields following from the status. The caller checks the range; the function itself takes the
// index as given, and a negative one could index before the status table.
QJsonObject auditAt(int index)
{
    // Index 1 is picked out because 1 % 4 would give it PROCESSING, and the latest-audit route and
    // startedAudit both need it finished. The listed audits come out as 1 COMPLETED, 2 FAILED, 3
    // PENDING and 4 COMPLETED, since 4 % 4 is 0.
    static const char *kStatuses[] = { "COMPLETED", "PROCESSING", "FAILED", "PENDING" };
    const char *status = index == 1 ? "COMPLETED" : kStatuses[index % 4];
    // These fields are there for each status. userCount, auditedUserIds and auditedUsers describe
    // the same two accounts and have to change together. Competitors are included for odd numbers,
    // so audits 1 and 3 have them and 2 and 4 do not.
    QJsonObject audit { { "id", QStringLiteral("audit-%1").arg(index) }, { "status", status },
        { "startDate", "2026-03-01T00:00:00.000Z" }, { "endDate", "2026-03-28T00:00:00.000Z" },
        { "platforms", QJsonArray { "instagram", "facebook" } }, { "includeCompetitors", index % 2 == 1 },
        { "auditedUserIds", QJsonArray { "acct-own", "acct-harbour" } }, { "userCount", 2 },
        { "createdAt", "2026-03-28T07:45:00.000Z" },
        { "auditedUsers", QJsonObject { { "acct-own", "Casa Velha" }, { "acct-harbour", "Harbour Bistro" } } } };
    // The status is a plain character pointer, so it is wrapped before comparing; a bare ==
    // between two pointers would compare addresses, not text. The findings and the completion time
    // exist only in this branch, so their absence tells a client that the audit is not finished.
    if (QLatin1String(status) == QLatin1String("COMPLETED")) {
        audit.insert("dashboardTeaser", "Your reels reach twice as far as Harbour Bistro's.");
        audit.insert("executiveBriefing",
            "Engagement is up 18% over the month. Reels outperform photos three to one; posting after 19:00 "
            "doubles saves.");
        audit.insert("aiAnalysis", auditAnalysis());
        audit.insert("completedAt", "2026-03-28T08:02:00.000Z");
    }
    if (QLatin1String(status) == QLatin1String("FAILED"))
        audit.insert("errorMessage", "The Facebook page could not be read.");
    return audit;
}

// How many numbered audits the list holds and the highest number the detail route accepts. An
// audit started by POST takes the next number, so with 4 here it becomes "audit-5". Raising the
// count moves that id as well and continues the status cycle.
constexpr int kAuditCount = 4;

// The live view of mentions, with its counts written by hand. Adding a mention means raising
// totalMentions and its platform's count too: now four platforms with one each make 4.
QJsonObject liveMentions()
{
    // Sentiment comes in mixed case ("POSITIVE" in the first row, "positive" in the second), so
    // clients have to compare without regard to case. Two of the rows have no sourceUrl, and the
    // rows are not sorted by createdAt.
    const QJsonArray mentions {
        QJsonObject { { "id", "m-1" }, { "platform", "news" }, { "title", "Casa Velha reopens its terrace" },
            { "snippet", "The Alfama favourite is back with a brunch menu." }, { "sentiment", "POSITIVE" },
            { "sourceUrl", "https://news.example.test/casa-velha-terrace" }, { "createdAt", "2026-03-27T09:30:00Z" } },
        QJsonObject { { "id", "m-2" }, { "platform", "instagram" }, { "title", "Weekend brunch" },
            { "snippet", "Best pastel de nata in the quarter." }, { "sentiment", "positive" },
            { "createdAt", "2026-03-28T11:05:00Z" } },
        QJsonObject { { "id", "m-3" }, { "platform", "x" }, { "title", "Queue outside Casa Velha again" },
            { "snippet", "Forty minutes for a table on a Saturday. Worth it?" }, { "sentiment", "negative" },
            { "sourceUrl", "https://x.example.test/status/8841" }, { "createdAt", "2026-03-28T10:20:00Z" } },
        QJsonObject { { "id", "m-4" }, { "platform", "facebook" }, { "title", "Alfama neighbourhood group" },
            { "snippet", "Does anyone know if Casa Velha takes large groups?" }, { "sentiment", "neutral" },
            { "createdAt", "2026-03-28T08:45:00Z" } },
    };
    // The sentiment counters agree with the rows above once case is ignored: m-1 and m-2 make
    // positive 2, m-3 makes negative 1. The neutral m-4 has no counter of its own, so the counters
    // add up to 3, not to totalMentions.
    const QJsonObject synthesis { { "executiveSummary", "Coverage is warm: two features on the new terrace." },
        { "composedAt", "2026-03-28T12:00:00Z" },
        { "aiAnalysis",
            QJsonObject { { "counters",
                QJsonObject { { "byType", QJsonObject { { "featured", 1 }, { "casual", 1 } } },
                    { "bySentiment", QJsonObject { { "positive", 2 }, { "negative", 1 } } }, { "urgent", 1 } } } } } };
    return QJsonObject { { "mentions", mentions },
        { "byPlatform", QJsonObject { { "news", 1 }, { "instagram", 1 }, { "x", 1 }, { "facebook", 1 } } },
        { "totalMentions", 4 }, { "synthesis", synthesis }, { "subjectName", "Casa Velha" },
        { "windowStart", "2026-03-21T00:00:00Z" } };
}

// Any id other than the one being compiled gets the same finished dossier with the id echoed back.
// No state is kept, so "dossier-8" reads as PROCESSING however often it is asked for, and a client
// that polls it does not see it finish.
QJsonObject storedDossier(const QString &id)
{
    // The newest dossier is still being compiled.
    if (id == QLatin1String("dossier-8"))
        return QJsonObject { { "id", id }, { "status", "PROCESSING" }, { "subjectName", "Casa Velha" } };
    // A sample of three mentions, not the full 14 that totalMentions gives. The mentionCharacter
    // object thins out row by row: the second has no rationale, the third has only a sentiment, so
    // type and score must be treated as optional.
    const QJsonArray enriched { QJsonObject { { "platform", "news" }, { "author", "Lisbon Eats" },
                                    { "content", "A terrace worth the walk up the hill." },
                                    { "url", "https://news.example.test/terrace" },
                                    { "mentionCharacter",
                                        QJsonObject { { "type", "featured" }, { "relevanceScore", 9 },
                                            { "rationale", "A full review." }, { "sentiment", "Positive" } } } },
        QJsonObject { { "platform", "x" }, { "author", "@alfama_eats" },
            { "content", "Service at Casa Velha was slow tonight, food still great." },
            { "mentionCharacter",
                QJsonObject { { "type", "casual" }, { "relevanceScore", 6 }, { "sentiment", "negative" } } } },
        QJsonObject { { "platform", "instagram" }, { "author", "Rita M." },
            { "content", "Sunday lunch with the family on the terrace." },
            { "mentionCharacter", QJsonObject { { "sentiment", "neutral" } } } } };
    // The platform counts add up to the total, 9 + 5 = 14. The type counters reach only 3 + 4 = 7,
    // so they cannot be used to derive the total.
    return QJsonObject { { "id", id }, { "status", "COMPLETED" }, { "pdfFileName", "march-press.pdf" },
        { "totalMentions", 14 }, { "byPlatform", QJsonObject { { "news", 9 }, { "instagram", 5 } } },
        { "subjectName", "Casa Velha" }, { "completedAt", "2026-03-26T09:12:00Z" },
        { "aiAnalysis",
            QJsonObject { { "executiveSummary", "Fourteen mentions in March, nine of them in the press." },
                { "counters", QJsonObject { { "byType", QJsonObject { { "featured", 3 }, { "quoted", 4 } } } } } } },
        { "enrichedMentions", enriched } };
}

// Takes the total from the items given, so a filtered list reports its filtered size and an empty
// one gives an empty list with total 0 rather than a missing section.
QJsonObject memorySection(const QJsonArray &items)
{
    return QJsonObject { { "items", items }, { "total", items.size() } };
}

// Builds the four memory sections. The search narrows the playbook section alone; the other three
// come back whole whatever was searched for.
QJsonObject memoryInventory(const QString &search)
{
    // The second note has neither tags nor updatedAt, so both fields are optional for a reader of
    // this section.
    QJsonArray playbook { QJsonObject { { "id", "note-pb-1" }, { "title", "Reply to reviews within a day" },
                              { "content", "Thank the guest by name; offer a table, never a discount." },
                              { "tags", QJsonArray { "reviews" } }, { "updatedAt", "2026-03-20T10:00:00Z" } },
        QJsonObject { { "id", "note-pb-2" }, { "title", "Closed on Mondays" }, { "content", "Kitchen and bar." } } };
    // Matches the title only, ignoring case. Searching "mondays" keeps the second note, while
    // "kitchen" finds nothing because that word is in the content. An empty search skips the
    // filter and keeps both notes.
    if (!search.isEmpty()) {
        QJsonArray matching;
        for (const QJsonValue &item : playbook) {
            if (item.toObject().value(QStringLiteral("title")).toString().contains(search, Qt::CaseInsensitive))
                matching.append(item);
        }
        // Replaced after the loop, since the loop is still walking the old array while matches are
        // collected.
        playbook = matching;
    }
    // The topic section is present but empty, and the pending note's title is two spaces: not an
    // empty string, so a client must trim it before deciding whether to show a fallback.
    return QJsonObject { { "playbook", memorySection(playbook) },
        { "dailyBriefs",
            memorySection(QJsonArray { QJsonObject { { "id", "note-db-1" }, { "title", "Harbour Bistro" },
                { "content", "Brunch launch; mentions up 40%." }, { "subjectId", "subj-harbour" } } }) },
        { "topicBriefs", memorySection(QJsonArray {}) },
        { "pendingReview",
            memorySection(QJsonArray { QJsonObject { { "id", "note-pr-1" }, { "title", "  " },
                { "content", "Fish supplier fixed prices until May." }, { "source", "chat" } } }) } };
}

// A text list of the request body, empty when absent or not a list.
QJsonArray bodyList(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toArray();
}

// A refusal with no HTTP status passed, unlike the 400 and 404 answers in the handlers. The
// "status" field of the body is what tells the client that the request was turned down, so it has
// to read the body and not just the code.
Response rejected(const char *message)
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", message } });
}

// Builds the link to a PDF from the folder and the id. Both are put in by one arg call, which
// replaces the two markers in a single pass, so an id that itself contains "%2" is not expanded
// again. The lifetime stands twice, in the link and in expiresInSeconds, and the two must stay
// equal.
Response signedPdf(const QString &id, const char *folder)
{
    return Response::json(QJsonObject { { "status", "success" },
        { "data",
            QJsonObject { { "signedUrl",
                              QStringLiteral("https://files.example.test/%1/%2.pdf?expires=900&sig=4f1c9a")
                                  .arg(QLatin1String(folder), id) },
                { "expiresInSeconds", 900 } } } });
}

// An audit started here reads as pending once and is finished at the next read.
QJsonObject startedAudit(int reads)
{
    // Starts from the finished audit 1 and gives it the new id, so the finished form needs no
    // further work and the pending form is made by taking fields away.
    QJsonObject audit = auditAt(1);
    audit.insert("id", QStringLiteral("audit-%1").arg(kAuditCount + 1));
    if (reads == 0) {
        audit.insert("status", "PENDING");
        // These are the four fields that auditAt adds for a completed audit. A field added there
        // must be listed here too, or a pending audit would already show it.
        for (const char *key : { "aiAnalysis", "dashboardTeaser", "executiveBriefing", "completedAt" })
            audit.remove(QLatin1String(key));
    }
    return audit;
}

} // namespace

// Registers the handlers and creates the started-audit counter. The handlers capture copies of the
// shared pointer, so they see one value and keep it alive after this function returns. Each call
// makes a counter of its own, so two services do not see each other's started audit.
void installReportsRoutes(FakeService &service)
{
    // Reads of the started audit so far; none before one is started.
    auto started = std::make_shared<std::optional<int>>();
    service.route(Host::Api, "GET", QStringLiteral("/reports"), [](const Request &) {
        return Response::json(QJsonObject { { "status", "success" }, { "data", reportsHub() } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/reports/:id"), [](const Request &request) {
        // The prefix is the whole check: "rep-anything" gets a report, and an id without "rep-"
        // gets 404.
        const QString id = request.params.value(QStringLiteral("id"));
        if (!id.startsWith(QLatin1String("rep-")))
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Report not found" } }, 404);
        return Response::json(QJsonObject { { "status", "success" }, { "data", reportDetail(id) } });
    });
    // After "/reports/:id", so this wins for its path.
    service.route(Host::Api, "GET", QStringLiteral("/reports/special"), [](const Request &request) {
        // No capability means all rows. Otherwise the text must match exactly, case included, so
        // "sm_audit" gives two rows and an unknown name gives an empty list rather than an error.
        const QString capability = request.query.queryItemValue(QStringLiteral("capability"));
        QJsonArray rows;
        for (const QJsonValue &row : specialRows()) {
            if (capability.isEmpty() || row.toObject().value(QStringLiteral("capability")) == capability)
                rows.append(row);
        }
        // The rows sit at the top level here, without the status and data wrapper that the other
        // report answers have.
        return Response::json(QJsonObject { { "rows", rows } });
    });
    // The push diagnostics' two server checks. This desktop has no push
    // token, so the test send is refused as the service refuses it; the
    // credentials check looks at the server's own set-up and passes.
    service.route(Host::Api, "POST", QStringLiteral("/push-notification/send-test"), [](const Request &request) {
        // A body that is missing or not an object becomes an empty object, so it ends in the same
        // refusal as an empty token.
        const QString token = request.json().toObject().value(QStringLiteral("deviceToken")).toString();
        if (token.isEmpty())
            return Response::json(QJsonObject { { "status", "error" },
                                      { "message",
                                          "This device has no push token, so there is nowhere to send a test "
                                          "notification." } },
                400);
        return Response::json(QJsonObject { { "status", "success" },
            { "data", QJsonObject { { "messageId", "projects/push-demo/messages/0:1774699200000000" } } } });
    });
    service.route(Host::Api, "POST", QStringLiteral("/push-notification/verify-credentials"), [](const Request &) {
        return Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "credentialsValid", true }, { "projectId", "push-demo" },
                    { "checkedAt", "2026-03-28T12:00:00Z" } } } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/sm-audit/reports"), [started](const Request &) {
        QJsonArray audits;
        // The started audit goes first, ahead of the numbered ones, and listing does not count as
        // a read. After a POST the list shows it as PENDING until the detail route has been asked
        // once, however often the list itself is loaded.
        if (*started)
            audits.append(startedAudit(**started));
        for (int i = 1; i <= kAuditCount; ++i)
            audits.append(auditAt(i));
        return Response::json(QJsonObject { { "status", "success" }, { "data", audits } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/sm-audit/reports/:id"), [started](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // Must come before the range check below, which would answer 404 for number 5. The counter
        // is raised after its value is passed on: the first read gets 0 and shows PENDING, the
        // second gets 1 and shows COMPLETED. Before any start the id falls through to that 404.
        if (*started && id == QStringLiteral("audit-%1").arg(kAuditCount + 1))
            return Response::json(QJsonObject { { "status", "success" }, { "data", startedAudit((**started)++) } });
        // Skips the six characters of "audit-" and reads the rest as a number. Text that is not a
        // number gives 0, as does a wrong prefix, so "audit-x" and "report-2" both fail the lower
        // bound and get 404.
        const int index = id.startsWith(QLatin1String("audit-")) ? id.mid(6).toInt() : 0;
        if (index < 1 || index > kAuditCount)
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Audit not found" } }, 404);
        return Response::json(QJsonObject { { "status", "success" }, { "data", auditAt(index) } });
    });
    // Answers with audit 1 whatever has been started, so it does not follow the counter.
    service.route(Host::Api, "GET", QStringLiteral("/sm-audit/latest"), [](const Request &) {
        return Response::json(QJsonObject { { "status", "success" }, { "data", auditAt(1) } });
    });
    // Starting an audit: the accounts to audit and a period are required.
    service.route(Host::Api, "POST", QStringLiteral("/sm-audit"), [started](const Request &request) {
        const QJsonObject body = request.json().toObject();
        // Accounts are checked before the dates, so a request that lacks both is told about the
        // accounts. This refusal comes with a 400, the one for the dates without a status code of
        // its own.
        if (bodyList(body, "userIds").isEmpty())
            return Response::json(
                QJsonObject { { "status", "error" }, { "message", "Choose at least one account to audit." } }, 400);
        // Only presence is checked: the dates are not parsed or compared, and the started audit
        // later shows the fixed period of audit 1 instead of the one sent.
        if (body.value(QStringLiteral("startDate")).toString().isEmpty()
            || body.value(QStringLiteral("endDate")).toString().isEmpty())
            return rejected("Pick a start and an end date.");
        *started = 0;
        // Assigning 0 to the optional gives it a value; it does not clear it. From then on the
        // list and detail handlers know the audit. A second start sets the count back to 0, so the
        // same id reads as pending again and there is one started audit at a time.
        return Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "id", QStringLiteral("audit-%1").arg(kAuditCount + 1) }, { "status", "PENDING" } } } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/sm-audit/reports/:id/pdf"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // Only a finished audit has a PDF.
        if (id != QLatin1String("audit-1"))
            return rejected("The audit has no PDF yet.");
        return signedPdf(id, "audits");
    });
    service.route(Host::Api, "POST", QStringLiteral("/dossier/mentions/self"), [](const Request &request) {
        const QString period = request.json().toObject().value(QStringLiteral("period")).toString();
        static const QStringList kPeriods { "1d", "7d", "30d", "1y", "week", "month", "quarter" };
        // The comparison is exact, so "Week" is refused just like a missing period, which arrives
        // here as an empty string.
        if (!kPeriods.contains(period))
            return rejected("That period isn't one I can cover. Pick a week, a month or a quarter.");
        // The id returned is the one storedDossier reports as PROCESSING. Change the two together,
        // or a client following this id would find a finished dossier at once.
        return Response::json(QJsonObject { { "status", "success" },
            { "message", "I'm gathering your mentions. The dossier lands in your inbox within the hour." },
            { "data", QJsonObject { { "dispatched", true }, { "reportId", "dossier-8" } } } });
    });
    service.route(Host::Api, "POST", QStringLiteral("/dossier/mentions"), [](const Request &request) {
        const QJsonObject body = request.json().toObject();
        // The name is trimmed first, so one made of spaces counts as missing. The address test
        // looks for an "@" and nothing more, which means "a@" passes.
        if (body.value(QStringLiteral("subjectName")).toString().trimmed().isEmpty())
            return rejected("Tell me whose mentions to collect.");
        if (!body.value(QStringLiteral("recipientEmail")).toString().contains(QLatin1Char('@')))
            return rejected("The recipient e-mail address does not look right.");
        // Nothing is stored for the new id. Reading "dossier-9" afterwards goes through
        // storedDossier and gives the finished March dossier, not one for the name that was sent.
        return Response::json(QJsonObject { { "status", "success" },
            { "data", QJsonObject { { "reportId", "dossier-9" }, { "status", "PENDING" } } } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/dossier/mentions/reports/:id/pdf"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!id.startsWith(QLatin1String("dossier-")))
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Dossier not found" } }, 404);
        return signedPdf(id, "dossiers");
    });
    service.route(Host::Api, "GET", QStringLiteral("/dossier/mentions/current"), [](const Request &) {
        // This answer signals success with a boolean "success" field where its neighbours use
        // "status", so a client needs a separate check for it.
        return Response::json(QJsonObject { { "success", true }, { "data", liveMentions() } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/dossier/mentions/reports/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!id.startsWith(QLatin1String("dossier-")))
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Dossier not found" } }, 404);
        return Response::json(QJsonObject { { "status", "success" }, { "data", storedDossier(id) } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/notes/memory"), [](const Request &request) {
        // A missing parameter reads as an empty string, which memoryInventory takes as no search.
        const QString search = request.query.queryItemValue(QStringLiteral("search"));
        return Response::json(QJsonObject { { "status", "success" }, { "data", memoryInventory(search) } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/memory/activity-report"), [](const Request &request) {
        const QString window = request.query.queryItemValue(QStringLiteral("window"));
        const QString subject = request.query.queryItemValue(QStringLiteral("subjectId"));
        // Last month is the one window with nothing to report; any other value, a missing one
        // included, gives a ready report.
        const bool quiet = window == QLatin1String("last_month");
        // The fields common to both outcomes. With window "yesterday" and no subject the result is
        // ready, scope "module", label "Yesterday" and no subjectName; adding a subjectId turns
        // the scope to "subject".
        QJsonObject report { { "status", quiet ? "empty" : "ready" },
            { "scope", subject.isEmpty() ? "module" : "subject" }, { "window", window },
            { "periodLabel", window == QLatin1String("yesterday") ? "Yesterday" : "Last week" },
            { "generatedAt", "2026-12-15T07:30:00Z" } };
        // An empty report has no title or content at all, so clients must go by the status before
        // reading them.
        if (!quiet) {
            report.insert("title", "What happened");
            report.insert("content",
                "- Two new reviews answered\n- The spring menu post reached 1,240 people\n"
                "- Catering enquiry from Harbour Bistro waiting for a reply");
        }
        // The name is fixed and not looked up from the id, so each subject asked for is called the
        // same.
        if (!subject.isEmpty())
            report.insert("subjectName", "Harbour Bistro");
        return Response::json(QJsonObject { { "status", "success" }, { "data", report } });
    });
}

} // namespace fake
