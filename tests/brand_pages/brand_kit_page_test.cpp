// The brand kit page against the stand-in: the order of the kits, a save
// that sends only what changed (a cleared value as null) and says "saved"
// only when the service kept it, the new-kit form, removal asked first,
// one kit's save leaving another kit's input alone, uploads that finish
// after their card closed, and what a member who may not manage sees.
#include "brand_pages_fixture.h"
#include "page_test_helpers.h"
#include "pages/brand/brand_kit_editor.h"
#include "pages/brand/brand_kit_page.h"
#include "routes/upload_routes.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTemporaryDir>

using testsupport::showsLabel;
using testsupport::waitUntil;

namespace {

// Drives the page with clicks and typed text against a fake service, then checks what it shows and
// the requests it sent. openKits() returns once the first read has ended, so a route or fault
// meant for that read must be set before it. Tests then open a kit, fill its editor through
// field() and save with saveAndWait(), which returns after a new toast and the end of any refresh.
// Edits live in a draft held by the page for each kit key, which is why several tests check the
// draft as well as the widgets.
class BrandKitPageTest : public BrandPagesTest
{
protected:
    // GoogleTest calls only the overriding SetUp, so the base version has to be called here or its
    // preparation is skipped.
    void SetUp() override
    {
        BrandPagesTest::SetUp();
        uploads = fake::installUploadRoutes(*service);
    }

    // Returns the page after its first read, whether that read succeeded, came back empty or
    // failed; the tests check the state themselves.
    BrandKitPage *openKits()
    {
        auto *page = open(new BrandKitPage(context, setup));
        EXPECT_TRUE(waitUntil([page] {
            // Leaving Loading is not enough: Idle is the state before a read has begun, and a
            // refresh can run while a settled state is shown.
            const ResourceState state = page->resource()->state();
            return state != ResourceState::Loading && state != ResourceState::Idle && !page->resource()->isRefreshing();
        }));
        // Lets events already queued run before a test looks for widgets.
        QCoreApplication::processEvents();
        return page;
    }
    // Gives the ids in the page's own order, which can differ from the order the service answered
    // in.
    static QStringList ids(const BrandKitPage *page)
    {
        QStringList out;
        for (const BrandKit &kit : page->kits())
            out.append(kit.id);
        return out;
    }
    // Waits for the editor of the given key, since it may appear only some time after the kit is
    // opened. The field is looked up inside that editor because two open kits have fields of the
    // same name.
    static ElegantTextField *field(QWidget *page, const QString &key, const QString &name)
    {
        QWidget *editor = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (editor = shown<QWidget>(page, "editor-" + key)) != nullptr; }));
        return editor ? shown<ElegantTextField>(editor, "kitField:" + name) : nullptr;
    }
    // Needs the editor of that key to be open. A toast of success or of failure ends the wait, so
    // callers check the title afterwards.
    void saveAndWait(BrandKitPage *page, const QString &key)
    {
        // Toasts pile up over a test, so the count is taken before the click to tell the new one
        // from older ones.
        const qsizetype before = notices.toasts.size();
        QTest::mouseClick(button(shown<QWidget>(page, "editor-" + key), "kitSave"), Qt::LeftButton);
        // Waiting for the refresh as well means page->kits() can be read right after the save.
        ASSERT_TRUE(waitUntil([&] { return notices.toasts.size() > before && !page->resource()->isRefreshing(); }));
    }
    // Creates a real file for the upload to read. The QFile closes when the function returns, so
    // the bytes are written out before a caller uses the path.
    QString file(const QString &name)
    {
        QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("bytes of " + name.toUtf8());
        return path;
    }
    // The list is copied into the handler and stays fixed: later saves do not alter what this
    // route answers.
    void serveKits(const QJsonArray &kits)
    {
        service->route(fake::Host::Api, "GET", QStringLiteral("/brand-kits"), [kits](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "success", true }, { "data", kits } });
        });
    }

    // Holds what the upload routes accepted, so tests can compare ids and content types with what
    // the page sent.
    std::shared_ptr<fake::UploadStore> uploads;
    // As a member it keeps the files in place for the whole test and removes them with the
    // fixture.
    QTemporaryDir dir;
};

