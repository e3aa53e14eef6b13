// The associates hub over loopback against the stand-in: the card tab
// copies the one support link, asks before a new card and shows a failed
// generation; the supporters tab narrows the rows it loaded by status and
// search without asking again, never shows a failed read as no
// supporters, leaves a malformed supporter out, and removes after asking.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "page_test_helpers.h"
#include "pages/associates/associates_page.h"
#include "pages/supporter/supporter_rules.h"
#include "recording_ui_seams.h"
#include "routes/contacts_routes.h"
#include "services/auth/auth_service.h"
#include "state/entity_refresh_bus.h"
#include "supporter_fixture.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

TEST(AssociatesRules, TheQrCodeIsBase64OrTheDataOfADataUrl)
{
    // A real PNG is encoded here, so the good cases must decode to an actual picture and not just
    // to some bytes.
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    dot.save(&buffer, "PNG");
    const QString b64 = QString::fromLatin1(png.toBase64());
    // In a data URL the picture is the part after the first comma, up to a second comma if there
    // is one, so ",trailing" is ignored. A data URL without a comma has no data part and gives no
    // picture.
    const struct
    {
        QString text;
        bool picture;
    } cases[] = {
        { b64, true },
        { QStringLiteral("data:image/png;base64,") + b64, true },
        { QStringLiteral("data:image/png;base64,") + b64 + QStringLiteral(",trailing"), true },
        { QStringLiteral("data:image/png;base64"), false },
        { QStringLiteral("not base64 at all!"), false },
        { QString(), false },
    };
    for (const auto &c : cases) {
        const QByteArray bytes = supporterrules::qrBytes(c.text);
        // Either outcome counts as no picture: no bytes at all, or bytes that no image format
        // accepts.
        EXPECT_EQ(!bytes.isEmpty() && !QImage::fromData(bytes).isNull(), c.picture) << c.text.left(40).toStdString();
    }
}

TEST(AssociatesRules, InitialsAndAgesAreWrittenAsTheCardsShowThem)
{
    // The first two words give one letter each and keep their case, so "ana maria lopez" is "am",
    // without the last name. The double space in "Lu  Chen" makes the second word an empty one,
    // which leaves just "L".
    const std::pair<const char *, const char *> initials[]
        = { { "Dana Whitfield", "DW" }, { "ana maria lopez", "am" }, { "Omar", "O" }, { "Lu  Chen", "L" }, { "", "" } };
    for (const auto &[name, letters] : initials)
        EXPECT_EQ(supporterrules::pairInitials(QString::fromUtf8(name)), QString::fromUtf8(letters)) << name;

    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    // Ages are cut down to whole units: 30 hours is 1 day, written "1 days ago" with no singular
    // form, and 5 hours 59 minutes is 5 hours. Less than an hour reads "Just now", and so does a
    // time in the future, as with -3600.
    const std::pair<qint64, const char *> ages[] = { { 30 * 3600, "1 days ago" }, { 3 * 86400 + 5, "3 days ago" },
        { 5 * 3600 + 59 * 60, "5 hours ago" }, { 30 * 60, "Just now" }, { -3600, "Just now" } };
    for (const auto &[secondsAgo, text] : ages)
        EXPECT_EQ(supporterrules::ageText(now.addSecs(-secondsAgo), now), QString::fromLatin1(text)) << secondsAgo;
}

namespace {

class AssociatesPageTest : public SupporterPagesFixture
{
protected:
    AssociatesPage *openRoute()
    {
        // The check is non-fatal since a page has to be returned, so match is tested before it is
        // dereferenced. The result is null when the route opened some other page, and the tests
        // check for that.
        const std::optional<RouteMatch> match = tree.match(QStringLiteral("/associates"));
        EXPECT_TRUE(match && match->chain.back()->transition == PageTransition::Fade);
        return qobject_cast<AssociatesPage *>(route(QStringLiteral("/associates")));
    }

    SupportersTab *supporters(AssociatesPage *page)
    {
        // Showing a tab builds a new one, so a pointer from an earlier call must not be used after
        // this.
        page->showTab(1);
        return qobject_cast<SupportersTab *>(page->currentTabPage());
    }

