/*
 * Checks the proposal payloads for presentations, manuscript edits and story projects, from JSON
 * to typed record and back. The parsers have three outcomes: a value, no value when a required
 * part is missing or unusable, and JsonShapeError when a key that is read has the wrong type. The
 * tests keep the last two apart, since a caller must handle them differently. Written text is
 * compared whole, because some parts are deliberately not the same as what was read: slides are
 * emptied, and an edit writes just four keys. The last test goes through the wire words of each
 * enumeration and their fallbacks.
 */
#include "json_text.h"
#include "models/chat_substrate_contract/manuscript_edit_proposal.h"
#include "models/chat_substrate_contract/presentation_proposal.h"
#include "models/chat_substrate_contract/story_project_proposal.h"
#include "wire_word_checks.h"

#include <gtest/gtest.h>

namespace {
// Shared by the parsing and the copying test. It mixes good and bad entries on purpose: a number
// among the bullets, an empty slide, and a string where a slide should be.
const char *kDeck = R"({"title": "Q3 review", "theme": "DARK", "watermark": false, "aspectRatio": "4:5",
    "placementPreset": "instagram-portrait",
    "slides": [{"heading": "Intro", "bullets": ["a", 3, "b"], "notes": "say hi"}, {}, "x", {"subheading": "s"}]})";
} // namespace

TEST(PresentationProposal, ParsesTheDeckAndWritesItWithoutSlides)
{
    const auto spec = PresentationProposalSpecV1::fromJson(object(kDeck));
    ASSERT_TRUE(spec);
    // Four entries give three slides: "x" is dropped because it is not an object, but the empty
    // object counts as a slide.
    ASSERT_EQ(spec->slides.size(), 3);
    EXPECT_EQ(spec->slides[0].bullets, (QStringList { "a", "b" }));
    EXPECT_EQ(spec->theme, PresentationTheme::dark);
    EXPECT_EQ(spec->aspectRatio, PresentationAspectRatio::portraitSocial);
    // The slides are written as an empty list although three were parsed, and the theme comes out
    // in lower case whatever the input used.
    EXPECT_EQ(written(spec->toJson()),
        R"({"title":"Q3 review","slides":[],"theme":"dark","watermark":false,)"
        R"("aspectRatio":"4:5","placementPreset":"instagram-portrait"})");
    expectPayloadRoundTrip<PresentationProposalSpecV1>(R"({"title": "T", "aspectRatio": "Letter"})");
}

TEST(PresentationProposal, WatermarkThemeAndRatioRules)
{
    struct Case
    {
        const char *json;
        bool watermark;
        PresentationTheme theme;
        PresentationAspectRatio ratio;
    };
    // The watermark is on unless the value is the JSON boolean false; null, 0 and the string
    // "false" leave it on. The theme ignores case, so "Dark" is dark, but the ratio does not: "A4"
    // is printA4 while "a4" falls back to widescreen, as does the unknown "21:9".
    const Case cases[] = {
        { R"({"title": "t"})", true, PresentationTheme::light, PresentationAspectRatio::widescreen },
        { R"({"title": "t", "watermark": null, "theme": "Dark", "aspectRatio": "A4"})", true, PresentationTheme::dark,
            PresentationAspectRatio::printA4 },
        { R"({"title": "t", "watermark": 0, "theme": "midnight", "aspectRatio": "21:9"})", true,
            PresentationTheme::light, PresentationAspectRatio::widescreen },
        { R"({"title": "t", "watermark": "false", "aspectRatio": "a4"})", true, PresentationTheme::light,
            PresentationAspectRatio::widescreen },
        { R"({"title": "t", "watermark": false, "aspectRatio": "2:3"})", false, PresentationTheme::light,
            PresentationAspectRatio::poster },
    };
    for (const Case &c : cases) {
        const auto spec = PresentationProposalSpecV1::fromJson(object(c.json));
        ASSERT_TRUE(spec) << c.json;
        EXPECT_EQ(spec->watermark, c.watermark) << c.json;
        EXPECT_EQ(spec->theme, c.theme) << c.json;
        EXPECT_EQ(spec->aspectRatio, c.ratio) << c.json;
    }
    // Every ratio reads back from its own wire text.
    for (PresentationAspectRatio ratio : allPresentationAspectRatios())
        EXPECT_EQ(presentationAspectRatioFromWire(toWire(ratio)), ratio) << toWire(ratio).toStdString();
    // A ratio has three texts that must not be mixed up: the wire word such as "Letter", the label
    // for people, and the debug name.
    EXPECT_EQ(label(PresentationAspectRatio::printLetter), "Print (US Letter)");
    EXPECT_EQ(debugName(PresentationAspectRatio::portraitSocial), "PresentationAspectRatio.portraitSocial");
}

