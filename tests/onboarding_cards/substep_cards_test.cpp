// What the select, text, OAuth, file, API-key and strategy cards report,
// and how each behaves on the way there.
#include "async_wait.h"
#include "kit/kit_test_support.h"
#include "recording_ui_seams.h"
#include "services/http/dio_client.h"
#include "substep_card_support.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/question_card/question_card_shell.h"
#include "theme/ui/elegant/question_card/question_components.h"
#include "theme/ui/elegant/question_card/question_pill.h"
#include "theme/ui/elegant_label.h"
#include "widgets/composer/file_picker.h"
#include "widgets/onboarding/substeps/api_key_paste_card.h"
#include "widgets/onboarding/substeps/file_upload_card.h"
#include "widgets/onboarding/substeps/oauth_substep_card.h"
#include "widgets/onboarding/substeps/select_substep_cards.h"
#include "widgets/onboarding/substeps/strategy_proposal_substep_card.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Text that does not parse, or is not an object, gives an empty object without an error, so a typo
// in a test's JSON acts like the config {}.
QJsonObject parsedConfig(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Finds the first pill whose label matches exactly and gives null when there is none, so a tap in
// a case table has to name one of that case's options.
QuestionPill *pill(QWidget *card, const QString &label)
{
    for (QuestionPill *pill : card->findChildren<QuestionPill *>()) {
        if (pill->label() == label)
            return pill;
    }
    return nullptr;
}

PrimaryButton *submitOf(QWidget *card)
{
    auto *shell = card->findChild<QuestionCardShell *>();
    return shell ? shell->submitButton() : nullptr;
}

// Files the "dialog" gives, one answer per pick; none plays a cancel.
class ScriptedFilePicker : public FilePicker
{
public:
    // Puts itself in as the picker that cards use until the destructor takes it out again, so it
    // has to stay alive for as long as a card may open the dialog.
    ScriptedFilePicker() { FilePicker::install(this); }
    ~ScriptedFilePicker() override { FilePicker::install(nullptr); }
    QCoro::Task<QStringList> pick(QWidget *, QString nameFilter) override
    {
        filters << nameFilter;
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // comes out where the card awaits it, not at the call to pick().
        if (fail)
            throw std::runtime_error("no dialog");
        // takeFirst() needs a non-empty list, so a pick beyond the scripted answers counts as a
        // cancel.
        co_return answers.isEmpty() ? QStringList() : answers.takeFirst();
    }
    QList<QStringList> answers;
    QStringList filters;
    bool fail = false;
};

} // namespace

// The recorder is a member and the cards are locals of the tests, so it outlives each card that
// holds its sink. Loops that check reports make a fresh recorder per case instead.
class SubstepCardsTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
    }
    CommitRecorder committed;
};

// --- select and text ---

TEST_F(SubstepCardsTest, SingleSelectReportsThePickedOption)
{
    struct Case
    {
        const char *config;
        const char *tap; // nullptr: submit what is chosen at the start
        bool startsEnabled;
        const char *reported; // nullptr: nothing reported
    };
    // Bar is not among the options, so it does not count as a choice, and options given as one
    // text instead of an array leave nothing to submit. In both cases the button starts inert, and
    // pressing it reports nothing.
    const Case cases[] = {
        { R"({"options":["Cafe","Bakery"]})", "Bakery", false, R"({"picked":"Bakery"})" },
        { R"({"options":["Cafe","Bakery"],"default":"Cafe"})", nullptr, true, R"({"picked":"Cafe"})" },
        { R"({"options":["Cafe","Bakery"],"default":"Bar"})", nullptr, false, nullptr },
        { R"({"options":"Cafe,Bakery"})", nullptr, false, nullptr },
        { R"({})", nullptr, false, nullptr },
    };
    for (const Case &c : cases) {
        CommitRecorder recorder;
        SingleSelectCard card(descriptorFor(SubstepAnswerType::singleSelect, parsedConfig(c.config)), recorder.sink());
        PrimaryButton *submit = submitOf(&card);
        ASSERT_NE(submit, nullptr) << c.config;
        EXPECT_EQ(!submit->isInert(), c.startsEnabled) << c.config;
        if (c.tap)
            pill(&card, c.tap)->press();
        submit->press();
        if (c.reported) {
            ASSERT_EQ(recorder.results.size(), 1) << c.config;
            EXPECT_EQ(recorder.lastDump(), c.reported);
        } else {
            EXPECT_TRUE(recorder.results.isEmpty()) << c.config;
        }
    }
}