    // The names of the supporter cards drawn, in order.
    static QStringList names(SupportersTab *tab)
    {
        QStringList result;
        // Goes through the loaded items and looks for each one's row by object name, so the order
        // is that of the items. An item that was filtered out has no visible row and is skipped.
        // The break keeps a name from being added twice when several widgets carry the same object
        // name.
        for (const EnrichedSupporter &s : tab->items())
            for (QWidget *row : tab->findChildren<QWidget *>(QStringLiteral("listRow:") + s.id))
                if (row->isVisibleTo(tab)) {
                    result.append(s.supporter.name);
                    break;
                }
        return result;
    }

    // Counts reads alone, so that a request with another method on the same path cannot disturb
    // the before and after comparisons.
    QList<fake::Request> gets(const QString &path) const
    {
        QList<fake::Request> result;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == "GET")
                result.append(r);
        return result;
    }
};

} // namespace

TEST_F(AssociatesPageTest, TheCardTabCopiesOneLinkAndAsksBeforeANewCard)
{
    AssociatesPage *page = openRoute();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentTab(), 0) << "the card tab first";
    auto *cardId = shown<ElegantLabel>(page, "cardId");
    ASSERT_TRUE(cardId);
    EXPECT_EQ(cardId->text(), "Card ID: VM-2041");
    EXPECT_TRUE(page->findChild<QLabel *>("qrPlaceholder")) << "an empty QR code shows the placeholder";

    shown<KitButtonBase>(page, "shareCard")->press();
    shown<KitButtonBase>(page, "copyLink")->press();
    // Both buttons copy the same address; only the wording of the notice tells them apart.
    EXPECT_EQ(clipboard.copied,
        (QStringList { "https://velmorin.app/join/harbour-street", "https://velmorin.app/join/harbour-street" }));
    EXPECT_EQ(notices.titles(), (QStringList { "Support link copied", "Link copied" }));

    // A new card ends the old link: nothing is sent until the leader agrees.
    // The card is read again after Cancel; that read is answered only after
    // anything Cancel sent has reached the stand-in.
    shown<KitButtonBase>(page, "refreshCard")->press();
    inModal("dialogCancel")->press();
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().openModals().isEmpty(); }));
    {
        auto *shownTab = qobject_cast<BotTab *>(page->currentTabPage());
        ASSERT_TRUE(shownTab);
        // Opening the page has already read the card, so the wait below is for one more read than
        // this count.
        const qsizetype before = gets("/supporters/card").size();
        shownTab->checkAgain();
        ASSERT_TRUE(
            waitUntil([&] { return gets("/supporters/card").size() == before + 1 && !shownTab->isGenerating(); }));
    }
    EXPECT_TRUE(service->requests(fake::Host::Api, "/supporters/generate-card").isEmpty());

    // The reply is a 200 with an error status, so the failure has to be recognised from the body
    // and not from the HTTP code.
    service->route(fake::Host::Api, "POST", "/supporters/generate-card", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "error" } });
    });
    auto *tab = qobject_cast<BotTab *>(page->currentTabPage());
    ASSERT_TRUE(tab);
    // The task does not finish until the dialog is answered. Waiting for it here would block the
    // press below, so it runs detached.
    detachTask(tab->refreshCard(), tab, "test");
    inModal("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([tab] { return tab->generateError().has_value(); }));
    ASSERT_TRUE(shown(page, "errorCard"));
    EXPECT_TRUE(shows(page, "Failed to generate card"));
    EXPECT_FALSE(page->findChild<QWidget *>("cardView")) << "a failed generation shows no card";
    // One request in total: the confirmed attempt sent it, and the cancelled one added nothing.
    EXPECT_EQ(service->requests(fake::Host::Api, "/supporters/generate-card").size(), 1);

    // Try Again reads the existing card again.
    const qsizetype reads = gets("/supporters/card").size();
    shown<KitButtonBase>(page, "tryAgain")->press();
    ASSERT_TRUE(waitUntil([&] { return gets("/supporters/card").size() == reads + 1; }));
    EXPECT_TRUE(shown(page, "cardView"));
}