TEST(PresentationProposal, CopiesKeepWhatTheyDoNotChange)
{
    const auto spec = PresentationProposalSpecV1::fromJson(object(kDeck));
    ASSERT_TRUE(spec);
    // Only the theme is named in the change set, so the preset, slides and watermark must come
    // over from the original.
    const PresentationProposalSpecV1 themed = spec->copyWith({ .theme = PresentationTheme::light });
    EXPECT_EQ(themed.placementPreset, "instagram-portrait");
    EXPECT_EQ(themed.slides, spec->slides);
    EXPECT_FALSE(themed.watermark);
    // The preset's ratio text "9:16" is read into the enumeration as vertical, and its id becomes
    // the placement preset. Starting from the themed copy shows that the earlier theme change
    // survives a second copy.
    const PresentationProposalSpecV1 preset
        = themed.copyWithPreset({ QStringLiteral("story"), QStringLiteral("9:16") });
    EXPECT_EQ(preset.aspectRatio, PresentationAspectRatio::vertical);
    EXPECT_EQ(preset.placementPreset, "story");
    EXPECT_EQ(preset.theme, PresentationTheme::light);
}

TEST(PresentationProposal, PayloadNeedsSpecAndIndexIdThenChecksTheRest)
{
    EXPECT_TRUE(PresentationProposalPayloadV1::fromJson(object(R"({"spec": {"title": "t"}, "proposalIndexId": "p"})")));
    // Each of these lacks a usable required part: no index id, a spec that is not an object, or a
    // spec without a title.
    const char *none[] = {
        R"({"spec": {"title": "t"}})",
        R"({"spec": [], "proposalIndexId": "p"})",
        R"({"spec": {"slides": []}, "proposalIndexId": "p"})",
        // The checked-only keys are not looked at when the payload is none anyway.
        R"({"spec": {}, "proposalIndexId": "p", "summary": 5})",
    };
    for (const char *json : none)
        EXPECT_FALSE(PresentationProposalPayloadV1::fromJson(object(json))) << json;
    // Here the required keys are present, and a key of the wrong type raises. A missing
    // proposalIndexId gives none, but a numeric one is an error. The last two show that errors
    // inside the spec and its slides are passed on through the payload.
    const char *raises[] = {
        R"({"spec": {"title": "t"}, "proposalIndexId": 3})",
        R"({"spec": {"title": "t"}, "proposalIndexId": "p", "reasoning": []})",
        R"({"spec": {"title": "t", "theme": 1}, "proposalIndexId": "p"})",
        R"({"spec": {"title": "t", "slides": [{"notes": 1}]}, "proposalIndexId": "p"})",
    };
    for (const char *json : raises)
        EXPECT_THROW(PresentationProposalPayloadV1::fromJson(object(json)), JsonShapeError) << json;
}

TEST(PresentationEditProposal, OperationsAndItsFourWrittenKeys)
{
    // The index 2.8 is cut to 2. A before that is not an object is treated as absent, while the
    // after object is read.
    const auto reorder = PresentationEditProposalPayloadV1::fromJson(
        object(R"({"artifactId": "deck1", "proposalIndexId": "p", "operation": "reorder", "slideIndex": 2.8,
                   "after": {"heading": "New", "bulletCount": 3.5}, "before": "x", "summary": "Move it"})"));
    ASSERT_TRUE(reorder);
    EXPECT_EQ(reorder->slideIndex, 2);
    EXPECT_EQ(reorder->after->heading, "New");
    EXPECT_FALSE(reorder->before);
    // Four keys are written, and an unset index appears as null instead of being left out.
    EXPECT_EQ(
        written(reorder->toJson()), R"({"artifactId":"deck1","operation":"reorder","slideIndex":2,"toIndex":null})");
    // What is written is the confirmation's edited payload, not a payload the
    // assistant would send: it has no proposalIndexId to parse back.
    EXPECT_EQ(written(PresentationEditProposalPayloadV1::fromJson(
                  object(R"({"artifactId": "d", "proposalIndexId": "p", "operation": "add", "toIndex": 1})"))
                          ->toJson()),
        R"({"artifactId":"d","operation":"add","slideIndex":null,"toIndex":1})");

    // An unknown operation or a missing proposalIndexId gives no value, but an index sent as the
    // string "2" raises, because it is not converted to a number.
    EXPECT_FALSE(PresentationEditProposalPayloadV1::fromJson(
        object(R"({"artifactId": "d", "proposalIndexId": "p", "operation": "rewrite"})")));
    EXPECT_FALSE(PresentationEditProposalPayloadV1::fromJson(object(R"({"artifactId": "d", "operation": "add"})")));
    EXPECT_THROW(PresentationEditProposalPayloadV1::fromJson(
                     object(R"({"artifactId": "d", "proposalIndexId": "p", "operation": "add", "slideIndex": "2"})")),
        JsonShapeError);
}