TEST_F(SubstepCardsTest, MultiSelectReportsPicksInTheOrderSwitchedOn)
{
    struct Case
    {
        const char *config;
        QStringList taps;
        bool enabledAfter;
        const char *reported;
    };
    // Taps a, b, a switch a on, then b on, then a off, which leaves b; a fourth tap on a puts it
    // behind b. With minSelections 2, one pick keeps the button inert. A maxSelections of 1 does
    // not stop the second pick here.
    const Case cases[] = {
        { R"({"options":["a","b","c"],"minSelections":2})", { "b" }, false, nullptr },
        { R"({"options":["a","b","c"],"minSelections":2})", { "b", "a" }, true, R"({"picked":["b","a"]})" },
        { R"({"options":["a","b"],"maxSelections":1})", { "a", "b" }, true, R"({"picked":["a","b"]})" },
        { R"({"options":["a","b","c"]})", { "a", "b", "a" }, true, R"({"picked":["b"]})" },
        { R"({"options":["a","b","c"]})", { "a", "b", "a", "a" }, true, R"({"picked":["b","a"]})" },
    };
    for (const Case &c : cases) {
        CommitRecorder recorder;
        MultiSelectCard card(descriptorFor(SubstepAnswerType::multiSelect, parsedConfig(c.config)), recorder.sink());
        for (const QString &tap : c.taps)
            pill(&card, tap)->press();
        PrimaryButton *submit = submitOf(&card);
        EXPECT_EQ(!submit->isInert(), c.enabledAfter) << c.config;
        submit->press();
        // lastDump() is empty when nothing was reported, so a null in the table is compared as an
        // empty text.
        EXPECT_EQ(recorder.lastDump(), c.reported ? c.reported : "") << c.config;
    }
}

TEST_F(SubstepCardsTest, TextCardReportsTheTrimmedAnswer)
{
    struct Case
    {
        const char *config;
        std::optional<QString> typed;
        bool enabled;
        const char *reported;
    };
    // A draft fills the field at the start and can be submitted untouched, unless it is only
    // blanks. Typed text loses the blanks and the line break at its ends but keeps the spaces
    // inside.
    const Case cases[] = {
        { R"({"draft":"We bake sourdough"})", std::nullopt, true, R"({"text":"We bake sourdough"})" },
        { R"({"draft":"   "})", std::nullopt, false, nullptr },
        { R"({})", QString("  two cafés in Porto \n"), true, R"({"text":"two cafés in Porto"})" },
    };
    for (const Case &c : cases) {
        CommitRecorder recorder;
        TextEditCard card(descriptorFor(SubstepAnswerType::text, parsedConfig(c.config), "about-you"), recorder.sink());
        EXPECT_EQ(card.objectName(), "text-edit-about-you");
        if (c.typed)
            card.question()->field()->setText(*c.typed);
        PrimaryButton *submit = submitOf(&card);
        EXPECT_EQ(!submit->isInert(), c.enabled) << c.config;
        submit->press();
        EXPECT_EQ(recorder.lastDump(), c.reported ? c.reported : "") << c.config;
    }
}