TEST_F(BrandKitPageTest, DefaultFirstThenTheMostRecentlyChanged)
{
    // B has the oldest date yet comes first as the default; then C of 5 March goes before A of 4
    // March. A and C carry no flag at all, which counts as not being the default.
    serveKits({ QJsonObject { { "id", "A" }, { "name", "A" }, { "updatedAt", "2026-03-04T10:00:00Z" } },
        QJsonObject { { "id", "B" }, { "name", "B" }, { "isDefault", true }, { "updatedAt", "2026-02-26T10:00:00Z" } },
        QJsonObject { { "id", "C" }, { "name", "C" }, { "updatedAt", "2026-03-05T10:00:00Z" } } });
    BrandKitPage *page = openKits();
    EXPECT_EQ(ids(page), QStringList({ "B", "C", "A" }));
    EXPECT_NE(shown<QWidget>(page, "brandKit:B")->findChild<QWidget *>("kitDefault"), nullptr);
    EXPECT_EQ(shown<QWidget>(page, "brandKit:C")->findChild<QWidget *>("kitDefault"), nullptr);

    // The default kit's menu offers no "Set as default".
    QTest::mouseClick(button(shown<QWidget>(page, "brandKit:B"), "kitMore"), Qt::LeftButton);
    EXPECT_EQ(menuLabels(), QStringList({ "Edit", "Remove" }));
    QTest::mouseClick(button(shown<QWidget>(page, "brandKit:C"), "kitMore"), Qt::LeftButton);
    EXPECT_EQ(menuLabels(), QStringList({ "Edit", "Set as default", "Remove" }));
}

TEST_F(BrandKitPageTest, AKitsNameShowsInItsTooltipAsItIs)
{
    // Qt tooltips detect rich text by themselves, so a name shaped like tags could be rendered
    // instead of shown.
    const QString name = QStringLiteral("<b>x</b><img src=\"http://127.0.0.1:1/p.png\">");
    serveKits({ QJsonObject { { "id", "A" }, { "name", name } } });
    BrandKitPage *page = openKits();
    ElegantLabel *label = shown<ElegantLabel>(shown<QWidget>(page, "brandKit:A"), "kitName");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), name);
    // The tooltip is compared as it would be displayed, since the stored string may differ from
    // the name in order to show it unchanged.
    EXPECT_EQ(testsupport::shownToolTip(label->toolTip()), name) << "drawn as markup";
}

TEST_F(BrandKitPageTest, AFailedReadIsNeverAnEmptyPage)
{
    // Set before the page opens so that it hits the first read; the retry further down is answered
    // normally.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/brand-kits"), fake::Fault { 500, {}, 0, false, 1 });
    BrandKitPage *failed = openKits();
    EXPECT_EQ(failed->resource()->state(), ResourceState::Error);
    EXPECT_FALSE(showsLabel(failed, "No brand kits yet"));
    EXPECT_TRUE(showsLabel(failed, "Could not load your brand kits. Pull down to try again."));
    EXPECT_EQ(shown<QWidget>(failed, "addBrandKit"), nullptr) << "no new kit over a list that did not load";
    failed->resource()->retry();
    EXPECT_TRUE(waitUntil([&] { return ids(failed) == QStringList({ "kit-harbour", "kit-catering" }); }));
    delete failed;

    // One malformed kit is left out; the others show.
    serveKits({ QJsonObject { { "id", "A" }, { "name", "A" }, { "isDefault", "yes" } },
        QJsonObject { { "id", "B" }, { "name", "B" } } });
    // The flag "yes" is a string and not a boolean, so A is dropped whole instead of being read as
    // a kit that is not the default. B has no flag and is accepted.
    EXPECT_EQ(ids(openKits()), QStringList({ "B" }));
}

