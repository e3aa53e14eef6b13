// The module picker: sections, ranks and what is shown, the picks it
// reports, and the hand-made setup requests it files, over loopback.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "kit/kit_test_support.h"
#include "routes/onboarding_walker_routes.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "substep_card_support.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "widgets/onboarding/pampering_hook_strip.h"
#include "widgets/onboarding/substeps/module_picker_card.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {

ModulePickerCatalogEntry entry(const QString &id, std::optional<QString> group = std::nullopt, bool checked = false,
    QString status = "shipped", bool pickable = true, bool assisted = false, std::optional<QString> category = {})
{
    ModulePickerCatalogEntry e;
    e.id = id;
    e.displayName = QStringLiteral("Name of ") + id;
    e.userFacingDescription = QStringLiteral("What ") + id + QStringLiteral(" does.");
    e.outcomeGroup = std::move(group);
    e.defaultChecked = checked;
    e.status = std::move(status);
    e.isUserPickable = pickable;
    e.requiresAssistedSetup = assisted;
    e.assistedCategory = std::move(category);
    return e;
}

QList<CapabilityEntry> capabilitiesOf(const QList<ModulePickerCatalogEntry> &entries)
{
    QList<CapabilityEntry> out;
    for (const ModulePickerCatalogEntry &e : entries)
        out << CapabilityEntry::fromWire(e);
    return out;
}

} // namespace

TEST(CapabilityWords, UnknownWordsFallBack)
{
    struct Case
    {
        const char *word;
        CapabilityStatus status;
    };
    const Case statuses[] = { { "shipped", CapabilityStatus::shipped }, { "partial", CapabilityStatus::partial },
        { "coming-soon", CapabilityStatus::comingSoon }, { "Coming-Soon", CapabilityStatus::shipped },
        { "coming_soon", CapabilityStatus::shipped }, { "", CapabilityStatus::shipped } };
    for (const Case &c : statuses)
        EXPECT_EQ(CapabilityStatusX::fromWire(c.word), c.status) << c.word;
    EXPECT_EQ(CapabilityStatusX::printed(CapabilityStatus::comingSoon), "CapabilityStatus.comingSoon");

    struct Cadence
    {
        const char *word;
        CapabilityCadenceOption option;
    };
    const Cadence cadences[] = { { "real-time", CapabilityCadenceOption::realTime },
        { "twice-daily", CapabilityCadenceOption::twiceDaily }, { "once-daily", CapabilityCadenceOption::onceDaily },
        { "hourly", CapabilityCadenceOption::onceDaily }, { "Real-Time", CapabilityCadenceOption::onceDaily } };
    for (const Cadence &c : cadences)
        EXPECT_EQ(CapabilityCadenceOptionX::fromWire(c.word), c.option) << c.word;
    EXPECT_EQ(
        CapabilityCadenceOptionX::printed(CapabilityCadenceOption::twiceDaily), "CapabilityCadenceOption.twiceDaily");
}

