// The vertical onboarding's holder over a real preference file: hydration
// (once, after creation, never over an earlier change), each change saved
// before it notifies, the answered-chain walk of goBack, and the shipped
// configuration.
#include "async_wait.h"
#include "providers/vertical_onboarding_provider.h"
#include "services/storage/preference_store.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testsupport::await;
using testsupport::waitUntil;

namespace {

class VerticalProviderTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
    }

    static void store(const QString &text)
    {
        PreferenceStore::instance().setString(VerticalOnboardingService::kStateKey, text);
    }
    static std::optional<QString> stored()
    {
        return PreferenceStore::instance().getString(VerticalOnboardingService::kStateKey);
    }
    static VerticalOnboardingState storedState()
    {
        return VerticalOnboardingState::fromJson(QJsonDocument::fromJson(stored().value_or("{}").toUtf8()).object());
    }

    std::unique_ptr<VerticalOnboardingProvider> hydratedProvider()
    {
        auto provider = std::make_unique<VerticalOnboardingProvider>();
        EXPECT_TRUE(waitUntil([&] { return provider->hydrated(); }));
        return provider;
    }

    QTemporaryDir dir;
};

VerticalOnboardingState stateOf(std::optional<QString> vertical, QMap<QString, QString> selections)
{
    VerticalOnboardingState state;
    state.verticalId = std::move(vertical);
    state.selections = std::move(selections);
    return state;
}

TEST_F(VerticalProviderTest, HydratesOnceAfterCreationFromWhateverIsStored)
{
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        VerticalOnboardingState expected;
    };
    const Case cases[] = {
        { "nothing stored", std::nullopt, {} },
        { "a stored choice", QString(R"({"verticalId":"poultry","selections":{"subtype":"layer"},"completedAt":null})"),
            stateOf(QString("poultry"), { { "subtype", "layer" } }) },
        { "not an object", QString("[1,2]"), {} },
        { "not JSON", QString("{"), {} },
        { "selections of the wrong kind dropped",
            QString(R"({"verticalId":"political","selections":{"role":3,"a":"b"}})"),
            stateOf(QString("political"), { { "a", "b" } }) },
    };
    for (const Case &c : cases) {
        PreferenceStore::instance().remove(VerticalOnboardingService::kStateKey);
        if (c.stored)
            store(*c.stored);
        VerticalOnboardingProvider provider;
        QSignalSpy changed(&provider, &VerticalOnboardingProvider::changed);
        EXPECT_FALSE(provider.hydrated()) << c.name;
        EXPECT_EQ(provider.state(), VerticalOnboardingState {}) << c.name;
        ASSERT_TRUE(waitUntil([&] { return provider.hydrated(); })) << c.name;
        EXPECT_EQ(changed.size(), 1) << c.name;
        EXPECT_EQ(provider.state(), c.expected) << c.name;
    }
}

TEST_F(VerticalProviderTest, AChangeBeforeHydrationIsNotOverwrittenByTheStoredRecord)
{
    store(R"({"verticalId":"poultry","selections":{"subtype":"layer"}})");
    VerticalOnboardingProvider provider;
    QSignalSpy changed(&provider, &VerticalOnboardingProvider::changed);
    await(provider.selectVertical("political"));
    await(provider.select("role", "party"));
    ASSERT_TRUE(waitUntil([&] { return provider.hydrated(); }));
    EXPECT_EQ(changed.size(), 3);
    const VerticalOnboardingState expected = stateOf(QString("political"), { { "role", "party" } });
    EXPECT_EQ(provider.state(), expected);
    EXPECT_EQ(storedState(), expected);
}

TEST_F(VerticalProviderTest, EachChangeIsSavedBeforeItNotifies)
{
    auto provider = hydratedProvider();
    QSignalSpy changed(provider.get(), &VerticalOnboardingProvider::changed);
    std::optional<VerticalOnboardingState> savedAtNotice;
    QObject::connect(provider.get(), &VerticalOnboardingProvider::changed, [&] { savedAtNotice = storedState(); });

    await(provider->selectVertical("political"));
    EXPECT_EQ(savedAtNotice, stateOf(QString("political"), {}));
    await(provider->select("role", "politician"));
    await(provider->select("extra", "x"));
    EXPECT_EQ(savedAtNotice, stateOf(QString("political"), { { "role", "politician" }, { "extra", "x" } }));

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    await(provider->complete());
    ASSERT_TRUE(provider->state().completedAt);
    EXPECT_GE(*provider->state().completedAt, before);
    const QDateTime completedAt = *provider->state().completedAt;

    // A new vertical forgets the answers and keeps the completion time.
    await(provider->selectVertical("poultry"));
    EXPECT_TRUE(provider->state().selections.isEmpty());
    EXPECT_EQ(provider->state().completedAt, completedAt);

    await(provider->reset());
    EXPECT_EQ(provider->state(), VerticalOnboardingState {});
    EXPECT_FALSE(stored());
    EXPECT_EQ(changed.size(), 6);
}

