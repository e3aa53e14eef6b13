// The review kinds with layouts and calls of their own, over loopback: what
// each shows, and that what goes out is what the page showed.
#include "pages/pending_actions/pending_action_detail_page.h"
#include "recording_ui_seams.h"
#include "review_fixture.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/clipboard.h"
#include "services/pending_actions/pending_review_controller.h"
#include "services/pending_actions/review_link_opener.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {

// Tests here follow one path: put a record in the fake store, open the detail page on its id, act
// through widgets or the controller, then compare the recorded requests, the toasts, the navigator
// and the stored record. The store is global, so a test that changes records between cases resets
// it or overwrites the same keys before opening the next page.
class ReviewKindsTest : public ReviewTest
{
protected:
    void TearDown() override
    {
        // The opener is set through a free function and so outlives the test that set it. One test
        // installs a lambda holding a reference to a local list; that list is gone once the test
        // body ends, so the lambda is dropped here before another test could reach it.
        reviewlinks::setOpener({});
        ReviewTest::TearDown();
    }

    // Shows a page for the record and returns it once loading has ended and its layout has
    // settled. The leader flag and the size are set before show(). A timeout is recorded with
    // EXPECT, so the caller still gets the page and its own checks run as well.
    std::unique_ptr<PendingActionDetailPage> open(const QString &id, bool leader = false, QSize size = { 900, 1100 })
    {
        auto page = std::make_unique<PendingActionDetailPage>(AuthService::instance(), DioClient::instance(), id);
        page->setCalendarLeader(leader);
        page->resize(size);
        page->show();
        EXPECT_TRUE(waitUntil([&] { return !page->controller()->loading(); })) << id.toStdString();
        settle();
        return page;
    }
    std::unique_ptr<PendingActionDetailPage> open(const char *id, bool leader = false)
    {
        return open(QString::fromLatin1(id), leader);
    }

    // Buttons of a replaced layout linger until deleted: only what is shown counts.
    template<typename T = KitButtonBase> static T *shown(QWidget *page, const char *name)
    {
        // Returns the first visible match, or null when there is none, which is how tests assert
        // that a control is absent. isVisibleTo(page) asks whether the widget would show if the
        // page did, so the answer does not hang on the page's own window state.
        for (T *w : page->findChildren<T *>(QString::fromLatin1(name))) {
            if (w->isVisibleTo(page))
                return w;
        }
        return nullptr;
    }

    static QStringList texts(QWidget *page)
    {
        QStringList out;
        // Gives the full text of each visible label. Callers use QStringList::contains, which
        // compares whole entries, so an expected line has to equal a label's complete text and not
        // just appear somewhere inside it.
        for (ElegantLabel *label : page->findChildren<ElegantLabel *>()) {
            if (label->isVisibleTo(page))
                out.append(label->text());
        }
        return out;
    }

    static QStringList buttonTexts(QWidget *page, const char *name)
    {
        // Comparing the returned list with an expected one checks the wording and the number of
        // visible buttons together: a second button of the same name would make the lists differ.
        QStringList out;
        for (CleanButton *b : page->findChildren<CleanButton *>(QString::fromLatin1(name))) {
            if (b->isVisibleTo(page))
                out.append(b->text());
        }
        return out;
    }

    static QStringList chips(QWidget *page)
    {
        QStringList out;
        for (ElegantToneChip *chip : page->findChildren<ElegantToneChip *>()) {
            if (chip->isVisibleTo(page))
                out.append(chip->label());
        }
        return out;
    }

    static void settle()
    {
        // Handling one event may post another, so a few passes are made. Deferred deletions are
        // then sent explicitly, because processEvents() does not deliver them when no event loop
        // is running. Widgets of a replaced layout may be gone afterwards, so look them up again
        // instead of keeping pointers across this call.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void press(QWidget *page, const char *name)
    {
        // A missing button ends only this helper, since ASSERT returns from the function it stands
        // in. The test is marked as failed but carries on with its next line.
        KitButtonBase *button = shown(page, name);
        ASSERT_NE(button, nullptr) << name;
        button->press();
    }

    // Waits for the page to settle after a decision: not busy, reloaded.
    static bool idle(PendingActionDetailPage &page)
    {
        // Both flags are needed: a decision can be followed by a reload, and a page that is no
        // longer busy may still be reading the record. The result is false on a timeout, so
        // callers wrap it in ASSERT_TRUE. It is also true when nothing has started yet, so a
        // decision that begins later must be awaited by its request first.
        const bool done = waitUntil([&] { return !page.controller()->busy() && !page.controller()->loading(); });
        settle();
        return done;
    }

    static QJsonObject edited(const char *id, const std::function<void(QJsonObject &)> &change)
    {
        // Changes a copy and puts it back into the store, so the id must already exist there. A
        // page that is already open keeps the record it loaded; it sees the change only after
        // another load().
        QJsonObject r = *fake::ReviewStore::instance().record(QString::fromLatin1(id));
        change(r);
        fake::ReviewStore::instance().put(r);
        return r;
    }

    static void setPayloadKey(const char *id, const QString &key, const QJsonValue &value)
    {
        edited(id, [&](QJsonObject &r) {
            // toObject() returns a copy, so the changed payload has to be inserted into the record
            // again. The payload's other keys stay as they were.
            QJsonObject payload = r.value(QStringLiteral("payload")).toObject();
            payload.insert(key, value);
            r.insert(QStringLiteral("payload"), payload);
        });
    }

    // Matches on the end of the path, which keeps the approvals apart: "/approve" finds
    // ".../pa-send-1/approve" but neither ".../approve-all" nor ".../approve-recipients".
    QList<fake::Request> postsTo(const QString &pathEnd) const { return requests("POST", pathEnd); }

    static void answerDialog(QWidget *page, bool confirm)
    {
        // The dialog is searched from the page's window and may appear only after some events have
        // run, hence the wait. The confirm button stands for the whole dialog here, even when the
        // answer is to cancel.
        ASSERT_TRUE(
            waitUntil([&] { return page->window()->findChild<PrimaryButton *>(QStringLiteral("dialogConfirm")); }));
        if (confirm)
            page->window()->findChild<PrimaryButton *>(QStringLiteral("dialogConfirm"))->press();
        else
            page->window()->findChild<KitButtonBase *>(QStringLiteral("dialogCancel"))->press();
    }

    static QString dialogTexts(QWidget *page)
    {
        // The pages in these tests have no parent, so page->window() is the page itself and its
        // own visible labels are collected along with the dialog's. Callers should therefore look
        // for text that only the dialog has.
        QStringList out;
        for (ElegantLabel *label : page->window()->findChildren<ElegantLabel *>()) {
            if (label->isVisible())
                out.append(label->text());
        }
        return out.join(u'\n');
    }

    // Pushed routes pile up over a test, so one that loops over cases clears the list before each.
    RecordingNavigator navigator;
};

QJsonArray people(int count)
{
    // Ids run from p0 and each third person, starting with the first, is on email. For 21 people
    // that is i = 0, 3, ..., 18, so 7 on email and 14 on whatsapp, the split the confirmation
    // dialog is checked for.
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject { { QStringLiteral("id"), QStringLiteral("p%1").arg(i) },
            { QStringLiteral("name"), QStringLiteral("Person %1").arg(i) },
            { QStringLiteral("channel"), i % 3 == 0 ? QStringLiteral("email") : QStringLiteral("whatsapp") } });
    return out;
}

} // namespace

