// The typed dashboard providers over realistic and malformed module data.
#include "message_capture.h"
#include "provider_fixture.h"
#include "routes/dashboard_module_blobs.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// Turns a table row's JSON text into the module object handed to a provider. Text that doesn't
// parse fails the test but still returns an empty object, and so does text whose top level is an
// array, which parses without an error. Check the literal first when a row unexpectedly acts as if
// its module were empty.
QJsonObject obj(const char *text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    // EXPECT rather than ASSERT, because a fatal assertion contains a bare return and can't be
    // used in a function that returns a value. The text is streamed so that a typing slip in a raw
    // literal can be found from the failure alone.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// The modules a typed provider reads.
const char *const kTypedModules[] = { "tasks", "calendar", "calendar_queue", "today_briefing", "analytics",
    "conversations", "mandate_executions", "goals", "strategies", "competitors", "mentions_dossier",
    "party_constituency_heat_map", "leads_funnel", "customers", "engagement_queue", "messaging_queue", "reviews_queue",
    "inbox_queue", "invoices", "cash_position", "sm_activity", "vendor_health" };

// Adds a fixed locale to the base fixture. The helpers used below (offersFor, cardsFor, cardFor,
// setModule, provider) and the orchestrator member are inherited from ProviderTest, and tests
// change module data through them, so each test and each table row has to set the data it relies
// on.
class TypedProvidersTest : public ProviderTest
{
protected:
    // The default locale is one setting for the whole process. Without fixing it here, expected
    // texts such as "Dec 17, 10:00 AM" would depend on the language and clock style of the machine
    // that runs the tests.
    void SetUp() override
    {
        ProviderTest::SetUp();
        // The calendar line is written in the default locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // Undoes the process-wide change so that tests run later in the same process don't inherit
        // the English default.
        QLocale::setDefault(QLocale::system());
        ProviderTest::TearDown();
    }
};

// Checks one card per typed module, from the offer to the card's id, texts, route and metadata.
// The expected texts are tied to the content of fake::dashboardModuleBlobs(), so a change to that
// data has to be matched here.
TEST_F(TypedProvidersTest, TheStandInsModulesGiveEachProviderItsCard)
{
    struct Case
    {
        const char *module;
        // Can differ from the module name: the "calendar" module gives the card
        // "calendar_upcoming", while "calendar_queue" uses one name for both.
        const char *cardId;
        const char *title;
        const char *summary;
        const char *description; // null: none set
        const char *route; // null: no action
    };
    const Case cases[] = {
        { "tasks", "tasks_overdue", "Overdue Tasks", "2 tasks need attention",
            "🔴 Send the catering quote to Harbour Bistro\n🟡 Renew the terrace licence", "/tasks" },
        { "calendar_queue", "calendar_queue", "Calendar decisions", "2 meetings need a decision before noon", nullptr,
            "/notifications?tab=approval&filter=calendar" },
        { "inbox_queue", "inbox_queue", "Inbox queue", "3 emails ready for your decision", nullptr,
            "/notifications?tab=approval&filter=email" },
        { "today_briefing", "today_briefing", "Wednesday, 16 December",
            "A full evening: the private dinner needs two extra staff.", nullptr, "/calendar/today" },
        { "engagement_queue", "engagement_queue", "Public Comments", "2 comments · proposed replies ready", nullptr,
            nullptr },
        { "messaging_queue", "messaging_queue", "Direct Messages", "1 message · proposed replies ready", nullptr,
            nullptr },
        { "reviews_queue", "reviews_queue", "Reviews", "3 reviews · drafted replies ready", nullptr, nullptr },
        { "invoices", "invoices", "Invoices", "€1,240 overdue", nullptr, nullptr },
        { "cash_position", "cash_position", "Cash Position", "€18,420 across two accounts", nullptr, nullptr },
        { "vendor_health", "vendor_health", "Vendor Health", "1 account needs attention", nullptr,
            "/settings/accounts" },
        { "party_constituency_heat_map", "party_constituency_heat_map", "Constituency Heat Map",
            "Showing 5 of 25 constituencies", nullptr, nullptr },
        { "analytics", "analytics_engagement", "Social Media Analytics", "12.5K followers · 980 engagement · +3.2%",
            "🐦 Twitter: 1.2K\n📱 Instagram: 640", "/analytics" },
        { "sm_activity", "sm_activity_recent", "Your SM Activity",
            "2 recent posts · 2.4M views this week · +12% vs last week",
            "Instagram: 1 post this week\nX: 1 post this week", "/analytics" },
        { "calendar", "calendar_upcoming", "Upcoming Events", "3 events • 1 overdue",
            "📅 Supplier tasting - Dec 17, 10:00 AM\n📌 Deep clean - Dec 18, 7:00 AM", "/calendar" },
        { "conversations", "conversations_new", "Important Developments", "1 decision • 2 tweets • 3 news",
            "📰 Terrace reopening covered\n📋 Reply to the food critic", "/content" },
        { "mentions_dossier", "mentions_dossier_latest", "Mentions of Casa Velha — 2026-12-14",
            "14 mentions · 1 neg · 9 pos", nullptr, "/mentions/reports/dossier-7" },
        { "competitors", "competitors_recent", "Competitors", "What 3 competitors are talking about", nullptr,
            "/competitors" },
        { "strategies", "strategies_active", "Strategies", "2 active · 1 awaiting your approval", nullptr,
            "/strategies" },
        { "goals", "goals_active", "Goals", "4 active goals", nullptr, "/goals" },
        { "mandate_executions", "mandate_executions_recent", "Engine Activity", "7 executions in the last 24h", nullptr,
            "/content" },
        { "customers", "customers", "My customers", "2 customers worth a check-in", nullptr, nullptr },
        { "leads_funnel", "leads_funnel", "Leads in my funnel", "1 lead is close to closing", nullptr, nullptr },
    };
    const QJsonObject blobs = fake::dashboardModuleBlobs();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module);
        const QJsonObject data = blobs.value(QLatin1String(c.module)).toObject();
        // A module name absent from the blobs also reads as an empty object. Stopping here matters
        // because some providers build a card from empty data, "My customers" for example, and the
        // mismatch would then look like a wording error instead of missing data.
        ASSERT_FALSE(data.isEmpty());
        EXPECT_TRUE(offersFor(QLatin1String(c.module), data));
        const HomeWidget card = cardFor(QLatin1String(c.module), data);
        EXPECT_EQ(card.id, QLatin1String(c.cardId));
        // The expected texts hold characters such as € and ·, which take several bytes in UTF-8.
        // Reading them as Latin-1 would turn each byte into a character of its own, so only the
        // plain ASCII ids go through QLatin1String.
        EXPECT_EQ(card.title, QString::fromUtf8(c.title));
        EXPECT_EQ(card.subtitle, QString::fromUtf8(c.summary));
        if (c.description)
            EXPECT_EQ(card.description, QString::fromUtf8(c.description));
        // The route is compared as an optional, so a card with an empty route string doesn't pass
        // for one with no action. The first branch is spelled as std::optional<QString> because
        // QString and std::nullopt have no common type for the conditional operator.
        EXPECT_EQ(card.actionRoute, c.route ? std::optional<QString>(QString::fromUtf8(c.route)) : std::nullopt);
        EXPECT_TRUE(card.isFresh);
        EXPECT_TRUE(card.createdAt.isValid());
        // Fatal, since the next line dereferences the metadata.
        ASSERT_TRUE(card.metadata);
        // The shape id is the module name and not the card id: the card "tasks_overdue" carries
        // "tasks".
        EXPECT_EQ(card.metadata->value("shapeId").toString(), QLatin1String(c.module));
    }
}