TEST_F(SubstepCardsTest, TextCardKeepsItsFieldBetweenOneAndTwentyLines)
{
    struct Case
    {
        const char *config;
        int minLines, maxLines;
    };
    // A missing or non-number value falls back to 3 or 6, fractions are cut (2.9 becomes 2), and
    // each value is held between 1 and 20. A maximum below the minimum is raised to it, so 5 and 2
    // give 5 and 5. 1e12 does not fit an int, so it has to be limited before it is converted.
    const Case cases[] = {
        { R"({})", 3, 6 },
        { R"({"minLines":2.9,"maxLines":4})", 2, 4 },
        { R"({"minLines":0,"maxLines":-5})", 1, 1 },
        { R"({"minLines":5,"maxLines":2})", 5, 5 },
        { R"({"minLines":1e12,"maxLines":1e12})", 20, 20 },
        { R"({"minLines":"3"})", 3, 6 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextEditCard::lineLimits(parsedConfig(c.config)), qMakePair(c.minLines, c.maxLines)) << c.config;
}

// --- API key ---

TEST_F(SubstepCardsTest, ApiKeyCardHidesPastesAndReportsTheTrimmedKey)
{
    RecordingClipboard clipboard;
    ApiKeyPasteCard card(
        descriptorFor(SubstepAnswerType::apiKeyPaste, parsedConfig(R"({"providerLabel":"Stripe"})")), committed.sink());
    EXPECT_EQ(card.heading(), "Connect Stripe");
    EXPECT_EQ(card.field()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(card.field()->placeholderText(), "Paste your API key");
    // Asks input methods not to store what is typed, which hiding the characters alone does not
    // do.
    EXPECT_TRUE(card.field()->inputMethodHints() & Qt::ImhSensitiveData);
    EXPECT_EQ(card.revealToggle()->toolTip(), "Reveal");
    EXPECT_TRUE(card.saveButton()->isInert());

    // A clipboard without text, or only blanks, leaves the field alone.
    card.field()->setText("typed");
    clipboard.pasteText.reset();
    card.paste();
    EXPECT_EQ(card.field()->text(), "typed");
    clipboard.pasteText = "   ";
    card.paste();
    EXPECT_EQ(card.field()->text(), "typed");
    clipboard.pasteText = "  sk_live_51Habc  ";
    card.paste();
    EXPECT_EQ(card.field()->text(), "sk_live_51Habc");
    EXPECT_EQ(card.field()->cursorPosition(), card.field()->text().size());

    // The tooltip names what the next click will do, so it has to change together with the echo
    // mode.
    card.toggleReveal();
    EXPECT_EQ(card.field()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(card.revealToggle()->toolTip(), "Hide");
    card.toggleReveal();
    EXPECT_EQ(card.field()->echoMode(), QLineEdit::Password);

    // Blanks typed into the field are trimmed when the key is saved, separately from the trimming
    // that paste() does.
    card.field()->setText("  sk_live_51Habc ");
    card.saveButton()->press();
    EXPECT_EQ(committed.lastDump(), R"({"apiKey":"sk_live_51Habc"})");
    card.field()->setText("   ");
    EXPECT_TRUE(card.saveButton()->isInert());
    // Nothing went to the clipboard from the card.
    EXPECT_TRUE(clipboard.copied.isEmpty());
}

TEST_F(SubstepCardsTest, ApiKeyCardHeadingPrefersTheQuestion)
{
    struct Case
    {
        const char *config;
        const char *heading;
    };
    const Case cases[] = {
        { R"({"question":"Paste your key","providerLabel":"Stripe"})", "Paste your key" },
        { R"({"providerLabel":"Stripe"})", "Connect Stripe" },
        { R"({})", "" },
    };
    for (const Case &c : cases) {
        ApiKeyPasteCard card(descriptorFor(SubstepAnswerType::apiKeyPaste, parsedConfig(c.config)), committed.sink());
        EXPECT_EQ(card.heading(), c.heading) << c.config;
    }
}

// --- file ---

TEST(FileUploadCardSizes, ShowsBytesKilobytesAndMegabytes)
{
    struct Case
    {
        qint64 bytes;
        const char *shown;
    };
    // The unit changes at 1024 and at 1048576. One byte short of a megabyte is 1023.999 KB, which
    // rounds to 1024.0 KB instead of moving up a unit. 1572864 is 1.5 times 1048576.
    const Case cases[] = {
        { 0, "0 B" },
        { 1023, "1023 B" },
        { 1024, "1.0 KB" },
        { 1048575, "1024.0 KB" },
        { 1048576, "1.0 MB" },
        { 1572864, "1.5 MB" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileUploadCard::humanSize(c.bytes), c.shown) << c.bytes;
}

TEST(FileUploadCardFilter, PassesOnlyPlainExtensions)
{
    struct Case
    {
        QStringList formats;
        const char *filter;
    };
    // Qt splits a name filter at ;; and reads the patterns inside the brackets, so a format
    // holding such characters could add a filter of its own. Entries like that, and those with
    // blanks, a path, no text or too many letters, are dropped, while a leading dot is just taken
    // off. If none is left, the filter admits all files.
    const QList<Case> cases = {
        { {}, "All files (*)" },
        { { "pdf", ".csv" }, "Accepted files (*.pdf *.csv)" },
        { { "pdf);;All (*", "../x", "", "averyveryverylongone" }, "All files (*)" },
        { { "xlsx", "p d f" }, "Accepted files (*.xlsx)" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileUploadCard::nameFilter(c.formats), c.filter) << c.formats.join(',').toStdString();
}

TEST_F(SubstepCardsTest, FileCardReportsTheChosenFileAndForgetsItOnACancel)
{
    QTemporaryFile file(QDir::tempPath() + "/menu-XXXXXX.pdf");
    ASSERT_TRUE(file.open());
    file.write(QByteArray(2048, 'x'));
    // Without the flush the bytes could still sit in this object's buffer, and the file on disk
    // would be smaller than the 2048 bytes expected below.
    file.flush();
    ScriptedFilePicker picker;
    picker.answers = { { file.fileName() }, {} };
    FileUploadCard card(descriptorFor(SubstepAnswerType::fileUpload,
                            parsedConfig(R"({"question":"Your menu","acceptedFormats":["pdf","png"]})")),
        committed.sink());
    EXPECT_NE(card.findChild<ElegantLabel *>("fileUploadFormats"), nullptr);
    EXPECT_EQ(card.dropTargetLines().first(), "Tap to choose a file");
    EXPECT_TRUE(card.continueButton()->isInert());

    card.pickFile();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card.chosen().has_value(); }));
    EXPECT_EQ(picker.filters.first(), "Accepted files (*.pdf *.png)");
    EXPECT_EQ(card.dropTargetLines(), (QStringList { QFileInfo(file.fileName()).fileName(), "2.0 KB" }));
    card.continueButton()->press();
    // Compared as text, so the key order fileName, filePath, size counts, the size must be a
    // number and the path must be absolute.
    const QString expected
        = QString::fromStdString(OrderedJson { { "fileName", QFileInfo(file.fileName()).fileName().toStdString() },
            { "filePath", QFileInfo(file.fileName()).absoluteFilePath().toStdString() },
            { "size", 2048 } }.dump());
    EXPECT_EQ(QString::fromStdString(committed.lastDump()), expected);

    // Opened again and cancelled: no file is chosen any more.
    card.pickFile();
    // A cancel yields no value to wait for, so the end of the pick is what is waited on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card.isPicking(); }));
    EXPECT_FALSE(card.chosen().has_value());
    EXPECT_TRUE(card.continueButton()->isInert());
}

TEST_F(SubstepCardsTest, FileCardSaysSoWhenTheDialogFails)
{
    ScriptedFilePicker picker;
    picker.fail = true;
    FileUploadCard card(
        descriptorFor(SubstepAnswerType::fileUpload, parsedConfig(R"({"acceptedFormats":[]})")), committed.sink());
    EXPECT_EQ(card.findChild<ElegantLabel *>("fileUploadFormats"), nullptr);
    card.pickFile();
    // The failed pick must end the picking state as well as show the line; otherwise this wait
    // runs out.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card.isPicking(); }));
    EXPECT_EQ(card.errorLabel()->text(), "Could not open the file picker. Try again.");
    EXPECT_TRUE(committed.results.isEmpty());
}

// --- OAuth ---

namespace {

// Holds the answers the scripted operations give and counts the calls. The operations and the
// running coroutines keep a pointer to it, so it must stay in place while they are in use.
// connectResult is read only after the short sleep, so a test can change it between two presses.
struct ScriptedOauth
{
    InPlaceConnectResult connectResult = InPlaceConnectResult::success;
    QList<OAuthConnection> connections;
    int connects = 0;
    int pickers = 0;

    OauthCardOperations operations();
};

// Free coroutines: a lambda's captures and copies must not carry a frame.
QCoro::Task<InPlaceConnectResult> scriptedConnect(ScriptedOauth *script)
{
    // Counted before the first suspension, as soon as the call is made. The sleep then makes the
    // result arrive through the event loop, after the call has returned to the card.
    ++script->connects;
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return script->connectResult;
}

QCoro::Task<QList<OAuthConnection>> scriptedConnections(ScriptedOauth *script)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return script->connections;
}

QCoro::Task<OAuthAssetPickerResult> scriptedPicker(ScriptedOauth *script)
{
    ++script->pickers;
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return OAuthAssetPickerResult { OAuthAssetPickerOutcome::skipped, 0, 0 };
}

OauthCardOperations ScriptedOauth::operations()
{
    OauthCardOperations ops;
    ops.connect = [this](QWidget *, OAuthConnectTarget, std::function<void()>) { return scriptedConnect(this); };
    ops.fetchConnections = [this] { return scriptedConnections(this); };
    ops.presentPicker = [this](QWidget *, QString) { return scriptedPicker(this); };
    return ops;
}

} // namespace

TEST_F(SubstepCardsTest, OauthCardCommitsTheProviderWordAsConfigured)
{
    ScriptedOauth oauth;
    OauthCardOperations::setForTesting(oauth.operations());
    OauthSubstepCard card(
        descriptorFor(SubstepAnswerType::oauth, parsedConfig(R"({"provider":"Twitter","question":"Connect X"})")),
        committed.sink(), DioClient::instance());
    ASSERT_TRUE(card.isSupported());
    EXPECT_EQ(card.launchButton()->text(), "Connect");
    EXPECT_EQ(card.subtitle(), "Opens X in your browser to authorize Dunmir Tavo.");
    // isVisibleTo() asks whether the button would show along with the card. The card itself is
    // never shown here, so isVisible() would be false for any child.
    EXPECT_FALSE(card.confirmButton()->isVisibleTo(&card));
    card.launchButton()->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !committed.results.isEmpty(); }));
    // The provider goes out with the spelling of the config, Twitter, although the subtitle calls
    // it X.
    EXPECT_EQ(committed.lastDump(), R"({"provider":"Twitter","connected":true})");
    EXPECT_EQ(oauth.connects, 1);
}

