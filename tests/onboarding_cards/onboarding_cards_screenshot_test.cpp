// Writes the onboarding strips, skeletons and substep cards in their states,
// light and dark, 1200 px and 600 px wide, to build/screenshots for a person
// to look at.
#include "async_wait.h"
#include "screenshots.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/composer/file_picker.h"
#include "widgets/onboarding/onboarding_flavor_strip.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/pampering_hook_strip.h"
#include "widgets/onboarding/substeps/api_key_paste_card.h"
#include "widgets/onboarding/substeps/file_upload_card.h"
#include "widgets/onboarding/substeps/module_picker_card.h"
#include "widgets/onboarding/substeps/oauth_substep_card.h"
#include "widgets/onboarding/substeps/research_confirm_card.h"
#include "widgets/onboarding/substeps/select_substep_cards.h"
#include "widgets/onboarding/substeps/strategy_proposal_substep_card.h"

#include <QBoxLayout>
#include <QCoroTimer>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Text that is not valid JSON gives an empty object rather than an error, so a typo in one of the
// configs below shows only as a card with nothing in it.
QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Answers the two reads the module picker and the research card make.
class MemoryOnboarding : public OnboardingHttp
{
public:
    // The switches are read while the request runs, hold first, then fail, then the path. The path
    // is taken by value because it is read after the possible sleep, when a caller's string could
    // already be gone.
    QCoro::Task<HttpResponse> request(QByteArray, QString path, QUrlQuery, RequestBody, RequestOptions) override
    {
        HttpResponse response;
        response.statusCode = 200;
        // An hour outlasts the short waits in shoot by far, so the request is still pending when
        // the picture is taken.
        if (hold) // the look-up still running: the loading view stays
            co_await QCoro::sleepFor(std::chrono::hours(1));
        // Thrown inside the coroutine, the error reaches the card where it awaits the task, so the
        // card goes through its own error handling.
        if (fail)
            throw HttpError(HttpError::Kind::BadResponse, "Server error. Please try again later.", 500);
        // Only the module picker's path is told apart; any other path gets the research reply. The
        // entries cover four outcome groups and one entry without a group, with default-checked,
        // coming-soon and assisted-setup rows among them.
        if (path.contains(QLatin1String("module-picker")))
            response.body = R"({"entries":[
                {"id":"reviews","displayName":"Review replies","userFacingDescription":"I draft a reply to every new review within the hour.","outcomeGroup":"listening","defaultChecked":true},
                {"id":"mentions","displayName":"Mentions of you","userFacingDescription":"I watch for your name on the web.","outcomeGroup":"listening"},
                {"id":"posts","displayName":"Post drafts","userFacingDescription":"Three posts a week in your voice.","outcomeGroup":"presence","defaultChecked":true},
                {"id":"footfall","displayName":"Footfall counts","userFacingDescription":"Counts guests from your door camera.","outcomeGroup":"operational","status":"coming-soon"},
                {"id":"pos","displayName":"Till insights","userFacingDescription":"I read your sales to spot slow days.","outcomeGroup":"business","requiresAssistedSetup":true,"assistedCategory":"pos","defaultChecked":true},
                {"id":"weekly","displayName":"Weekly numbers","userFacingDescription":"Your week in one message every Monday.","outcomeGroup":"business"},
                {"id":"custom","displayName":"Something custom","userFacingDescription":"Tell us what you need.","requiresAssistedSetup":true}]})";
        else
            response.body = R"({"candidates":[
                {"id":"c1","label":"Owner of Harbour Street Kitchen","confidence":0.9},
                {"id":"c2","label":"Opened in 2019","confidence":0.7},
                {"id":"c3","label":"Runs a supper club","confidence":0.4}],
                "pamperingHooks":[{"text":"Your brunch photos get noticed — 4.8 stars on 312 reviews.","confidence":0.86,"source":"Google reviews"}],
                "summary":"A neighbourhood restaurant in Porto known for its weekend brunch."})";
        co_return response;
    }
    // One object serves every card in every pass, so whoever sets this clears it again once the
    // card has reached its error phase; otherwise the next card would fail too.
    bool fail = false;
    // Has to stay set until the picture is taken, and be cleared afterwards for the next pass.
    bool hold = false;
};

// Finishes at once with no strategy. Used as the activate operation, it makes the proposal card
// show its error text without a server.
QCoro::Task<std::optional<Strategy>> noStrategy()
{
    co_return std::nullopt;
}