TEST(CapabilitySections, GroupsRanksAndShowsAsTheTableSays)
{
    struct Case
    {
        const char *name;
        QList<ModulePickerCatalogEntry> catalog;
        // "TITLE: id id | TITLE: id"
        QString sections;
    };
    const QList<Case> cases = {
        { "empty", {}, "" },
        { "group order, not catalog order",
            { entry("b1", "business"), entry("l1", "listening"), entry("o1", "operational"), entry("p1", "presence") },
            "STAY ON TOP OF WHAT'S BEING SAID: l1 | SHOW UP WHERE YOUR AUDIENCE LIVES: p1 | "
            "WATCH WHAT'S HAPPENING ON THE GROUND: o1 | STAY ON TOP OF YOUR NUMBERS: b1" },
        { "ranks with stable ties",
            { entry("x1", "listening"), entry("soon", "listening", true, "coming-soon"),
                entry("on1", "listening", true), entry("x2", "listening"), entry("on2", "listening", true) },
            "STAY ON TOP OF WHAT'S BEING SAID: on1 on2 x1 x2 soon" },
        { "unknown and other-case groups go last",
            { entry("m1", "Listening"), entry("m2"), entry("l1", "listening"), entry("m3", "marketing") },
            "STAY ON TOP OF WHAT'S BEING SAID: l1 | MORE WAYS WE HELP: m1 m2 m3" },
        { "hidden unless pickable or coming soon",
            { entry("hidden", "business", true, "shipped", false),
                entry("soon", "business", false, "coming-soon", false), entry("shown", "business") },
            "STAY ON TOP OF YOUR NUMBERS: shown soon" },
        { "a coming-soon assisted entry still sorts last",
            { entry("assist", "presence", true, "coming-soon", true, true, "crm"), entry("plain", "presence") },
            "SHOW UP WHERE YOUR AUDIENCE LIVES: plain assist" },
    };
    for (const Case &c : cases) {
        QStringList parts;
        for (const CapabilitySection &section : capabilities::sections(capabilitiesOf(c.catalog))) {
            QStringList ids;
            for (const CapabilityEntry &e : section.entries)
                ids << e.id;
            parts << section.title + ": " + ids.join(' ');
        }
        EXPECT_EQ(parts.join(" | "), c.sections) << c.name;
    }
}

TEST(CapabilitySections, DisablesOnlyComingSoonWithoutAssistedSetup)
{
    struct Case
    {
        ModulePickerCatalogEntry wire;
        bool shown, disabled;
        const char *tag;
    };
    const QList<Case> cases = {
        { entry("a"), true, false, "" },
        { entry("b", {}, false, "coming-soon"), true, true, "Coming soon" },
        { entry("c", {}, false, "coming-soon", true, true, "pos"), true, false, "Setup needed" },
        { entry("d", {}, false, "partial", true, true), true, false, "Setup needed" },
        { entry("e", {}, false, "shipped", false), false, false, "" },
    };
    for (const Case &c : cases) {
        const CapabilityEntry e = CapabilityEntry::fromWire(c.wire);
        EXPECT_EQ(e.isShown(), c.shown) << c.wire.id.toStdString();
        EXPECT_EQ(e.isDisabled(), c.disabled) << c.wire.id.toStdString();
        ModuleRow row(e, false);
        EXPECT_EQ(row.tag(), c.tag) << c.wire.id.toStdString();
        EXPECT_EQ(row.objectName(), "module-row-" + c.wire.id);
    }
}