TEST_F(SubstepCardsTest, OauthCardShowsOnlyTheLineForAProviderItLacks)
{
    OauthSubstepCard card(
        descriptorFor(SubstepAnswerType::oauth, parsedConfig(R"({"provider":"facebook","question":"Connect"})")),
        committed.sink(), DioClient::instance());
    EXPECT_FALSE(card.isSupported());
    // An unsupported provider builds no launch button and no question line, so launchButton() can
    // be null even on a finished card.
    EXPECT_EQ(card.launchButton(), nullptr);
    const auto *line = card.findChild<ElegantLabel *>("oauthUnsupportedText");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "Unsupported provider: facebook");
    EXPECT_EQ(card.findChild<ElegantLabel *>("substepQuestion"), nullptr);
}

TEST_F(SubstepCardsTest, OauthCardAfterACancelOffersToOpenAgainOrConfirm)
{
    ScriptedOauth oauth;
    oauth.connectResult = InPlaceConnectResult::cancelled;
    OauthCardOperations::setForTesting(oauth.operations());
    OauthSubstepCard card(descriptorFor(SubstepAnswerType::oauth, parsedConfig(R"({"provider":"linkedin"})")),
        committed.sink(), DioClient::instance());
    card.launchButton()->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card.launchButton()->text() == "Open again"; }));
    EXPECT_TRUE(card.confirmButton()->isVisibleTo(&card));
    EXPECT_EQ(card.confirmButton()->text(), "I've connected LinkedIn");
    // A cancel is not an error: the error text stays empty, and the card offers both ways to go
    // on.
    EXPECT_EQ(card.errorText(), QString());
    EXPECT_EQ(card.subtitle(), "Authorize in your browser, then tap \"I've connected\" below.");
    EXPECT_TRUE(committed.results.isEmpty());

    // A failed run says so, and still commits nothing.
    oauth.connectResult = InPlaceConnectResult::failed;
    card.launchButton()->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card.errorText().isEmpty(); }));
    EXPECT_EQ(card.errorText(), "Couldn't connect. Try again, or tap \"I've connected\" below if it went through.");
    EXPECT_TRUE(committed.results.isEmpty());
}