// Stands in for the file dialog: it ignores both arguments and answers at once with a list holding
// the one path.
class OneFilePicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pick(QWidget *, QString) override { co_return QStringList { path }; }
    // Set before the card asks, since pick reads it at that moment.
    QString path;
};

// Runs several short rounds, about 50 ms in all, because handling one layout or show event can
// post further ones that a single pass would leave waiting.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

// One picture: the widgets stacked in a themed column of the given width.
void shoot(const QString &name, int width, const QList<QWidget *> &widgets)
{
    // The layout makes this window the parent of every widget passed in, so they are deleted when
    // the function returns. Callers therefore never delete their cards, and must not touch a card
    // pointer after its picture.
    QWidget window;
    window.setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(20);
    for (QWidget *widget : widgets)
        outer->addWidget(widget);
    // Takes up the spare height when the window is taller than its content, so the cards keep
    // their own heights instead of spreading out.
    outer->addStretch(1);
    // The first height is a placeholder. The width is already final, so the content is laid out at
    // that width before its height is asked for.
    window.resize(width, 200);
    window.show();
    ModalHost::instance().setWindow(&window);
    settle();
    // Wrapped texts and chips are as tall as the width makes them.
    const int wanted = window.hasHeightForWidth() ? window.heightForWidth(width) : window.sizeHint().height();
    // The tallest of three values wins: the height for this width, the plain size hint, and a
    // floor of 400. Content that needs 310 px still gets a 400 px picture, while content that
    // needs 900 gets 900.
    window.resize(width, std::max({ wanted, window.sizeHint().height(), 400 }));
    // The new size has to be laid out before the grab, or the picture would show the cards in
    // their old places.
    settle();
    // A failed save ends this picture only; the caller goes on with the next one.
    ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(name))) << name.toStdString();
}

// Returns the widget so the call fits inside a widget list. The page skeleton needs it because it
// scrolls by itself, so its content does not set its height.
QWidget *fixedHeight(QWidget *widget, int height)
{
    widget->setFixedHeight(height);
    return widget;
}

