/*
 * Builds the canned JSON for an onboarding walk, with three personas written out by hand and one
 * generic version for the rest. fixtureFor() looks the profession type up in the builder table and
 * falls back to the generic builder. The small helpers hold the key names and fixed values of each
 * row, so the fixtures differ in content and not in shape. Goal ids tie the parts together: plan
 * rows, watch sections and plan sheets point at goals of the same fixture. Dates are counted from
 * OnboardingLabClock on every build, so two builds at different times differ.
 */
#include "data/onboarding_lab_fixtures.h"

#include "data/persona_catalog.h"
#include "utils/process_wide.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// The replacement for the system clock. Empty means that none is set, and nowUtc() then reads the
// real time.
std::function<QDateTime()> g_now;
// Registers a named reset that drops the replacement clock, after which nowUtc() reads the system
// time again. It stands below g_now because objects of one source file are constructed in the
// order they are defined, so the function it clears exists first.
const ProcessWide::Registrar kNowReset("OnboardingLabClock.now", [] { g_now = nullptr; });

// Keeps the order of the list. An empty list gives an empty array and not null, so a row that
// serves no goal still carries "forGoalIds" as [].
QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Turns a provider key into the name shown to the user. The comparison is exact and
// case-sensitive, and a key that is not in the list comes back unchanged, so a new provider shows
// its raw key until it gets an entry here.
QString displayNameOf(const QString &provider)
{
    // Built once, on the first call, and shared by all later ones. It is searched from the front,
    // which is cheap for a list this short.
    static const QList<QPair<QString, QString>> names {
        { "twitter", "X (Twitter)" },
        { "linkedin", "LinkedIn" },
        { "gmail", "Gmail" },
        { "news", "News" },
        { "facebook", "Facebook" },
        { "whatsapp", "WhatsApp" },
        { "instagram", "Instagram" },
    };
    for (const auto &[key, name] : names) {
        if (key == provider)
            return name;
    }
    return provider;
}

// One row of "connectionPlanRows", used alike for the connected, needed and optional groups; the
// group is decided by the array the caller puts it in, not by anything in the row. The goals are
// ids from the same fixture, and an optional row may pass none. For "twitter" the row keeps that
// key as provider and shows "X (Twitter)" as its name.
QJsonObject planRow(const QString &provider, const QString &why, const QStringList &goals)
{
    return { { "provider", provider }, { "displayName", displayNameOf(provider) }, { "why", why },
        { "forGoalIds", texts(goals) }, { "maturity", "shipped" } };
}

// Turns cadences in minutes into label and value pairs, in the order given. For { 360, 1440 } the
// result is "Every 6 hours" with 360, then "Once a day" with 1440. An empty list gives an empty
// array, which the fixtures use for rows with a default cadence of 0.
QJsonArray cadenceOptions(const QList<int> &minutes)
{
    QJsonArray options;
    for (const int value : minutes) {
        QString label;
        switch (value) {
        case 60:
            label = QStringLiteral("Every hour");
            break;
        case 180:
            label = QStringLiteral("Every 3 hours");
            break;
        case 360:
            label = QStringLiteral("Every 6 hours");
            break;
        // This is the branch for 1440 minutes. Any other value without a case of its own lands
        // here too: 720 would be labelled "Once a day" and still carry the value 720, so a new
        // cadence needs its case above before a fixture uses it.
        default:
            label = QStringLiteral("Once a day");
            break;
        }
        options.append(QJsonObject { { "label", label }, { "value", value } });
    }
    return options;
}

// The inputs of one watch section together with its single row. The fixtures fill it by position
// from a brace list, and the first six fields are all strings, so changing their order here would
// still compile and would quietly move texts to the wrong JSON keys. Key, title and kind describe
// the section; everything after them belongs to the row.
struct WatchRowSpec
{
    // Identifies the section inside its fixture and also forms the candidate id. It equals the
    // kind except for "competitor-watch", whose kind is "instagram": that fixture has two sections
    // of this kind, and the key tells them apart.
    QString key;
    QString title;
    QString kind;
    QString label;
    QString identifier;
    QString rationale;
    // In minutes. The fixtures keep it to one of the values in options, or to 0 when options is
    // empty, so a preselected cadence is among those offered.
    int defaultCadence;
    QList<int> options;
    // Goal ids of the same fixture. A section may serve more than one goal.
    QStringList goals;
};

// Builds a section from its spec by first making the row and then wrapping it in the section's own
// keys. The cadence list and goal ids go through cadenceOptions() and texts(), so an empty list in
// the spec ends up as an empty array in the row and not as a missing key.
QJsonObject watchSection(const WatchRowSpec &spec)
{
    // The general form turns the key "news" into "watch-news-1". With the key "competitor-watch"
    // it would give "watch-competitor-watch-1", so that key gets its shorter id by hand. The
    // trailing 1 is fixed because a section holds a single row.
    const QString candidate = spec.key == QLatin1String("competitor-watch")
        ? QStringLiteral("watch-competitor-1")
        : QStringLiteral("watch-%1-1").arg(spec.key);
    const QJsonObject row { { "candidateId", candidate }, { "label", spec.label }, { "identifier", spec.identifier },
        { "rationale", spec.rationale }, { "defaultCadenceMinutes", spec.defaultCadence },
        { "cadenceOptions", cadenceOptions(spec.options) }, { "forGoalIds", texts(spec.goals) } };
    // The row is wrapped in an array although there is just one, so "rows" is a list here as it is
    // in the plan sheets.
    return { { "key", spec.key }, { "title", spec.title }, { "kind", spec.kind }, { "rows", QJsonArray { row } } };
}

// One goal card, which starts out picked. The id is what planRow(), watchSection() and the plan
// sheets refer to, so renaming one means changing every reference in that fixture as well; nothing
// here checks that they agree. The lane is "WATCH" or "MACHINERY" in all fixtures and matches the
// middle part of the id, as in "goal-watch-1". The five leading text parameters are all strings,
// so their order needs care at each call.
QJsonObject goal(const QString &id, const QString &title, const QString &intent, const QString &metric,
    const QString &rationale, const QString &lane)
{
    return { { "goalId", id }, { "title", title }, { "nlIntent", intent }, { "metric", metric },
        { "rationale", rationale }, { "lane", lane }, { "picked", true } };
}