TEST_F(SubstepCardsTest, OauthConfirmFindsTheConnectionOrSaysItIsMissing)
{
    struct Case
    {
        const char *name;
        QList<OAuthConnection> connections;
        int pickers;
        bool commits;
        const char *info;
    };
    // The card is set to Meta in each case. A match needs the provider facebook, letter case
    // aside, and its connected flag: the entry named meta fails on the first, the "not connected"
    // one on the second. Only the last entry has pages to choose, so only it opens the picker.
    const QList<Case> cases = {
        { "none", {}, 0, false,
            "We could not find a connected Meta account yet. Finish the connection first, or tap Connect." },
        { "not connected", { OAuthConnection { "facebook", false, false } }, 0, false,
            "We could not find a connected Meta account yet. Finish the connection first, or tap Connect." },
        // Meta connects through the facebook provider; that is the one looked for.
        { "another provider", { OAuthConnection { "meta", true, false } }, 0, false,
            "We could not find a connected Meta account yet. Finish the connection first, or tap Connect." },
        { "connected", { OAuthConnection { "Facebook", true, false } }, 0, true, "" },
        // The picker opens; the card commits however it is closed.
        { "pages to choose", { OAuthConnection { "facebook", true, true } }, 1, true,
            "Connected. Choose which pages to bring in." },
    };
    for (const Case &c : cases) {
        ScriptedOauth oauth;
        // Cancelling the connect run first is what brings up the confirm button that each case
        // then presses.
        oauth.connectResult = InPlaceConnectResult::cancelled;
        oauth.connections = c.connections;
        OauthCardOperations::setForTesting(oauth.operations());
        CommitRecorder recorder;
        OauthSubstepCard card(descriptorFor(SubstepAnswerType::oauth, parsedConfig(R"({"provider":"Meta"})")),
            recorder.sink(), DioClient::instance());
        card.launchButton()->press();
        ASSERT_TRUE(testsupport::waitUntil([&] { return card.confirmButton()->isVisibleTo(&card); })) << c.name;
        card.confirmButton()->press();
        // The label changes again when the check ends. It must turn to "Checking…" within press()
        // itself, or this wait would end before the look-up did.
        ASSERT_TRUE(testsupport::waitUntil([&] { return card.confirmButton()->text() != "Checking\u2026"; }));
        // The commit can come after the label has changed, so it has a wait of its own.
        if (c.commits)
            ASSERT_TRUE(testsupport::waitUntil([&] { return !recorder.results.isEmpty(); })) << c.name;
        EXPECT_EQ(recorder.results.size(), c.commits ? 1 : 0) << c.name;
        EXPECT_EQ(oauth.pickers, c.pickers) << c.name;
        EXPECT_EQ(card.infoText(), c.info) << c.name;
    }
}