TEST_F(BrandKitPageTest, ASaveSendsOnlyTheChangesAndAClearedValueAsNull)
{
    BrandKitPage *page = openKits();
    ASSERT_EQ(ids(page), QStringList({ "kit-harbour", "kit-catering" }));
    page->toggleOpen("kit-harbour");
    field(page, "kit-harbour", "legalFooter")->setText("");
    field(page, "kit-harbour", "houseTone")->setText("Warm and plain-spoken.");
    // Clearing a zone changes only the draft; the service hears of it with the save.
    QTest::mouseClick(button(shown<QWidget>(page, "uploadZone:logo"), "uploadClear"), Qt::LeftButton);
    saveAndWait(page, "kit-harbour");
    const QList<fake::Request> patches = sent("PATCH", "/brand-kits/kit-harbour");
    ASSERT_EQ(patches.size(), 1);
    // The body is compared byte for byte, so the key order matters too. It follows the kit's
    // fields and not the order of the edits: the footer was emptied first but comes after the
    // logo.
    EXPECT_EQ(patches.first().body, R"({"logoFileId":null,"legalFooter":null,"houseTone":"Warm and plain-spoken."})");
    EXPECT_EQ(notices.titles().last(), "\"Harbour Street\" saved.");
    // Harbour is the default and so the first in the list. Its values come from the service after
    // the save, which shows that the nulls were kept there.
    const BrandKit saved = page->kits().first();
    EXPECT_FALSE(saved.legalFooter);
    EXPECT_FALSE(saved.logoFileId);
    EXPECT_EQ(saved.houseTone, "Warm and plain-spoken.");
    EXPECT_TRUE(page->isOpen("kit-harbour")) << "the form stays open on what was saved";

    // A service that keeps what was cleared: the page does not say it saved.
    service->route(fake::Host::Api, "PATCH", QStringLiteral("/brand-kits/:id"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "success", true },
            { "data",
                QJsonObject { { "id", "kit-harbour" }, { "name", "Harbour Street" }, { "isDefault", true },
                    { "bodyFont", "Inter" }, { "houseTone", "Warm and plain-spoken." },
                    { "fontFileIds", QJsonArray { "file-font-fraunces", "file-font-inter" } },
                    { "fontLicenseAttested", true }, { "updatedAt", "2026-03-28T12:00:00.000Z" } } } });
    });
    field(page, "kit-harbour", "bodyFont")->setText("");
    saveAndWait(page, "kit-harbour");
    // Only the new edit goes out: after the first save the draft was moved onto the saved kit, so
    // the earlier changes are not repeated.
    EXPECT_EQ(sent("PATCH", "/brand-kits/kit-harbour").last().body, R"({"bodyFont":null})");
    EXPECT_EQ(notices.titles().last(), "Could not save. Please try again.");
    EXPECT_EQ(page->draft("kit-harbour")->bodyFont, "") << "the user's input stays for another try";
}

TEST_F(BrandKitPageTest, ANewKitFromTheEmptyPage)
{
    serveKits({});
    BrandKitPage *page = openKits();
    EXPECT_TRUE(showsLabel(page, "No brand kits yet"));
    QTest::mouseClick(button(page, "addBrandKit"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(page, "newBrandKit") != nullptr; }));
    EXPECT_FALSE(showsLabel(page, "No brand kits yet"));
    EXPECT_EQ(shown<QWidget>(page, "addBrandKit"), nullptr) << "no Add while the form is open";

    // A name of spaces sends nothing.
    field(page, BrandKitPage::kNewKey, "name")->setText("   ");
    // "_new" is the value of kNewKey, so this is the editor whose name field was just filled.
    QTest::mouseClick(button(shown<QWidget>(page, "editor-_new"), "kitSave"), Qt::LeftButton);
    // The check runs before any request, so the toast is the only thing to wait for.
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty(); }));
    EXPECT_EQ(notices.titles(), QStringList({ "Give this kit a name before saving." }));
    EXPECT_TRUE(sent("POST", "/brand-kits").isEmpty());

    QTest::mouseClick(button(shown<QWidget>(page, "editor-_new"), "kitCancel"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return showsLabel(page, "No brand kits yet"); }));
    EXPECT_EQ(page->draft(BrandKitPage::kNewKey), nullptr) << "closing the form drops its input";
}