// How much a flag rule matters, which decides what I do when it fires.
enum class RuleWeight { Critical, Important, Routine };

// Builds a rule for things to raise. The caller gives only a weight, and both the "matters" word
// and the "action" sentence follow from it, so the two cannot contradict each other.
// RuleWeight::Critical, for example, gives "critical" and "Flag it for you right away." The rule
// starts out selected.
QJsonObject flagRule(const QString &key, const QString &condition, RuleWeight weight, const QStringList &streams)
{
    struct Handling
    {
        const char *matters;
        const char *action;
    };
    // The rows stand in the order of RuleWeight because the enum value is the index. Reordering
    // one means reordering the other, and a new weight needs a new row, or the lookup would read
    // past the end of the array.
    static const Handling kHandling[] = {
        { "critical", "Flag it for you right away." },
        { "important", "Bring it to your morning note." },
        { "routine", "Log it quietly, no need to flag." },
    };
    // Critical is 0, Important 1 and Routine 2, so Important picks the second row, with the
    // morning note as its action.
    const Handling &handling = kHandling[static_cast<int>(weight)];
    return { { "key", key }, { "condition", condition }, { "matters", handling.matters }, { "streams", texts(streams) },
        { "action", handling.action }, { "selected", true } };
}

// The counterpart of flagRule() for things to leave alone. It takes no weight and writes neither
// "matters" nor "action", so code that reads both rule lists can't count on those two keys. It
// starts out selected too.
QJsonObject skipRule(const QString &key, const QString &condition, const QStringList &streams)
{
    return { { "key", key }, { "condition", condition }, { "streams", texts(streams) }, { "selected", true } };
}

// Builds the sheet for drafting replies. Its ids are fixed to "goal-machinery-1", so each fixture
// must keep its reply goal under that id and can hold only one such sheet without repeating
// "sheetId". The caller chooses the title, the reply window in minutes and the voice. The founder
// passes 120, which agrees with that fixture's goal of answering within two hours; changing one
// calls for changing the other.
QJsonObject replySheet(const QString &title, int minutes, const QString &tone)
{
    // In each row "editableKeys" names the key of that same row which may be changed, here "value"
    // both times. The "answer" of the question repeats the text of one of its options, so
    // rewording "Always ask first" has to be done in both places or the answer would match no
    // option.
    return { { "sheetId", "goal:goal-machinery-1" }, { "template", "generic" }, { "title", title },
        { "goalIds", QJsonArray { "goal-machinery-1" } }, { "strategyId", "strategy-goal-machinery-1" },
        { "rows",
            QJsonArray {
                QJsonObject { { "key", "reply_window" }, { "type", "threshold" },
                    { "label", "Draft a reply within (minutes)" }, { "value", minutes },
                    { "editableKeys", QJsonArray { "value" } } },
                QJsonObject { { "key", "tone" }, { "type", "choice" }, { "label", "Voice to draft in" },
                    { "value", tone }, { "editableKeys", QJsonArray { "value" } } },
            } },
        { "questions",
            QJsonArray { QJsonObject { { "key", "auto_send" }, { "label", "Should I ever send without your approval?" },
                { "kind", "choice" },
                { "options", QJsonArray { "Always ask first", "Send routine replies automatically" } },
                { "answer", "Always ask first" } } } } };
}

// The three steps of the "ladder" row in contentSheet(). The numbers are posts per week and rise
// in every fixture: ladder(1, 2, 3) gives step1 1, step2 2 and step3 3. Nothing here enforces the
// order.
QJsonObject ladder(int a, int b, int c)
{
    return { { "step1", a }, { "step2", b }, { "step3", c } };
}

// Builds the sheet for planned posts. Its sheet id and strategy id are fixed, so a fixture holds
// one of these at most and keeps its main posting goal under "goal-machinery-2". The goal list is
// still a parameter because one sheet can cover several goals, as the restaurant's does with
// "goal-machinery-2" and "goal-machinery-3". The questions may be an empty array, which the
// generic fixture passes.
QJsonObject contentSheet(
    const QString &title, const QStringList &goals, const QJsonObject &steps, const QJsonArray &questions)
{
    // Unlike the rows of replySheet(), this one keeps its numbers under "params" and not under
    // "value", and "editableKeys" names "params" to match. If the steps moved to another key, that
    // entry would have to move with them.
    return { { "sheetId", "content-plan" }, { "template", "content-plan" }, { "title", title },
        { "goalIds", texts(goals) }, { "strategyId", "strategy-goal-machinery-2" },
        { "rows",
            QJsonArray { QJsonObject { { "key", "posts_per_week" }, { "type", "ladder" },
                { "label", "Posts to draft each week" }, { "params", steps },
                { "editableKeys", QJsonArray { "params" } } } } },
        { "questions", questions } };
}

// The answer is taken from the second option, so the order of the last two arguments decides what
// is preselected. The fixtures put the milder tone first and the stronger one second: the
// founder's sheet starts on "Opinionated and contrarian". Using the same variable for option and
// answer keeps the two texts identical.
QJsonObject toneQuestion(const QString &label, const QString &first, const QString &second)
{
    return { { "key", "tone_appetite" }, { "label", label }, { "kind", "choice" },
        { "options", QJsonArray { first, second } }, { "answer", second } };
}

// The four research pieces every persona's walk has, in their order.
enum class ResearchPiece { Background, RecentActivity, Competition, Audience };