// --- strategy proposal ---

namespace {

// Scripts activation and the planning chat for the strategy card and logs what the card asked for.
// The operations point back here, so each test declares it before the card and it outlives the
// card.
struct ScriptedStrategy
{
    // Activation answers after this long, so clicks can land meanwhile.
    std::chrono::milliseconds delay { 30 };
    // When false, the activation ends without a strategy rather than with an exception.
    bool answers = true;
    QStringList activated;
    QList<QJsonObject> sessions;
    QString conversationId = QStringLiteral("conv-1");
    bool sessionFails = false;
    QStringList pushed;

    StrategyProposalOperations operations();
};

QCoro::Task<std::optional<Strategy>> scriptedActivate(ScriptedStrategy *script, QString id)
{
    // Logged before the sleep, so a test can count calls straight after accept() while the answer
    // is still on its way.
    script->activated << id;
    co_await QCoro::sleepFor(script->delay);
    if (!script->answers)
        co_return std::nullopt;
    Strategy strategy;
    strategy.id = id;
    co_return strategy;
}

QCoro::Task<QString> scriptedSession(ScriptedStrategy *script, QJsonObject context, QString hint)
{
    script->sessions << context;
    // EXPECT and not ASSERT, since a failing ASSERT would put a plain return into a coroutine.
    EXPECT_EQ(hint, "restrategize");
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    if (script->sessionFails)
        throw std::runtime_error("no session");
    co_return script->conversationId;
}

StrategyProposalOperations ScriptedStrategy::operations()
{
    StrategyProposalOperations ops;
    ops.activate = [this](QString id) { return scriptedActivate(this, std::move(id)); };
    ops.openSession = [this](QJsonObject context, QString hint) {
        return scriptedSession(this, std::move(context), std::move(hint));
    };
    ops.push = [this](QString location) { pushed << location; };
    return ops;
}

// The first proposal mixes in values of another type (the 3 and the 7), and the second leaves out
// all but its id and name. The accept and refine tests that use this config act on the first,
// st-1.
const char *kTwoProposals = R"({"strategyProposals":[
    {"strategyId":"st-1","goalId":"g-1","name":"Fill weekday tables","narrative":"I'll post lunch specials.",
     "aggregationWindowMinutes":30.0,"subjectNames":["Lunch",3],"overlapAdvisory":7},
    {"strategyId":"st-2","name":"Second"}]})";

} // namespace

