// The composer's pure rules: wording per mode and surface, the clearance
// pages leave, the action button's decision, the dictation joiner and the
// waveform's bars.
#include "config/brand_config.h"
#include "widgets/composer/composer_texts.h"
#include "widgets/composer/input_bar.h"
#include "widgets/composer/voice_dictation_controller.h"
#include "widgets/composer/voice_dictation_waveform.h"

#include <gtest/gtest.h>

namespace {
// Selects the edition for the whole process. Nothing is undone on destruction, so the choice
// outlasts the object and a test that depends on the edition has to select it itself.
struct BrandScope
{
    explicit BrandScope(const QString &brand)
    {
        BrandConfig::resetForTesting();
        BrandConfig::initialize(brand);
    }
};

// Capabilities of a WhatsApp thread with Ana. pending says whether a draft already waits above the
// composer; a hint or disclaimer given here replaces the composed wording, as the "Own hint" row
// shows.
std::shared_ptr<const ComposerCapabilities> thread(
    bool pending, std::optional<QString> hint = std::nullopt, std::optional<QString> disclaimer = std::nullopt)
{
    return ComposerCapabilities::make(
        LiteralSendBinding::whatsappDm(QStringLiteral("+15550100"), QStringLiteral("Ana")), pending, std::move(hint),
        std::move(disclaimer));
}
} // namespace

TEST(ComposerTexts, HintAndDisclaimerPerModeAndSurfaceInBothEditions)
{
    for (const char *brand : { "velmorin", "dunmir" }) {
        BrandScope scope(QString::fromLatin1(brand));
        // Read back after the switch, so the expected texts follow the edition of this pass.
        const QString app = BrandConfig::appName();
        SCOPED_TRACE(app.toStdString());
        struct Case
        {
            ComposerMode mode;
            // Null stands for a composer outside any thread: the hint is then the fallback handed
            // to composerHint, and the disclaimer is the generic one.
            std::shared_ptr<const ComposerCapabilities> caps;
            QString hint;
            QString disclaimer;
        };
        const QString generic = app + " AI may make mistakes. Please double-check its output.";
        const Case cases[] = {
            { ComposerMode::YouPlusAiRefine, nullptr, "What can I do?", generic },
            { ComposerMode::You, nullptr, "What can I do?", generic },
            { ComposerMode::You, thread(false), "Type your reply…", "Sending directly to Ana on WhatsApp." },
            { ComposerMode::You, thread(true), "Type your reply… (" + app + "'s draft above will be set aside)",
                "Sending your text directly to Ana. " + app + "'s draft will be set aside." },
            { ComposerMode::You, thread(true, "Own hint", "Own line"), "Own hint", "Own line" },
            { ComposerMode::YouPlusAiRefine, thread(false), "Tell " + app + " how to reply…",
                app
                    + " will draft a reply to Ana on WhatsApp from this thread and your guidance, then bring it back "
                      "for your approval." },
            { ComposerMode::YouPlusAiRefine, thread(true), "Tell " + app + " how to refine the draft above…",
                app
                    + " will rewrite the draft to Ana using your guidance. You'll see the new version above for "
                      "approval." },
            { ComposerMode::AiRegen, thread(false), "",
                app + " will draft a reply from scratch and show it above for your approval." },
            { ComposerMode::AiRegen, thread(true), "", app + " will draft a fresh reply, replacing the one above." },
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.hint.toStdString());
            EXPECT_EQ(composerHint(c.mode, c.caps.get(), QStringLiteral("What can I do?")), c.hint);
            EXPECT_EQ(composerDisclaimer(c.mode, c.caps.get()), c.disclaimer);
        }
        EXPECT_EQ(aiStatusText(AiStatusRowState::Drafting), app + " is drafting…");
    }
}

TEST(ComposerTexts, StatusRecipientLineHasNoStrayDot)
{
    EXPECT_EQ(aiStatusRecipientLine("Ana", "WhatsApp"), "Ana · WhatsApp");
    EXPECT_EQ(aiStatusRecipientLine("", "WhatsApp"), "WhatsApp");
    // A name made of blanks counts as no name, so the separator goes with it.
    EXPECT_EQ(aiStatusRecipientLine("  ", "WhatsApp"), "WhatsApp");
}