// ---- posts ----

namespace {

// A post's media tile that shows a picture, not its placeholder.
bool showsAPicture(const QWidget *page)
{
    // A tile counts as a picture when its pixmap is not null and the pixel at (20, 20) differs
    // from the placeholder's background colour. One such tile is enough, so a post with some
    // thumbnails that do not load still passes.
    const QList<QLabel *> tiles = page->findChildren<QLabel *>(QStringLiteral("mediaTile"));
    return std::any_of(tiles.begin(), tiles.end(), [](const QLabel *tile) {
        const QImage picture = tile->pixmap().toImage();
        return !picture.isNull() && picture.pixelColor(20, 20) != AppTheme::bgTertiary();
    });
}

} // namespace

TEST_F(ReviewKindsTest, APostToPostByHandOffersItsHelpsAndMarksItPosted)
{
    // Takes the copied text in place of the system clipboard, and has to be alive when the copy
    // button is pressed further down.
    RecordingClipboard clipboard;
    auto page = open("pa-post-manual-1");
    const QStringList shownTexts = texts(page.get());
    for (const char *line :
        { "user-7 is requesting your approval", "POST • Spring menu • PENDING", "🕒 Expires: 2026-12-20 18:00",
            "Images (3)", "Videos (1)", "Documents (2)", "Fresh pastries every morning from 7.", "📄 ..\\..\\menu.pdf",
            "Once you have posted this on Instagram, mark it done here so I can track it." })
        EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(line))) << line;
    EXPECT_FALSE(shownTexts.contains(QStringLiteral("platform_limitation"))) << "a reason code is not a sentence";
    // "supportsApiPosting" given as the text "true" is no API posting.
    EXPECT_EQ(shown(page.get(), "postNowButton"), nullptr);
    EXPECT_EQ(buttonTexts(page.get(), "openPlatformButton"), QStringList { QStringLiteral("Open Instagram") });
    // Thumbnails given as service paths are read from the service: the
    // picture replaces the placeholder glyph.
    EXPECT_TRUE(waitUntil([&] { return showsAPicture(page.get()); }))
        << "no picture arrived for a service-path thumbnail";
    // The helps of a post by hand span the card.
    for (const char *help : { "copyTextButton", "downloadImagesButton", "downloadDocumentsButton" }) {
        const QWidget *button = shown(page.get(), help);
        ASSERT_NE(button, nullptr) << help;
        // open() makes the page 900 wide by default, so each button must be wider than 450.
        EXPECT_GT(button->width(), page->width() / 2) << help;
    }

    press(page.get(), "copyTextButton");
    EXPECT_EQ(clipboard.copied, QStringList { QStringLiteral("Fresh pastries every morning from 7.") });
    EXPECT_EQ(notices.titles().last(), QStringLiteral("Text copied"));

    press(page.get(), "markPostedButton");
    ASSERT_TRUE(idle(*page));
    const QList<fake::Request> approves = postsTo(QStringLiteral("/approve"));
    ASSERT_EQ(approves.size(), 1);
    EXPECT_EQ(approves.first().path, QStringLiteral("/broadcast/pending-actions/pa-post-manual-1/approve"));
    const QJsonObject body = bodyOf(approves.first());
    EXPECT_EQ(body.value(QStringLiteral("manuallyPosted")), QJsonValue(true));
    // The pattern is anchored at both ends: a time to the second such as 2026-01-02T03:04:05
    // matches, while one with a fraction or a zone mark, as in 03:04:05Z, does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(body.value(QStringLiteral("postedAt")).toString())
                    .hasMatch())
        << body.value(QStringLiteral("postedAt")).toString().toStdString();
    EXPECT_TRUE(notices.titles().contains(QStringLiteral("Marked as posted")));
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("This action has been approved")));
    // The record is read again after the approval, and a post that has been decided no longer
    // offers the button.
    EXPECT_EQ(shown(page.get(), "markPostedButton"), nullptr);
}