// Makes eight pictures for one theme and one width. The suffix, such as "light_1200", is what
// keeps the passes from overwriting each other's files. The memory object is borrowed and must
// outlive the call with both switches off at the start.
void shootAll(const QString &suffix, int width, MemoryOnboarding *memory, const QString &filePath)
{
    // Drops the answers: the pictures show how the cards look, not what they submit.
    const auto sink = [](const SubstepResult &) {};
    // Gives every card the same module and substep id, so two cards of one type differ only in
    // their config.
    const auto descriptor = [](SubstepAnswerType type, const char *config) {
        SubstepDescriptor d;
        d.config = parsed(config);
        d.moduleId = "setup";
        d.substepId = "step";
        d.answerType = type;
        return d;
    };
    const QString shownName = QStringLiteral("Ana");
    // The empty deleter is needed because the object lives on the test's stack; a normal
    // shared_ptr would try to delete it when the last owner goes.
    const auto walker = std::make_shared<OnboardingWalkerApi>(std::shared_ptr<OnboardingHttp>(memory, [](auto *) {}));

    // Strips.
    shoot("onboarding_strips_" + suffix, width,
        { new OnboardingProgressStrip(
              { nullptr, WalkerProgress { 3, 8 }, QString("you run two cafés in Porto"), shownName }),
            new OnboardingProgressStrip({ nullptr, WalkerProgress { 8, 8 }, std::nullopt, QString() }),
            new OnboardingFlavorStrip(FlavorPersona { "owner",
                { "Reading your last hundred reviews so I know what guests love…", "Looking at your menu…" } }),
            new PamperingHookStrip({ PamperingHook { "Your brunch photos get noticed — 4.8 stars on 312 reviews.", 0.86,
                                         "Google reviews" },
                PamperingHook { "Locals call you the best flat white in Bonfim.", 0.7, "" },
                PamperingHook { "Too unsure to show.", 0.3, "" } }) });

    // Skeletons.
    shoot("onboarding_skeletons_" + suffix, width,
        { fixedHeight(new OnboardingSkeleton, 560), new OnboardingStepListSkeleton(5) });

    // Select and text cards.
    {
        auto *single = new SingleSelectCard(
            descriptor(SubstepAnswerType::singleSelect,
                R"({"question":"What kind of place do you run?","rationale":"I tune my suggestions to it.","options":["Restaurant","Café","Bakery","Bar"],"default":"Café"})"),
            sink);
        // Four options with at most two allowed, so the limits have something to act on.
        auto *multi = new MultiSelectCard(
            descriptor(SubstepAnswerType::multiSelect,
                R"({"question":"Where do your guests find you?","options":["Instagram","Google","Word of mouth","Delivery apps"],"minSelections":1,"maxSelections":2})"),
            sink);
        auto *text = new TextEditCard(
            descriptor(SubstepAnswerType::text,
                R"({"question":"Tell me about your place","rationale":"A few sentences are plenty.","draft":"A small restaurant by the river with a weekend brunch."})"),
            sink);
        // No options key at all, for the view of a choice card that has nothing to choose from.
        auto *noOptions
            = new SingleSelectCard(descriptor(SubstepAnswerType::singleSelect, R"({"question":"Pick one"})"), sink);
        shoot("onboarding_select_text_cards_" + suffix, width, { single, multi, text, noOptions });
    }

    // Connect cards: OAuth, file, API key.
    {
        auto *oauth = new OauthSubstepCard(
            descriptor(SubstepAnswerType::oauth,
                R"({"provider":"linkedin","question":"Connect your LinkedIn","rationale":"I read your company page to learn your voice."})"),
            sink, DioClient::instance());
        auto *unsupported = new OauthSubstepCard(
            descriptor(SubstepAnswerType::oauth, R"({"provider":"facebook"})"), sink, DioClient::instance());
        // Left without a file, next to the card below that has one, so both states are in the same
        // picture.
        auto *file = new FileUploadCard(
            descriptor(SubstepAnswerType::fileUpload,
                R"({"question":"Upload your menu","rationale":"I learn your dishes and prices from it.","acceptedFormats":["pdf","png","jpg"]})"),
            sink);
        auto *chosen = new FileUploadCard(
            descriptor(SubstepAnswerType::fileUpload, R"({"question":"Upload your menu","acceptedFormats":["pdf"]})"),
            sink);
        OneFilePicker picker;
        picker.path = filePath;
        // Installed by address, so it has to be taken out again before this block ends and the
        // local picker is destroyed.
        FilePicker::install(&picker);
        chosen->pickFile();
        // Picking is asynchronous, so the picker stays installed until the file has arrived.
        // EXPECT instead of ASSERT lets a timeout still reach the line that uninstalls it.
        EXPECT_TRUE(testsupport::waitUntil([&] { return chosen->chosen().has_value(); }));
        FilePicker::install(nullptr);
        auto *key = new ApiKeyPasteCard(
            descriptor(SubstepAnswerType::apiKeyPaste,
                R"({"providerLabel":"Square","rationale":"Find it under Developer → Credentials."})"),
            sink);
        auto *typed = new ApiKeyPasteCard(
            descriptor(SubstepAnswerType::apiKeyPaste, R"({"question":"Paste your Stripe key"})"), sink);
        typed->field()->setText("sk_live_51Hq8ZfExample");
        shoot("onboarding_connect_cards_" + suffix, width, { oauth, unsupported, file, chosen, key, typed });
    }

    // Strategy proposal: a proposal, the same after a failed lock-in, none.
    {
        // Both cards get this same text, so the only difference in the picture is the failed
        // lock-in.
        const char *proposal
            = R"({"strategyProposals":[{"strategyId":"st-1","goalId":"g-1","name":"Fill weekday lunch tables",
            "narrative":"I'll post a lunch special every weekday at 11 and answer every review within the hour.",
            "subjectNames":["Lunch specials","Google reviews"],"routineDescriptions":["Post the day's special at 11:00","Reply to new reviews"],
            "aggregationWindowMinutes":120}]})";
        auto *card = new StrategyProposalSubstepCard(
            descriptor(SubstepAnswerType::strategyProposal, proposal), sink, DioClient::instance());
        // Starts from the real operations and replaces activate alone. The override is in place
        // before the failing card is built and stays until its error shows.
        StrategyProposalOperations ops = StrategyProposalOperations::real(DioClient::instance());
        ops.activate = [](QString) { return noStrategy(); };
        StrategyProposalOperations::setForTesting(ops);
        auto *failed = new StrategyProposalSubstepCard(
            descriptor(SubstepAnswerType::strategyProposal, proposal), sink, DioClient::instance());
        failed->accept();
        EXPECT_TRUE(testsupport::waitUntil([&] { return !failed->errorText().isEmpty(); }));
        // Removes the override for the cards built later; it runs even when the wait above timed
        // out.
        StrategyProposalOperations::setForTesting(std::nullopt);
        auto *empty = new StrategyProposalSubstepCard(
            descriptor(SubstepAnswerType::strategyProposal, R"({})"), sink, DioClient::instance());
        shoot("onboarding_strategy_card_" + suffix, width, { card, failed, empty });
    }

    // Module picker: ready with its sections (one row open, the setup note
    // showing), then the error view.
    {
        auto *picker = new ModulePickerCard(
            descriptor(SubstepAnswerType::multiSelect,
                R"({"pamperingHooks":[{"text":"You answer 9 in 10 reviews — guests notice.","confidence":0.8,"source":"Google reviews"}]})"),
            sink, walker);
        picker->load();
        EXPECT_TRUE(testsupport::waitUntil([&] { return picker->phase() == ModulePickerCard::Phase::ready; }));
        // The rows come from the reply, so they can be toggled only once the card is ready. One of
        // the two is an ordinary entry, the other is marked coming-soon.
        picker->toggleExpand("mentions");
        picker->toggleExpand("footfall");
        // Set only after the first card has its entries, so the error reaches the second card
        // alone.
        memory->fail = true;
        auto *broken = new ModulePickerCard(descriptor(SubstepAnswerType::multiSelect, "{}"), sink, walker);
        broken->load();
        EXPECT_TRUE(testsupport::waitUntil([&] { return broken->phase() == ModulePickerCard::Phase::error; }));
        memory->fail = false;
        shoot("onboarding_module_picker_" + suffix, width, { picker, broken });
    }

    // Research confirm: ready, loading, error.
    {
        // Builds a card without a parent; shoot takes it over. All of them share the walker, so
        // the switches on the memory object decide which phase a card ends in.
        const auto make = [&](bool start) {
            ResearchConfirmParams params;
            params.moduleId = "research";
            params.substepId = "business-basics";
            params.title = "Tell us about you";
            params.api = walker;
            params.persona = [] {
                return FlavorPersona { "owner", { "Looking you up on the web…", "Reading your reviews…" } };
            };
            auto *card = new ResearchConfirmCard(std::move(params));
            if (start)
                card->fetch();
            return card;
        };
        auto *ready = make(true);
        EXPECT_TRUE(testsupport::waitUntil([&] { return ready->phase() == ResearchConfirmCard::Phase::ready; }));
        // Typed after the reply is in, so the picture shows the found facts and the guest's own
        // words together.
        ready->setFreeText("We also cater weddings on Sundays.");
        memory->fail = true;
        auto *failed = make(true);
        EXPECT_TRUE(testsupport::waitUntil([&] { return failed->phase() == ResearchConfirmCard::Phase::error; }));
        memory->fail = false;
        shoot("onboarding_research_confirm_" + suffix, width, { ready, failed });
        // The loading view on its own: the skeleton and the persona's line.
        memory->hold = true;
        shoot("onboarding_research_loading_" + suffix, width, { make(true) });
        // This does not wake the request that is already sleeping; it lets the next pass get its
        // replies at once.
        memory->hold = false;
    }
}

} // namespace

