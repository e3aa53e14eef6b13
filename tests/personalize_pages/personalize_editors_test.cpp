// The prompt and research context editors against the stand-in: a prompt
// opened by its key is read and saved under that key, a failed read offers
// Retry and never a Save over the stored text, a save keeps what was typed
// while it ran, and the research context is saved to the profile, keeping
// the page when the save fails.
#include "pages/personalize/instructions_page.h"
#include "pages/personalize/research_context_page.h"
#include "personalize_pages_fixture.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "utils/detached_task.h"

using testsupport::waitUntil;

namespace {

class PersonalizeEditorsTest : public PersonalizePagesTest
{
protected:
    static ElegantTextField *editor(TextEditorPage *page) { return page->form()->field(QStringLiteral("text")); }
    static bool editing(TextEditorPage *page) { return editor(page) != nullptr; }
};

} // namespace

TEST(InstructionsTitles, KnownKeysHaveTheirTitlesAndAnyOtherKeyIsItsOwn)
{
    const struct
    {
        const char *key;
        const char *title;
    } cases[] = {
        { "relevancePrompt", "Relevance Prompt" },
        { "linkedinPostCreationPrompt", "LinkedIn Post Creation" },
        { "memeCreationPrompt", "Meme Creation" },
        { "newsletterPrompt", "newsletterPrompt" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(InstructionsPage::titleFor(QString::fromLatin1(c.key)), QString::fromLatin1(c.title)) << c.key;
}

TEST_F(PersonalizeEditorsTest, APromptOpenedByItsKeyIsReadAndSavedUnderThatKey)
{
    for (const QString &key : { QStringLiteral("tweetCreationPrompt"), QStringLiteral("newsletterPrompt") }) {
        service->clearRequests();
        DataCache::clearAll();
        auto *page = open(InstructionsPage::forKey(context, key));
        ASSERT_TRUE(waitUntil([page] { return editing(page); })) << key.toStdString();
        if (key == QLatin1String("tweetCreationPrompt"))
            EXPECT_TRUE(editor(page)->text().startsWith("Warm and brief"));
        else
            EXPECT_EQ(editor(page)->text(), QString());
        editor(page)->setText(QStringLiteral("Short and plain."));
        EXPECT_TRUE(testsupport::await(page->form()->submit()));
        const QList<fake::Request> puts = sent("PUT", "/user/prompts");
        ASSERT_EQ(puts.size(), 1);
        EXPECT_EQ(puts.first().json().toObject(), (QJsonObject { { key, "Short and plain." } }));
        EXPECT_EQ(notices.titles().last(), "Saved");
        // The saved text is the one compared with: nothing is unsaved, and the page stays.
        EXPECT_FALSE(page->form()->isDirty());
        EXPECT_TRUE(navigator.popResults.isEmpty());
        delete page;
    }
}

TEST_F(PersonalizeEditorsTest, AFailedPromptReadOffersRetryAndNoSaveCanOverwriteTheStoredPrompt)
{
    service->fault(fake::Host::Api, "GET", "/user/prompts", fake::Fault { .status = 500 });
    auto *page = open(InstructionsPage::forKey(context, QStringLiteral("tweetCreationPrompt")));
    ASSERT_TRUE(waitUntil([page] { return shows(page->form()->frame(), QStringLiteral("state:error")); }));
    EXPECT_FALSE(editing(page));
    EXPECT_FALSE(testsupport::await(page->form()->submit()));
    EXPECT_TRUE(sent("PUT", "/user/prompts").isEmpty());

    // Retry reads again, and the stored text is the one edited.
    page->form()->record()->retry();
    ASSERT_TRUE(waitUntil([page] { return editing(page); }));
    EXPECT_TRUE(editor(page)->text().startsWith("Warm and brief"));
}

TEST_F(PersonalizeEditorsTest, TextTypedWhileASaveRunsStaysUnsavedAndAFailedSaveKeepsTheEdit)
{
    auto *page = open(InstructionsPage::forKey(context, QStringLiteral("memeCreationPrompt")));
    ASSERT_TRUE(waitUntil([page] { return editing(page); }));
    editor(page)->setText(QStringLiteral("First"));
    auto done = std::make_shared<bool>(false);
    detachTask(page->form()->submit(), page, "saving in a test", [done](bool) { *done = true; });
    // Typed while the PUT is on its way.
    editor(page)->setText(QStringLiteral("First and second"));
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    EXPECT_EQ(editor(page)->text(), "First and second");
    EXPECT_TRUE(page->form()->isDirty());

    service->fault(fake::Host::Api, "PUT", "/user/prompts", fake::Fault { .status = 500 });
    EXPECT_FALSE(testsupport::await(page->form()->submit()));
    EXPECT_EQ(notices.toasts.last().title, "Failed to save");
    EXPECT_EQ(notices.toasts.last().message, "Please try again.");
    EXPECT_EQ(editor(page)->text(), "First and second");
    EXPECT_TRUE(page->form()->isDirty());
}

TEST_F(PersonalizeEditorsTest, AnEditorOpenedWithItsTextHandsItBackOrNothing)
{
    navigator.stack.append(QStringLiteral("/profile"));
    auto *page = open(new InstructionsPage(context, QStringLiteral("Tweet Creation"), QStringLiteral("Old")));
    ASSERT_TRUE(editing(page));
    // Back unchanged leaves at once, handing nothing back.
    testsupport::await(page->handleBack());
    ASSERT_EQ(navigator.popResults.size(), 1);
    EXPECT_FALSE(navigator.popResults.last().isValid());

    navigator.stack.append(QStringLiteral("/profile"));
    auto *second = open(new InstructionsPage(context, QStringLiteral("Tweet Creation"), QStringLiteral("Old")));
    editor(second)->setText(QString());
    // An empty text is a text to save.
    EXPECT_TRUE(testsupport::await(second->form()->submit()));
    ASSERT_TRUE(waitUntil([this] { return navigator.popResults.size() == 2; }));
    EXPECT_EQ(navigator.popResults.last(), QVariant(QString()));
    // The editor itself never talks to the service.
    EXPECT_TRUE(sent("PUT", "/user/prompts").isEmpty());
}

TEST_F(PersonalizeEditorsTest, TheResearchContextIsSavedToTheProfileAndAFailedSaveKeepsThePage)
{
    navigator.stack.append(QStringLiteral("/profile"));
    auto *page = open(new ResearchContextPage(context, QStringLiteral("I run a bakery.")));
    // Opened with its text: nothing is read.
    ASSERT_TRUE(editing(page));
    EXPECT_TRUE(sent("GET", "/user/profile").isEmpty());
    editor(page)->setText(QStringLiteral("I run a bakery and a café."));
    EXPECT_TRUE(testsupport::await(page->form()->submit()));
    ASSERT_EQ(sent("PUT", "/user/profile").size(), 1);
    EXPECT_EQ(sent("PUT", "/user/profile").first().json().toObject(),
        (QJsonObject { { "researchContext", "I run a bakery and a café." } }));
    EXPECT_EQ(notices.titles().last(), "Research context saved");

    // Save in the leave question with the service failing: the toast, and the page stays with the text.
    editor(page)->setText(QStringLiteral("I run two bakeries."));
    service->fault(fake::Host::Api, "PUT", "/user/profile", fake::Fault { .status = 500 });
    auto done = std::make_shared<bool>(false);
    detachTask(page->handleBack(), page, "leaving in a test", [done] { *done = true; });
    clickModal("dialogSave");
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    EXPECT_EQ(notices.titles().last(), "Failed to save");
    EXPECT_TRUE(navigator.popResults.isEmpty());
    EXPECT_EQ(editor(page)->text(), "I run two bakeries.");
}

TEST_F(PersonalizeEditorsTest, WithoutATextTheProfileIsReadAndAFailedReadOffersRetry)
{
    service->fault(fake::Host::Api, "GET", "/user/profile", fake::Fault { .status = 500 });
    auto *page = open(new ResearchContextPage(context));
    ASSERT_TRUE(waitUntil([page] { return shows(page->form()->frame(), QStringLiteral("state:error")); }));
    EXPECT_FALSE(testsupport::await(page->form()->submit()));
    EXPECT_TRUE(sent("PUT", "/user/profile").isEmpty());
    page->form()->record()->retry();
    ASSERT_TRUE(waitUntil([page] { return editing(page); }));
    EXPECT_TRUE(editor(page)->text().startsWith("I run Harbour Table"));
}