TEST_F(ReviewKindsTest, DownloadsLandInSafeNamesAndNeverReplaceAFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This file takes the name of one of the post's images before the download starts, which
    // forces a clash: the new picture has to be saved as "croissant (1).png" and this one has to
    // keep its bytes.
    QFile existing(QDir(folder.path()).filePath(QStringLiteral("croissant.png")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the user's own picture");
    existing.close();

    auto page = open("pa-post-manual-1");
    page->controller()->setDownloadFolder(folder.path());
    press(page.get(), "downloadImagesButton");
    // One run at a time: a second press while it runs does nothing.
    EXPECT_TRUE(page->controller()->downloading());
    // The controller reports the running download at once, but the buttons change only when the
    // page has handled its events. Downloading images also turns the documents button off, as one
    // run covers the different kinds of media.
    settle();
    EXPECT_TRUE(shown<CleanButton>(page.get(), "downloadDocumentsButton")->isInert());
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->downloading(); }));
    ASSERT_FALSE(notices.toasts.isEmpty());
    // The post has three images, and one of them cannot be fetched. A partly failed run still
    // keeps what it saved and reports both counts, with a warning instead of a success.
    EXPECT_EQ(notices.toasts.last().title, QStringLiteral("Downloaded 2 images (1 failed)"));
    EXPECT_EQ(notices.toasts.last().variant, ToastVariant::Warning);

    press(page.get(), "downloadDocumentsButton");
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->downloading(); }));
    EXPECT_EQ(notices.toasts.last().title, QStringLiteral("Downloaded 2 documents"));
    EXPECT_EQ(notices.toasts.last().variant, ToastVariant::Success);

    QDir dir(folder.path());
    QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // Five is the file written above, two images and two documents. Besides "croissant (1).png"
    // and "menu.pdf" that leaves one image and one document, and those are the two files whose
    // names begin with "file_" and a number.
    ASSERT_EQ(files.size(), 5) << files.join(u',').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("croissant (1).png")));
    EXPECT_TRUE(files.contains(QStringLiteral("menu.pdf"))) << "the folder parts of a Windows path are dropped";
    EXPECT_EQ(files.filter(QRegularExpression(QStringLiteral("^file_\\d+"))).size(), 2)
        << "an unnamed item and a device name each get a file of their own";
    QFile kept(dir.filePath(QStringLiteral("croissant.png")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own picture"));
    QFile saved(dir.filePath(QStringLiteral("croissant (1).png")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("bytes of croissant.png"));
    // Hidden entries are left out of a listing by default, so QDir::Hidden is needed for the ".*"
    // pattern to find a leftover dot file.
    EXPECT_TRUE(dir.entryList({ QStringLiteral("*.tmp"), QStringLiteral(".*") }, QDir::Files | QDir::Hidden).isEmpty())
        << "nothing partial is left behind";

    // A media address that answers an error page leaves no file.
    edited("pa-post-manual-1", [](QJsonObject &r) {
        r.insert(QStringLiteral("content"),
            QJsonObject { { QStringLiteral("media"),
                QJsonArray { QJsonObject { { QStringLiteral("type"), QStringLiteral("VIDEO") },
                    { QStringLiteral("url"), QStringLiteral("/media/broken.mp4") },
                    { QStringLiteral("filename"), QStringLiteral("broken.mp4") } } } } });
    });
    // The controller works from the record it has loaded, so the edited media must be read again
    // before the download. The wait covers the whole load, and the next call then sees a single
    // video.
    await(page->controller()->load());
    await(page->controller()->downloadMedia(PendingReviewController::MediaKind::Videos));
    EXPECT_EQ(notices.toasts.last().title, QStringLiteral("Downloaded 0 videos (1 failed)"));
    EXPECT_FALSE(dir.exists(QStringLiteral("broken.mp4")));
}

TEST_F(ReviewKindsTest, OpeningThePlatformHandsOnlyKnownAppsAndWebAddresses)
{
    // Collects the addresses in place of a real launch. Returning true tells the caller that the
    // address was opened.
    QList<QUrl> opened;
    reviewlinks::setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    // Each row gives the app scheme and web address in the record and the one address that may be
    // opened. The platform's own app is taken first. In the second row the scheme is refused, so
    // the https address is used instead. The last three rows have neither an accepted app nor an
    // http(s) address, so nothing is opened.
    const struct
    {
        const char *scheme;
        const char *web;
        const char *opened; // nullptr: nothing
    } cases[] = {
        { "instagram://camera", "https://instagram.example/", "instagram://camera" },
        { "ms-settings:privacy", "https://instagram.example/", "https://instagram.example/" },
        { "search-ms:query=x", "file:///C:/Windows/system32/calc.exe", nullptr },
        { "", "\\\\host\\share\\run.exe", nullptr },
        { "linkedin://feed", "javascript:alert(1)", nullptr }, // another platform's app
    };
    for (const auto &c : cases) {
        opened.clear();
        // The edit has to come before open(), as the page reads the configuration with the record.
        // insert() replaces the whole object, so nothing of the previous row remains.
        edited("pa-post-manual-1", [&c](QJsonObject &r) {
            r.insert(QStringLiteral("platformConfig"),
                QJsonObject { { QStringLiteral("platformAppScheme"), QString::fromLatin1(c.scheme) },
                    { QStringLiteral("platformWebUrl"), QString::fromLatin1(c.web) } });
        });
        auto page = open("pa-post-manual-1");
        press(page.get(), "openPlatformButton");
        if (c.opened)
            EXPECT_EQ(opened, QList<QUrl> { QUrl(QString::fromLatin1(c.opened)) }) << c.scheme;
        else
            EXPECT_TRUE(opened.isEmpty()) << c.scheme;
    }
}

TEST_F(ReviewKindsTest, PostNowSendsNoBodyAndAnUnknownOutcomeIsNeverResent)
{
    {
        auto page = open("pa-post-1");
        EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("Dana Reyes is requesting your approval")));
        press(page.get(), "postNowButton");
        ASSERT_TRUE(idle(*page));
        const QList<fake::Request> approves = postsTo(QStringLiteral("/approve"));
        ASSERT_EQ(approves.size(), 1);
        EXPECT_EQ(approves.first().path, QStringLiteral("/broadcast/pending-actions/pa-post-1/approve"));
        // Looks at the raw bytes, which is stricter than comparing bodyOf() with an empty object:
        // even a body of "{}" would fail here.
        EXPECT_TRUE(approves.first().body.isEmpty());
        EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("This action has been approved")));
    }

    // The first half approved this record, so the store is put back to let the page offer the
    // button again. Clearing the requests and toasts makes the exact counts below speak for the
    // second half alone.
    fake::ReviewStore::instance().reset();
    service->clearRequests();
    notices.toasts.clear();
    fake::Fault drop;
    // With the connection dropped the client gets no answer, so it cannot tell whether the service
    // carried out the approval. That is the unknown outcome this half is about.
    drop.dropConnection = true;
    drop.times = -1;
    service->fault(fake::Host::Api, "POST", "/broadcast/pending-actions/:id/approve", drop);
    auto page = open("pa-post-1");
    // Counted after the page has opened, so that the "+ 1" below stands for the single read that
    // follows the failed approval.
    const int loads = int(requests("GET").size());
    // No events run between the two presses, so the second one arrives while the first decision is
    // still under way. It must add neither a request nor a toast.
    press(page.get(), "postNowButton");
    press(page.get(), "postNowButton");
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(postsTo(QStringLiteral("/approve")).size(), 1) << "the page never sends a decision twice";
    EXPECT_EQ(notices.titles(), QStringList { QStringLiteral("We couldn't confirm the approval") });
    EXPECT_EQ(int(requests("GET").size()), loads + 1) << "the record is read again to show where it stands";
}

TEST_F(ReviewKindsTest, DecliningAPostUsesThePostsOwnEndpoint)
{
    auto page = open("pa-post-1");
    press(page.get(), "declineButton");
    answerDialog(page.get(), true);
    // idle() would also be true before the confirmed decision has begun, so the request itself is
    // awaited first. Without this the next checks could run too early.
    ASSERT_TRUE(waitUntil([&] { return !postsTo(QStringLiteral("/reject")).isEmpty(); }));
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(
        postsTo(QStringLiteral("/reject")).first().path, QStringLiteral("/broadcast/pending-actions/pa-post-1/reject"));
    // toObject() gives an empty object for whatever is not a JSON object, so this says that no
    // field was sent, not what the raw body looked like.
    EXPECT_EQ(bodyOf(postsTo(QStringLiteral("/reject")).first()), QJsonObject {});
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("This action was declined")));
}

// ---- recipients ----

TEST_F(ReviewKindsTest, TickedRecipientsAreApprovedInTheOrderTicked)
{
    auto page = open("pa-send-1");
    const QStringList shownTexts = texts(page.get());
    for (const char *line :
        { "Multi-recipient send", "Who I'll send to", "3 recipients · 0 already approved", "Ada Moss" })
        EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(chips(page.get()).contains(QStringLiteral("From a strategy")));
    EXPECT_TRUE(chips(page.get()).contains(QStringLiteral("WHATSAPP")));
    EXPECT_TRUE(shown<CleanButton>(page.get(), "approveSelectedButton")->isInert());

    // Rows are collected again on each tap, because ticking one may rebuild the list and leave old
    // pointers behind. The size check guards the index. The tap is a real mouse click in the
    // middle of the card, so it also covers the way from the card to the selection.
    const auto tap = [&page](int row) {
        QList<ElegantCard *> rows;
        for (ElegantCard *card : page->findChildren<ElegantCard *>(QStringLiteral("recipientRow"))) {
            if (card->isVisibleTo(page.get()))
                rows.append(card);
        }
        ASSERT_GT(rows.size(), row);
        QTest::mouseClick(rows[row], Qt::LeftButton, {}, rows[row]->rect().center());
        settle();
    };
    // Ticking the third row and then the first must send ["r3", "r1"]. Sending the ids in list
    // order would give ["r1", "r3"] and fail the comparison below.
    tap(2);
    tap(0);
    EXPECT_EQ(buttonTexts(page.get(), "approveSelectedButton"), QStringList { QStringLiteral("Approve selected (2)") });
    press(page.get(), "approveSelectedButton");
    ASSERT_TRUE(idle(*page));
    const QList<fake::Request> sent = postsTo(QStringLiteral("/approve-recipients"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().json().toObject().value(QStringLiteral("recipientIds")),
        QJsonValue(QJsonArray { QStringLiteral("r3"), QStringLiteral("r1") }));
    EXPECT_TRUE(notices.titles().contains(QStringLiteral("Approved")));
    // Two of the three recipients are enough to close the action: after the reload the page shows
    // it as approved and no longer offers to approve the rest.
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("This action has been approved")));
    EXPECT_EQ(shown(page.get(), "approveAllButton"), nullptr);
}

