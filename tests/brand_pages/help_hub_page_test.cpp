// The help hub: which groups and entries each filter and search leaves, in
// topic order; copying an example; and the invite PDF, built once however
// often it is pressed, opened only through the one opener, and reported
// ready only when it opened.
#include "brand_pages_fixture.h"
#include "models/help_catalogue.h"
#include "pages/help/help_hub_page.h"
#include "routes/help_routes.h"
#include "services/external_url_opener.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"

#include <QUrl>

using testsupport::waitUntil;

namespace {

// One group as the page would list it, reduced to plain text so that a whole result can be
// compared in one step and printed when it differs.
struct Shown
{
    QString group;
    QStringList entries; // how-tos first, then prompts
    // The defaulted comparison goes through the lists element by element, so entries in another
    // order count as a difference, not only missing or extra ones.
    bool operator==(const Shown &) const = default;
};

// Runs the page's static grouping without opening a page, then flattens each group to its topic
// label and its titles. The groups keep the order in which groups() gives them, so the table below
// checks order as well as content.
QList<Shown> shownGroups(HelpTypeFilter type, std::optional<HelpTopic> topic, const QString &search)
{
    QList<Shown> out;
    for (const HelpGroup &group : HelpHubPage::groups(type, topic, search)) {
        Shown shown { helpcatalogue::label(group.topic), {} };
        for (const HelpHowTo &howTo : group.howTos)
            shown.entries.append(howTo.title);
        for (const HelpPrompt &prompt : group.prompts)
            shown.entries.append(prompt.question);
        out.append(shown);
    }
    return out;
}

// Lets a failed comparison print the group and its entries in words. It sits in the same namespace
// as Shown so that the test library finds it by argument lookup.
std::ostream &operator<<(std::ostream &os, const Shown &shown)
{
    return os << shown.group.toStdString() << ": " << shown.entries.join(" | ").toStdString();
}

// Stands in for the system's way of opening links for as long as it lives: it installs itself on
// construction and clears the installed opener on destruction. A test reads the links that got
// through from opened and sets answer to false to play a system that could not open one.
class RecordingOpener : public ExternalUrlOpener
{
public:
    RecordingOpener() { ExternalUrlOpener::install(this); }
    ~RecordingOpener() override { ExternalUrlOpener::install(nullptr); }
    bool openAllowed(const QUrl &url) override
    {
        // The link is noted before the answer is given, so a link that fails to open still counts
        // as one that reached the opener.
        opened.append(url);
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

TEST(HelpHubFiltersTest, GroupsAndEntriesForEachFilter)
{
    // Each row gives the three inputs of groups() and the full result expected. For example, the
    // Personalizing row also yields the group "Things Tavo makes for you", because the Brand Kit
    // how-to belongs to both topics but is listed under its first one only.
    const struct
    {
        const char *name;
        HelpTypeFilter type;
        std::optional<HelpTopic> topic;
        const char *search;
        QList<Shown> expected;
    } cases[] = {
        { "one topic", HelpTypeFilter::All, HelpTopic::Ads, "",
            { { "Ads", { "How do I keep on top of my paid ads?", "How do I adjust an ad campaign?" } } } },
        { "how-tos only", HelpTypeFilter::HowTos, std::nullopt, "",
            { { "Dashboard", { "Setting up your dashboard" } },
                { "Team & supporters", { "Onboarding your supporters", "Managing your team" } },
                { "Things Tavo makes for you", { "Setting up your Brand Kit" } },
                { "Accounts", { "Connecting your accounts" } } } },
        { "a second topic lists the entry under its first", HelpTypeFilter::All, HelpTopic::Personalizing, "",
            { { "Personalizing Tavo",
                  { "How do I teach you a rule to always follow?", "How do I tell you about myself?" } },
                { "Things Tavo makes for you", { "Setting up your Brand Kit" } } } },
        { "search with spaces and capitals", HelpTypeFilter::All, std::nullopt, "  WhatsApp ",
            { { "Messaging", { "How do I send a WhatsApp or a text?" } },
                { "Team & supporters", { "Onboarding your supporters" } },
                { "Accounts", { "Connecting your accounts" } } } },
        { "search in a step", HelpTypeFilter::All, std::nullopt, "invite PDF",
            { { "Team & supporters", { "Onboarding your supporters" } } } },
        { "search in an example", HelpTypeFilter::Prompts, std::nullopt, "lakh",
            { { "Goals & strategy", { "How do I set a goal I'm driving toward?" } } } },
        { "prompts of a topic with a how-to", HelpTypeFilter::Prompts, HelpTopic::TeamSupporters, "",
            { { "Team & supporters", { "How do I invite a supporter?", "How do I add someone to my team?" } } } },
        { "nothing matches", HelpTypeFilter::All, std::nullopt, "zeppelin", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The search text goes in untrimmed and in mixed case, so "  WhatsApp " matches only if
        // groups() itself ignores the outer spaces and the capitals.
        EXPECT_EQ(shownGroups(c.type, c.topic, QString::fromUtf8(c.search)), c.expected);
    }
    // Everything, in topic order: each entry in exactly one group.
    qsizetype entries = 0;
    QList<HelpTopic> order;
    for (const HelpGroup &group : HelpHubPage::groups(HelpTypeFilter::All, std::nullopt, {})) {
        entries += group.howTos.size() + group.prompts.size();
        order.append(group.topic);
    }
    // An entry listed under two topics would push the sum above the size of the catalogue, and a
    // dropped entry would leave it below.
    EXPECT_EQ(entries, helpcatalogue::prompts().size() + helpcatalogue::howTos().size());
    // Comparing the whole list shows that no topic lacks a group, none has two, and the order is
    // the catalogue's own.
    EXPECT_EQ(order, helpcatalogue::topics());
}

// Adds the help routes, a recording clipboard and a recording opener to the brand pages fixture.
// The opener is a member, so it is installed before SetUp runs and stays in place until the test
// object is destroyed.
class HelpHubPageTest : public BrandPagesTest
{
protected:
    void SetUp() override
    {
        BrandPagesTest::SetUp();
        fake::installHelpRoutes(*service);
        // The page gets the context when it is constructed, so the clipboard has to be in it
        // before openHelp is called.
        context.clipboard = &clipboard;
    }
    // Opens the page with its filters already chosen, as a caller that passes a type or topic
    // would. Leaving both out means no filter. One round of events is run so that work the page
    // queued while opening is done before the test looks at it.
    HelpHubPage *openHelp(std::optional<HelpItemType> type = {}, std::optional<HelpTopic> topic = {})
    {
        auto *page = open(new HelpHubPage(context, setup, type, topic));
        QCoreApplication::processEvents();
        return page;
    }
    // Opens every card, as a user reading them would.
    static void expandAll(QWidget *page)
    {
        // Cards that the filters hide are passed over, and so are open ones, since toggle() would
        // close them again.
        for (ElegantAccordion *card : page->findChildren<ElegantAccordion *>())
            if (card->isVisibleTo(page) && !card->isExpanded())
                card->toggle();
        QCoreApplication::processEvents();
    }

    RecordingClipboard clipboard;
    RecordingOpener opener;
};

TEST_F(HelpHubPageTest, TheShownGroupsFollowTheSearch)
{
    // Starts from a topic given at construction, then changes topic and search on the open page,
    // so both ways of setting a filter are covered.
    HelpHubPage *page = openHelp(std::nullopt, HelpTopic::Ads);
    EXPECT_EQ(page->topicButton()->label(), "Ads");
    EXPECT_EQ(page->typeButton()->label(), "All types");
    EXPECT_TRUE(waitUntil([&] { return shownTexts(page, "helpGroup") == QStringList({ "Ads" }); }));
    page->setTopic(std::nullopt);
    EXPECT_EQ(page->topicButton()->label(), "All topics");
    page->searchField()->setText(QStringLiteral("zeppelin"));
    EXPECT_TRUE(waitUntil([&] {
        return shownTexts(page, "helpEmpty")
            == QStringList({ "Nothing matches that yet. Try a different word or clear the filters." });
    }));
    page->searchField()->setText({});
    // With topic and search both cleared, every group is back: 15, one for each topic in the
    // catalogue.
    EXPECT_TRUE(waitUntil([&] { return shownTexts(page, "helpGroup").size() == 15; }));
    delete page;

    // A fresh page given only a type: the button shows it, and just the four topics that hold
    // how-tos remain.
    HelpHubPage *howTos = openHelp(HelpItemType::HowTo);
    EXPECT_EQ(howTos->typeButton()->label(), "How-tos");
    EXPECT_EQ(shownTexts(howTos, "helpGroup"),
        QStringList({ "Dashboard", "Team & supporters", "Things Tavo makes for you", "Accounts" }));
}

TEST_F(HelpHubPageTest, TheFilterMenusPickATopicAndAType)
{
    HelpHubPage *page = openHelp();
    // Opens a filter's menu with a real click, clicks the row with the given label and returns all
    // the labels the menu offered, so that one call both picks and checks the choices. Without a
    // menu it returns an empty list, which fails the caller's comparison instead of using a null
    // pointer.
    const auto pick = [&](QWidget *filterButton, const QString &label) {
        QTest::mouseClick(filterButton, Qt::LeftButton);
        ElegantPopupMenu *menu = openMenu();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return QStringList();
        QStringList labels = rowLabels(menu);
        const int row = int(labels.indexOf(label));
        EXPECT_GE(row, 0) << label.toStdString();
        // The click goes to the menu itself, at the centre of the row's rectangle, because the row
        // is found by its position and not as a widget of its own.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(row).center());
        QCoreApplication::processEvents();
        return labels;
    };

    // The expected menu is built from the catalogue, with the choice that clears the filter first,
    // so a topic added there is expected here too.
    QStringList topics { QStringLiteral("All topics") };
    for (const HelpTopic topic : helpcatalogue::topics())
        topics.append(helpcatalogue::label(topic));
    EXPECT_EQ(pick(page->topicButton(), QStringLiteral("Ads")), topics);
    EXPECT_EQ(page->topicButton()->label(), "Ads");
    EXPECT_TRUE(waitUntil([&] { return shownTexts(page, "helpGroup") == QStringList({ "Ads" }); }));

    EXPECT_EQ(pick(page->typeButton(), QStringLiteral("How-tos")), QStringList({ "All types", "Prompts", "How-tos" }));
    EXPECT_EQ(page->typeButton()->label(), "How-tos");
    // Ads holds prompts but no how-tos, so the two filters together leave nothing and the empty
    // message takes the place of the groups.
    EXPECT_TRUE(waitUntil([&] { return shownTexts(page, "helpEmpty").size() == 1; }));

    // Only the topic is cleared. The four how-to groups that come back show that the type filter
    // was kept.
    pick(page->topicButton(), QStringLiteral("All topics"));
    EXPECT_EQ(page->topicButton()->label(), "All topics");
    EXPECT_TRUE(waitUntil([&] {
        return shownTexts(page, "helpGroup")
            == QStringList({ "Dashboard", "Team & supporters", "Things Tavo makes for you", "Accounts" });
    }));
}

// Both kinds of card show their own title beside their own glyph, and a
// click on the title opens the card.
TEST_F(HelpHubPageTest, EachKindOfCardShowsItsTitleAndGlyphAndOpensOnAClick)
{
    // A copy of the first group that has both kinds. The loop runs on to the end, but the test on
    // group keeps later matches from replacing it. A copy is needed because the list it came from
    // is gone after the loop.
    std::optional<HelpGroup> group;
    for (const HelpGroup &candidate : HelpHubPage::groups(HelpTypeFilter::All, std::nullopt, {}))
        if (!group && !candidate.howTos.isEmpty() && !candidate.prompts.isEmpty())
            group = candidate;
    ASSERT_TRUE(group) << "a topic with both kinds";
    HelpHubPage *page = openHelp(std::nullopt, group->topic);
    const struct
    {
        const char *name;
        QString title;
        const char *glyph;
    } cases[] = {
        { "helpHowTo", group->howTos.first().title, "☰" },
        { "helpPrompt", group->prompts.first().question, "“" },
    };
    for (const auto &c : cases) {
        ElegantAccordion *card = nullptr;
        QStringList texts;
        // Cards of one kind share an object name, so the right one is picked by its title. Only
        // labels in the header are read, so the same words in a card's body would not count.
        for (ElegantAccordion *candidate : page->findChildren<ElegantAccordion *>(c.name)) {
            QStringList shown;
            for (const ElegantLabel *label : candidate->headerArea()->findChildren<ElegantLabel *>())
                shown.append(label->text());
            if (shown.contains(c.title)) {
                card = candidate;
                texts = shown;
            }
        }
        ASSERT_TRUE(card) << c.name << " titled " << c.title.toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.glyph))) << c.name << texts.join(u'|').toStdString();
        // The card has to start closed, or the click below would prove nothing.
        EXPECT_FALSE(card->isExpanded()) << c.name;
        QTest::mouseClick(card->headerArea(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return card->isExpanded(); })) << c.name;
    }
}