// Builds one research step. The piece selects the id, title and description, which are the same
// for every persona, while the findings sentence and the short candidate phrases come from the
// fixture. The function places nothing in order itself: each fixture lists its four pieces in the
// order of the enum.
QJsonObject research(ResearchPiece piece, const QString &findings, const QStringList &candidates)
{
    struct Heading
    {
        const char *id;
        const char *title;
        const char *description;
    };
    // Indexed by the value of ResearchPiece, so the rows have to follow the order of the enum and
    // each enumerator needs a row. Competition is 2 and picks "competitive_landscape".
    static const Heading kHeadings[] = {
        { "personal_background", "Your background", "What I found about your history." },
        { "recent_activity", "Recent activity", "What you have been posting and saying." },
        { "competitive_landscape", "Who you compete with", "Who else is in your space." },
        { "audience", "Who follows you", "What I could tell about your audience." },
    };
    const Heading &heading = kHeadings[static_cast<int>(piece)];
    return { { "id", heading.id }, { "title", heading.title }, { "description", heading.description },
        { "findings", findings }, { "candidates", texts(candidates) } };
}

// One suggested connection. Recommended and requirement are set separately and need not agree: the
// founder's LinkedIn row is recommended and still "optional". Requirement comes before rationale
// in the parameters, and since both are strings a swapped pair would compile and put the sentence
// under "requirement".
QJsonObject personaConnection(
    const QString &provider, bool recommended, const QString &requirement, const QString &rationale)
{
    return { { "provider", provider }, { "recommended", recommended }, { "rationale", rationale },
        { "requirement", requirement } };
}

// A finished reading step, so the state is fixed to "done". The count appears twice, as a number
// and inside the label: 64 with "posts" gives "Read 64 recent posts". The first arg() call fills
// in only digits, so it cannot bring in a new place marker for the second one to replace.
QJsonObject ingestion(const QString &connector, int count, const QString &what)
{
    return { { "connector", connector }, { "state", "done" }, { "count", count },
        { "label", QStringLiteral("Read %1 recent %2").arg(count).arg(what) } };
}

// The fixtures leave picked at its default, so all their subjects start out chosen. Each fixture
// lists one subject of kind "competitor", one "topic" and one "person", in that order.
QJsonObject subject(const QString &id, const QString &label, const QString &kind, bool picked = true)
{
    return { { "id", id }, { "label", label }, { "kind", kind }, { "picked", picked } };
}

// Picked has no default here, unlike in subject(), because the fixtures mix both states: each has
// two rivals that start out chosen and a third that does not. That gives the walk a chosen and an
// unchosen row to show.
QJsonObject competitor(const QString &id, const QString &name, const QString &handle, const QString &angle, bool picked)
{
    return { { "id", id }, { "name", name }, { "handle", handle }, { "angle", angle }, { "picked", picked } };
}

// Takes a distance in days and not a date, so the entry lies ahead of the clock whenever the
// fixture is built. A fixed date would slip into the past. The fixtures list their dates with the
// nearest first, for example 20, 40 and 85 days for the founder.
QJsonObject importantDate(const QString &id, const QString &label, int days)
{
    return { { "id", id }, { "label", label }, { "date", isoDateDaysFromNow(days) }, { "picked", true } };
}

// One place of business. The fixtures that have places mark the first as primary and no other;
// this helper does not check that, so a new list has to keep to it.
QJsonObject location(const QString &id, const QString &name, const QString &address, bool primary)
{
    return { { "id", id }, { "name", name }, { "address", address }, { "isPrimary", primary } };
}

// Who the user seems to be, with a single handle wrapped in an array. Website and role label are
// QJsonValue and not QString so that a caller can pass QJsonValue::Null, which is written as JSON
// null. An empty string would be a different value to whoever reads it.
QJsonObject hint(const QString &name, const QString &platform, const QString &handle, const QJsonValue &website,
    const QJsonValue &roleLabel)
{
    return { { "name", name },
        { "handles", QJsonArray { QJsonObject { { "platform", platform }, { "handle", handle } } } },
        { "website", website }, { "roleLabel", roleLabel } };
}

} // namespace

// The one source of time for the fixtures. It asks the replacement clock on each call when one is
// set, so a replacement that moves forward is followed and not frozen at its first answer.
QDateTime OnboardingLabClock::nowUtc()
{
    // The conversion covers both sources. A replacement may return local time, and without toUTC()
    // the text made from it would carry a different offset or none at all.
    return (g_now ? g_now() : QDateTime::currentDateTimeUtc()).toUTC();
}

// Sets the clock for the whole process, not for one fixture or caller. It affects builds that
// start afterwards; objects already returned keep their dates. Passing an empty function goes back
// to the system clock.
void OnboardingLabClock::setNow(std::function<QDateTime()> now)
{
    g_now = std::move(now);
}

// Gives a full timestamp with milliseconds, not just a day. Since the time is in UTC, each day is
// exactly 24 hours and no clock change in a local zone can shift it: with the clock at 09:30 UTC,
// 20 days gives the date twenty days on, ending in "T09:30:00.000Z". Zero gives the current moment
// and a negative number a past one.
QString isoDateDaysFromNow(int days)
{
    return OnboardingLabClock::nowUtc().addDays(days).toString(Qt::ISODateWithMs);
}