TEST(ComposerTexts, Clearance)
{
    struct Case
    {
        bool expanded;
        bool shown;
        double height;
        double clearance;
    };
    // The shown rows fit the height less 8 with a floor of 40: 100 gives 92, while 30 would give
    // 22 and is raised to 40. A height of 0 does not follow that rule and yields 160. An expanded
    // or hidden composer asks for no clearance, whatever its height.
    const Case cases[] = {
        { false, true, 0, 160 },
        { false, true, 30, 40 },
        { false, true, 100, 92 },
        { false, false, 100, 0 },
        { true, true, 100, 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(composerClearance(c.expanded, c.shown, c.height), c.clearance) << c.height;
}

TEST(InputBarAction, TapLookFillAndTooltipFollowTheFirstRuleThatHolds)
{
    using S = DictationEngine::State;
    using T = InputBar::Tap;
    using L = InputBar::Look;
    struct Case
    {
        const char *name;
        // Filled by position: streaming, sending, uploading, dictation state, enabled, has text,
        // as the row names bear out. A bool added in between would shift the values of the rows
        // without a compile error in many cases.
        InputBar::ActionInputs in;
        T tap;
        L look;
        bool desktopAccent;
        // Differs from the desktop value in one row: while dictation is connecting, the desktop
        // button keeps its accent and the home one drops it.
        bool homeAccent;
        const char *tooltip;
    };
    // Several rows set two conditions at once to pin their order. Streaming wins over a disabled
    // bar, so a reply can still be stopped; an active dictation wins over both text and a disabled
    // bar, so a tap while recording with text ends the dictation and sends nothing.
    const Case cases[] = {
        { "idle, empty", { false, false, false, S::Idle, true, false }, T::ToggleDictation, L::Mic, true, true, "" },
        { "text ready", { false, false, false, S::Idle, true, true }, T::Send, L::Send, true, true, "" },
        { "streaming with text", { true, false, false, S::Idle, true, true }, T::Stop, L::Stop, true, true, "Stop" },
        { "streaming and disabled still stops", { true, false, false, S::Idle, false, false }, T::Stop, L::Stop, true,
            true, "Stop" },
        { "sending", { false, true, false, S::Idle, true, true }, T::None, L::SendingSpinner, false, false, "" },
        { "uploads", { false, false, true, S::Idle, true, true }, T::None, L::UploadSpinner, false, false,
            "Waiting for uploads to complete..." },
        { "recording", { false, false, false, S::Recording, true, false }, T::ToggleDictation, L::StopDictation, true,
            true, "Tap to stop dictating" },
        { "recording with text", { false, false, false, S::Recording, true, true }, T::ToggleDictation,
            L::StopDictation, true, true, "Tap to stop dictating" },
        { "dictation active and disabled still stops", { false, false, false, S::Connecting, false, false },
            T::ToggleDictation, L::DictationSpinner, true, false, "" },
        { "disabled, empty", { false, false, false, S::Idle, false, false }, T::None, L::Mic, false, false, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const InputBar::Action desktop = InputBar::actionFor(InputBar::Style::Desktop, c.in);
        const InputBar::Action home = InputBar::actionFor(InputBar::Style::HomeStyle, c.in);
        // Tap, look and tooltip are compared for the desktop style only; the home style is checked
        // for its accent alone.
        EXPECT_EQ(desktop.tap, c.tap);
        EXPECT_EQ(desktop.look, c.look);
        EXPECT_EQ(desktop.accent, c.desktopAccent);
        EXPECT_EQ(home.accent, c.homeAccent);
        EXPECT_EQ(desktop.tooltip, QString::fromUtf8(c.tooltip));
    }
}

TEST(VoiceDictation, TranscriptJoinsTheBaseText)
{
    struct Case
    {
        QString base, transcript, field;
    };
    // One space is put between the two parts, unless the base already ends in a newline, tab or
    // space, or one part is empty. An empty transcript thus leaves the typed text without a
    // trailing blank.
    const Case cases[] = {
        { "Call the supplier", "tomorrow at nine", "Call the supplier tomorrow at nine" },
        { "Line one\n", "two", "Line one\ntwo" },
        { "Tabbed\t", "two", "Tabbed\ttwo" },
        { "Spaced ", "two", "Spaced two" },
        { "", "only words", "only words" },
        { "Kept as is", "", "Kept as is" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(VoiceDictationController::joined(c.base, c.transcript), c.field) << c.base.toStdString();
}

TEST(VoiceDictationWaveform, BarsFromLevels)
{
    // 189 px is the width of the whole row of 32 bars: 3 px bars with 3 px gaps would take 32 * 3
    // + 31 * 3 = 189.
    const QSizeF strip(189, 28);
    // Five levels: 27 quiet bars in front, then the five.
    QList<QRectF> bars = VoiceDictationWaveform::barsFor({ 0.02, 0.08, 0.0, 1.0, 0.02 }, strip);
    ASSERT_EQ(bars.size(), 32);
    // Missing levels are padded at the front, so the newest level sits at the right edge; a quiet
    // bar keeps a height of 2 px and stays visible.
    for (int i = 0; i < 27; ++i)
        EXPECT_DOUBLE_EQ(bars[i].height(), 2.0);
    // A level of 0.08 already fills the strip, so 0.02 is a quarter of full scale; its root, 0.5,
    // gives 14 px.
    EXPECT_DOUBLE_EQ(bars[27].height(), 14.0); // sqrt(0.25) of 28
    EXPECT_DOUBLE_EQ(bars[28].height(), 28.0);
    EXPECT_DOUBLE_EQ(bars[30].height(), 28.0); // clamped
    EXPECT_DOUBLE_EQ(bars[0].left(), 0.0); // a 189 px strip starts at its left edge
    EXPECT_DOUBLE_EQ(bars[31].right(), 189.0);
    EXPECT_DOUBLE_EQ(bars[27].top(), 7.0); // centred

    // Sixty-four levels: only the newest 32 are drawn.
    QList<double> many;
    // The older half is loud and the newer half silent, so a first bar of 2 px proves that the
    // older half was dropped; drawing the oldest levels would make it 28 px.
    for (int i = 0; i < 64; ++i)
        many.append(i < 32 ? 0.08 : 0.0);
    bars = VoiceDictationWaveform::barsFor(many, QSizeF(400, 28));
    EXPECT_DOUBLE_EQ(bars.first().height(), 2.0);
    // On a strip wider than the row the spare width is split evenly: 211 px leave 105.5 on the
    // left.
    EXPECT_DOUBLE_EQ(bars.first().left(), (400 - 189) / 2.0);
}