TEST_F(HelpHubPageTest, CopyingAnExample)
{
    HelpHubPage *page = openHelp(std::nullopt, HelpTopic::Messaging);
    // The copy button belongs to a card's content, so the cards are opened before it is pressed.
    expandAll(page);
    QTest::mouseClick(button(page, "helpCopy"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !clipboard.copied.isEmpty(); }));
    // The placeholders in angle brackets are copied as they stand, for the user to fill in after
    // pasting. Comparing whole lists also shows that one press makes one copy and one notice.
    EXPECT_EQ(clipboard.copied, QStringList({ "Draft an email to <name> about <topic> and send it once I approve." }));
    EXPECT_EQ(notices.titles(), QStringList({ "Copied. Paste it into chat with me." }));
}

TEST_F(HelpHubPageTest, TheInvitePdfIsBuiltOnceAndOpenedThroughTheOpener)
{
    HelpHubPage *page = openHelp(HelpItemType::HowTo, HelpTopic::TeamSupporters);
    expandAll(page);
    // The filters leave two how-tos here, "Onboarding your supporters" and "Managing your team",
    // and one button between them.
    ASSERT_EQ(page->findChildren<KitButtonBase *>("helpAction").size(), 1) << "only the supporters' how-to";
    QTest::mouseClick(button(page, "helpAction"), Qt::LeftButton);
    // Read without waiting: the page must count as busy as soon as the click returns, since that
    // state is what holds off a second press.
    EXPECT_TRUE(page->isGenerating());
    // A second press while it is built sends nothing more.
    detachTask(page->generateSupporterPdf(), page, "a second press");
    ASSERT_TRUE(waitUntil([&] { return !page->isGenerating(); }));
    EXPECT_EQ(sent("POST", "/supporters/onboarding-pdf").size(), 1);
    ASSERT_EQ(opener.opened.size(), 1);
    // Only the path is compared, so whatever query the signed link carries does not matter.
    EXPECT_EQ(opener.opened.first().path(), "/supporters/onboarding-pdf/file");
    // The exact list shows that the second press added no notice of its own.
    EXPECT_EQ(
        notices.titles(), QStringList({ "Preparing your invite PDF…", "Your invite PDF is ready to save or share." }));
    EXPECT_TRUE(button(page, "helpAction")->isEnabled()) << "pressable again once it ended";
}

