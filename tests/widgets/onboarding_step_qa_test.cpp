/*
 * Checks the onboarding widgets by building them directly and comparing what they expose: the
 * chosen body, texts, child widgets found by object name, and the requests they send. The step
 * card, progress header and input field tests run on local data alone. The question card tests go
 * through a fake HTTP service: a test sets the reply for the next question, shows a card, waits
 * for its view to change, acts on it, then reads back the recorded answers. Most of the rules sit
 * in tables of cases, where a row pairs the inputs with the expected outcome.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/onboarding_step_list_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "services/external_url_opener.h"
#include "theme/ui/elegant_label.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_input_field.h"
#include "widgets/onboarding/onboarding_progress.h"
#include "widgets/onboarding/onboarding_qa_card.h"
#include "widgets/onboarding/onboarding_step_card.h"

#include <QJsonArray>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The title is the same whatever the id, and the expected texts depend on it: "Processing
// Research...", "Research Complete!" and "Failed to complete Research" are built from it when the
// status carries no text of its own.
OnboardingStep step(QString id, bool input, bool canSkip, std::optional<QString> icon = std::nullopt)
{
    OnboardingStep s;
    s.id = id;
    s.title = QStringLiteral("Research");
    s.requiresUserInput = input;
    s.canSkip = canSkip;
    s.icon = icon;
    return s;
}

// Leaving message and error unset is how a case asks for the card's fallback wording. A message is
// passed for running and completed states, an error for failed ones.
StepStatus status(OnboardingStepState state, std::optional<QString> message = std::nullopt,
    std::optional<QString> error = std::nullopt)
{
    StepStatus s;
    s.status = state;
    s.message = message;
    s.error = error;
    return s;
}

// Lists which of the three step buttons exist anywhere below root. The result follows the order of
// the name list, not the layout, so expected lists must put "stepRetry" before "stepSkipFailed".
// It tests for existence, so a button that is present but hidden would still be listed.
QStringList buttonNames(QWidget *root)
{
    QStringList names;
    for (const char *name : { "stepSkip", "stepRetry", "stepSkipFailed" }) {
        if (root->findChild<QWidget *>(QLatin1String(name)))
            names.append(QLatin1String(name));
    }
    return names;
}

// Covers which body a step's state selects. The state decides first, and requiresUserInput matters
// while the step is pending or in progress: a completed step that needs input still shows the
// completed panel.
TEST(OnboardingStepCard, BodyFollowsStateAndInput)
{
    using Body = OnboardingStepCard::Body;
    const auto noop = [] {};
    const struct
    {
        // Printed with a failed expectation, since the loop would otherwise not tell which row
        // broke.
        const char *name;
        OnboardingStep step;
        StepStatus status;
        // Sets onRetry for this row. With it false, a failed step shows no "stepRetry" button,
        // because there would be nothing for it to call.
        bool withRetry;
        Body body;
        QString text; // the note or panel message; empty for the field
        QStringList buttons;
    } cases[] = {
        { "pending, automatic", step("research", false, false), status(OnboardingStepState::pending), false,
            Body::automaticStart, "This step will start automatically", {} },
        { "pending with input, skippable", step("discovery", true, true), status(OnboardingStepState::pending), false,
            Body::input, "", { "stepSkip" } },
        { "in progress with input shows no skip", step("discovery", true, true),
            status(OnboardingStepState::inProgress), false, Body::input, "", {} },
        { "in progress, automatic", step("research", false, true), status(OnboardingStepState::inProgress), false,
            Body::processing, "Processing Research...", {} },
        { "in progress with the server's message", step("research", false, false),
            status(OnboardingStepState::inProgress, QStringLiteral("Reading your site")), false, Body::processing,
            "Reading your site", {} },
        { "completed with a message", step("research", false, false),
            status(OnboardingStepState::completed, QStringLiteral("Found 12 articles")), false, Body::completed,
            "Found 12 articles", {} },
        { "completed", step("research", true, false), status(OnboardingStepState::completed), false, Body::completed,
            "Research Complete!", {} },
        { "failed, skippable", step("research", false, true),
            status(OnboardingStepState::failed, std::nullopt, QStringLiteral("Timed out")), true, Body::failed,
            "Timed out", { "stepRetry", "stepSkipFailed" } },
        { "failed, not skippable", step("research", false, false), status(OnboardingStepState::failed), true,
            Body::failed, "Failed to complete Research", { "stepRetry" } },
        { "failed without callbacks", step("research", false, false), status(OnboardingStepState::failed), false,
            Body::failed, "Failed to complete Research", {} },
        { "skipped", step("research", false, true), status(OnboardingStepState::skipped), false, Body::skipped,
            "Research Skipped", {} },
    };
    for (const auto &c : cases) {
        OnboardingStepCard::Inputs inputs;
        inputs.step = c.step;
        inputs.stepStatus = c.status;
        // onSubmit and onSkip are given in every row, so a missing skip button is due to the step
        // or its state, not to an absent callback. For example, "discovery" can be skipped while
        // pending but offers no skip once in progress.
        inputs.onSubmit = [](const QString &) {};
        inputs.onSkip = noop;
        if (c.withRetry)
            inputs.onRetry = noop;
        OnboardingStepCard card(inputs);
        EXPECT_EQ(card.body(), c.body) << c.name;
        // The text lives in a different place per body: the input body has a field and no message,
        // automaticStart uses a plain label, and the remaining bodies share the status panel.
        if (c.body == Body::input)
            EXPECT_NE(card.inputField(), nullptr) << c.name;
        else if (c.body == Body::automaticStart)
            EXPECT_EQ(card.findChild<ElegantLabel *>("stepAutomaticNote")->text(), c.text) << c.name;
        else
            EXPECT_EQ(card.statusPanel()->message(), c.text) << c.name;
        EXPECT_EQ(buttonNames(&card), c.buttons) << c.name;
    }
}

TEST(OnboardingStepCard, SubstepTitlesGlyphsAndPercentages)
{
    // An explicit title wins over the key. Otherwise every underscore becomes one space and words
    // are capitalised; runs are not collapsed, so "a__b" gives "A  B" with two spaces.
    const struct
    {
        QString key;
        std::optional<QString> title;
        QString shown;
    } titles[] = {
        { "personal_background", std::nullopt, "Personal Background" },
        { "a__b", std::nullopt, "A  B" },
        { "web", QStringLiteral("Your website"), "Your website" },
    };
    for (const auto &t : titles)
        EXPECT_EQ(OnboardingStepCard::displayTitle({ t.key, OnboardingStepState::pending, t.title, {} }), t.shown);

    // Image lookup ignores the case of the icon name here: "LinkedIn" resolves to a lower-case
    // file name. A name with no image, such as "done", yields nullopt and is covered by a glyph
    // instead.
    EXPECT_EQ(OnboardingStepCard::stepImage(QStringLiteral("LinkedIn")), QStringLiteral("assets/icons/linkedin.svg"));
    EXPECT_EQ(OnboardingStepCard::stepImage(QStringLiteral("news")), QStringLiteral("assets/icons/news.svg"));
    EXPECT_EQ(OnboardingStepCard::stepImage(QStringLiteral("done")), std::nullopt);
    EXPECT_EQ(
        OnboardingStepCard::stepGlyph(QStringLiteral("done")), OnboardingStepCard::stepGlyph(QStringLiteral("check")));
    // A step without an icon must not look like a finished one, so its glyph has to differ from
    // the check mark.
    EXPECT_NE(OnboardingStepCard::stepGlyph(std::nullopt), OnboardingStepCard::stepGlyph(QStringLiteral("check")));

    // The label and the bar treat the fraction differently. 0.125 is 12.5 percent and the label
    // rounds it up to "13%", while the bar keeps 0.125. At 1.25 the label reads "125%", but the
    // bar stops at 1.0 so that it can't overrun its track.
    const struct
    {
        double progress;
        QString text;
        double bar;
    } percents[] = { { 0.125, "13%", 0.125 }, { 1.0, "100%", 1.0 }, { 1.25, "125%", 1.0 }, { 0.0, "0%", 0.0 } };
    for (const auto &p : percents) {
        OnboardingProgress header({ step("a", false, false) }, {}, p.progress, std::nullopt);
        EXPECT_EQ(header.shownPercent(), p.text);
        EXPECT_DOUBLE_EQ(header.barFraction(), p.bar);
        EXPECT_EQ(header.chipCount(), 1);
    }
}

// Prefill text can arrive after the card is already showing. It may fill a field the user hasn't
// edited, but must never overwrite typed text.
TEST(OnboardingStepCard, ALatePrefillReplacesOnlyAnUntouchedField)
{
    OnboardingStepCard::Inputs inputs;
    inputs.step = step("introduction", true, false);
    inputs.onSubmit = [](const QString &) {};
    OnboardingStepCard card(inputs);
    OnboardingInputField *first = card.inputField();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "");

    inputs.initialValue = QStringLiteral("Chef and owner of Harbour Café");
    card.setInputs(inputs);
    // The field is fetched again after setInputs rather than reusing the earlier pointer, as a
    // changed prefill may swap the widget.
    ASSERT_NE(card.inputField(), nullptr);
    EXPECT_EQ(card.inputField()->text(), "Chef and owner of Harbour Café");
    // The key includes the prefill, so a new initial value gives a new key.
    EXPECT_EQ(card.fieldKey(), "input-introduction-Chef and owner of Harbour Café");

    // The user types; a different prefill then arrives.
    auto *editor = qobject_cast<QPlainTextEdit *>(card.inputField()->editor());
    ASSERT_NE(editor, nullptr);
    // Selecting everything and inserting replaces the prefill through the editor itself, as typing
    // would, instead of going through the field's own setter.
    editor->selectAll();
    editor->insertPlainText("I run two bistros");
    inputs.initialValue = QStringLiteral("Someone else entirely");
    card.setInputs(inputs);
    EXPECT_EQ(card.inputField()->text(), "I run two bistros");
}

// Pressing needs three things at once: text that isn't just whitespace, submission allowed, and no
// loading in progress. Each is switched off in turn while the others hold.
TEST(OnboardingInputField, SendsTrimmedTextOnlyWhenAllowed)
{
    QStringList sent;
    OnboardingInputField::Params params;
    params.label = "Your answer";
    params.onSubmit = [&](const QString &text) { sent.append(text); };
    OnboardingInputField field(params);
    field.setText("   ");
    EXPECT_FALSE(field.canPress());
    field.setText("  two bistros  ");
    EXPECT_TRUE(field.canPress());
    field.setCanSubmit(false);
    EXPECT_FALSE(field.canPress());
    field.setCanSubmit(true);
    field.setLoading(true);
    EXPECT_FALSE(field.canPress());
    EXPECT_TRUE(field.submitButton()->isBusy());
    field.setLoading(false);
    field.submitButton()->press();
    // The callback runs within press(), so no wait is needed. It receives the trimmed text, while
    // the field keeps its outer spaces.
    EXPECT_EQ(sent, QStringList { "two bistros" });
    EXPECT_EQ(field.text(), "  two bistros  ") << "the field does not clear itself";
}

class OnboardingQACardTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base setup comes first because the routes are installed on the service it prepares.
        FakeServiceTest::SetUp();
        fake::installOnboardingStepListRoutes(*service);
    }

    // Takes raw bytes and sends them as they are; building the body through QJsonObject would sort
    // its keys. The body is captured by value because the handler runs after this call has
    // returned. Calling it again has to replace the earlier reply, which the table of question
    // types relies on.
    void serveNext(QByteArray body)
    {
        service->route(fake::Host::Api, "GET", "/onboarding/qa/next",
            [body](const fake::Request &) { return fake::Response::text(body, 200, "application/json"); });
    }

    // Rebuilt from the recorded requests on every call, so it can be polled inside a wait and will
    // pick up answers that arrive late.
    QList<QJsonObject> answers() const
    {
        QList<QJsonObject> bodies;
        for (const fake::Request &r : service->requests(fake::Host::Api, "/onboarding/qa/answer"))
            bodies.append(r.json().toObject());
        return bodies;
    }
};

TEST_F(OnboardingQACardTest, DoneRowsKeepTheServersOrderAndNumberForm)
{
    // Written by hand so the key order is the server's, not a sorted one.
    serveNext(R"({"status":"success","data":{"done":true,"summary":"Got it.","extractedData":{
        "zeta":"last letter","nested":{"a":1},"alpha":1000000000,"flags":[1,true],"mid":["brunch",2],
        "businessName":"Harbour Café","extra":"fifth"}}})");
    // Declared before the card, whose callback writes to it by reference, so it outlives the card.
    std::optional<QANextResponse> finished;
    OnboardingQACard card("research", "personal_background", [&](const QANextResponse &r) { finished = r; });
    card.show();
    ASSERT_TRUE(waitUntil([&] { return card.view() == OnboardingQACard::View::done; }));
    ASSERT_TRUE(finished.has_value());
    // Nested objects are dropped, and so is "flags", a list holding a boolean; a list of strings
    // and numbers is joined with commas. The large number must stay in plain digits and not turn
    // into an exponent form. "zeta" stays ahead of "alpha", as in the reply.
    const QList<OnboardingQACard::ExtractedRow> expected {
        { "Zeta", "last letter" },
        { "Alpha", "1000000000" },
        { "Mid", "brunch, 2" },
        { "Business name", "Harbour Café" },
        { "Extra", "fifth" },
    };
    EXPECT_EQ(OnboardingQACard::extractedRows(*finished), expected);
    // The limit of four belongs to the view: extractedRows returns five rows for the same reply,
    // and "Extra" is the one not displayed.
    QStringList shown;
    for (ElegantLabel *label : card.findChildren<ElegantLabel *>("qaExtractedLabel"))
        shown.append(label->text());
    EXPECT_EQ(shown, (QStringList { "Zeta", "Alpha", "Mid", "Business name" })) << "the first four only";
}

TEST_F(OnboardingQACardTest, KeyHumanising)
{
    // Each capital starts a new word and only the first word keeps its capital, so "ABC" becomes
    // "A b c". Unlike substep titles, underscores stay in place, and an empty key gives an empty
    // label.
    const struct
    {
        QString key;
        QString shown;
    } cases[] = { { "businessName", "Business name" }, { "city", "City" }, { "ABC", "A b c" }, { "", "" },
        { "price_tier2", "Price_tier2" } };
    for (const auto &c : cases)
        EXPECT_EQ(OnboardingQACard::humanizeKey(c.key), c.shown);
}

TEST_F(OnboardingQACardTest, MultiPicksGoInPickedOrderAndAFailedSendKeepsThem)
{
    serveNext(R"({"data":{"done":false,"question":"Who comes in?","answerType":"multi-select",
        "options":["Families","Office workers","Tourists"]}})");
    OnboardingQACard card("research", "audience");
    card.show();
    ASSERT_TRUE(waitUntil([&] { return card.view() == OnboardingQACard::View::question; }));
    // Tapping toggles a chip. "Office workers" is tapped twice and drops out, leaving the others
    // in tap order, not the order of the options.
    card.tapChip("Tourists");
    card.tapChip("Families");
    card.tapChip("Office workers");
    card.tapChip("Office workers");
    EXPECT_EQ(card.multiPicks(), (QStringList { "Tourists", "Families" }));

    service->route(fake::Host::Api, "POST", "/onboarding/qa/answer", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "message", "down" } }, 500);
    });
    // The second call comes before the event loop has run again, so the first send is still
    // pending and the second must do nothing.
    card.continueWithChips();
    card.continueWithChips();
    ASSERT_TRUE(waitUntil([&] { return card.view() == OnboardingQACard::View::error; }));
    EXPECT_EQ(card.errorText(), QStringLiteral("Couldn't submit your answer. Try again."));
    ASSERT_EQ(answers().size(), 1) << "one send while the first is running";
    // The whole object is compared, so an additional field would fail too. Picks travel as an
    // array, even though the options were plain strings.
    EXPECT_EQ(answers().first(),
        (QJsonObject { { "stepId", "research" }, { "substepId", "audience" },
            { "answer", QJsonArray { "Tourists", "Families" } }, { "mode", "answer" } }));

    // The question route still serves the same body, so the card comes back to an identical
    // question.
    card.retry();
    ASSERT_TRUE(waitUntil([&] { return card.view() == OnboardingQACard::View::question; }));
    EXPECT_EQ(card.multiPicks(), (QStringList { "Tourists", "Families" })) << "the same question keeps its picks";
}

TEST_F(OnboardingQACardTest, ConnectAnswersCarryTheProviderAsReceived)
{
    // Records the address and reports success in place of opening a browser.
    struct RecordingOpener : ExternalUrlOpener
    {
        bool openAllowed(const QUrl &url) override
        {
            opened.append(url);
            return true;
        }
        QList<QUrl> opened;
    } opener;
    ExternalUrlOpener::install(&opener);
    // The reply has no "done" field, and the card must treat that as a question still to be
    // answered.
    serveNext(R"({"data":{"question":"Connect LinkedIn","answerType":"oauth","requiredConnection":"LinkedIn"}})");
    OnboardingQACard card("research", "linkedin");
    card.show();
    ASSERT_TRUE(waitUntil([&] { return card.view() == OnboardingQACard::View::question; }));
    auto *launch = card.findChild<OnboardingBusyButton *>("qaConnectLaunch");
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(launch->label(), "Connect");
    launch->press();
    ASSERT_EQ(opener.opened.size(), 1);
    // The path uses the provider in lower case, whereas the answer sent later keeps the spelling
    // from the reply.
    EXPECT_EQ(opener.opened.first().path(), "/auth/linkedin/connect");
    // The question view was rebuilt; let the old one go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The button is looked up again because the earlier pointer belonged to the view just deleted
    // and must not be used from here on.
    EXPECT_EQ(card.findChild<OnboardingBusyButton *>("qaConnectLaunch")->label(), "Open again");
    auto *connected = card.findChild<OnboardingBusyButton *>("qaConnected");
    ASSERT_NE(connected, nullptr);
    EXPECT_EQ(connected->label(), "I've connected LinkedIn");
    connected->press();
    ASSERT_TRUE(waitUntil([&] { return answers().size() == 1; }));
    EXPECT_EQ(answers().first().value("answer").toObject(),
        (QJsonObject { { "provider", "LinkedIn" }, { "connected", true } }));
    EXPECT_EQ(answers().first().value("rawContent").toString(), "Connected LinkedIn");
    // The opener is a local object, so the installed pointer has to be cleared before it goes out
    // of scope.
    ExternalUrlOpener::install(nullptr);
}

TEST_F(OnboardingQACardTest, QuestionsFallBackToTheTextAnswer)
{
    // These replies have no "data" wrapper, so the card must accept the question at the top level
    // as well. A select without options, a file upload, and a connection with no provider named
    // all fall back to the text field. An unknown provider gets no text field, and allowFreeText
    // set to false removes both the field and "qaTellMe".
    const struct
    {
        QByteArray reply;
        bool textAnswer;
        bool tellMe;
        bool continueButton;
        bool unsupported;
    } cases[] = {
        { R"({"question":"Pick","answerType":"single-select","options":[]})", true, true, true, false },
        { R"({"question":"Upload","answerType":"file-upload"})", true, false, false, false },
        { R"({"question":"Connect","answerType":"oauth"})", true, false, false, false },
        { R"({"question":"Connect","answerType":"oauth","requiredConnection":"myspace"})", false, false, false, true },
        { R"({"question":"Pick","answerType":"single-select","options":["A"],"allowFreeText":false})", false, false,
            true, false },
    };
    for (const auto &c : cases) {
        serveNext(c.reply);
        OnboardingQACard card("s", "t");
        card.show();
        ASSERT_TRUE(waitUntil([&] { return card.view() == OnboardingQACard::View::question; }));
        // The field's object name is built from the step and substep ids passed to the card, here
        // "s" and "t".
        EXPECT_EQ(card.findChild<OnboardingInputField *>("qa-text-s-t") != nullptr, c.textAnswer) << c.reply.data();
        EXPECT_EQ(card.findChild<QWidget *>("qaTellMe") != nullptr, c.tellMe) << c.reply.data();
        auto *next = card.findChild<OnboardingBusyButton *>("qaContinue");
        EXPECT_EQ(next != nullptr, c.continueButton) << c.reply.data();
        if (next)
            EXPECT_TRUE(next->isInert()) << "nothing picked yet";
        // Unsupported means the connect area exists with neither a launch button nor a text field.
        // The check for "qaConnect" is needed: the last row also lacks both of those, yet it is an
        // ordinary select.
        EXPECT_EQ(card.findChild<QWidget *>("qaConnectLaunch") == nullptr && !c.textAnswer
                && card.findChild<QWidget *>("qaConnect") != nullptr,
            c.unsupported)
            << c.reply.data();
    }
}

} // namespace