TEST_F(SubstepCardsTest, StrategyCardReadsItsProposalsLeniently)
{
    const QList<OnboardingStrategyProposal> proposals
        = OnboardingStrategyProposal::listFromConfig(parsedConfig(kTwoProposals));
    ASSERT_EQ(proposals.size(), 2);
    // 30.0 is read as the whole number 30, the 3 among the names is dropped, and the advisory 7,
    // not being text, counts as missing. One odd value does not cost the rest of the proposal.
    EXPECT_EQ(proposals.first().aggregationWindowMinutes, 30);
    EXPECT_EQ(proposals.first().subjectNames, QStringList { "Lunch" });
    EXPECT_FALSE(proposals.first().overlapAdvisory.has_value());
    EXPECT_FALSE(proposals.at(1).routineDescriptions.has_value());
    // An id given as a number is turned into text, unlike the number in subjectNames, which is
    // dropped.
    EXPECT_EQ(OnboardingStrategyProposal::fromJson(parsedConfig(R"({"strategyId":42,"goalId":7.0})")).strategyId, "42");

    // No list, a text in its place, or a list without a single object gives no proposals.
    for (const char *config : { R"({})", R"({"strategyProposals":"x"})", R"({"strategyProposals":[1,"a",null]})" })
        EXPECT_TRUE(OnboardingStrategyProposal::listFromConfig(parsedConfig(config)).isEmpty()) << config;
}

TEST_F(SubstepCardsTest, StrategyCardWithoutAProposalOnlySkips)
{
    StrategyProposalSubstepCard card(
        descriptorFor(SubstepAnswerType::strategyProposal, parsedConfig(R"({"strategyProposals":[]})")),
        committed.sink(), DioClient::instance());
    ASSERT_NE(card.findChild<QWidget *>("strategyProposalEmpty"), nullptr);
    // Skipping has no strategy to activate, so no operations are scripted here. The id list is
    // sent empty rather than left out.
    card.findChild<PrimaryButton *>("strategyProposalContinue")->press();
    EXPECT_EQ(committed.lastDump(), R"({"acceptedStrategyIds":[],"skipped":true})");
}

TEST_F(SubstepCardsTest, LockingInActivatesAndCommitsOnceHoweverFastItIsClicked)
{
    ScriptedStrategy scripted;
    StrategyProposalOperations::setForTesting(scripted.operations());
    StrategyProposalSubstepCard card(descriptorFor(SubstepAnswerType::strategyProposal, parsedConfig(kTwoProposals)),
        committed.sink(), DioClient::instance());
    // Nothing runs the event loop between these calls, so the second and third come while the
    // first activation is still in its 30 ms sleep.
    card.accept();
    card.accept();
    card.accept();
    EXPECT_EQ(scripted.activated, QStringList { "st-1" });
    ASSERT_TRUE(testsupport::waitUntil([&] { return !committed.results.isEmpty(); }));
    // By now the activation is over, yet the card must still refuse, since it has already
    // committed.
    card.accept();
    EXPECT_EQ(scripted.activated, QStringList { "st-1" });
    EXPECT_EQ(committed.results.size(), 1);
    EXPECT_EQ(committed.lastDump(), R"({"acceptedStrategyIds":["st-1"],"skipped":false})");
}