TEST(ModuleRowNote, WordsTheNoteByCategory)
{
    struct Case
    {
        std::optional<QString> category;
        const char *hint;
    };
    const QList<Case> cases = {
        { QString("erp"), "Which accounting or ERP tool do you use? e.g. Zoho Books, QuickBooks, Tally." },
        { QString("crm"), "Which CRM or customer tool do you use? e.g. Zoho CRM, HubSpot, Salesforce." },
        { QString("pos"), "Which billing or POS system do you use?" },
        { QString("camera_iot"),
            "Tell us what you'd like to keep an eye on, like footfall, staff activity, or specific behaviour to watch "
            "for." },
        { QString("ERP"), "Tell us which tool you use, or what you need." },
        { std::nullopt, "Tell us which tool you use, or what you need." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModuleRow::noteCopy(c.category).second, c.hint) << c.category.value_or("none").toStdString();
}

class ModulePickerTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        switches = fake::installOnboardingWalkerRoutes(*service);
        setCatalog({
            QJsonObject { { "id", "reviews" }, { "displayName", "Review replies" }, { "outcomeGroup", "listening" },
                { "defaultChecked", true } },
            QJsonObject { { "id", "hidden-core" }, { "displayName", "Core" }, { "isUserPickable", false },
                { "defaultChecked", true } },
            QJsonObject { { "id", "soon" }, { "displayName", "Footfall" }, { "status", "coming-soon" },
                { "defaultChecked", true }, { "outcomeGroup", "operational" } },
            QJsonObject { { "id", "pos" }, { "displayName", "Till insights" }, { "requiresAssistedSetup", true },
                { "assistedCategory", "pos" }, { "outcomeGroup", "business" } },
            QJsonObject { { "id", "crm" }, { "displayName", "Customer list" }, { "requiresAssistedSetup", true },
                { "assistedCategory", "crm" }, { "outcomeGroup", "business" } },
            QJsonObject { { "id", "nocat" }, { "displayName", "Something custom" }, { "requiresAssistedSetup", true } },
            QJsonObject { { "id", "posts" }, { "displayName", "Post drafts" }, { "outcomeGroup", "presence" } },
        });
    }

    void setCatalog(const QJsonArray &entries)
    {
        service->route(fake::Host::Api, "POST", "/onboarding/substep/module-picker/picker/generate",
            [entries](const fake::Request &) {
                return fake::Response::json(
                    QJsonObject { { "professionType", "RESTAURANT_OWNER" }, { "entries", entries } });
            });
    }

    QList<QJsonObject> assistedRequests() const
    {
        QList<QJsonObject> out;
        for (const fake::Request &request : service->requests()) {
            if (request.path == QLatin1String("/onboarding/assisted-connect"))
                out << request.json().toObject();
        }
        return out;
    }

    std::unique_ptr<ModulePickerCard> shownCard(QJsonObject config = {})
    {
        auto card = std::make_unique<ModulePickerCard>(descriptorFor(SubstepAnswerType::multiSelect, config, "picker"),
            committed.sink(), std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared()));
        card->resize(700, 900);
        card->show();
        return card;
    }

    std::shared_ptr<fake::OnboardingSwitches> switches;
    CommitRecorder committed;
};

TEST_F(ModulePickerTest, StartsWithTheDefaultsAndReportsPicksInOrder)
{
    auto card = shownCard();
    EXPECT_EQ(card->phase(), ModulePickerCard::Phase::loading);
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ModulePickerCard::Phase::ready; }));
    // Hidden and disabled default picks are kept too.
    EXPECT_EQ(card->picked(), (QStringList { "reviews", "hidden-core", "soon" }));
    EXPECT_EQ(card->row("hidden-core"), nullptr);
    EXPECT_EQ(card->sectionTitles(),
        (QStringList { "STAY ON TOP OF WHAT'S BEING SAID", "SHOW UP WHERE YOUR AUDIENCE LIVES",
            "WATCH WHAT'S HAPPENING ON THE GROUND", "STAY ON TOP OF YOUR NUMBERS", "MORE WAYS WE HELP" }));

    // The disabled row does not switch off, and shows no tick.
    card->togglePick("soon");
    EXPECT_TRUE(card->picked().contains("soon"));
    // Off and on again moves to the end.
    card->togglePick("reviews");
    card->togglePick("posts");
    card->togglePick("reviews");
    EXPECT_EQ(card->picked(), (QStringList { "hidden-core", "soon", "posts", "reviews" }));
    EXPECT_TRUE(card->row("reviews")->isPicked());
    EXPECT_EQ(card->listBuilds(), 1);

    card->continueButton()->press();
    ASSERT_EQ(committed.results.size(), 1);
    EXPECT_EQ(committed.lastDump(), R"({"picked":["hidden-core","soon","posts","reviews"]})");
}

TEST_F(ModulePickerTest, AssistedPicksBecomeRequestsNotPicks)
{
    auto card = shownCard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ModulePickerCard::Phase::ready; }));
    // Only assisted entries picked.
    for (const char *id : { "reviews", "hidden-core" })
        card->togglePick(id);
    card->togglePick("pos");
    card->togglePick("crm");
    card->togglePick("nocat");
    ASSERT_NE(card->row("pos")->noteField(), nullptr);
    card->row("pos")->noteField()->setText("  Square POS  ");
    card->row("crm")->noteField()->setText("   ");
    card->togglePick("soon"); // disabled: stays picked and reported
    card->continueButton()->press();
    EXPECT_EQ(committed.lastDump(), R"({"picked":["soon"]})");
    ASSERT_TRUE(testsupport::waitUntil([&] { return assistedRequests().size() == 2; }));
    const QList<QJsonObject> requests = assistedRequests();
    EXPECT_EQ(requests.at(0), (QJsonObject { { "category", "pos" }, { "vendorNames", QJsonArray { "Square POS" } } }));
    EXPECT_EQ(requests.at(1), (QJsonObject { { "category", "crm" } }));
}