TEST_F(ReviewKindsTest, ApproveAllIsBoundToTheListOnScreen)
{
    struct Case
    {
        const char *name;
        std::function<void(ReviewKindsTest &)> afterLoad; // what changes behind the page
        // Runs before the page opens, for answers that must be in place when the page reads its
        // recipient summary.
        std::function<void(ReviewKindsTest &)> beforeLoad;
        // Says whether a request goes out, not whether it succeeds. In the case of the added
        // recipient the request is sent and then refused by the service, so this is true there
        // too.
        bool approveAllSent;
        QStringList titles;
    };
    // The stored recipients plus one more, r4. The list is taken once, before the cases run, and
    // copied into the lambda that needs it, so the resets in the loop do not affect it.
    const QJsonArray four = [] {
        QJsonArray list = fake::ReviewStore::instance()
                              .record(QStringLiteral("pa-send-1"))
                              ->value(QStringLiteral("payload"))
                              .toObject()
                              .value(QStringLiteral("recipients"))
                              .toArray();
        list.append(QJsonObject {
            { QStringLiteral("id"), QStringLiteral("r4") }, { QStringLiteral("name"), QStringLiteral("Dev Rao") } });
        return list;
    }();
    const Case cases[] = {
        { "the list as loaded", {}, {}, true, { QStringLiteral("Sent to everyone") } },
        // A hash read when the button is pressed would match the new list
        // and send to someone nobody looked at.
        { "a recipient added after the page loaded",
            [four](
                ReviewKindsTest &) { fake::ReviewStore::instance().setRecipients(QStringLiteral("pa-send-1"), four); },
            {}, true, { QStringLiteral("Recipients updated — review again") } },
        { "a summary without a hash", {},
            [this](ReviewKindsTest &) {
                // A status and a body given here replace the service's normal summary. The count
                // of 3 fits the rows on screen, so the absent hash is the only reason to refuse,
                // and the page does so without sending anything.
                fake::Fault noHash;
                noHash.status = 200;
                noHash.body = R"({"status":"success","data":{"totalCount":3}})";
                service->fault(fake::Host::Api, "GET", "/pending-actions/:id/recipients-summary", noHash);
            },
            false, { QStringLiteral("No recipient summary available") } },
        { "a summary that counts other rows", {},
            [this](ReviewKindsTest &) {
                // Here a hash is present but the summary counts 5 recipients while the page shows
                // 3. The two describe different lists, so the page stops by itself and asks for
                // another look.
                fake::Fault other;
                other.status = 200;
                other.body = R"({"status":"success","data":{"totalCount":5,"recipientsHash":"abc"}})";
                service->fault(fake::Host::Api, "GET", "/pending-actions/:id/recipients-summary", other);
            },
            false, { QStringLiteral("Recipients updated — review again") } },
        { "no summary at all", {},
            [this](ReviewKindsTest &) {
                fake::Fault down;
                down.status = 500;
                service->fault(fake::Host::Api, "GET", "/pending-actions/:id/recipients-summary", down);
            },
            false, { QStringLiteral("Could not load the recipient summary") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake::ReviewStore::instance().reset();
        service->clearRequests();
        notices.toasts.clear();
        if (c.beforeLoad)
            c.beforeLoad(*this);
        // Read before the page opens, so it belongs to the list that is shown. When a recipient is
        // added after loading, the request must still carry this older hash; that mismatch is what
        // lets the service refuse it.
        const QString hashShown = fake::ReviewStore::instance().recipientsHash(QStringLiteral("pa-send-1"));
        auto page = open("pa-send-1");
        if (c.afterLoad)
            c.afterLoad(*this);
        press(page.get(), "approveAllButton");
        ASSERT_TRUE(idle(*page));
        const QList<fake::Request> sent = postsTo(QStringLiteral("/approve-all"));
        ASSERT_EQ(sent.size(), c.approveAllSent ? 1 : 0);
        if (c.approveAllSent)
            EXPECT_EQ(bodyOf(sent.first()), QJsonObject({ { QStringLiteral("recipientsHash"), hashShown } }));
        EXPECT_EQ(notices.titles(), c.titles);
    }
    // After the refusal the page shows the list as it is now.
    fake::ReviewStore::instance().reset();
    auto page = open("pa-send-1");
    fake::ReviewStore::instance().setRecipients(QStringLiteral("pa-send-1"), four);
    press(page.get(), "approveAllButton");
    ASSERT_TRUE(idle(*page));
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("4 recipients · 0 already approved")));
    // The refused approval leaves the action open, so the user can look at the four recipients and
    // decide again.
    EXPECT_EQ(statusOf(QStringLiteral("pa-send-1")), QStringLiteral("PENDING"));
}

TEST_F(ReviewKindsTest, ARecipientGoneAfterAReloadIsNoLongerSelected)
{
    auto page = open("pa-send-1");
    const QJsonArray recipients = page->controller()
                                      ->record()
                                      .value(QStringLiteral("payload"))
                                      .toObject()
                                      .value(QStringLiteral("recipients"))
                                      .toArray();
    // Selects r2 and r3 through the controller, since this test is about what a reload does to the
    // selection and not about the clicks.
    page->controller()->toggleRecipient(recipients[1].toObject());
    page->controller()->toggleRecipient(recipients[2].toObject());
    settle();
    EXPECT_EQ(buttonTexts(page.get(), "approveSelectedButton"), QStringList { QStringLiteral("Approve selected (2)") });

    // r2 leaves the list, r3 is approved elsewhere: neither may be sent.
    QJsonArray now { recipients[0], recipients[2] };
    QJsonObject third = recipients[2].toObject();
    // Only the flag is added; r3 keeps its id. The selection therefore has to be checked against
    // the reloaded recipient's state, as a look at the ids alone would keep r3 selected.
    third.insert(QStringLiteral("approved"), true);
    now[1] = third;
    fake::ReviewStore::instance().setRecipients(QStringLiteral("pa-send-1"), now);
    await(page->controller()->load());
    settle();
    EXPECT_TRUE(page->controller()->selectedRecipients().isEmpty());
    // The count is left out of the label when nothing is selected, instead of reading "(0)".
    EXPECT_EQ(buttonTexts(page.get(), "approveSelectedButton"), QStringList { QStringLiteral("Approve selected") });
    // Tries both ways in: the button, which should do nothing without a selection, and the
    // controller's own method, which must hold the rule even when no button stands in front of it.
    shown(page.get(), "approveSelectedButton")->press();
    await(page->controller()->approveSelectedRecipients());
    EXPECT_TRUE(postsTo(QStringLiteral("/approve-recipients")).isEmpty());

    // An approved recipient cannot be ticked; one without any id neither.
    page->controller()->toggleRecipient(third);
    page->controller()->toggleRecipient(QJsonObject { { QStringLiteral("name"), QStringLiteral("Nobody") } });
    EXPECT_TRUE(page->controller()->selectedRecipients().isEmpty());
}