TEST(ManuscriptEditProposal, KeepsValidChangesAndRoundTrips)
{
    // Of the five changes two remain, retitle and reorder. "split" is not a known operation, the
    // add has no summary, and 7 is not an object.
    const char *payload = R"({"proposalId": "m1", "artifactId": "doc", "documentTitle": "Novel", "summary": "Tighten",
        "changes": [{"operation": "retitle", "summary": "Better title", "slug": "ch-1", "newTitle": "Dawn"},
                    {"operation": "split", "summary": "unknown"}, {"operation": "add"}, 7,
                    {"operation": "reorder", "summary": "Swap", "toIndex": 3, "chapterTitle": "Night", "body": "..."}]})";
    const auto edit = ManuscriptEditProposalPayloadV1::fromJson(object(payload));
    ASSERT_TRUE(edit);
    ASSERT_EQ(edit->changes.size(), 2);
    EXPECT_EQ(edit->changes[0].operation, ManuscriptChangeOperation::retitle);
    // Fields the change did not carry, such as its body, are left out of the text.
    EXPECT_EQ(written(edit->changes[0].toJson()),
        R"({"operation":"retitle","summary":"Better title","slug":"ch-1","newTitle":"Dawn"})");
    expectPayloadRoundTrip<ManuscriptEditProposalPayloadV1>(payload);

    // A changes value that is not a list leaves a valid proposal with no changes, whereas a
    // missing documentTitle further down means no proposal at all.
    const auto noChanges = ManuscriptEditProposalPayloadV1::fromJson(
        object(R"({"proposalId": "m", "artifactId": "a", "documentTitle": "t", "changes": "all"})"));
    ASSERT_TRUE(noChanges);
    EXPECT_TRUE(noChanges->changes.isEmpty());
    EXPECT_FALSE(ManuscriptEditProposalPayloadV1::fromJson(object(R"({"proposalId": "m", "artifactId": "a"})")));
    // A change that has its operation and summary is not skipped for a bad body: the wrong type
    // raises and fails the whole proposal.
    EXPECT_THROW(ManuscriptEditProposalPayloadV1::fromJson(object(
                     R"({"proposalId": "m", "artifactId": "a", "documentTitle": "t",
                         "changes": [{"operation": "add", "summary": "s", "body": 1}]})")),
        JsonShapeError);
}

TEST(StoryProjectProposal, DefaultsAndWrittenForm)
{
    // Absent texts such as premise are written as empty strings, yet the empty cadence is left
    // out. The missing workKind becomes story, and the 2 in the chapter plan is skipped.
    const auto story = StoryProjectProposalPayloadV1::fromJson(
        object(R"({"proposalId": "s1", "title": "The Lighthouse", "cadence": "", "chapterPlan": ["One", 2, "Two"]})"));
    ASSERT_TRUE(story);
    EXPECT_EQ(story->workKind, StoryWorkKind::story);
    EXPECT_EQ(written(story->toJson()),
        R"({"proposalId":"s1","workKind":"story","title":"The Lighthouse","premise":"","characters":"",)"
        R"("setting":"","visualStyle":"","chapterPlan":["One","Two"]})");
    // The round trip also covers the filled optional keys, cadence and targetDate, together with
    // an empty chapter plan.
    expectPayloadRoundTrip<StoryProjectProposalPayloadV1>(
        R"({"proposalId": "s", "title": "t", "workKind": "comic", "premise": "p", "characters": "c", "setting": "x",
            "visualStyle": "ink", "chapterPlan": [], "cadence": "weekly", "targetDate": "2026-09-01"})");
    // The work kind is case-sensitive, so "Course" falls back to story while "course" is
    // recognised.
    EXPECT_EQ(storyWorkKindFromWire(QStringLiteral("Course")), StoryWorkKind::story);
    EXPECT_EQ(storyWorkKindFromWire(QStringLiteral("course")), StoryWorkKind::course);
    // A missing proposalId gives none, and a premise of the wrong type raises, the same split as
    // in the other payloads.
    EXPECT_FALSE(StoryProjectProposalPayloadV1::fromJson(object(R"({"title": "t"})")));
    EXPECT_THROW(StoryProjectProposalPayloadV1::fromJson(object(R"({"proposalId": "s", "title": "t", "premise": 1})")),
        JsonShapeError);
}