TEST_F(ModulePickerTest, AnEmptyCatalogShowsNoSectionsAndCannotContinue)
{
    setCatalog({});
    auto card = shownCard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ModulePickerCard::Phase::ready; }));
    EXPECT_TRUE(card->sectionTitles().isEmpty());
    EXPECT_TRUE(card->continueButton()->isInert());
}

TEST_F(ModulePickerTest, AFailedReadShowsRetryWhichResetsPicksAndNotes)
{
    struct Failure
    {
        int status;
        const char *body;
    };
    const Failure failures[] = {
        { 500, R"({"message":"Internal error"})" },
        { 404, R"({"message":"Not found"})" },
        { 200, R"(["not","an","object"])" },
        // A key of the wrong type fails the whole read too.
        { 200, R"({"entries":[{"id":"x","displayName":3}]})" },
    };
    for (const Failure &f : failures) {
        service->route(fake::Host::Api, "POST", "/onboarding/substep/module-picker/picker/generate",
            [f](const fake::Request &) { return fake::Response::text(f.body, f.status, "application/json"); });
        auto card = shownCard();
        ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ModulePickerCard::Phase::error; })) << f.body;
        EXPECT_TRUE(committed.results.isEmpty());
    }

    setCatalog({ QJsonObject { { "id", "reviews" }, { "defaultChecked", true } },
        QJsonObject { { "id", "pos" }, { "requiresAssistedSetup", true }, { "assistedCategory", "pos" } } });
    auto card = shownCard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ModulePickerCard::Phase::ready; }));
    card->togglePick("reviews");
    card->togglePick("pos");
    card->setNote("pos", "Lightspeed");
    card->toggleExpand("pos");
    card->load();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ModulePickerCard::Phase::ready; }));
    EXPECT_EQ(card->picked(), QStringList { "reviews" });
    EXPECT_EQ(card->vendorNotes().value("pos"), QString());
    // What is open stays open.
    EXPECT_TRUE(card->expanded().contains("pos"));
    EXPECT_TRUE(card->row("pos")->isExpanded());
}

TEST_F(ModulePickerTest, MoreInfoOpensEvenADisabledRow)
{
    auto card = shownCard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ModulePickerCard::Phase::ready; }));
    ModuleRow *row = card->row("soon");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->expandText(), "More info");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->expandRect().center());
    EXPECT_TRUE(row->isExpanded());
    EXPECT_EQ(row->expandText(), "Less");
    // A click elsewhere on a disabled row picks nothing.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(card->picked().contains("soon"));
    // On an enabled row it does.
    ModuleRow *posts = card->row("posts");
    QTest::mouseClick(posts, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(card->picked().contains("posts"));
    EXPECT_EQ(card->listBuilds(), 1);
}

TEST_F(ModulePickerTest, ShowsTheConfiguredHooksAboveTheCard)
{
    const QJsonObject config = QJsonDocument::fromJson(R"({"pamperingHooks":[
        {"text":"Your brunch is the talk of Porto","confidence":85,"source":"Google reviews"},
        "noise", {"text":"weak","confidence":0.2}]})")
                                   .object();
    auto card = shownCard(config);
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->phase() == ModulePickerCard::Phase::ready; }));
    auto *strip = card->findChild<PamperingHookStrip *>();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->shownHooks().size(), 1);
    EXPECT_EQ(strip->shownHooks().first().text, "Your brunch is the talk of Porto");
}