TEST_F(SubstepCardsTest, AnActivationWithoutAStrategyShowsTheLineAndCommitsNothing)
{
    ScriptedStrategy scripted;
    scripted.answers = false;
    StrategyProposalOperations::setForTesting(scripted.operations());
    StrategyProposalSubstepCard card(descriptorFor(SubstepAnswerType::strategyProposal, parsedConfig(kTwoProposals)),
        committed.sink(), DioClient::instance());
    card.accept();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card.isAccepting(); }));
    EXPECT_EQ(card.errorText(), "Couldn't start this plan. Give it another try?");
    ASSERT_NE(card.findChild<QWidget *>("strategyProposalError"), nullptr);
    EXPECT_TRUE(committed.results.isEmpty());

    // The user may lock in again; the attempt clears the line first.
    scripted.answers = true;
    card.accept();
    EXPECT_EQ(card.errorText(), QString());
    ASSERT_TRUE(testsupport::waitUntil([&] { return committed.results.size() == 1; }));
    // A failed attempt lifts the guard against repeated clicks, so the second accept() activates
    // again.
    EXPECT_EQ(scripted.activated.size(), 2);
}

TEST_F(SubstepCardsTest, TweakingOpensThePlanningChatWithTheProposalsContext)
{
    struct Case
    {
        const char *config;
        const char *context;
        QString conversationId;
        bool fails;
        QStringList pushed;
        QString error;
    };
    const QString chatFailed = "Couldn't open the chat. Try again or accept the draft as-is?";
    // goalId is left out of the context when the proposal has none, as with st-3. A usable id is
    // put behind /conversation/ to form the route. For the ids with slashes the session itself
    // succeeds, yet nothing is pushed and the user sees the same line as after a failed session.
    const QList<Case> cases = {
        { kTwoProposals, R"({"existingStrategyId":"st-1","goalId":"g-1"})", "conv-9", false, { "/conversation/conv-9" },
            "" },
        { R"({"strategyProposals":[{"strategyId":"st-3"}]})", R"({"existingStrategyId":"st-3"})", "conv-9", false,
            { "/conversation/conv-9" }, "" },
        { kTwoProposals, R"({"existingStrategyId":"st-1","goalId":"g-1"})", "", true, {}, chatFailed },
        // An id that is not one route segment is not followed.
        { kTwoProposals, R"({"existingStrategyId":"st-1","goalId":"g-1"})", "../settings", false, {}, chatFailed },
        { kTwoProposals, R"({"existingStrategyId":"st-1","goalId":"g-1"})", "a/b?c", false, {}, chatFailed },
    };
    for (const Case &c : cases) {
        ScriptedStrategy scripted;
        scripted.conversationId = c.conversationId;
        scripted.sessionFails = c.fails;
        StrategyProposalOperations::setForTesting(scripted.operations());
        CommitRecorder recorder;
        StrategyProposalSubstepCard card(descriptorFor(SubstepAnswerType::strategyProposal, parsedConfig(c.config)),
            recorder.sink(), DioClient::instance());
        card.refine();
        // The second call comes while the first is still opening its session, so one session is
        // expected below.
        card.refine();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !card.isRefining(); }));
        ASSERT_EQ(scripted.sessions.size(), 1) << c.config;
        EXPECT_EQ(scripted.sessions.first(), parsedConfig(c.context));
        EXPECT_EQ(scripted.pushed, c.pushed);
        EXPECT_EQ(card.errorText(), c.error);
        // Opening the chat does not answer the card: nothing is committed, whether the chat opened
        // or not.
        EXPECT_TRUE(recorder.results.isEmpty());
    }
}