TEST_F(AssociatesPageTest, TheSupportersAreNarrowedLocallyAndEachTabReadsAgainWhenShown)
{
    AssociatesPage *page = openRoute();
    ASSERT_TRUE(page);
    // The card must be on screen before the tab is left, so that its first read is finished and
    // cannot be mistaken for the one counted further down.
    ASSERT_TRUE(shown(page, "cardView"));
    SupportersTab *tab = supporters(page);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitUntil([tab] { return tab->items().size() == 20; }));
    EXPECT_EQ(gets("/supporters").first().query.queryItemValue("limit"), "20");
    // The rows are waited for separately, because having the items loaded does not yet mean that
    // their cards are drawn.
    ASSERT_TRUE(waitUntil([tab] { return names(tab).size() == 20; }));
    // The baseline for the whole filter and search part: this number must not grow while the list
    // is narrowed.
    const qsizetype asked = gets("/supporters").size();

    tab->toggleFilter("pending");
    // An empty list is not accepted as the result, so a moment with no rows during the redraw
    // cannot end the wait early.
    ASSERT_TRUE(waitUntil([tab] { return !names(tab).isEmpty() && names(tab).size() < 20; }));
    for (const EnrichedSupporter &s : tab->items())
        if (names(tab).contains(s.supporter.name))
            EXPECT_EQ(s.status, SupporterStatus::pending) << s.supporter.name.toStdString();
    EXPECT_TRUE(names(tab).contains("Lucia Romero"));

    // The search is any case, over the name and the e-mail.
    tab->toggleFilter("all");
    tab->setSearch("lUCIA");
    ASSERT_TRUE(waitUntil([tab] { return names(tab) == QStringList { "Lucia Romero" }; }));
    const auto omar = std::find_if(tab->items().cbegin(), tab->items().cend(),
        [](const EnrichedSupporter &s) { return s.supporter.name == "Omar Haddad"; });
    ASSERT_NE(omar, tab->items().cend());
    // Searching for an empty text would narrow nothing, so the e-mail has to be there before it is
    // used as the search.
    ASSERT_FALSE(omar->supporter.email.isEmpty());
    tab->setSearch(omar->supporter.email.toUpper());
    ASSERT_TRUE(waitUntil([tab] { return names(tab) == QStringList { "Omar Haddad" }; }))
        << names(tab).join(",").toStdString() << omar->supporter.email.toStdString();
    // The search for the e-mail is still set, so both conditions apply at once. The one supporter
    // it finds is not pending, and nothing is left to show.
    tab->toggleFilter("pending");
    ASSERT_TRUE(waitUntil([tab] { return shows(tab, "No supporters match your filters"); }));
    EXPECT_EQ(gets("/supporters").size(), asked) << "nothing is asked of the server";
    for (const fake::Request &r : gets("/supporters"))
        EXPECT_EQ(r.query.queryItemValue("page"), "1") << "the first page only";

    // A tab shown again is made afresh and reads again.
    const qsizetype cardReads = gets("/supporters/card").size();
    page->showTab(0);
    ASSERT_TRUE(waitUntil([&] { return gets("/supporters/card").size() == cardReads + 1; }));
    // The pointer is taken again because the old tab was replaced when the card tab was shown.
    tab = supporters(page);
    ASSERT_TRUE(waitUntil([&] { return gets("/supporters").size() == asked + 1; }));
    // The old tab still had a search and the pending filter set; all 20 names here show that
    // neither was carried over.
    ASSERT_TRUE(waitUntil([tab] { return names(tab).size() == 20; })) << "with the filters cleared";
}