// The founder's walk. The persona has no premises, so the list of locations is present but empty.
// Its three watch goals are each served by one watch section: X for "goal-watch-3", LinkedIn for
// "goal-watch-1" and news for "goal-watch-2". The X section has cadence 0 and no options, while
// the other two start at 360 minutes and also offer 1440.
QJsonObject founderFixture()
{
    // The four fixtures share these top-level keys, so a key added here belongs in the others too.
    // The order of the pairs has no effect, because a QJsonObject is looked up by key, but the
    // order inside each array is kept and is what a reader of the list will see. Goal ids have to
    // be unique within the fixture only; the other fixtures use the same ids for different goals.
    return {
        { "footprintLocations", QJsonArray {} },
        { "subjects",
            QJsonArray { subject("subject-ledgerline", "Ledgerline, the closest rival product", "competitor"),
                subject("subject-finance-automation", "Finance automation for small teams", "topic"),
                subject("subject-mara-quist", "Mara Quist, the analyst who covers your category", "person") } },
        { "competitors",
            QJsonArray { competitor("competitor-ledgerline", "Ledgerline", "@ledgerline",
                             "I see them named most often when buyers compare tools in your space.", true),
                competitor("competitor-tallyworks", "Tallyworks", "@tallyworks",
                    "They ship fast and their launches pull attention from yours.", true),
                competitor("competitor-sumbridge", "Sumbridge", "@sumbridgehq",
                    "A smaller player I would keep half an eye on.", false) } },
        { "importantDates",
            QJsonArray { importantDate("date-product-launch", "Version 2 launch", 20),
                importantDate("date-seed-anniversary", "Two years since the seed round", 40),
                importantDate("date-fintech-summit", "Harbour Fintech Summit keynote", 85) } },
        { "goals",
            QJsonArray { goal("goal-watch-1", "Know what Ledgerline and Tallyworks ship the day they ship it",
                             "Watch competitor launches and brief me the same day.", "launches caught",
                             "You told me falling behind on rival launches is what worries you most.", "WATCH"),
                goal("goal-watch-2", "Catch press and analyst coverage of your company early",
                    "Watch news coverage of the company and flag anything new.", "stories caught",
                    "I found three recent stories about you that you may not have seen.", "WATCH"),
                goal("goal-watch-3", "See what founders in your category say on X",
                    "Watch the founder conversation on X and summarise it.", "threads tracked",
                    "Most of the talk about your category happens there.", "WATCH"),
                goal("goal-machinery-1", "Answer investor and customer emails within two hours",
                    "Draft replies to inbound email for my review.", "replies drafted",
                    "You said inbound email is where deals slip.", "MACHINERY"),
                goal("goal-machinery-2", "Publish one thought-leadership post a week",
                    "Draft a weekly post in my voice for approval.", "posts drafted",
                    "You want to be the founder people cite in your category.", "MACHINERY"),
                goal("goal-machinery-3", "Keep your investor update on schedule",
                    "Draft the monthly investor update from the month's activity.", "updates drafted",
                    "Your last two updates went out late.", "MACHINERY") } },
        { "connectionPlanRows",
            QJsonObject { { "connected",
                              QJsonArray { planRow("twitter",
                                  "Already connected. I read the founder conversation here.", { "goal-watch-3" }) } },
                { "needed",
                    QJsonArray { planRow("linkedin", "Connect this so I can watch what your competitors announce.",
                                     { "goal-watch-1" }),
                        planRow("gmail", "Connect this so I can draft replies to investor and customer emails.",
                            { "goal-machinery-1" }) } },
                { "optional",
                    QJsonArray { planRow(
                        "news", "Optional. I can follow press coverage of you here.", { "goal-watch-2" }) } } } },
        { "watchSections",
            QJsonArray {
                watchSection({ "twitter", "What founders say on X", "twitter", "Founder threads about finance tools",
                    "#financeops", "I catch the threads your peers are replying to.", 0, {}, { "goal-watch-3" } }),
                watchSection({ "linkedin", "Competitor updates on LinkedIn", "linkedin", "Ledgerline company page",
                    "ledgerline", "Their launches show up here first.", 360, { 360, 1440 }, { "goal-watch-1" } }),
                watchSection({ "news", "News about you", "news", "Stories mentioning Cobaltline", "Cobaltline",
                    "Keeps you ahead of anything written about you.", 360, { 360, 1440 }, { "goal-watch-2" } }) } },
        { "planSheets",
            QJsonArray { replySheet("Inbound reply plan", 120, "Direct and technical"),
                contentSheet("Weekly thought-leadership plan", { "goal-machinery-2" }, ladder(1, 2, 3),
                    QJsonArray { toneQuestion(
                        "How bold should the posts be?", "Measured and practical", "Opinionated and contrarian") }) } },
        { "rulesFlag",
            QJsonArray { flagRule("urgent-mention", "Someone influential criticises Cobaltline", RuleWeight::Critical,
                             { "twitter", "news" }),
                flagRule("competitor-ship", "A competitor ships a new feature", RuleWeight::Important, { "linkedin" }),
                flagRule("routine-mention", "A routine mention with nothing to act on", RuleWeight::Routine,
                    { "twitter" }) } },
        { "rulesSkip", QJsonArray { skipRule("spam-mentions", "Spam or bot replies", { "twitter" }) } },
        { "rulesJudgeText", "When a mention could move a deal, I flag it rather than wait for the morning note." },
        { "rulesFloorLabels", QJsonArray { "Never miss a critical mention", "Never send without your approval" } },
        { "personaConnections",
            QJsonArray { personaConnection("twitter", true, "required", "The founder conversation happens here."),
                personaConnection("linkedin", true, "optional", "Good for tracking competitor announcements."),
                personaConnection(
                    "gmail", false, "optional", "Connect if you want replies drafted from your inbox.") } },
        { "researchSubsteps",
            QJsonArray { research(ResearchPiece::Background,
                             "You founded Cobaltline four years ago after running finance at a logistics start-up.",
                             { "Founded Cobaltline in 2022", "Ran finance at a logistics start-up",
                                 "Speaks often about finance automation" }),
                research(ResearchPiece::RecentActivity,
                    "You posted twice a week on X this quarter, mostly about closing the books faster.",
                    { "Two posts a week on X", "A podcast appearance last month", "A launch thread that did well" }),
                research(ResearchPiece::Competition, "Ledgerline and Tallyworks come up most when buyers compare you.",
                    { "Ledgerline is the most-cited comparison", "Tallyworks ships quickly",
                        "Sumbridge is a smaller name" }),
                research(ResearchPiece::Audience, "Your followers are mostly finance leads and other founders.",
                    { "Finance leads at small companies", "Other founders", "A few investors" }) } },
        { "ingestionRows", QJsonArray { ingestion("twitter", 64, "posts"), ingestion("linkedin", 12, "updates") } },
        { "identityHint", hint("Dana Okafor", "twitter", "@danaokafor", "https://cobaltline.example", "Founder") },
    };
}