TEST_F(BrandKitPageTest, CreatingAKitWithFontsSendsTheLicence)
{
    BrandKitPage *page = openKits();
    page->openNewForm();
    field(page, BrandKitPage::kNewKey, "name")->setText("  Summer line ");
    field(page, BrandKitPage::kNewKey, "primary")->setText("red");
    QWidget *editor = shown<QWidget>(page, "editor-_new");
    EXPECT_TRUE(showsLabel(editor, "Check the box above first"));
    // The button stays visible but inert until the licence box is ticked, and the hint tells the
    // user why.
    EXPECT_TRUE(button(editor, "addFonts")->isInert());
    QTest::mouseClick(shown<ElegantCheckBox>(editor, "fontAttestation"), Qt::LeftButton);
    // Three fonts, the second refused: the first stays, the third is not sent.
    files.answers.append({ file("One.ttf"), file("Two.WOFF2"), file("Three.otf") });
    int uploadsSeen = 0;
    // Fonts go up one request at a time. One.ttf passes through to the upload routes, Two.WOFF2
    // gets the 422, and Three.otf is never sent, so the counter ends at 2.
    service->route(fake::Host::Api, "POST", QStringLiteral("/upload/multiple"), [&uploadsSeen](const fake::Request &) {
        return ++uploadsSeen == 2
            ? fake::Response::json(QJsonObject { { "message", "That font file is damaged." } }, 422)
            : fake::Response::pass();
    });
    ASSERT_TRUE(waitUntil([&] { return !button(editor, "addFonts")->isInert(); }));
    QTest::mouseClick(button(editor, "addFonts"), Qt::LeftButton);
    // The toast alone could come while the batch is still running; waiting for the "font" slot to
    // finish makes the counts below final.
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty() && !page->draft("_new")->isUploading("font"); }));
    EXPECT_TRUE(notices.titles().contains("That font file is damaged.")) << "the service's own words";
    EXPECT_EQ(page->draft("_new")->fontFileIds.size(), 1);
    EXPECT_EQ(uploadsSeen, 2);
    // The refusal was answered before the request reached the upload routes, so only the first
    // font was stored.
    ASSERT_EQ(uploads->files.size(), 1);
    EXPECT_EQ(uploads->files.first().contentType, "font/ttf");
    EXPECT_TRUE(waitUntil([&] { return shownTexts(editor, "fontRow") == QStringList({ "Font 1  (uploaded)" }); }));

    saveAndWait(page, BrandKitPage::kNewKey);
    const QJsonObject body = QJsonDocument::fromJson(sent("POST", "/brand-kits").last().body).object();
    EXPECT_EQ(body.value("name"), "Summer line");
    // A new kit sends the default flag even when untouched, while an unset text such as the footer
    // is absent and not null.
    EXPECT_EQ(body.value("brandColors").toObject(), QJsonObject({ { "primary", "red" } }));
    EXPECT_EQ(body.value("fontLicenseAttested"), true);
    EXPECT_EQ(body.value("isDefault"), false);
    EXPECT_FALSE(body.contains("legalFooter"));
    EXPECT_EQ(notices.titles().last(), "\"Summer line\" created.");
    EXPECT_FALSE(page->isOpen(BrandKitPage::kNewKey));
    // The two kits the service starts with and the new one.
    EXPECT_EQ(page->kits().size(), 3);
}