// Walks the fallbacks behind a summary line. For calendar_queue a headline is trimmed and used if
// anything is left, then the preview items are counted, then a fixed text is used: a headline of
// three blanks with two preview items gives "2 calendar decisions ready".
TEST_F(TypedProvidersTest, QueueProvidersPickTheirSummaryFromTheContent)
{
    struct Case
    {
        const char *module;
        const char *data;
        // Independent of the summary. An empty inbox_queue offers nothing yet still builds "Inbox
        // is clear" when asked, whereas an empty messaging_queue neither offers nor builds, so
        // both answers need their own column.
        bool offers;
        const char *summary; // null: no card
    };
    // Several rows fix an order of precedence. Three action items beat seven preview items for
    // engagement_queue, and preview items count only once the action list is empty. For
    // vendor_health, two "broken" entries of 1 and 3 give 3, so the later one replaces the earlier
    // instead of adding to it; the text "2" counts as 2, while 3.5 counts as nothing, as number or
    // as text. A heat map remainder of 2.7 is cut to 2, so three items make "Showing 3 of 5".
    const Case cases[] = {
        { "calendar_queue", R"({"analysis":{"headline":"  3 meetings need a decision \n"}})", true,
            "3 meetings need a decision" },
        { "calendar_queue",
            R"({"analysis":{"headline":"   "},"previewItems":[{"id":"a","title":"A"},{"id":"b","title":"B"}]})", true,
            "2 calendar decisions ready" },
        { "calendar_queue", R"({"previewItems":[{"id":"a","title":"A"}]})", true, "1 calendar decision ready" },
        { "calendar_queue", R"({"analysis":"not a map"})", false, "Nothing waiting" },
        { "inbox_queue", R"({"previewItems":[{"id":"a","title":"A"}]})", true, "1 email ready for your decision" },
        { "inbox_queue", R"({})", false, "Inbox is clear" },
        { "today_briefing", R"({"previewItems":[{"id":"a","title":"A"}]})", true, "1 block today" },
        { "today_briefing", R"({"analysis":{}})", true, "Nothing scheduled" },
        { "messaging_queue", R"({"actionQueue":{"items":[]}})", true, "All caught up" },
        { "messaging_queue", R"({})", false, nullptr },
        { "messaging_queue", R"({"actionQueue":[1,2]})", false, nullptr },
        { "engagement_queue", R"({"actionQueue":{"items":[{},{},{}]},"previewItems":[{},{},{},{},{},{},{}]})", true,
            "3 comments · proposed replies ready" },
        { "engagement_queue", R"({"actionQueue":{"items":[]},"previewItems":[{},{}]})", true,
            "2 comments · proposed replies ready" },
        { "reviews_queue", R"({})", true, "All caught up" },
        { "reviews_queue", R"({"actionQueue":{"items":[{}]}})", true, "1 review · drafted replies ready" },
        { "invoices",
            R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"Overdue · 30+ days","value":"₹42,000"}]},"actionQueue":{"items":[{},{}]}})",
            true, "₹42,000 overdue" },
        { "invoices", R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"Overdue · 30+ days"}]}})", true,
            "Overdue · 30+ days" },
        { "invoices",
            R"({"previewVisual":{"kind":"statGrid","stats":[7,{"label":3},{"label":"Overdue","value":"₹9"},{"label":"OVERDUE · 60+","value":""}]},"actionQueue":{"items":[{}]}})",
            true, "OVERDUE · 60+" },
        { "invoices",
            R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"Overdue","value":"₹9"}]},"actionQueue":{"items":[{}]}})",
            true, "1 invoice waiting for your decision" },
        { "invoices", R"({"actionQueue":{"items":[],"synthesisOnEmpty":"  All paid up this week.  "}})", true,
            "All paid up this week." },
        { "invoices", R"({})", true, "Nothing waiting on your decision here right now." },
        { "invoices", R"({"previewItems":[{},{},{}]})", true, "3 due in the next 7 days" },
        { "cash_position", R"({"previewItems":[{"id":"c"}]})", true, "Waiting on your first snapshot" },
        { "cash_position", R"({})", true, "Connect Razorpay or Zoho Books and I'll start tracking cash for you." },
        { "vendor_health", R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"Healthy","value":1}]}})", true,
            "1 account healthy" },
        { "vendor_health",
            R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"broken","value":"2"},{"label":"attention","value":3}]}})",
            true, "2 broken · 3 need attention" },
        { "vendor_health",
            R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"healthy","value":"3.5"},"x",{"label":"broken","value":1},{"label":"broken","value":3}]}})",
            true, "3 accounts broken" },
        { "vendor_health", R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"healthy","value":3.5}]}})", true,
            "No connected accounts yet" },
        { "vendor_health", R"({"previewVisual":{"kind":"bars","stats":[]}})", false, nullptr },
        { "party_constituency_heat_map", R"({"previewItems":[{},{},{}],"previewRemainder":2.7})", true,
            "Showing 3 of 5 constituencies" },
        { "party_constituency_heat_map", R"({"previewItems":[{},{}]})", true, "2 constituencies" },
        { "party_constituency_heat_map", R"({"previewItems":[]})", false, nullptr },
    };
    // In the invoices rows, the odd stat entries 7 and {"label":3} are passed over, and a plain
    // "Overdue" label isn't picked, which is why "₹9" appears in no summary. "OVERDUE · 60+" is
    // picked despite its capitals, and its empty value leaves the label alone as the summary. A
    // picked stat also wins over the action items: "₹42,000 overdue" is shown although two items
    // wait.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.data);
        const QJsonObject data = obj(c.data);
        EXPECT_EQ(offersFor(QLatin1String(c.module), data), c.offers);
        const QList<HomeWidget> cards = cardsFor(QLatin1String(c.module), data);
        // A null summary stands for an empty list, so there is no card left to look at and the row
        // ends here.
        if (!c.summary) {
            EXPECT_TRUE(cards.isEmpty());
            continue;
        }
        // Fatal, because the next line indexes the first card. A failure here also ends the loop,
        // so the rows after it aren't run.
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards[0].subtitle, QString::fromUtf8(c.summary));
    }
}