// The politician's walk, and the only fixture with "operatesCandidates": the place of work is a
// constituency to confirm and not a list of premises, so "footprintLocations" stays empty. The
// news section starts at 60 minutes, in line with the goal of catching attacks within the hour; a
// default of 360 would no longer fit that text.
QJsonObject politicianFixture()
{
    // The news section serves two goals at once, and the WhatsApp section serves
    // "goal-machinery-1", so a watch section is not tied to the "WATCH" lane. The candidate list
    // holds one match with a confidence of 0.92, kept as a number. The identity hint passes null
    // for the website, which makes this a fixture that exercises a hint without one.
    return {
        { "footprintLocations", QJsonArray {} },
        { "operatesCandidates",
            QJsonObject { { "category_hint", "CONSTITUENCY" }, { "discovery_mode", "CANONICAL_PICKER" },
                { "country", "IN" }, { "state", "Karnataka" }, { "level", "ASSEMBLY" },
                { "candidates",
                    QJsonArray { QJsonObject {
                        { "name", "Hebbal Lake" }, { "canonical_id", "ka-ac-151" }, { "confidence", 0.92 } } } } } },
        { "subjects",
            QJsonArray { subject("subject-opposition", "The opposition candidate in your seat", "competitor"),
                subject("subject-water-supply", "Water supply in the constituency", "topic"),
                subject("subject-local-editor", "The editor of the city daily", "person") } },
        { "competitors",
            QJsonArray { competitor("competitor-ravi-menon", "Ravi Menon", "@ravimenon",
                             "I see him contest your record on water most weeks.", true),
                competitor("competitor-civic-front", "Civic Front", "@civicfront",
                    "Their volunteers are loud on Facebook in your wards.", true),
                competitor("competitor-new-voice", "New Voice Party", "@newvoiceparty",
                    "A newer group that rarely mentions you yet.", false) } },
        { "importantDates",
            QJsonArray { importantDate("date-assembly-session", "Assembly session opens", 15),
                importantDate("date-ward-meeting", "Quarterly ward meeting", 35),
                importantDate("date-nomination", "Nomination deadline", 60) } },
        { "goals",
            QJsonArray { goal("goal-watch-1", "Catch every attack from your opponents within the hour",
                             "Watch opponent statements and flag attacks on me.", "attacks caught",
                             "You told me a late answer costs you the news cycle.", "WATCH"),
                goal("goal-watch-2", "Hear what constituents say on Facebook",
                    "Watch constituent comments and summarise the mood.", "comments read",
                    "Most of your constituents talk to you there.", "WATCH"),
                goal("goal-watch-3", "Follow every story about the water issue",
                    "Watch news about water supply in the constituency.", "stories tracked",
                    "Water is the issue you have fought for longest.", "WATCH"),
                goal("goal-machinery-1", "Answer constituent messages in your voice",
                    "Draft replies to constituent messages for my review.", "replies drafted",
                    "Hundreds of messages wait on WhatsApp every week.", "MACHINERY"),
                goal("goal-machinery-2", "Publish a weekly post on the issues",
                    "Draft a weekly issues post for approval.", "posts drafted",
                    "You want to own the narrative on your issues.", "MACHINERY") } },
        { "connectionPlanRows",
            QJsonObject { { "connected",
                              QJsonArray { planRow("facebook", "Already connected. I read constituent comments here.",
                                  { "goal-watch-2" }) } },
                { "needed",
                    QJsonArray { planRow("whatsapp", "Connect this so I can draft replies to constituents.",
                                     { "goal-machinery-1" }),
                        planRow("news", "Connect this so I can follow stories about you and the water issue.",
                            { "goal-watch-1", "goal-watch-3" }) } },
                { "optional",
                    QJsonArray { planRow("twitter", "Optional. Some journalists in your city post here.", {}) } } } },
        { "watchSections",
            QJsonArray { watchSection({ "news", "News about you", "news", "Stories mentioning Asha Rao", "Asha Rao",
                             "I catch statements about you as they are published.", 60, { 60, 360 },
                             { "goal-watch-1", "goal-watch-3" } }),
                watchSection({ "facebook", "Your Facebook page", "facebook", "Comments on Asha Rao for Hebbal",
                    "Asha Rao for Hebbal", "Constituents speak to you here.", 360, { 360, 1440 }, { "goal-watch-2" } }),
                watchSection({ "whatsapp", "Constituent messages", "whatsapp", "Messages to the constituency office",
                    "constituency office", "Every message gets a drafted reply.", 0, {}, { "goal-machinery-1" } }) } },
        { "planSheets",
            QJsonArray { replySheet("Constituent reply plan", 180, "Warm and direct"),
                contentSheet("Weekly campaign issues plan", { "goal-machinery-2" }, ladder(2, 3, 4),
                    QJsonArray { toneQuestion(
                        "How pointed should the posts be?", "Calm and factual", "Firm on the record") }) } },
        { "rulesFlag",
            QJsonArray { flagRule("opposition-attack", "An opponent attacks your record", RuleWeight::Critical,
                             { "news", "facebook" }),
                flagRule("water-issue-mention", "Someone raises the water issue", RuleWeight::Important,
                    { "facebook", "whatsapp" }),
                flagRule("routine-comment", "A routine comment with nothing to act on", RuleWeight::Routine,
                    { "facebook" }) } },
        { "rulesSkip", QJsonArray { skipRule("spam-comments", "Spam or bot comments", { "facebook" }) } },
        { "rulesJudgeText", "When a comment could become a story, I flag it rather than wait." },
        { "rulesFloorLabels", QJsonArray { "Never miss a direct attack", "Never send a reply without your approval" } },
        { "personaConnections",
            QJsonArray { personaConnection("whatsapp", true, "required", "Constituents message your office here."),
                personaConnection("facebook", true, "required", "Your page is where constituents comment."),
                personaConnection("news", false, "optional", "Connect if you want me to follow local papers.") } },
        { "researchSubsteps",
            QJsonArray { research(ResearchPiece::Background,
                             "You have represented Hebbal Lake for six years and chaired the water committee.",
                             { "Six years as the member for Hebbal Lake", "Chaired the water committee",
                                 "Former schoolteacher" }),
                research(ResearchPiece::RecentActivity, "You held four ward meetings this month and posted about each.",
                    { "Four ward meetings this month", "A statement on the new pipeline", "Daily Facebook updates" }),
                research(ResearchPiece::Competition, "Ravi Menon and Civic Front are the voices that answer you most.",
                    { "Ravi Menon contests your record", "Civic Front is active on Facebook",
                        "New Voice Party is emerging" }),
                research(ResearchPiece::Audience, "Your page is followed mostly by residents of your own wards.",
                    { "Residents of your wards", "Local journalists", "Party volunteers" }) } },
        { "ingestionRows",
            QJsonArray { ingestion("facebook", 37, "posts and comments"), ingestion("news", 14, "articles") } },
        { "identityHint", hint("Asha Rao", "facebook", "Asha Rao for Hebbal", QJsonValue::Null, "Political leader") },
    };
}