TEST_F(BrandKitPageTest, AnUploadEndingAfterItsCardClosedIsKept)
{
    BrandKitPage *page = openKits();
    page->toggleOpen("kit-catering");
    BrandUploadZone *deck = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (deck = shown<BrandUploadZone>(page, "uploadZone:deck")) != nullptr; }));
    EXPECT_EQ(deck->statusText(), "Tap to upload  |  .pptx master");
    // The upload must still be running when the card closes. With no status given it still
    // succeeds, as the stored file below shows.
    service->fault(
        fake::Host::Api, "POST", QStringLiteral("/upload/multiple"), fake::Fault { std::nullopt, {}, 300, false, 1 });
    files.answers.append({ file("Pitch.PPTX") });
    QTest::mouseClick(deck, Qt::LeftButton);
    // The draft belongs to the page and not to the card, so it can be followed after the editor is
    // gone. A QPointer turns null if the draft is deleted.
    QPointer<BrandKitDraft> draft = page->draft("kit-catering");
    ASSERT_TRUE(waitUntil([&] { return draft->isUploading("deck"); }));
    EXPECT_EQ(files.filters.last(), "Deck template (*.pptx)");
    page->toggleOpen("kit-catering");
    // Closing has to come before the upload ends, or the test would only cover the ordinary case.
    ASSERT_FALSE(page->isOpen("kit-catering"));
    ASSERT_TRUE(waitUntil([&] { return !draft->isUploading("deck"); }));
    ASSERT_EQ(uploads->files.size(), 1);
    EXPECT_EQ(draft->fileId("deck"), uploads->files.first().id) << "the file's id outlives the closed card";
    EXPECT_EQ(uploads->files.first().contentType,
        "application/vnd.openxmlformats-officedocument.presentationml.presentation");

    page->toggleOpen("kit-catering");
    // Reopening builds the card again, so the zone is looked up anew instead of using the pointer
    // from the closed card.
    ASSERT_TRUE(waitUntil([&] { return (deck = shown<BrandUploadZone>(page, "uploadZone:deck")) != nullptr; }));
    EXPECT_EQ(deck->statusText(), "Uploaded");
    EXPECT_FALSE(deck->isTappable()) << "a zone with a file is cleared before it takes another";
    saveAndWait(page, "kit-catering");
    // The id that arrived while the card was closed counts as an edit, and it is the only one
    // sent.
    EXPECT_EQ(sent("PATCH", "/brand-kits/kit-catering").last().body,
        QByteArray(R"({"deckTemplateFileId":")") + uploads->files.first().id.toUtf8() + R"("})");
}

TEST_F(BrandKitPageTest, OneKitsSaveLeavesAnotherKitsInputAlone)
{
    BrandKitPage *page = openKits();
    page->toggleOpen("kit-harbour");
    page->toggleOpen("kit-catering");
    // This text is left unsaved while the other kit is saved and the list is read again.
    field(page, "kit-harbour", "legalFooter")->setText("Harbour Street Kitchen Ltd");
    // The other kit becomes the default: the list is read again.
    QTest::mouseClick(shown<TapArea>(shown<QWidget>(page, "editor-kit-catering"), "defaultRow"), Qt::LeftButton);
    EXPECT_TRUE(page->draft("kit-catering")->isDefault);
    saveAndWait(page, "kit-catering");
    EXPECT_EQ(sent("PATCH", "/brand-kits/kit-catering").last().body, R"({"isDefault":true})");
    // The default comes first, so moving it turns the order around.
    ASSERT_TRUE(waitUntil([&] { return ids(page) == QStringList({ "kit-catering", "kit-harbour" }); }));
    EXPECT_EQ(page->draft("kit-harbour")->legalFooter, "Harbour Street Kitchen Ltd");
    // The user never touched Harbour's flag, so it takes the new stored value, while the footer
    // the user typed stays.
    EXPECT_FALSE(page->draft("kit-harbour")->isDefault) << "the draft follows the default that moved";
    EXPECT_EQ(field(page, "kit-harbour", "legalFooter")->text(), "Harbour Street Kitchen Ltd");
    saveAndWait(page, "kit-harbour");
    // Harbour was the default when its draft was made. Sending that old true would take the
    // default back from Catering.
    EXPECT_EQ(sent("PATCH", "/brand-kits/kit-harbour").last().body, R"({"legalFooter":"Harbour Street Kitchen Ltd"})")
        << "the old default flag is not sent back";
    EXPECT_EQ(notices.titles().last(), "\"Harbour Street\" saved.");
}