// Colour, priority and title are chosen by the worst state present, not by the largest count. In
// vendor_health one account needing attention outweighs four healthy ones, and two broken outweigh
// three needing attention.
TEST_F(TypedProvidersTest, CardLooksFollowTheState)
{
    struct Case
    {
        const char *module;
        const char *data;
        const char *title;
        // Unsigned, since values such as 0xFFCA5D00 don't fit a signed 32-bit integer.
        quint32 color;
        WidgetPriority priority;
        bool dismissible;
    };
    // The tasks rows step down through the groups: overdue and blocked share one colour and high
    // priority, stale and upcoming share another with medium, and an empty module keeps that
    // second colour but drops to low. A briefing title made only of blanks counts as missing and
    // becomes "Today".
    const Case cases[] = {
        { "vendor_health",
            R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"healthy","value":4},{"label":"attention","value":1}]}})",
            "Vendor Health", 0xFFCA5D00, WidgetPriority::medium, true },
        { "vendor_health", R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"healthy","value":1}]}})",
            "Vendor Health", 0xFF0F7B0F, WidgetPriority::medium, true },
        { "vendor_health",
            R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"broken","value":2},{"label":"attention","value":3}]}})",
            "Vendor Health", 0xFFE53E3E, WidgetPriority::medium, true },
        { "party_constituency_heat_map", R"({"previewItems":[{}]})", "Constituency Heat Map", 0xFFD97548,
            WidgetPriority::high, false },
        { "today_briefing", R"({"title":"   ","analysis":{}})", "Today", 0xFFD97548, WidgetPriority::medium, true },
        { "tasks", R"({"overdueCount":1})", "Overdue Tasks", 0xFFC0392B, WidgetPriority::high, true },
        { "tasks", R"({"blockedCount":2})", "Blocked Tasks", 0xFFC0392B, WidgetPriority::high, true },
        { "tasks", R"({"staleCount":1})", "Tasks Drifting", 0xFF2C6ECB, WidgetPriority::medium, true },
        { "tasks", R"({"upcomingCount":4})", "Tasks", 0xFF2C6ECB, WidgetPriority::medium, true },
        { "tasks", R"({})", "Tasks", 0xFF2C6ECB, WidgetPriority::low, true },
        { "customers", R"({})", "My customers", 0xFFD97548, WidgetPriority::high, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.data);
        const HomeWidget card = cardFor(QLatin1String(c.module), obj(c.data));
        EXPECT_EQ(card.title, QString::fromUtf8(c.title));
        EXPECT_EQ(card.color, c.color);
        EXPECT_EQ(card.priority, c.priority);
        EXPECT_EQ(card.isDismissible, c.dismissible);
    }
}