TEST_F(VerticalProviderTest, GoBackUndoesTheLastAnsweredStepOfTheChain)
{
    struct Case
    {
        const char *name;
        VerticalOnboardingState start;
        VerticalOnboardingState after;
        bool notifies;
    };
    const Case cases[] = {
        { "answer removed, vertical kept", stateOf(QString("political"), { { "role", "party" } }),
            stateOf(QString("political"), {}), true },
        { "no answer: the vertical goes", stateOf(QString("political"), {}), {}, true },
        { "an answer naming no option still counts", stateOf(QString("poultry"), { { "subtype", "geese" } }),
            stateOf(QString("poultry"), {}), true },
        { "answers off the chain survive",
            stateOf(QString("political"), { { "role", "agency" }, { "accountType", "business" } }),
            stateOf(QString("political"), { { "accountType", "business" } }), true },
        { "an unconfigured vertical clears everything",
            stateOf(QString("default"), { { "role", "founder" }, { "accountType", "self" } }), {}, true },
        { "no vertical: nothing happens", stateOf(std::nullopt, { { "role", "x" } }),
            stateOf(std::nullopt, { { "role", "x" } }), false },
    };
    for (const Case &c : cases) {
        store(QString::fromUtf8(ordered_json::writeOrderedJson(c.start.toJson())));
        auto provider = hydratedProvider();
        ASSERT_EQ(provider->state(), c.start) << c.name;
        QSignalSpy changed(provider.get(), &VerticalOnboardingProvider::changed);
        await(provider->goBack());
        EXPECT_EQ(provider->state(), c.after) << c.name;
        EXPECT_EQ(changed.size(), c.notifies ? 1 : 0) << c.name;
        if (c.notifies)
            EXPECT_EQ(storedState(), c.after) << c.name;
    }
}

TEST_F(VerticalProviderTest, ThePersonaPicksRecordIsClearedByOneGoBack)
{
    auto provider = hydratedProvider();
    await(provider->reset());
    await(provider->selectVertical("default"));
    await(provider->select("role", "founder"));
    await(provider->select("accountType", "self"));
    await(provider->complete());
    EXPECT_EQ(provider->state().selections.value("role"), "founder");
    await(provider->goBack());
    EXPECT_EQ(provider->state(), VerticalOnboardingState {});
    EXPECT_EQ(storedState(), VerticalOnboardingState {});
}

TEST(VerticalConfig, ShipsThreeVerticalsOfOneChoiceEach)
{
    struct Expected
    {
        const char *id;
        const char *label;
        QRgb color;
        const char *stepId;
        const char *title;
        std::optional<QString> subtitle;
        QStringList options;
    };
    const Expected expected[] = {
        { "political", "Political", 0xFF3D4A94, "role", "Which best describes you?",
            QString("We will tailor your workspace and intake accordingly."), { "party", "politician", "agency" } },
        { "poultry", "Poultry", 0xFF5B9A6B, "subtype", "What kind of poultry operation?", std::nullopt,
            { "layer", "breeder", "broiler", "integration", "other" } },
        { "freestyle", "Let me figure it out", 0xFFBF7B3F, "module", "What are you here to solve?", std::nullopt,
            { "marketing", "branding", "financial_ops", "team_mgmt" } },
    };
    const vertical::Config &config = vertical::config();
    ASSERT_EQ(config.verticals.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        const vertical::Vertical &v = config.verticals.at(i);
        const Expected &e = expected[i];
        EXPECT_EQ(v.id, e.id);
        EXPECT_EQ(v.label, e.label);
        EXPECT_EQ(v.color, e.color) << e.id;
        EXPECT_EQ(v.firstStep.id, e.stepId);
        EXPECT_EQ(v.firstStep.title, e.title);
        EXPECT_EQ(v.firstStep.subtitle, e.subtitle) << e.id;
        EXPECT_EQ(v.firstStep.type, StepType::choice);
        QStringList ids;
        for (const vertical::Option &o : v.firstStep.options) {
            ids.append(o.id);
            EXPECT_EQ(o.color, e.color) << o.id.toStdString();
            EXPECT_FALSE(o.next) << o.id.toStdString();
        }
        EXPECT_EQ(ids, e.options) << e.id;
    }
    EXPECT_EQ(config.find("poultry")->firstStep.option("other")->label, "Something else");
    EXPECT_EQ(
        config.find("freestyle")->firstStep.option("financial_ops")->description, "Budgets, expenses, and reporting");
    EXPECT_FALSE(config.find("default"));
}

} // namespace