TEST_F(ReviewKindsTest, MoreThanTwentyRecipientsAskFirst)
{
    // The two counts lie on either side of the limit: 20 recipients go out straight away, 21 bring
    // up the question.
    for (const int count : { 20, 21 }) {
        SCOPED_TRACE(count);
        fake::ReviewStore::instance().reset();
        service->clearRequests();
        fake::ReviewStore::instance().setRecipients(QStringLiteral("pa-send-1"), people(count));
        auto page = open("pa-send-1");
        press(page.get(), "approveAllButton");
        if (count > 20) {
            ASSERT_TRUE(
                waitUntil([&] { return page->window()->findChild<PrimaryButton *>(QStringLiteral("dialogConfirm")); }));
            // The confirm button may exist before the dialog has been laid out and shown, and
            // dialogTexts() collects visible labels only, so the page is given time to settle
            // first.
            settle();
            const QString dialog = dialogTexts(page.get());
            EXPECT_TRUE(
                dialog.contains(QStringLiteral("I'm about to send to 21 recipients. Once approved, it goes out.")))
                << dialog.toStdString();
            EXPECT_TRUE(dialog.contains(QStringLiteral("7 EMAIL · 14 WHATSAPP"))) << dialog.toStdString();
            EXPECT_TRUE(postsTo(QStringLiteral("/approve-all")).isEmpty()) << "nothing goes out before the answer";
            answerDialog(page.get(), true);
        }
        // With 20 recipients the request follows the press, with 21 it follows the answer. Waiting
        // for the request covers both, whereas idle() could be true before either has begun.
        ASSERT_TRUE(waitUntil([&] { return !postsTo(QStringLiteral("/approve-all")).isEmpty(); }));
        ASSERT_TRUE(idle(*page));
        EXPECT_EQ(statusOf(QStringLiteral("pa-send-1")), QStringLiteral("APPROVED"));
    }

    // Cancelling sends nothing.
    fake::ReviewStore::instance().reset();
    service->clearRequests();
    fake::ReviewStore::instance().setRecipients(QStringLiteral("pa-send-1"), people(25));
    auto page = open("pa-send-1");
    press(page.get(), "approveAllButton");
    answerDialog(page.get(), false);
    settle();
    EXPECT_TRUE(postsTo(QStringLiteral("/approve-all")).isEmpty());
    // A cancelled question must also release the page, or its buttons would stay off although
    // nothing is being sent.
    EXPECT_FALSE(page->controller()->busy());
}

// ---- e-mail replies ----

TEST_F(ReviewKindsTest, AnEmailReplySendsTheFieldAsItReads)
{
    auto page = open("pa-email-1");
    const QStringList shownTexts = texts(page.get());
    for (const char *line : { "Catering for 40 on Friday?", "OUTLOOK", "Ines Duarte at Northwind", "Office manager",
             "ines@northwind.example", "🕒 3h ago", "3 earlier messages in this thread",
             "Could you do lunch for 40 this Friday? Vegetarian options please." })
        EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(chips(page.get()).contains(QStringLiteral("Needs reply")));
    EXPECT_TRUE(chips(page.get()).contains(QStringLiteral("Confidence 87%")));

    auto *field = shown<ElegantTextField>(page.get(), "emailReplyField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Hi Ines, yes we can. I'll send a menu with vegetarian options today."));
    // The field opens with the drafted reply, so it is emptied first. The new text is then typed
    // key by key into the inner editor, the way a user would enter it, with spaces at both ends.
    field->setText(QString());
    field->setFocus();
    QTest::keyClicks(field->findChild<QPlainTextEdit *>(), QStringLiteral("  Yes, 40 lunches on Friday.  "));
    // Read before the press, because the approval reloads the page and may replace the field this
    // pointer refers to.
    const QString onScreen = field->text();
    // Pressed while the field still has the focus: every typed character goes.
    press(page.get(), "approveButton");
    ASSERT_TRUE(idle(*page));
    const QList<fake::Request> approves = postsTo(QStringLiteral("/approve"));
    ASSERT_EQ(approves.size(), 1);
    // Only the ends are trimmed: "  Yes, 40 lunches on Friday.  " goes out as "Yes, 40 lunches on
    // Friday." The single field in the body is the text, with nothing about the draft it replaced.
    EXPECT_EQ(bodyOf(approves.first()), QJsonObject({ { QStringLiteral("draftText"), onScreen.trimmed() } }));
    EXPECT_TRUE(notices.titles().contains(QStringLiteral("Reply sent")));
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("This action has been approved")));
    EXPECT_EQ(shown(page.get(), "approveButton"), nullptr);
}

TEST_F(ReviewKindsTest, AnEmptiedEmailFieldSendsNothing)
{
    auto page = open("pa-email-1");
    auto *field = shown<ElegantTextField>(page.get(), "emailReplyField");
    ASSERT_NE(field, nullptr);
    // Blanks alone count as empty, so the text is judged after trimming and not by its length.
    field->setText(QStringLiteral("   "));
    auto *send = shown<CleanButton>(page.get(), "approveButton");
    EXPECT_TRUE(send->isInert()) << "an empty body would let the service send the draft the user removed";
    // The press and the direct call must both be refused. The controller keeps the rule itself and
    // does not depend on the button being off.
    send->press();
    await(page->controller()->approveEmailReply());
    EXPECT_TRUE(postsTo(QStringLiteral("/approve")).isEmpty());

    // The next redraw after an emptied field shows the draft again.
    field->setText(QString());
    await(page->controller()->load());
    settle();
    // The field and the button are looked up again since the reload may have rebuilt them. The
    // restored draft is text that can be sent, so the button is on once more.
    EXPECT_EQ(shown<ElegantTextField>(page.get(), "emailReplyField")->text(),
        QStringLiteral("Hi Ines, yes we can. I'll send a menu with vegetarian options today."));
    EXPECT_FALSE(shown<CleanButton>(page.get(), "approveButton")->isInert());
}

TEST_F(ReviewKindsTest, AnEmailReplyNotReadyKeepsTheEditedText)
{
    auto page = open("pa-email-1");
    auto *field = shown<ElegantTextField>(page.get(), "emailReplyField");
    field->setText(QStringLiteral("My own words"));
    fake::ReviewStore::instance().failNextApprove(501);
    // Drops the reads made while the page opened. Without this the check that no GET followed the
    // 501 would fail on them.
    service->clearRequests();
    press(page.get(), "approveButton");
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(notices.titles(), QStringList { QStringLiteral("Not ready to send yet") });
    EXPECT_EQ(notices.toasts.first().message, QStringLiteral("We are still wiring this up. Your draft is saved."));
    EXPECT_TRUE(requests("GET").isEmpty()) << "no reload on 501";
    // The user's words have to survive the failed send. The text is read from the field now on
    // screen, whether or not the page has redrawn it.
    EXPECT_EQ(shown<ElegantTextField>(page.get(), "emailReplyField")->text(), QStringLiteral("My own words"));

    // A 500 is told to the user as a failure to retry, unlike the 501 above, which says that
    // sending is not available yet. The toasts are cleared so that the list holds this one alone.
    fake::ReviewStore::instance().failNextApprove(500);
    notices.toasts.clear();
    press(page.get(), "approveButton");
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(notices.titles(), QStringList { QStringLiteral("Failed to send") });
    EXPECT_EQ(notices.toasts.first().message, QStringLiteral("Try again"));
}