// The first group with a count above zero decides the whole card, in the order overdue, blocked,
// stale, upcoming. One overdue task therefore hides four blocked ones.
TEST_F(TypedProvidersTest, TheTaskCardNamesTheMostPressingGroup)
{
    struct Case
    {
        const char *data;
        const char *summary;
        const char *description;
    };
    // The counts choose the group and the lists only fill in its lines: with just upcomingCount
    // set, a task under overdueTasks is ignored and the description stays empty. At most three
    // titles are listed, so "d" is dropped. Priority marks depend on exact capitals: "HIGH" and
    // "MEDIUM" get a mark, "high" gets none. A task without a title is still listed, as "Untitled
    // task".
    const Case cases[] = {
        { R"({"overdueCount":1,"blockedCount":4,"overdueTasks":[{"title":"File VAT","priority":"HIGH"}]})",
            "1 task need attention", "🔴 File VAT" },
        { R"({"overdueCount":0,"blockedCount":2,"blockedTasks":[{"title":"Menu print","priority":"high"},{"priority":"MEDIUM"}]})",
            "2 waiting on something", "Menu print\n🟡 Untitled task" },
        { R"({"staleCount":5,"staleTasks":[{"title":"a"},{"title":"b"},{"title":"c"},{"title":"d"}]})",
            "5 in progress with no update in days", "a\nb\nc" },
        { R"({"upcomingCount":3,"overdueTasks":[{"title":"ignored"}]})", "3 upcoming", "" },
        { R"({"overdueCount":0,"blockedCount":0,"staleCount":0,"upcomingCount":0})", "Nothing on your plate right now",
            "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        const HomeWidget card = cardFor(QStringLiteral("tasks"), obj(c.data));
        // The type holds for each row, including the one with nothing to do; the state shows in
        // the colour and priority instead.
        EXPECT_EQ(card.type, WidgetType::alert);
        EXPECT_EQ(card.subtitle, QString::fromUtf8(c.summary));
        EXPECT_EQ(card.description, QString::fromUtf8(c.description));
    }
}

// Covers singular and plural, which parts of a line are left out at zero, and which count wins. A
// key that is present with zero differs from a missing one: goals uses "count" only when
// "activeCount" is absent, so activeCount 0 with count 7 still reads "No goals declared yet".
TEST_F(TypedProvidersTest, CountProvidersWordTheirCounts)
{
    // For the dossier, platforms are a stand-by for the counters. When these yield nothing,
    // platforms with zero mentions are dropped, the rest are sorted from high to low and the top
    // three are kept: a 1, b 2, c 3, d 4 becomes "d 4 · c 3 · b 2". With an urgent counter of 2
    // the line is "1 mention · 2 urgent".
    struct Case
    {
        const char *module;
        const char *data;
        const char *summary;
        const char *description; // null: not checked
    };
    // Analytics shows growth only beside other figures and drops a negative rate, so -2 leaves
    // "999 followers"; sm_activity does show its -4%. Engagement stays in thousands, hence
    // "2000.0K" for two million. Sm_activity lists three platforms at most, so the fourth is cut.
    // A calendar date that can't be read, such as "next tuesday", is left off and the event keeps
    // its line. Fractions are cut off in some providers: 1.9 executions count as 1, and 0.5
    // pending actions as none.
    const Case cases[] = {
        { "analytics", R"({"summary":{"growthRate":5}})", "Connect accounts to see your reach",
            "Your social media performance summary" },
        { "analytics",
            R"({"totalFollowers":999,"summary":{"growthRate":-2},"platforms":[{"platform":"facebook","metrics":{"engagement":2000000}},{"metrics":{}}]})",
            "999 followers", "📘 Facebook: 2000.0K\n📱 Platform: 0" },
        { "sm_activity", R"({"previewItems":[{}],"totalImpressionsThisWeek":2400000,"weeklyDeltaPct":-4})",
            "1 recent post · 2.4M views this week · -4% vs last week", "Connect a social account to see your posts" },
        { "sm_activity",
            R"({"totalImpressionsThisWeek":1250,"platforms":[{"platform":"TikTok","postsThisWeek":3},{"platform":"LinkedIn","postsThisWeek":1},{"platform":"youtube"},{"platform":"twitter"}]})",
            "1.3K views this week",
            "Tiktok: 3 posts this week\nLinkedIn: 1 post this week\nYouTube: 0 posts this week" },
        { "sm_activity", R"({})", "Quiet week — nothing posted in the last 7 days", nullptr },
        { "calendar", R"({"upcomingEventsCount":1,"overdueCount":0,"upcomingEvents":[{"startDate":"next tuesday"}]})",
            "1 event", "📌 Untitled event" },
        { "calendar", R"({"upcomingEventsCount":0,"overdueCount":2})", "0 events • 2 overdue", "" },
        { "calendar", R"({})", "Nothing scheduled", "" },
        { "conversations", R"({"mandateCount":2})", "2 decisions", "New AI-generated conversations available" },
        { "conversations", R"({"recent":[{"source":"NEW_TWEET","title":"t"},{"source":"DM"}]})",
            "Quiet right now — nothing new in the last 24h", "🐦 t\n💬 Untitled conversation" },
        { "mentions_dossier", R"({"hasReport":false,"pendingReport":{}})", "Dossier in progress", nullptr },
        { "mentions_dossier",
            R"({"hasReport":true,"latestReport":{"totalMentions":12,"counters":{"bySentiment":{}},"byPlatform":{"x":5,"news":0,"instagram":4,"reddit":3}}})",
            "12 mentions • x 5 · instagram 4 · reddit 3", nullptr },
        { "mentions_dossier",
            R"({"hasReport":true,"latestReport":{"totalMentions":6,"byPlatform":{"a":1,"b":2,"c":3,"d":4}}})",
            "6 mentions • d 4 · c 3 · b 2", nullptr },
        { "mentions_dossier", R"({"hasReport":true,"latestReport":{"totalMentions":1,"counters":{"urgent":2}}})",
            "1 mention · 2 urgent", nullptr },
        { "mentions_dossier", R"({"hasReport":true,"latestReport":{"totalMentions":1,"byPlatform":{"news":0}}})",
            "1 mention", nullptr },
        { "mentions_dossier", R"({"hasReport":true,"latestReport":{"totalMentions":0}})",
            "No mentions found in this period", nullptr },
        { "mentions_dossier", R"({"hasReport":true})", "No dossier yet", nullptr },
        { "competitors", R"({"competitorsCount":1})", "What 1 competitor is talking about", nullptr },
        { "competitors", R"({"competitorsCount":-3})", "What -3 competitors are talking about", nullptr },
        { "competitors", R"({})", "No competitors tracked yet", nullptr },
        { "goals", R"({"activeCount":0,"count":7})", "No goals declared yet", nullptr },
        { "goals", R"({"count":1})", "1 active goal", nullptr },
        { "mandate_executions", R"({"executionsCount":1.9})", "1 execution in the last 24h", nullptr },
        { "mandate_executions", R"({})", "No engine activity in the last 24h", nullptr },
        { "strategies", R"({"activeCount":1,"pendingActionCount":2})", "1 active · 2 awaiting your approval", nullptr },
        { "strategies", R"({"activeCount":3})", "3 active strategies", nullptr },
        { "strategies", R"({"activeCount":1,"pendingActionCount":0.5})", "1 active strategy", nullptr },
        { "strategies", R"({"pendingActionCount":4})", "No strategies running", nullptr },
        { "customers", R"({"renewalCount":1,"atRiskCount":5})", "1 customer coming up for renewal", nullptr },
        { "customers", R"({"activeCount":1})", "1 active customer", nullptr },
        { "customers", R"({})", "No customers tagged yet", nullptr },
        { "leads_funnel", R"({"needsAttentionCount":1})", "1 lead needs your attention now", nullptr },
        { "leads_funnel", R"({"needsAttentionCount":3})", "3 leads need your attention now", nullptr },
        { "leads_funnel", R"({"totalInFunnel":1})", "1 lead being nurtured", nullptr },
        { "leads_funnel", R"({})", "No leads in your funnel yet", nullptr },
    };
    // Priority between counts shows in the last rows: one renewal is named ahead of five customers
    // at risk, and four pending actions don't change "No strategies running" while no strategy is
    // active.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.data);
        const HomeWidget card = cardFor(QLatin1String(c.module), obj(c.data));
        EXPECT_EQ(card.subtitle, QString::fromUtf8(c.summary));
        // Guarded because a null description means the row makes no claim about it. An empty
        // string is a claim: the calendar rows with "" require an empty description.
        if (c.description)
            EXPECT_EQ(card.description, QString::fromUtf8(c.description));
    }
}