TEST_F(HelpHubPageTest, APdfThatDidNotOpenSaysSo)
{
    // Three ways to end without an open PDF, although each reply reports success. The field opens
    // is what the opener answers if a link gets as far as asking it.
    const struct
    {
        const char *name;
        QJsonObject reply;
        bool opens;
    } cases[] = {
        { "no link in the reply", QJsonObject { { "status", "success" }, { "data", QJsonObject {} } }, true },
        { "a link of another scheme",
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "signedUrl", "file:///etc/passwd" } } } },
            true },
        { "no browser took it",
            QJsonObject { { "status", "success" },
                { "data", QJsonObject { { "signedUrl", "https://files.example/invite.pdf?sig=1" } } } },
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The handler stays with the service after this round of the loop, so it carries its own
        // copy of the reply.
        const QJsonObject reply = c.reply;
        service->route(fake::Host::Api, "POST", QStringLiteral("/supporters/onboarding-pdf"),
            [reply](const fake::Request &) { return fake::Response::json(reply); });
        // The opener and the notices are shared by all the cases, so each round clears what the
        // one before it left behind.
        opener.answer = c.opens;
        opener.opened.clear();
        notices.toasts.clear();
        HelpHubPage *page = openHelp(HelpItemType::HowTo);
        detachTask(page->generateSupporterPdf(), page, "building");
        ASSERT_TRUE(waitUntil([&] { return !page->isGenerating(); }));
        // The last notice is the one that counts, since the notice that the PDF is being prepared
        // may come before it.
        EXPECT_EQ(notices.titles().last(), "I couldn't build your PDF just now. Please try again.");
        EXPECT_FALSE(notices.titles().contains("Your invite PDF is ready to save or share."));
        // In the first two cases the opener would have said yes but is never asked, so the count
        // is 0. In the third the https link reaches it and is turned down, so the count is 1.
        EXPECT_EQ(opener.opened.size(), c.opens ? 0 : 1) << "a refused link never reaches the system";
        delete page;
    }
    // The service itself now fails with a 500, and the user is told the same thing as when the
    // link was at fault.
    service->fault(
        fake::Host::Api, "POST", QStringLiteral("/supporters/onboarding-pdf"), fake::Fault { 500, {}, 0, false, 1 });
    notices.toasts.clear();
    HelpHubPage *page = openHelp(HelpItemType::HowTo);
    detachTask(page->generateSupporterPdf(), page, "building");
    ASSERT_TRUE(waitUntil([&] { return !page->isGenerating(); }));
    EXPECT_TRUE(notices.titles().contains("I couldn't build your PDF just now. Please try again."));
}

} // namespace