// ---- calendar ----

TEST_F(ReviewKindsTest, OnlyTheWorkspaceOwnerDecidesCalendarActions)
{
    // Each calendar kind is opened without the leader flag: the note about the leader takes the
    // place of the approve button.
    for (const char *id : { "pa-cal-delete-1", "pa-cal-conflict-1", "pa-cal-rsvp-1" }) {
        auto page = open(id, false);
        EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("Draft sent to leader for approval"))) << id;
        EXPECT_EQ(shown(page.get(), "approveButton"), nullptr) << id;
    }

    auto page = open("pa-cal-delete-1", true);
    const QStringList shownTexts = texts(page.get());
    for (const char *line :
        { "I drafted a cancellation", "Weekly sync", "Thu 10:00", "Room 2", "ana@bistro.example, li@bistro.example",
            "This event hasn't been earning its slot — I drafted a cancellation.", "Cancel this event" })
        EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(line))) << line;
    // A cancellation is urgent: its advisory chip says so.
    EXPECT_TRUE(chips(page.get()).contains(QStringLiteral("Now")));
    EXPECT_FALSE(chips(page.get()).contains(QStringLiteral("Today")));
    // Editing only leads to the calendar. The action itself stays undecided, which is why no POST
    // may have been made.
    press(page.get(), "editOnCalendarButton");
    EXPECT_EQ(navigator.pushed, QStringList { QStringLiteral("/calendar/today") });
    EXPECT_TRUE(requests("POST").isEmpty());

    fake::Fault slow;
    // Holds the answer back for 300 ms so that the page can be seen while it is sending. With an
    // immediate answer the settle() below might already run past that state.
    slow.delayMs = 300;
    service->fault(fake::Host::Api, "POST", "/pending-actions/:id/approve", slow);
    press(page.get(), "approveButton");
    settle();
    EXPECT_EQ(buttonTexts(page.get(), "approveButton"), QStringList { QStringLiteral("Sending...") });
    // The buttons are looked up by name again, as the change to the sending state may have rebuilt
    // them.
    for (const char *name : { "approveButton", "declineButton", "editOnCalendarButton" })
        EXPECT_TRUE(shown(page.get(), name)->isInert()) << name << ": every button is off while it is sent";
    ASSERT_TRUE(idle(*page));
    ASSERT_EQ(postsTo(QStringLiteral("/approve")).size(), 1);
    // Calendar decisions go to "/pending-actions/...", without the "/broadcast" prefix that the
    // decisions on posts use.
    EXPECT_EQ(
        postsTo(QStringLiteral("/approve")).first().path, QStringLiteral("/pending-actions/pa-cal-delete-1/approve"));
    EXPECT_EQ(bodyOf(postsTo(QStringLiteral("/approve")).first()), QJsonObject {});
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("This action has been approved")));
}

TEST_F(ReviewKindsTest, ACalendarConflictHighlightsTheEventToKeep)
{
    auto page = open("pa-cal-conflict-1", true);
    const QStringList shownTexts = texts(page.get());
    for (const char *line :
        { "Resolve a calendar conflict", "ANA@SUPPLIER.EXAMPLE", "Supplier call", "Fri 14:00", "Team lunch",
            "Both events want the same window — pick which one stays.", "Sorry, could we move the lunch to 13:00?" })
        EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(line))) << line;
    // Both events are on the page but exactly one may carry the mark. contains() would not notice
    // the mark on both, so the labels are counted.
    EXPECT_EQ(shownTexts.count(QStringLiteral("I'd keep this one")), 1);
    EXPECT_TRUE(chips(page.get()).contains(QStringLiteral("Keep the new invite, decline the existing one")));
    EXPECT_EQ(buttonTexts(page.get(), "approveButton"), QStringList { QStringLiteral("Resolve as drafted") });
    EXPECT_EQ(buttonTexts(page.get(), "declineButton"), QStringList { QStringLiteral("Decline both") });
}

TEST_F(ReviewKindsTest, AnInvitationsButtonsFollowTheSuggestedAnswer)
{
    {
        auto page = open("pa-cal-rsvp-1", true);
        const QStringList shownTexts = texts(page.get());
        for (const char *line :
            { "Propose a different time", "Board review", "Tue 16:00", "Mon 9:00", "Tuesday afternoons are busy" })
            EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(line))) << line;
        EXPECT_TRUE(chips(page.get()).contains(QStringLiteral("Conflicts with 3 events")));
        // When a new time is already suggested, the main button sends that proposal, and a second
        // button offering to propose one would repeat it.
        EXPECT_EQ(shown(page.get(), "proposeNewTimeButton"), nullptr);
        EXPECT_EQ(buttonTexts(page.get(), "approveButton"), QStringList { QStringLiteral("Send proposal") });
    }
    // Pairs the suggested answer in the record with the chip and the main button it leads to. A
    // word the page does not know, such as "maybe_later", is shown as it stands and the button
    // falls back to "Accept"; an empty word gives the same button and a chip that leaves the
    // choice to the user.
    const struct
    {
        const char *word;
        const char *chip;
        const char *primary;
    } answers[] = { { "decline", "Decline", "Send decline" }, { "maybe_later", "maybe_later", "Accept" },
        { "", "Awaiting your call", "Accept" } };
    for (const auto &a : answers) {
        setPayloadKey("pa-cal-rsvp-1", QStringLiteral("suggestedAction"), QString::fromLatin1(a.word));
        // One conflict is named in the chip, and without a title it reads "(untitled)". The
        // unedited record above has three, which are only counted.
        setPayloadKey("pa-cal-rsvp-1", QStringLiteral("conflictsWith"), QJsonArray { QJsonObject {} });
        auto page = open("pa-cal-rsvp-1", true);
        EXPECT_TRUE(chips(page.get()).contains(QString::fromLatin1(a.chip))) << a.word;
        EXPECT_TRUE(chips(page.get()).contains(QStringLiteral("Conflicts with: (untitled)")));
        EXPECT_EQ(buttonTexts(page.get(), "approveButton"), QStringList { QString::fromLatin1(a.primary) });
        ASSERT_NE(shown(page.get(), "proposeNewTimeButton"), nullptr);
    }
    // The record still holds the values of the last row, an empty suggestion, so the button for
    // proposing a time is there to press. It leads to the calendar with a hint and sends nothing.
    auto page = open("pa-cal-rsvp-1", true);
    press(page.get(), "proposeNewTimeButton");
    EXPECT_EQ(notices.titles().last(), QStringLiteral("Open the calendar to propose a different time."));
    EXPECT_EQ(navigator.pushed.last(), QStringLiteral("/calendar/today"));
    EXPECT_TRUE(requests("POST").isEmpty());
}

// ---- budgets ----