// The restaurant owner's walk, with three outlets of which the first is primary. It is the fullest
// of the fixtures, with seven goals and four watch sections. Two of those sections read Instagram,
// one for tags on the own outlets and one for rivals, and they differ by key: their candidate ids
// become "watch-instagram-1" and "watch-competitor-1".
QJsonObject restaurantOwnerFixture()
{
    // The Instagram tag section offers 60, 180 and 1440 minutes and starts at 180, so the
    // preselected entry is the middle one, "Every 3 hours", and not the first. The content sheet
    // covers both posting goals, weekend offers and festive menus, which is why it passes two ids.
    // The reply window of 30 minutes is the shortest of all the fixtures.
    return {
        { "footprintLocations",
            QJsonArray {
                location("location-indiranagar", "Saffron Table Indiranagar", "12 Sixth Main, Indiranagar", true),
                location("location-koramangala", "Saffron Table Koramangala", "48 Fifth Block, Koramangala", false),
                location("location-whitefield", "Saffron Table Whitefield", "3 Forum Road, Whitefield", false) } },
        { "subjects",
            QJsonArray { subject("subject-spice-route", "Spice Route, the chain across the street", "competitor"),
                subject("subject-weekend-brunch", "Weekend brunch in the city", "topic"),
                subject("subject-food-critic", "The food critic of the city magazine", "person") } },
        { "competitors",
            QJsonArray { competitor("competitor-spice-route", "Spice Route", "@spiceroute",
                             "I see guests compare your thalis with theirs most weeks.", true),
                competitor("competitor-copper-pot", "Copper Pot", "@copperpot",
                    "Their weekend offers pull the same crowd as yours.", true),
                competitor("competitor-leaf-and-ladle", "Leaf and Ladle", "@leafandladle",
                    "A newer cafe that rarely comes up yet.", false) } },
        { "importantDates",
            QJsonArray { importantDate("date-festive-menu", "Festive menu launch", 25),
                importantDate("date-anniversary", "Ten years of Saffron Table", 45),
                importantDate("date-new-outlet", "Whitefield outlet reopening", 70) } },
        { "goals",
            QJsonArray { goal("goal-watch-1", "Answer every WhatsApp order question within minutes",
                             "Watch WhatsApp for order questions and flag the urgent ones.", "questions caught",
                             "You told me missed orders hurt the most.", "WATCH"),
                goal("goal-watch-2", "Know what the papers say about your outlets",
                    "Watch local news for mentions of the chain.", "stories caught",
                    "A review last month went unnoticed for a week.", "WATCH"),
                goal("goal-watch-3", "See what Spice Route and Copper Pot offer each weekend",
                    "Watch competitor offers on Instagram.", "offers tracked", "Their offers pull your weekend guests.",
                    "WATCH"),
                goal("goal-watch-4", "Catch complaints tagged on Instagram early",
                    "Watch Instagram tags for complaints and flag them.", "complaints caught",
                    "Guests tag complaints before they write reviews.", "WATCH"),
                goal("goal-machinery-1", "Reply to guests in your voice",
                    "Draft replies to guest messages for my review.", "replies drafted",
                    "Guests expect an answer the same evening.", "MACHINERY"),
                goal("goal-machinery-2", "Post weekend offers every Thursday",
                    "Draft weekend offer posts for approval.", "posts drafted",
                    "Thursday posts fill your weekend tables.", "MACHINERY"),
                goal("goal-machinery-3", "Plan festive menus ahead", "Draft festive menu posts a week ahead.",
                    "posts drafted", "Festive weeks are your busiest.", "MACHINERY") } },
        { "connectionPlanRows",
            QJsonObject { { "connected",
                              QJsonArray { planRow("instagram", "Already connected. I read the tags and comments here.",
                                  { "goal-watch-4" }) } },
                { "needed",
                    QJsonArray { planRow("whatsapp", "Connect this so I can answer order questions and draft replies.",
                                     { "goal-watch-1", "goal-machinery-1" }),
                        planRow("news", "Connect this so I can follow reviews in the papers.", { "goal-watch-2" }) } },
                { "optional",
                    QJsonArray { planRow("facebook", "Optional. Some regulars still message you here.", {}) } } } },
        { "watchSections",
            QJsonArray { watchSection({ "whatsapp", "Guest messages", "whatsapp", "Orders and questions on WhatsApp",
                             "Saffron Table orders", "Every order question gets an answer.", 0, {},
                             { "goal-watch-1", "goal-machinery-1" } }),
                watchSection({ "instagram", "Tags on Instagram", "instagram", "Posts tagging @saffrontable",
                    "@saffrontable", "Complaints show up here first.", 180, { 60, 180, 1440 }, { "goal-watch-4" } }),
                watchSection({ "competitor-watch", "Competitor offers", "instagram", "Spice Route and Copper Pot posts",
                    "@spiceroute", "Their weekend offers pull your guests.", 360, { 360, 1440 }, { "goal-watch-3" } }),
                watchSection(
                    { "news", "News about your outlets", "news", "Stories mentioning Saffron Table", "Saffron Table",
                        "Reviews in the papers reach you early.", 360, { 360, 1440 }, { "goal-watch-2" } }) } },
        { "planSheets",
            QJsonArray { replySheet("Guest reply plan", 30, "Warm and welcoming"),
                contentSheet("Weekly festive and weekend offers plan", { "goal-machinery-2", "goal-machinery-3" },
                    ladder(2, 3, 4),
                    QJsonArray { toneQuestion(
                        "How playful should the offers sound?", "Simple and clear", "Playful and festive") }) } },
        { "rulesFlag",
            QJsonArray {
                flagRule("guest-complaint", "A guest complains about an outlet", RuleWeight::Critical, { "whatsapp" }),
                flagRule("rival-offer", "A rival posts a weekend offer", RuleWeight::Important, { "instagram" }),
                flagRule(
                    "routine-tag", "A routine tag with nothing to act on", RuleWeight::Routine, { "instagram" }) } },
        { "rulesSkip", QJsonArray { skipRule("spam-tags", "Spam or bot comments", { "instagram" }) } },
        { "rulesJudgeText", "When a guest sounds unhappy, I flag it rather than wait for the morning note." },
        { "rulesFloorLabels",
            QJsonArray { "Never miss a guest complaint", "Never send a reply without your approval" } },
        { "personaConnections",
            QJsonArray { personaConnection("whatsapp", true, "required", "Guests order and ask questions here."),
                personaConnection("instagram", true, "required", "Guests tag your outlets here."),
                personaConnection("news", false, "optional", "Connect if you want me to follow reviews.") } },
        { "researchSubsteps",
            QJsonArray { research(ResearchPiece::Background,
                             "Saffron Table opened its first outlet ten years ago and now runs three.",
                             { "Ten years in the city", "Three outlets", "Known for its thalis" }),
                research(ResearchPiece::RecentActivity,
                    "You post weekend offers most Thursdays and reply to tags within a day.",
                    { "Thursday offer posts", "Quick replies to tags", "A festive menu last season" }),
                research(ResearchPiece::Competition,
                    "Spice Route and Copper Pot are the names guests compare you with.",
                    { "Spice Route is the most-cited comparison", "Copper Pot competes on weekends",
                        "Leaf and Ladle is new" }),
                research(ResearchPiece::Audience,
                    "Your followers are mostly families and office groups near your outlets.",
                    { "Families on weekends", "Office groups at lunch", "Food bloggers" }) } },
        { "ingestionRows",
            QJsonArray { ingestion("instagram", 58, "posts and tags"), ingestion("news", 9, "articles") } },
        { "identityHint",
            hint("Saffron Table", "instagram", "@saffrontable", "https://saffrontable.example", "Restaurant chain") },
    };
}