TEST(OnboardingCards, ScreenshotsLightAndDarkWideAndCompact)
{
    // Without animations the widgets stand in their end state, so no picture catches one halfway.
    KitMotion::setAnimationsEnabled(false);
    // Takes the first line each time, so the flavour text is the same from run to run.
    OnboardingFlavorStrip::setPickForTesting([](int) { return 0; });
    // Opening the file replaces the X's with random characters and gives it its real name, and it
    // is removed when the object goes out of scope.
    QTemporaryFile file(QDir::tempPath() + "/harbour-street-menu-XXXXXX.pdf");
    ASSERT_TRUE(file.open());
    // 1572864 bytes are 1.5 × 1024 × 1024, or 1.5 MiB. The content is no real PDF; only the name
    // and size are made to look like a menu.
    file.write(QByteArray(1572864, 'x'));
    // Pushes buffered bytes out to disk, so anyone who looks the file up by name finds its full
    // size.
    file.flush();
    MemoryOnboarding memory;
    ThemeProvider provider;
    // Declared after the provider it points to, so it is destroyed first.
    ThemeController controller(&provider);
    // Two themes at two widths make four passes of eight pictures, 32 files in all.
    for (const bool dark : { false, true }) {
        // The theme is applied before any widget of the pass is built, so the cards come up in it.
        controller.apply(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shootAll(theme + "_1200", 1200, &memory, file.fileName());
        shootAll(theme + "_600", 600, &memory, file.fileName());
    }
    // The theme, the line picker and the animation switch reach beyond this test, so they are put
    // back for tests that follow in the same process.
    controller.apply(false);
    OnboardingFlavorStrip::setPickForTesting({});
    KitMotion::setAnimationsEnabled(true);
}