TEST_F(ReviewKindsTest, BudgetMovesShowMoneyAsMoney)
{
    // U+2212 is the true minus sign. Decreases are written with it, so a chip with the keyboard's
    // hyphen would not match.
    const QString minus(QChar(0x2212));
    // The chips give the change against the old amount, rounded to whole percent. From 50 to 75 is
    // +50%, from 40 to 30 is −25%, and from 1,500 to 1,234.50 is −17.7%, shown as −18%. From 19.99
    // to 20.00 is about 0.05%, shown as +0%. A budget that starts at 0 has no percentage, so the
    // amount is shown instead: +$25.00.
    const struct
    {
        const char *id;
        QStringList lines;
        QStringList chipTexts;
    } cases[] = {
        { "pa-budget-within-1",
            { QStringLiteral("Budget shift"), QStringLiteral("Meta Ads · Bistro Ads · Within-campaign reallocation"),
                QStringLiteral("Lunch"), QStringLiteral("$50/day → $75/day"), QStringLiteral("Ad set 6789"),
                QStringLiteral("$40/day → $30/day"), QStringLiteral("Ad set"), QStringLiteral("$0/day → $25/day"),
                QStringLiteral("Approve the proposed budget reallocation.") },
            { QStringLiteral("+50%"), minus + QStringLiteral("25%"), QStringLiteral("+$25.00") } },
        { "pa-budget-cross-1",
            { QStringLiteral("TikTok Ads · Cross-campaign shift"), QStringLiteral("Pull from · Dinner"),
                QStringLiteral("$1,500/day → $1,234.50/day"), QStringLiteral("Send to · c-9"),
                QStringLiteral("$19.99/day → $20.00/day"), QStringLiteral("Brunch has more headroom.") },
            { minus + QStringLiteral("18%"), QStringLiteral("+0%") } },
        { "pa-adspend-1",
            { QStringLiteral("Ad spend change"), QStringLiteral("Google Ads · Bistro Search · Ad set 4321"),
                QStringLiteral("$100/day"), QStringLiteral("$80/day"), QStringLiteral("Today"),
                QStringLiteral("Proposed"), QStringLiteral("Adjust the daily budget on this ad set.") },
            { minus + QStringLiteral("20%") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        auto page = open(c.id);
        const QStringList shownTexts = texts(page.get());
        // Amounts are compared as whole label texts, so the currency sign, the thousands comma,
        // the cents and the "/day" all have to be right.
        for (const QString &line : c.lines)
            EXPECT_TRUE(shownTexts.contains(line))
                << line.toStdString() << " in " << shownTexts.join(u'|').toStdString();
        for (const QString &chip : c.chipTexts)
            EXPECT_TRUE(chips(page.get()).contains(chip)) << chip.toStdString();
    }
    auto page = open("pa-budget-within-1");
    const QStringList ruleChips = chips(page.get()).filter(QStringLiteral("From rule: "));
    ASSERT_EQ(ruleChips.size(), 1);
    // A long rule is cut so that it takes 80 characters including the ellipsis: 79 of its own and
    // the U+2026 that the next line checks. The prefix comes on top of that, 11 characters, for 91
    // in total.
    EXPECT_EQ(ruleChips.first().size(), int(QStringLiteral("From rule: ").size()) + 80);
    EXPECT_TRUE(ruleChips.first().endsWith(QChar(0x2026)));

    press(page.get(), "approveButton");
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(bodyOf(postsTo(QStringLiteral("/approve")).first()), QJsonObject {});
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("This action has been approved")));
    EXPECT_EQ(shown(page.get(), "approveButton"), nullptr);
}

// ---- rule-drafted messages ----

TEST_F(ReviewKindsTest, PickingAChannelComposesOnceAndShowsTheDraft)
{
    auto page = open("pa-decision-options-1");
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("Ada has not booked in two months.")));
    EXPECT_EQ(buttonTexts(page.get(), "channelOption"),
        (QStringList { QStringLiteral("WhatsApp"), QStringLiteral("email"), QStringLiteral("Text message") }));
    // The links show a shortened id where there is no name to show, and the name where there is
    // one.
    EXPECT_EQ(buttonTexts(page.get(), "ruleLink"),
        (QStringList { QStringLiteral("⚖  dec-1234…  ›"), QStringLiteral("⚖  Lapsed regulars  ›") }));

    QList<CleanButton *> options;
    for (CleanButton *b : page->findChildren<CleanButton *>(QStringLiteral("channelOption"))) {
        if (b->isVisibleTo(page.get()))
            options.append(b);
    }
    ASSERT_EQ(options.size(), 3);
    // The third channel is the one the service cannot compose for. Its reason appears in the
    // section itself, and the page stays usable for another choice.
    options[2]->press();
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->decisionState().composing; }));
    settle();
    auto *error = shown<ElegantLabel>(page.get(), "composeError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("No SMS number yet"));

    // Removes the failed compose from the record of requests, so that the count below covers the
    // second choice alone.
    service->clearRequests();
    // The section was redrawn after the failed attempt, so the old button pointers must not be
    // used; the visible buttons are collected anew.
    options.clear();
    for (CleanButton *b : page->findChildren<CleanButton *>(QStringLiteral("channelOption"))) {
        if (b->isVisibleTo(page.get()))
            options.append(b);
    }
    // Two presses in a row with no events between them: the second meets a compose that is already
    // running and has to be ignored.
    options[0]->press();
    options[0]->press();
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->decisionState().composing; }));
    ASSERT_TRUE(idle(*page));
    const QList<fake::Request> composes = postsTo(QStringLiteral("/compose"));
    ASSERT_EQ(composes.size(), 1);
    // The body carries the channel's key, "whatsapp", and not the label on the button, "WhatsApp".
    EXPECT_EQ(bodyOf(composes.first()), QJsonObject({ { QStringLiteral("channel"), QStringLiteral("whatsapp") } }));
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("Draft ready for your review")));
    EXPECT_EQ(shown<ElegantLabel>(page.get(), "composeError"), nullptr) << "a fresh section after the reload";

    press(page.get(), "ruleLink");
    // The label shortens the id to "dec-1234…", but the route must hold the full one, or the link
    // would lead to a rule that does not exist.
    EXPECT_EQ(navigator.pushed, QStringList { QStringLiteral("/decisions/dec-1234567890") });
}