TEST_F(AssociatesPageTest, AFailedReadOffersRetryAndAMalformedSupporterIsLeftOut)
{
    // The fault is used up by the first read, so the retry further down gets the answer of the
    // route that is registered before it.
    service->fault(fake::Host::Api, "GET", "/supporters",
        fake::Fault { 500, R"({"status":"error","message":"Supporters are resting"})" });
    AssociatesPage *page = openRoute();
    ASSERT_TRUE(page);
    SupportersTab *tab = supporters(page);
    ASSERT_TRUE(waitUntil([tab] { return tab->findChild<FriendlyErrorView *>() != nullptr; }));
    auto *error = tab->findChild<FriendlyErrorView *>();
    EXPECT_TRUE(tab->items().isEmpty());
    // An empty item list alone could be taken for an empty address book, so the text for that case
    // must be absent as well.
    EXPECT_FALSE(shows(tab, "No supporters yet")) << "a failed read is never no supporters";

    const QJsonObject good { { "id", "s-1" }, { "status", "PENDING" }, { "supportLevel", "REGULAR" },
        { "createdAt", "2026-01-20T10:00:00.000Z" },
        { "supporter", QJsonObject { { "id", "u-1" }, { "name", "Dana Whitfield" }, { "email", "d@example.test" } } } };
    QJsonObject other = good;
    other.insert("id", "s-2");
    other.insert(
        "supporter", QJsonObject { { "id", "u-2" }, { "name", "Omar Haddad" }, { "email", "o@example.test" } });
    // The number 42 is no supporter and sits between two good entries, so the test also shows that
    // reading goes on after the bad one. The route is in place before the click, since the click
    // starts the read.
    service->route(fake::Host::Api, "GET", "/supporters", [good, other](const fake::Request &) {
        return fake::Response::json(QJsonObject {
            { "status", "success" }, { "data", QJsonObject { { "items", QJsonArray { good, 42, other } } } } });
    });
    QTest::mouseClick(error->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([tab] { return names(tab) == QStringList({ "Dana Whitfield", "Omar Haddad" }); }));
    auto *card = tab->findChild<QWidget *>("listRow:s-1");
    ASSERT_TRUE(card);
    EXPECT_TRUE(shows(card, "Level: Regular (General)"));
}

TEST_F(AssociatesPageTest, ASupporterIsRemovedOnlyAfterAskingAndAFailureSaysSo)
{
    AssociatesPage *page = openRoute();
    ASSERT_TRUE(page);
    SupportersTab *tab = supporters(page);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitUntil([tab] { return names(tab).size() == 20; }));
    // This is a copy, since a successful removal loads the list again and the later steps still
    // need the id and the name.
    const EnrichedSupporter first = tab->items().first();
    const qsizetype reads = gets("/supporters").size();
    const QString statusPath = QStringLiteral("/supporters/") + first.id + QStringLiteral("/status");

    detachTask(tab->removeSupporter(first), tab, "test");
    inModal("dialogCancel")->press();
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().openModals().isEmpty(); }));
    // An empty request list proves something only once anything that was sent has had time to
    // arrive, hence the wait before the check.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(service->requests(fake::Host::Api, statusPath).isEmpty());

    detachTask(tab->removeSupporter(first), tab, "test");
    inModal("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([this, &first] { return notices.titles().contains(first.supporter.name + " removed"); }));
    EXPECT_EQ(service->requests(fake::Host::Api, statusPath).size(), 1);
    // The list is loaded again after a successful removal, which makes one read more than the
    // baseline.
    ASSERT_TRUE(waitUntil([&] { return gets("/supporters").size() == reads + 1; })) << "the tab reads again";

    // The fault is set on the pattern with :id, so it applies whichever supporter is being
    // removed. Using the same supporter again is fine because the refused request is all that
    // matters here.
    service->fault(fake::Host::Api, "PUT", "/supporters/:id/status", fake::Fault { 500, R"({"message":"No"})" });
    detachTask(tab->removeSupporter(first), tab, "test");
    inModal("dialogConfirm")->press();
    ASSERT_TRUE(
        waitUntil([this, &first] { return notices.titles().contains("Failed to remove " + first.supporter.name); }));
    // The one extra read belongs to the successful removal above, so the failed one has added
    // none.
    EXPECT_EQ(gets("/supporters").size(), reads + 1) << "a failed removal reads nothing again";
}