// The title gains the subject and the completion day when they can be read, and the route gains
// the report id when it is usable. Each falls back by itself: an id without a subject keeps the
// plain title but still opens its own report.
TEST_F(TypedProvidersTest, TheDossierCardsTitleAndRouteFollowTheReport)
{
    struct Case
    {
        const char *data;
        const char *title;
        const char *route;
    };
    // "2024-03-09T01:30:00+05:30" is 20:00 on 8 March in UTC, so converting it would show the
    // wrong day; likewise 23:30Z would become 10 March on a client an hour east of UTC. In the id
    // "../settings?x=1" the characters /, ? and = are percent-encoded while dots are kept. Because
    // encoding leaves ".." as it is, and a path would read that as "one level up", that id is
    // refused and the current dossier is opened, as for an empty id.
    const Case cases[] = {
        { R"({"hasReport":false,"pendingReport":{"id":"p-1"}})", "Mentions Dossier — In Progress",
            "/mentions/current" },
        { R"({"hasReport":true,"latestReport":{"id":"d-3","subjectName":"Casa Velha","completedAt":"2024-03-09T18:30:00Z"}})",
            "Mentions of Casa Velha — 2024-03-09", "/mentions/reports/d-3" },
        // Taken as sent: a moment keeps the day of its own offset, wherever the
        // client runs.
        { R"({"hasReport":true,"latestReport":{"subjectName":"Casa Velha","completedAt":"2024-03-09T23:30:00Z"}})",
            "Mentions of Casa Velha — 2024-03-09", "/mentions/current" },
        { R"({"hasReport":true,"latestReport":{"subjectName":"Casa Velha","completedAt":"2024-03-09T01:30:00+05:30"}})",
            "Mentions of Casa Velha — 2024-03-09", "/mentions/current" },
        { R"({"hasReport":true,"latestReport":{"subjectName":"Casa Velha","completedAt":"yesterday"}})",
            "Mentions of Casa Velha", "/mentions/current" },
        { R"({"hasReport":true,"latestReport":{"id":"d-4"}})", "Mentions Dossier", "/mentions/reports/d-4" },
        // The id stays one segment of the route.
        { R"({"hasReport":true,"latestReport":{"id":"../settings?x=1"}})", "Mentions Dossier",
            "/mentions/reports/..%2Fsettings%3Fx%3D1" },
        { R"({"hasReport":true,"latestReport":{"id":".."}})", "Mentions Dossier", "/mentions/current" },
        { R"({"hasReport":true,"latestReport":{"id":""}})", "Mentions Dossier", "/mentions/current" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        const HomeWidget card = cardFor(QStringLiteral("mentions_dossier"), obj(c.data));
        EXPECT_EQ(card.title, QString::fromUtf8(c.title));
        EXPECT_EQ(card.actionRoute, QString::fromUtf8(c.route));
        // The label doesn't vary with the state, so a dossier still in progress has it too.
        EXPECT_EQ(card.actionLabel, QStringLiteral("View Dossier"));
    }
    // Without a report or a pending one there is nothing to offer. The text "yes" for hasReport
    // isn't read as true and, unlike the wrong kinds in the type error test, it leads to no card
    // instead of an exception.
    EXPECT_FALSE(offersFor(QStringLiteral("mentions_dossier"), obj(R"({"hasReport":false})")));
    EXPECT_TRUE(cardsFor(QStringLiteral("mentions_dossier"), obj(R"({"hasReport":"yes"})")).isEmpty());
}

// Fixes both the rounding and the point where the unit changes. 1250 is an exact tie at 1.25,
// which formatting with ties to even would print as 1.2; the expected "1.3K" requires ties to go
// up.
TEST_F(TypedProvidersTest, NumbersAreShortenedToTenths)
{
    struct Case
    {
        qint64 n;
        const char *thousands;
        const char *millions;
    };
    // The unit is chosen from the number before it is rounded: 999999 is below a million, so it is
    // divided by 1000 and rounds to "1000.0K" in both columns. Only from 1000000 on do the two
    // formatters part, one staying at "1000.0K" and the other moving to "1.0M". Numbers below 1000
    // are printed whole.
    const Case cases[] = {
        { 0, "0", "0" },
        { 999, "999", "999" },
        { 1000, "1.0K", "1.0K" },
        { 1250, "1.3K", "1.3K" },
        { 1350, "1.4K", "1.4K" },
        { 1500, "1.5K", "1.5K" },
        { 12500, "12.5K", "12.5K" },
        { 999999, "1000.0K", "1000.0K" },
        { 1000000, "1000.0K", "1.0M" },
        { 2000000, "2000.0K", "2.0M" },
        { 2400000, "2400.0K", "2.4M" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(formatThousands(c.n), QLatin1String(c.thousands));
        EXPECT_EQ(formatThousandsOrMillions(c.n), QLatin1String(c.millions));
    }
}

// Values of the wrong kind under a key a card needs cost that provider its
// card (a type error the orchestrator logs), never the process.
TEST_F(TypedProvidersTest, WrongKindsRaiseATypeErrorForThatProviderOnly)
{
    // No expected text is needed, since each row must end in the same kind of exception.
    struct Case
    {
        const char *module;
        const char *data;
    };
    // How strict a provider is depends on the key. Tasks and calendar reject a fractional count
    // that mandate_executions would cut to a whole number, and vendor_health rejects a numeric
    // label where invoices passes over it. Rows for nested lists also set the count that makes the
    // card read them: overdueTasks comes with overdueCount 2, as the list is ignored when that
    // group isn't chosen.
    const Case cases[] = {
        { "tasks", R"({"overdueCount":1.5})" },
        { "tasks", R"({"overdueCount":2,"overdueTasks":{"title":"x"}})" },
        { "tasks", R"({"overdueCount":2,"overdueTasks":["x"]})" },
        { "tasks", R"({"overdueCount":2,"overdueTasks":[{"title":7}]})" },
        { "tasks", R"({"blockedCount":"2"})" },
        { "calendar_queue", R"({"previewItems":{"a":1}})" },
        { "calendar_queue", R"({"analysis":{"headline":42}})" },
        { "today_briefing", R"({"analysis":{},"title":["Monday"]})" },
        { "invoices", R"({"actionQueue":{"items":{}}})" },
        { "invoices", R"({"actionQueue":{"items":[],"synthesisOnEmpty":5}})" },
        { "cash_position", R"({"previewItems":["€10"]})" },
        { "vendor_health", R"({"previewVisual":{"kind":"statGrid","stats":{"healthy":1}}})" },
        { "vendor_health", R"({"previewVisual":{"kind":"statGrid","stats":[{"label":1,"value":2}]}})" },
        { "party_constituency_heat_map", R"({"previewItems":[{}],"previewRemainder":"20"})" },
        { "calendar", R"({"upcomingEventsCount":2.5})" },
        { "calendar", R"({"upcomingEvents":[5]})" },
        { "calendar", R"({"upcomingEvents":[{"title":null,"startDate":3}]})" },
        { "analytics", R"({"summary":{"growthRate":"3%"}})" },
        { "analytics", R"({"platforms":[{"platform":"x","metrics":{"engagement":1.5}}]})" },
        { "analytics", R"({"summary":[1]})" },
        { "sm_activity", R"({"platforms":[{"platform":1}]})" },
        { "conversations", R"({"recent":["hello"]})" },
        { "mentions_dossier", R"({"hasReport":true,"latestReport":{"totalMentions":2.5}})" },
        { "mentions_dossier", R"({"hasReport":true,"latestReport":{"totalMentions":2,"counters":[]}})" },
        { "mentions_dossier", R"({"pendingReport":"soon"})" },
        { "competitors", R"({"competitorsCount":"3"})" },
        { "goals", R"({"activeCount":true})" },
        { "strategies", R"({"activeCount":{}})" },
        { "customers", R"({"renewalCount":"1"})" },
        { "leads_funnel", R"({"totalInFunnel":[9]})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.data);
        const QJsonObject data = obj(c.data);
        setModule(QLatin1String(c.module), data);
        // Both calls sit in one statement because the bad value may be met either while deciding
        // whether to offer a card or while building it. Whichever throws first satisfies the
        // check; if hasWidgets() throws, getWidgets() isn't reached.
        EXPECT_THROW(
            {
                testsupport::await(provider(QLatin1String(c.module))->hasWidgets());
                testsupport::await(provider(QLatin1String(c.module))->getWidgets());
            },
            JsonShapeError);
    }

    // Collected together, only the broken module's card is missing.
    const QJsonObject blobs = fake::dashboardModuleBlobs();
    for (const char *module : kTypedModules)
        setModule(QLatin1String(module), blobs.value(QLatin1String(module)).toObject());
    // Has to follow the loop, which would otherwise put the good calendar data back. The other
    // modules keep their realistic data, so each of them should still give its card.
    setModule(QStringLiteral("calendar"), obj(R"({"upcomingEventsCount":2.5})"));
    // Goes through the registry rather than a single provider, as this is where one provider's
    // exception must be kept from costing the others their cards.
    const QList<HomeWidget> cards = testsupport::await(orchestrator.providerRegistry().collectWidgets());
    QStringList ids;
    for (const HomeWidget &card : cards)
        ids.append(card.id);
    EXPECT_FALSE(ids.contains(QStringLiteral("calendar_upcoming")));
    EXPECT_TRUE(ids.contains(QStringLiteral("calendar_queue")));
    // With 22 modules listed, exactly 21 cards are expected. The exact number also catches a
    // second lost card, a duplicate, or a card from a provider that isn't in the list; adding a
    // module to the list raises the expectation by itself.
    EXPECT_EQ(ids.size(), std::size(kTypedModules) - 1);
}

// Every key of every realistic module replaced by values of other kinds,
// huge numbers and broken text: a card, no card or a type error, never
// anything else.
TEST_F(TypedProvidersTest, MalformedModulesNeverCrashAProvider)
{
    // Built as values and not as JSON text, because JSON has no way to write NaN. The 1e300
    // entries lie far outside any 64-bit integer, and converting such a double directly is
    // undefined in C++, so a provider has to check the range first. The statGrid object looks like
    // a valid visual but lacks its stats, and 0xD800 is half of a surrogate pair without its
    // partner.
    const QJsonValue oddValues[] = { QJsonValue(QStringLiteral("\xef\xbf\xbd\xed")), QJsonValue(3.5), QJsonValue(1e300),
        QJsonValue(-1e300), QJsonValue(std::numeric_limits<double>::quiet_NaN()),
        QJsonValue(QJsonArray { 1, QJsonObject {} }), QJsonValue(QJsonObject { { "kind", "statGrid" } }),
        QJsonValue(QJsonValue::Null), QJsonValue(true), QJsonValue(QString(QChar(0xD800))) };
    const QJsonObject blobs = fake::dashboardModuleBlobs();
    for (const char *module : kTypedModules) {
        const QJsonObject realistic = blobs.value(QLatin1String(module)).toObject();
        // The cast isn't checked at run time, so kTypedModules may only name modules whose
        // provider derives from TypedWidgetProvider.
        const QString cardId = std::static_pointer_cast<TypedWidgetProvider>(provider(QLatin1String(module)))->cardId();
        // These are the top-level keys; a nested value is replaced only together with the key that
        // holds it.
        for (const QString &key : realistic.keys()) {
            for (const QJsonValue &odd : oddValues) {
                // A fresh copy each time, so that exactly one key is odd and the trace names the
                // one to blame.
                QJsonObject data = realistic;
                data.insert(key, odd);
                SCOPED_TRACE(std::string(module) + " " + key.toStdString() + " "
                    + QJsonDocument(QJsonObject { { "v", odd } }).toJson(QJsonDocument::Compact).toStdString());
                setModule(QLatin1String(module), data);
                // Only the type error is accepted. Any other exception passes the handler and
                // fails the test, and a type error from hasWidgets() ends this round before a card
                // is built.
                try {
                    testsupport::await(provider(QLatin1String(module))->hasWidgets());
                    const QList<HomeWidget> cards = testsupport::await(provider(QLatin1String(module))->getWidgets());
                    // An odd value may cost the card but must not produce a second one, and a card
                    // that is still built has to keep its usual id.
                    ASSERT_LE(cards.size(), 1);
                    if (!cards.isEmpty())
                        EXPECT_EQ(cards[0].id, cardId);
                } catch (const JsonShapeError &) { }
            }
        }
    }
}

TEST_F(TypedProvidersTest, WithoutModuleDataOnlyTheReachCardsAreBuilt)
{
    // Analytics, social activity and conversations build their empty card
    // when asked; the orchestrator never asks, since they offer none.
    const QStringList builtAnyway { "analytics", "sm_activity", "conversations" };
    for (const char *module : kTypedModules) {
        SCOPED_TRACE(module);
        // No data is a different case from an empty object: customers builds "No customers tagged
        // yet" from {} but nothing from nullopt.
        EXPECT_FALSE(offersFor(QLatin1String(module), std::nullopt));
        EXPECT_EQ(cardsFor(QLatin1String(module), std::nullopt).size(), builtAnyway.contains(module) ? 1 : 0);
    }
    EXPECT_EQ(cardsFor(QStringLiteral("analytics"), std::nullopt).first().subtitle,
        QStringLiteral("Connect accounts to see your reach"));
}

TEST_F(TypedProvidersTest, WithoutAnOrchestratorEveryCallFailsWithTheSetUpMessage)
{
    // A locator with nothing registered in it.
    ServiceLocator empty;
    // Replaces the locator for the whole process. The providers were built beforehand and are
    // reached through the fixture's own orchestrator member, so a failure now shows that they look
    // the orchestrator up when called and not when constructed.
    ServiceLocator::install(&empty);
    for (const std::shared_ptr<WidgetProvider> &each : orchestrator.providerRegistry().providers()) {
        SCOPED_TRACE(each->moduleId().toStdString());
        // Two separate rounds, because the first call throws and a second one in the same try
        // block would never run.
        for (int call = 0; call < 2; ++call) {
            try {
                if (call == 0)
                    testsupport::await(each->hasWidgets());
                else
                    testsupport::await(each->getWidgets());
                // Reached only when the awaited call returns normally. It records the failure and
                // lets the loop go on to the remaining providers.
                ADD_FAILURE() << "no failure";
            } catch (const std::exception &error) {
                // Compares the characters; a plain equality check on two C strings would compare
                // their addresses.
                EXPECT_STREQ(error.what(), "WidgetOrchestrator not initialized. Call AppModules.initialize() first.");
            }
        }
    }
}

TEST_F(TypedProvidersTest, TapsAndDismissalsAreLoggedWithTheProvidersTag)
{
    // Has to exist before the calls below, or their messages would be gone by the time they are
    // looked for.
    testsupport::MessageCapture capture;
    testsupport::await(provider(QStringLiteral("calendar"))->onWidgetTapped(QStringLiteral("calendar_upcoming")));
    testsupport::await(provider(QStringLiteral("vendor_health"))->onWidgetDismissed(QStringLiteral("vendor_health")));
    // The tags don't follow one pattern, "CalendarProvider" beside "VendorHealthWidgetProvider",
    // so they are written out in full and can't be derived from the module id.
    EXPECT_TRUE(capture.contains(QStringLiteral("[CalendarProvider] Widget tapped: calendar_upcoming")));
    EXPECT_TRUE(capture.contains(QStringLiteral("[VendorHealthWidgetProvider] Widget dismissed: vendor_health")));
}

} // namespace