TEST_F(ReviewKindsTest, ADraftWithAnOpenQuestionApprovesOnlyOnceItIsAnswered)
{
    auto page = open("pa-decision-drafted-1");
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("Which offer should I lead with?")));
    EXPECT_TRUE(chips(page.get()).contains(QStringLiteral("WHATSAPP")));
    auto *approve = shown<CleanButton>(page.get(), "approveButton");
    ASSERT_NE(approve, nullptr);
    EXPECT_TRUE(approve->isInert());
    // The open question blocks the button and the controller's method alike, so a direct call
    // cannot skip it either.
    approve->press();
    await(page->controller()->approveDecisionDraft());
    EXPECT_TRUE(postsTo(QStringLiteral("/approve")).isEmpty());

    QList<CleanButton *> choices;
    for (CleanButton *b : page->findChildren<CleanButton *>(QStringLiteral("ambiguityOption"))) {
        if (b->isVisibleTo(page.get()))
            choices.append(b);
    }
    ASSERT_EQ(choices.size(), 2);
    // Picks the second choice, so that a page which simply took the first one would fail the
    // checks that follow.
    choices[1]->press();
    settle();
    EXPECT_EQ(buttonTexts(page.get(), "chosenOption"), QStringList { QStringLiteral("Free dessert") });
    // The next approval is answered with a 501, which leaves the record pending. The chosen answer
    // must outlast it, because the second press below is made without choosing again.
    fake::ReviewStore::instance().failNextApprove(501);
    press(page.get(), "approveButton");
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(notices.titles(), QStringList { QStringLiteral("Not ready to send yet") });
    EXPECT_EQ(statusOf(QStringLiteral("pa-decision-drafted-1")), QStringLiteral("PENDING"));

    press(page.get(), "approveButton");
    ASSERT_TRUE(idle(*page));
    const QList<fake::Request> approves = postsTo(QStringLiteral("/approve"));
    // One request was refused and one succeeded. Both count, and the last of them shows that the
    // chosen answer was still there.
    ASSERT_EQ(approves.size(), 2);
    EXPECT_EQ(
        bodyOf(approves.last()), QJsonObject({ { QStringLiteral("chosenChannel"), QStringLiteral("Free dessert") } }));
    EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("This action has been approved")));
    EXPECT_EQ(shown(page.get(), "refineButton"), nullptr) << "a processed draft shows no controls";

    // Without an open question the approve carries nothing but the decision.
    fake::ReviewStore::instance().reset();
    // A null value stands for no question. The record is reset first because the first half has
    // approved it, and the page is opened after the edit so that it loads the changed payload.
    setPayloadKey("pa-decision-drafted-1", QStringLiteral("ambiguity"), QJsonValue());
    service->clearRequests();
    auto plain = open("pa-decision-drafted-1");
    press(plain.get(), "approveButton");
    ASSERT_TRUE(idle(*plain));
    EXPECT_EQ(bodyOf(postsTo(QStringLiteral("/approve")).first()), QJsonObject {});
}

TEST_F(ReviewKindsTest, RoutesFromARecordStayInsideTheApp)
{
    // A route is followed when, with the blanks around it removed, it starts with a single slash.
    // A full address, a path that begins with two slashes (which a browser would read as another
    // host) and a bare word are all ignored.
    const struct
    {
        const char *route;
        const char *pushed; // nullptr: nothing
    } cases[] = { { " /settings/connections ", "/settings/connections" }, { "https://evil.example/", nullptr },
        { "//evil.example/x", nullptr }, { "settings", nullptr } };
    for (const auto &c : cases) {
        // The navigator keeps its list across the rows, so it is emptied first; otherwise a route
        // pushed for the first row would hide that later ones push nothing.
        navigator.pushed.clear();
        setPayloadKey("pa-decision-connect-1", QStringLiteral("connectHint"),
            QJsonObject { { QStringLiteral("connectRoute"), QString::fromLatin1(c.route) } });
        auto page = open("pa-decision-connect-1");
        EXPECT_TRUE(texts(page.get()).contains(QStringLiteral("Connect an account to act on this.")));
        EXPECT_TRUE(buttonTexts(page.get(), "channelOption").isEmpty()) << "the notice replaces the channels";
        press(page.get(), "connectButton");
        EXPECT_EQ(navigator.pushed, c.pushed ? QStringList { QString::fromLatin1(c.pushed) } : QStringList {})
            << c.route;
    }

    // A rule id that would step out of its page is not linked.
    setPayloadKey("pa-decision-drafted-1", QStringLiteral("contributingDecisionIds"),
        QJsonArray { QStringLiteral("../admin"), QStringLiteral("a?b"), QStringLiteral("ok-1") });
    auto page = open("pa-decision-drafted-1");
    // Of the three ids only "ok-1" becomes a link. "../admin" and "a?b" contain characters that
    // would change the path when put after "/decisions/". The named rule comes from another part
    // of the record and keeps its place in front.
    EXPECT_EQ(buttonTexts(page.get(), "ruleLink"),
        (QStringList { QStringLiteral("⚖  Lapsed regulars  ›"), QStringLiteral("⚖  ok-1  ›") }));
}

TEST_F(ReviewKindsTest, RefiningADraftSendsNothingYet)
{
    auto page = open("pa-decision-drafted-1");
    // Blank text closes the dialog without a word; real text brings up the notice that refining is
    // not ready. Neither sends a request, which is checked once after both rounds.
    for (const auto &[typed, toast] : { std::pair { "   ", false }, std::pair { "shorter please", true } }) {
        notices.toasts.clear();
        press(page.get(), "refineButton");
        ASSERT_TRUE(
            waitUntil([&] { return page->window()->findChild<ElegantTextField *>(QStringLiteral("refineField")); }));
        // The text has to be in the field before the dialog is answered, since confirming reads
        // it.
        page->window()
            ->findChild<ElegantTextField *>(QStringLiteral("refineField"))
            ->setText(QString::fromLatin1(typed));
        answerDialog(page.get(), true);
        // Gives the closed dialog time to be deleted before the next round looks for "refineField"
        // by name, where it could otherwise find the old field.
        settle();
        EXPECT_EQ(notices.titles(), toast ? QStringList { QStringLiteral("Not ready yet") } : QStringList {}) << typed;
    }
    EXPECT_TRUE(requests("POST").isEmpty());
}

TEST_F(ReviewKindsTest, Screenshots)
{
    // A grab takes the page as it is at that moment, so animations are switched off to keep
    // half-finished states out of the pictures. The setting is shared by the whole process and is
    // turned on again at the end.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    const QString folder = testsupport::screenshotsFolder();
    // Two themes, two widths and thirteen records make 52 pictures in one run.
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        for (const auto &[width, height, wide] : { std::tuple { 1200, 1200, QStringLiteral("wide") },
                 std::tuple { 420, 1400, QStringLiteral("compact") } }) {
            for (const char *id : { "pa-post-manual-1", "pa-post-1", "pa-send-1", "pa-email-1", "pa-cal-delete-1",
                     "pa-cal-conflict-1", "pa-cal-rsvp-1", "pa-budget-within-1", "pa-budget-cross-1", "pa-adspend-1",
                     "pa-decision-options-1", "pa-decision-drafted-1", "pa-decision-connect-1" }) {
                auto page = std::make_unique<PendingActionDetailPage>(
                    AuthService::instance(), DioClient::instance(), QString::fromLatin1(id));
                // Set for every record so that the calendar kinds show their decision buttons
                // instead of the note about the leader.
                page->setCalendarLeader(true);
                page->resize(width, height);
                page->show();
                ASSERT_TRUE(waitUntil([&] { return !page->controller()->loading(); }));
                // Thumbnails are fetched after the record, so the end of loading does not mean
                // that they are there. This post is given extra time for at least one of them.
                if (QByteArrayView(id) == "pa-post-manual-1")
                    waitUntil([&] { return showsAPicture(page.get()); });
                settle();
                // The name holds the record, the theme and the width, for example
                // "pa-post-1_dark_compact", so no two pictures of a run overwrite each other.
                const QString name
                    = QStringLiteral("%1_%2_%3")
                          .arg(QString::fromLatin1(id), dark ? QStringLiteral("dark") : QStringLiteral("light"), wide);
                ASSERT_TRUE(page->grab().save(folder + u'/' + name + QStringLiteral(".png")));
            }
        }
    }
    // Brings back the light theme, since the dark one was applied last and would otherwise still
    // be set when this test ends.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}
