// A kit's draft without widgets: the file types by name, what a new kit
// sends, what an edit of a stored kit sends (only the changes, a cleared
// value as null), and taking a changed stored kit without losing the
// user's input.
#include "pages/brand/brand_kit_draft.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Edits drafts directly and checks the field sets they produce, with no page or service involved.
// storedKit() is the common base: a draft is built from it and then compared with it, so whatever
// fieldsForUpdate() reports comes from the edit alone. fieldsForCreate() has no stored kit to
// compare with and gathers what is set, while rebase() moves a draft onto a newer stored kit. The
// file name helpers are checked apart from any draft.
BrandKit storedKit()
{
    return BrandKit::fromJson(QJsonObject { { "id", "kit-1" }, { "name", "Harbour" }, { "isDefault", false },
        { "logoFileId", "file-logo" }, { "fontFileIds", QJsonArray { "font-a" } },
        { "brandColors", QJsonObject { { "primary", "#112233" }, { "accent", "#D97548" } } }, { "bodyFont", "Inter" },
        { "legalFooter", "Harbour Ltd" }, { "houseTone", "Warm" }, { "fontLicenseAttested", true },
        { "updatedAt", "2026-03-01T10:00:00Z" } });
}

TEST(BrandKitDraftTest, FileTypesByTheLastExtension)
{
    // Each name is put to both functions, which answer independently: an unknown name falls back
    // to application/octet-stream as an asset and to font/ttf as a font. Case does not matter, and
    // only the text after the last dot counts, so "photo.final.JPEG" is a JPEG. A name without a
    // dot is taken whole, which is why "png" is an image and "README" is not.
    const struct
    {
        const char *name;
        const char *asset;
        const char *font;
    } cases[] = {
        { "logo.PNG", "image/png", "font/ttf" },
        { "logo.webp", "image/webp", "font/ttf" },
        { "mark.svg", "image/svg+xml", "font/ttf" },
        { "photo.final.JPEG", "image/jpeg", "font/ttf" },
        { "letter.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "font/ttf" },
        { "deck.pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation", "font/ttf" },
        { "Display.WOFF2", "application/octet-stream", "font/woff2" },
        { "Display.woff", "application/octet-stream", "font/woff" },
        { "Serif.otf", "application/octet-stream", "font/otf" },
        { "png", "image/png", "font/ttf" },
        { "README", "application/octet-stream", "font/ttf" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(brandkit::assetMimeType(QString::fromUtf8(c.name)), c.asset);
        EXPECT_EQ(brandkit::fontMimeType(QString::fromUtf8(c.name)), c.font);
    }
    EXPECT_EQ(
        brandkit::nameFilter("Logo", brandkit::slotOf("logo")->extensions), "Logo (*.png *.svg *.jpg *.jpeg *.webp)");
}

TEST(BrandKitDraftTest, ANewKitSendsWhatIsSet)
{
    BrandKitDraft empty;
    const BrandKitFields bare = empty.fieldsForCreate();
    // The fields are optionals, so comparing with false demands a value that is present and false.
    // EXPECT_FALSE on such a field passes only when it is unset.
    EXPECT_EQ(bare.isDefault, false) << "the default flag always goes";
    EXPECT_FALSE(bare.brandColors);
    EXPECT_FALSE(bare.fontFileIds);
    EXPECT_FALSE(bare.fontLicenseAttested) << "no fonts, no licence";
    EXPECT_FALSE(bare.houseTone);

    BrandKitDraft draft;
    // Spaces around a value are trimmed, so "  red " goes out as "red". The accent stays empty and
    // is left out of the colours object instead of going as an empty string.
    draft.primaryColor = "  red ";
    draft.houseTone = "  Calm ";
    draft.fontFileIds = { "font-1" };
    draft.fontLicenseAttested = false;
    // Files are set by slot name; the "deck" slot comes out as deckTemplateFileId.
    draft.setFileId("deck", "file-deck");
    const BrandKitFields fields = draft.fieldsForCreate();
    EXPECT_EQ(fields.brandColors, QJsonObject({ { "primary", "red" } })) << "colours are not checked";
    EXPECT_EQ(fields.houseTone, "Calm");
    EXPECT_EQ(fields.fontFileIds, QStringList({ "font-1" }));
    EXPECT_EQ(fields.fontLicenseAttested, false) << "the box as it stands goes with the fonts";
    EXPECT_EQ(fields.deckTemplateFileId, "file-deck");
    EXPECT_FALSE(fields.logoFileId);
}

TEST(BrandKitDraftTest, AnEditSendsOnlyItsChangesAndClearsWhatWasEmptied)
{
    const BrandKit stored = storedKit();
    const struct
    {
        const char *name;
        std::function<void(BrandKitDraft &)> edit;
        std::function<void(const BrandKitFields &)> check;
    } cases[] = {
        { "nothing changed", [](BrandKitDraft &) {},
            [](const BrandKitFields &f) { EXPECT_TRUE(BrandKitDraft::sendsNothing(f)); } },
        { "only spaces added", [](BrandKitDraft &d) { d.houseTone = " Warm  "; },
            [](const BrandKitFields &f) { EXPECT_TRUE(BrandKitDraft::sendsNothing(f)); } },
        { "footer emptied", [](BrandKitDraft &d) { d.legalFooter = "  "; },
            [](const BrandKitFields &f) {
                // An emptied text is listed in cleared under its JSON key and its own field stays
                // unset. Trimming comes first, so a footer of two spaces counts as emptied.
                EXPECT_EQ(f.cleared, QStringList({ "legalFooter" }));
                EXPECT_FALSE(f.legalFooter);
                EXPECT_FALSE(f.name);
                EXPECT_FALSE(f.isDefault);
            } },
        { "logo cleared", [](BrandKitDraft &d) { d.setFileId("logo", std::nullopt); },
            [](const BrandKitFields &f) { EXPECT_EQ(f.cleared, QStringList({ "logoFileId" })); } },
        { "every colour emptied",
            [](BrandKitDraft &d) {
                d.primaryColor.clear();
                d.accentColor = " ";
            },
            [](const BrandKitFields &f) {
                // The colours are one value to the service: only when both are empty is the whole
                // object cleared.
                EXPECT_EQ(f.cleared, QStringList({ "brandColors" }));
                EXPECT_FALSE(f.brandColors);
            } },
        { "one colour emptied", [](BrandKitDraft &d) { d.primaryColor.clear(); },
            [](const BrandKitFields &f) {
                // With one colour left, the object is sent with what remains, and the missing key
                // stands for the emptied colour. Nothing goes into cleared.
                EXPECT_EQ(f.brandColors, QJsonObject({ { "accent", "#D97548" } }));
                EXPECT_TRUE(f.cleared.isEmpty());
            } },
        { "fonts removed", [](BrandKitDraft &d) { d.fontFileIds.clear(); },
            [](const BrandKitFields &f) {
                // Fonts differ from texts here: removing the last one sends a present but empty
                // list, not a cleared key.
                EXPECT_EQ(f.fontFileIds, QStringList());
                EXPECT_FALSE(f.fontLicenseAttested) << "no fonts left to cover";
            } },
        { "a font added", [](BrandKitDraft &d) { d.fontFileIds.append("font-b"); },
            [](const BrandKitFields &f) {
                // The list goes whole, not just the added "font-b". The licence goes along
                // although it did not change, because it covers the fonts being sent.
                EXPECT_EQ(f.fontFileIds, QStringList({ "font-a", "font-b" }));
                EXPECT_EQ(f.fontLicenseAttested, true);
            } },
        { "licence unticked", [](BrandKitDraft &d) { d.fontLicenseAttested = false; },
            [](const BrandKitFields &f) {
                // The licence can also change alone, and then the unchanged font list stays out.
                EXPECT_FALSE(f.fontFileIds);
                EXPECT_EQ(f.fontLicenseAttested, false);
            } },
        { "renamed and made the default",
            [](BrandKitDraft &d) {
                d.name = " Harbour Street ";
                d.isDefault = true;
            },
            [](const BrandKitFields &f) {
                EXPECT_EQ(f.name, "Harbour Street");
                EXPECT_EQ(f.isDefault, true);
                EXPECT_TRUE(f.cleared.isEmpty());
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh draft for each row keeps one edit from showing up in the next check.
        BrandKitDraft draft(stored, nullptr);
        c.edit(draft);
        c.check(draft.fieldsForUpdate(stored));
    }
}

TEST(BrandKitDraftTest, ANewStoredKitKeepsTheUsersInput)
{
    BrandKitDraft draft(storedKit(), nullptr);
    draft.houseTone = "Bold";
    draft.legalFooter.clear();
    // Another kit became the default and this one was renamed elsewhere.
    BrandKit changed = storedKit();
    changed.name = "Harbour Street";
    changed.isDefault = false;
    changed.bodyFont = "Source Sans 3";
    // A field that still equals the old stored kit takes the new value; a field the user changed
    // keeps the input. Emptying counts as a change, so the footer is not refilled with "Harbour
    // Ltd".
    draft.rebase(changed);
    EXPECT_EQ(draft.name, "Harbour Street");
    EXPECT_EQ(draft.bodyFont, "Source Sans 3");
    EXPECT_EQ(draft.houseTone, "Bold");
    EXPECT_EQ(draft.legalFooter, "");
    // The comparison is with the new kit, so the name and body font just taken from it are no
    // changes. The house tone is still "Warm" there, so "Bold" remains to be sent.
    const BrandKitFields left = draft.fieldsForUpdate(changed);
    EXPECT_EQ(left.houseTone, "Bold");
    EXPECT_EQ(left.cleared, QStringList({ "legalFooter" }));
    EXPECT_FALSE(left.name);
    EXPECT_FALSE(left.bodyFont);

    // A stored default flag that moved away is taken when the user left it.
    BrandKit wasDefault = storedKit();
    wasDefault.isDefault = true;
    BrandKitDraft untouched(wasDefault, nullptr);
    // The draft's true equals its old base, so it counts as untouched and becomes false. Had it
    // stayed true, the next save would send it and claim the default back.
    untouched.rebase(storedKit());
    EXPECT_FALSE(untouched.isDefault);
    EXPECT_TRUE(BrandKitDraft::sendsNothing(untouched.fieldsForUpdate(storedKit())));
}

} // namespace