TEST(DocumentProposalWords, EveryWordBothWaysAndTheFallbacks)
{
    const auto write = [](auto value) { return toWire(value); };
    // The unknown words leave out "Dark", since a theme in another case is still a match.
    expectWireWords<PresentationTheme>({ { PresentationTheme::light, "light" }, { PresentationTheme::dark, "dark" } },
        write, presentationThemeFromWire, { "midnight", "" }, PresentationTheme::light);
    // The theme alone is read in any case.
    EXPECT_EQ(presentationThemeFromWire(QStringLiteral("DaRk")), PresentationTheme::dark);

    // Neither the enumerator's name "printA4" nor display text such as "Print (A4)" is accepted as
    // a wire word, and "letter" fails on case alone.
    expectWireWords<PresentationAspectRatio>(
        { { PresentationAspectRatio::widescreen, "16:9" }, { PresentationAspectRatio::standard, "4:3" },
            { PresentationAspectRatio::wide, "16:10" }, { PresentationAspectRatio::vertical, "9:16" },
            { PresentationAspectRatio::portrait, "3:4" }, { PresentationAspectRatio::square, "1:1" },
            { PresentationAspectRatio::portraitSocial, "4:5" }, { PresentationAspectRatio::printA4, "A4" },
            { PresentationAspectRatio::printLetter, "Letter" }, { PresentationAspectRatio::poster, "2:3" } },
        write, presentationAspectRatioFromWire, { "letter", "21:9", "Print (A4)", "printA4" },
        PresentationAspectRatio::widescreen);
    // The widescreen label is the bare ratio, while vertical puts a word before it, so a label
    // cannot be derived from the wire text by one rule.
    EXPECT_EQ(label(PresentationAspectRatio::widescreen), "16:9");
    EXPECT_EQ(label(PresentationAspectRatio::vertical), "Vertical (9:16)");
    EXPECT_EQ(debugName(PresentationAspectRatio::printA4), "PresentationAspectRatio.printA4");

    // An unknown operation has no fallback value, unlike a theme or ratio. This is what leaves a
    // payload with the operation "rewrite" without a value. "retitle" is unknown here because it
    // belongs to manuscripts.
    expectWireWords<PresentationEditOperation>(
        { { PresentationEditOperation::add, "add" }, { PresentationEditOperation::replace, "replace" },
            { PresentationEditOperation::remove, "remove" }, { PresentationEditOperation::reorder, "reorder" } },
        write, presentationEditOperationFromWire, { "Add", "retitle" }, std::nullopt);

    // Manuscript changes share four words with presentation edits and add "retitle". An unknown
    // word again gives no value, which is how the "split" change above comes to be dropped.
    expectWireWords<ManuscriptChangeOperation>(
        { { ManuscriptChangeOperation::add, "add" }, { ManuscriptChangeOperation::replace, "replace" },
            { ManuscriptChangeOperation::retitle, "retitle" }, { ManuscriptChangeOperation::remove, "remove" },
            { ManuscriptChangeOperation::reorder, "reorder" } },
        write, manuscriptChangeOperationFromWire, { "Retitle", "split" }, std::nullopt);

    // Story is both a word of its own and the fallback, so the result alone does not tell an
    // unknown word from a real "story".
    expectWireWords<StoryWorkKind>({ { StoryWorkKind::comic, "comic" }, { StoryWorkKind::book, "book" },
                                       { StoryWorkKind::story, "story" }, { StoryWorkKind::course, "course" } },
        write, storyWorkKindFromWire, { "Comic", "novel" }, StoryWorkKind::story);
}