// The one list of personas with a fixture of their own. Both hasHandWrittenFixture() and
// fixtureFor() read it, so a new entry is enough to make the two agree on it. The reference stays
// valid until the program ends, since the list is static.
const QList<QPair<QString, OnboardingLabFixtureBuilder>> &onboardingLabFixtureBuilders()
{
    // Holds the functions and not their results. Were the finished objects kept here, their dates
    // would stay at the time of the first call and a clock set later would have no effect. Type
    // names should be unique, because a search stops at the first match.
    static const QList<QPair<QString, OnboardingLabFixtureBuilder>> builders {
        { "RESTAURANT_OWNER", restaurantOwnerFixture },
        { "FOUNDER", founderFixture },
        { "POLITICIAN", politicianFixture },
    };
    return builders;
}

// True for exactly those types that fixtureFor() answers without the generic builder. The
// comparison is case-sensitive, so "founder" is not found although "FOUNDER" is. It only compares
// names and builds no fixture, which keeps it cheap to call.
bool hasHandWrittenFixture(const QString &professionType)
{
    for (const auto &entry : onboardingLabFixtureBuilders()) {
        if (entry.first == professionType)
            return true;
    }
    return false;
}

// Always gives a filled fixture: a type that is missing from the table, misspelt or empty gets the
// generic one and no error. A caller that has to know which kind it got can ask
// hasHandWrittenFixture() with the same type.
QJsonObject fixtureFor(const QString &professionType)
{
    for (const auto &[type, builder] : onboardingLabFixtureBuilders()) {
        // The fixture is built anew on each call, so the caller may change its copy without
        // touching the next one, and the dates match the clock at this moment.
        if (type == professionType)
            return builder();
    }
    return genericFixtureFor(professionType);
}