TEST_F(BrandKitPageTest, RemovingAKitAsksFirst)
{
    BrandKitPage *page = openKits();
    page->toggleOpen("kit-catering");
    // The removal waits for the dialog's answer, so it runs detached and the test goes on to click
    // the dialog.
    detachTask(page->remove(page->kits().at(1)), page, "removing");
    clickModal("dialogCancel");
    // Gives a request sent by mistake time to arrive; checking at once could pass too early.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(sent("DELETE", "/brand-kits/kit-catering").isEmpty());

    detachTask(page->remove(page->kits().at(1)), page, "removing");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty() && ids(page) == QStringList({ "kit-harbour" }); }));
    EXPECT_EQ(notices.titles().last(), "\"Harbour Catering\" removed.");
    // The kit's card was open, so its draft has to go together with the kit.
    EXPECT_EQ(page->draft("kit-catering"), nullptr);

    service->fault(fake::Host::Api, "DELETE", QStringLiteral("/brand-kits/:id"), fake::Fault { 500, {}, 0, false, 1 });
    detachTask(page->remove(page->kits().at(0)), page, "removing");
    clickModal("dialogConfirm");
    // After a failed removal the kit stays in the list, and the user gets a message to try again.
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Could not remove the kit. Please try again."); }));
    EXPECT_EQ(ids(page), QStringList({ "kit-harbour" }));
}

TEST_F(BrandKitPageTest, TheRightToManageKitsAloneUnlocksAddingAndTheKitMenu)
{
    const struct
    {
        const char *who;
        QStringList granted;
        bool manages;
    } cases[] = {
        { "no grant", {}, false },
        { "only brand_kit_management", { "brand_kit_management" }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        // The access object must be in the context before the page is opened, and it lives only
        // for this turn of the loop.
        FixedAccess access(c.granted);
        context.access = &access;
        BrandKitPage *page = openKits();
        EXPECT_EQ(shown<QWidget>(page, "kitMore") != nullptr, c.manages);
        auto *add = shown<KitButtonBase>(page, "addBrandKit");
        EXPECT_EQ(add != nullptr, c.manages);
        if (add) {
            QTest::mouseClick(add, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([page] { return page->isOpen(BrandKitPage::kNewKey); }));
            EXPECT_TRUE(waitUntil([page] { return shown<QWidget>(page, "editor-_new") != nullptr; }));
        }
        // The page goes first and the pointer is reset next, both before the access object is
        // destroyed at the end of the turn.
        delete page;
        context.access = nullptr;
    }
}

TEST_F(BrandKitPageTest, AMemberWhoMayNotManageOnlyReads)
{
    FixedAccess access({ "brand_kit_view" });
    context.access = &access;
    BrandKitPage *page = openKits();
    EXPECT_EQ(shown<QWidget>(page, "kitMore"), nullptr);
    EXPECT_EQ(shown<QWidget>(page, "addBrandKit"), nullptr);
    // Tapping the header still opens the card: without the right to manage, a kit can be read in
    // full but not changed.
    QTest::mouseClick(shown<TapArea>(shown<QWidget>(page, "brandKit:kit-harbour"), "kitHeader"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->isOpen("kit-harbour"); }));
    QWidget *editor = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (editor = shown<QWidget>(page, "editor-kit-harbour")) != nullptr; }));
    EXPECT_EQ(shown<QWidget>(editor, "kitSave"), nullptr);
    EXPECT_EQ(shown<QWidget>(editor, "defaultRow"), nullptr);
    // The fields are the same ones an editor sees, filled but disabled.
    EXPECT_FALSE(field(page, "kit-harbour", "name")->isFieldEnabled());
    EXPECT_EQ(field(page, "kit-harbour", "name")->text(), "Harbour Street");
    EXPECT_EQ(shown<BrandUploadZone>(editor, "uploadZone:logo")->statusText(), "Uploaded");
    // An empty zone shows just the format hint here, without inviting the user to upload.
    EXPECT_EQ(shown<BrandUploadZone>(editor, "uploadZone:watermark")->statusText(), "PNG with transparency");
    EXPECT_EQ(shown<QWidget>(editor, "uploadClear"), nullptr);
    // The hint is about unlocking the font button, which is of no use to a member who may not tick
    // the box.
    EXPECT_FALSE(showsLabel(editor, "Check the box above first"));
    EXPECT_FALSE(shown<ElegantCheckBox>(editor, "fontAttestation")->isEnabled());
    // The context outlives this local object, so the pointer is taken back before the test
    // returns.
    context.access = nullptr;
}

} // namespace