// Fills one set of neutral texts with the name of the profession. It does not look at the builder
// table, so calling it directly with "FOUNDER" gives the generic content and not the hand-written
// one. The type affects just three things: the name woven into the sentences, the number of
// locations and the identity hint.
QJsonObject genericFixtureFor(const QString &professionType)
{
    // Empty when no role has this profession type. The code below checks it before every use and
    // has a replacement text or null ready for that case.
    const std::optional<PersonaRole> role = findRoleByProfessionType(professionType);
    // Lower case because the name stands in the middle of sentences: a role labelled "Dentist"
    // would give "Stories mentioning dentist". Without a role the same text reads "Stories
    // mentioning your work". The identity hint further down uses the label as it is.
    const QString name = role ? role->label.toLower() : QStringLiteral("your work");
    QJsonArray locations;
    // Three outcomes are possible: no location for a persona that is not a business, one for the
    // poultry farmer and two for any other business. The first is the primary one whenever there
    // is any. The list is also written when empty, so the key "footprintLocations" is present in
    // each case.
    if (isBusinessPersona(professionType)) {
        locations.append(location("location-1", "Main location", "1 Market Street", true));
        // This check sits inside the business branch, so it only ever takes the second location
        // away. The poultry farmer keeps the main one, provided isBusinessPersona() accepts the
        // type.
        if (professionType != QLatin1String("POULTRY_FARMER"))
            locations.append(location("location-2", "Second location", "22 Commerce Road", false));
    }
    // Not picked, like the third rival of the hand-written fixtures, so the generic walk also
    // shows an unchosen row.
    QJsonObject thirdCompetitor
        = competitor("competitor-3", "Rival Three", "@rivalthree", "A smaller, less frequent mention.", false);
    // The goal ids follow the same scheme as in the hand-written fixtures, which replySheet() and
    // contentSheet() depend on for "goal-machinery-1" and "goal-machinery-2". The content sheet
    // has no questions here, so readers must accept an empty list. Without a role the identity
    // hint is named "You" and its role label is null; both branches of that choice are wrapped in
    // QJsonValue because the two sides of a conditional need a common type, which a QString and
    // the Null constant lack.
    return {
        { "footprintLocations", locations },
        { "subjects",
            QJsonArray { subject("subject-1", "Your closest competitor", "competitor"),
                subject("subject-2", "The topic you post about most", "topic"),
                subject("subject-3", "A person you keep an eye on", "person") } },
        { "competitors",
            QJsonArray { competitor("competitor-1", "Rival One", "@rivalone",
                             "The most-cited comparison when people talk about " + name + ".", true),
                competitor("competitor-2", "Rival Two", "@rivaltwo", "Comes up often as a secondary comparison.", true),
                thirdCompetitor } },
        { "importantDates",
            QJsonArray { importantDate("date-1", "Your next big launch", 30),
                importantDate("date-2", "An anniversary worth marking", 90) } },
        { "goals",
            QJsonArray { goal("goal-watch-1", "Catch anything people say about " + name + " before it spreads",
                             "Watch for mentions and flag anything that needs a reply.", "mentions caught",
                             "You told me staying ahead of the conversation matters most.", "WATCH"),
                goal("goal-watch-2", "Know what your competitors are doing every week",
                    "Watch competitor activity and summarize it weekly.", "competitor moves tracked",
                    "This came up as a top priority in what I found about you.", "WATCH"),
                goal("goal-machinery-1", "Reply to messages in your voice without the backlog",
                    "Draft replies for review before anything goes out.", "drafts prepared",
                    "You said the inbox piling up costs you the most time.", "MACHINERY"),
                goal("goal-machinery-2", "Keep a weekly content plan moving without starting from zero",
                    "Draft a weekly post plan and queue it for your approval.", "drafts queued",
                    "You wanted a steady drumbeat of posts without doing it all yourself.", "MACHINERY") } },
        { "connectionPlanRows",
            QJsonObject { { "connected",
                              QJsonArray { planRow("twitter",
                                  "Already connected. I am reading what people say about " + name + " here.",
                                  { "goal-watch-1" }) } },
                { "needed",
                    QJsonArray { planRow("linkedin", "Connect this so I can watch what your competitors post.",
                                     { "goal-watch-2" }),
                        planRow("gmail", "Connect this so I can draft replies to messages waiting on you.",
                            { "goal-machinery-1" }) } },
                { "optional",
                    QJsonArray { planRow(
                        "instagram", "Optional. Connect if you also want me watching comments here.", {}) } } } },
        { "watchSections",
            QJsonArray {
                watchSection({ "news", "News about you", "news", "Stories mentioning " + name, name,
                    "Keeps you ahead of anything written about you.", 360, { 60, 360, 1440 }, { "goal-watch-1" } }),
                watchSection({ "twitter", "What people say on X", "twitter", "Mentions of @yourhandle", "@yourhandle",
                    "Catches replies and mentions as they come in.", 0, {}, { "goal-watch-1", "goal-watch-2" } }) } },
        { "planSheets",
            QJsonArray { replySheet("Reply drafting plan", 60, "Friendly and direct"),
                contentSheet("Weekly content plan", { "goal-machinery-2" }, ladder(1, 2, 3), QJsonArray {}) } },
        { "rulesFlag",
            QJsonArray { flagRule("urgent-mention", "Someone influential mentions " + name + " negatively",
                             RuleWeight::Critical, { "twitter", "news" }),
                flagRule("competitor-move", "A competitor ships something new", RuleWeight::Important,
                    { "news", "linkedin" }),
                flagRule("routine-mention", "A routine mention with nothing to act on", RuleWeight::Routine,
                    { "twitter" }) } },
        { "rulesSkip", QJsonArray { skipRule("spam-mentions", "Spam or bot replies", { "twitter" }) } },
        { "rulesJudgeText", "When in doubt, I lean toward flagging things for you rather than staying quiet." },
        { "rulesFloorLabels", QJsonArray { "Never miss a critical mention", "Never send without your approval" } },
        { "personaConnections",
            QJsonArray { personaConnection(
                             "twitter", true, "required", "Most of the conversation about " + name + " happens here."),
                personaConnection(
                    "linkedin", true, "optional", "Good for tracking competitor moves and business news."),
                personaConnection(
                    "gmail", false, "optional", "Connect if you want replies drafted from your inbox.") } },
        { "researchSubsteps",
            QJsonArray { research(ResearchPiece::Background,
                             "Been active in the " + name
                                 + " space for a while, with a consistent presence across your channels.",
                             { "Been active in this space for a while", "Building a reputation people recognize",
                                 "Consistent presence across your channels" }),
                research(ResearchPiece::RecentActivity,
                    "Posted steadily over the last few weeks, with engagement picking up recently.",
                    { "Posted steadily over the last few weeks", "Engagement has been picking up",
                        "A mix of updates and behind-the-scenes posts" }),
                research(ResearchPiece::Competition,
                    "Rival One and Rival Two are the names that come up most often when people compare you to others.",
                    { "Rival One is the most-cited comparison", "Rival Two comes up in conversations too",
                        "A smaller field of others worth watching" }),
                research(ResearchPiece::Audience,
                    "Your audience is engaged and returning, most active around your regular updates.",
                    { "Engaged, returning followers", "Most active around your regular updates",
                        "A mix of long-time and new followers" }) } },
        { "ingestionRows", QJsonArray { ingestion("twitter", 42, "posts"), ingestion("news", 15, "articles") } },
        { "identityHint",
            hint(role ? role->label : QStringLiteral("You"), "twitter", "@yourhandle", QJsonValue::Null,
                role ? QJsonValue(role->label) : QJsonValue(QJsonValue::Null)) },
    };
}
