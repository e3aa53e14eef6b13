// The supporter pages over loopback against the stand-in: a pasted link
// found by its slug leads to the leader's join page; a pledge the server
// did not confirm is not shown as made; the leaders list opens the level
// page, which saves or withdraws; the card is made anew only after asking.
#include "answering_save_dialog.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "page_test_helpers.h"
#include "pages/leader/leader_card.h"
#include "pages/supporter/supporter_pages.h"
#include "pages/supporter/supporter_rules.h"
#include "path_ids.h"
#include "recording_ui_seams.h"
#include "routes/contacts_routes.h"
#include "services/auth/auth_service.h"
#include "state/entity_refresh_bus.h"
#include "supporter_fixture.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/media/media_tile.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/onboarding/onboarding_glyph.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

// extractSlug accepts three shapes: the segment after support or supporters, the sole segment of a
// path, and a bare word. Outer blanks, a trailing slash and further segments are dropped, so
// /supporters/abc/more still gives abc. Another first segment, such as join, gives no slug even
// though a second segment follows.
TEST(SupporterRules, TheSlugComesFromTheLinkOrTheBareWord)
{
    // A null slug stands for a missing result, which the loop turns into nullopt, so "no slug" is
    // kept apart from an empty one. The bare host is in the table because it has no path yet must
    // not pass for a bare word like abc.
    const struct
    {
        const char *text;
        const char *slug; // nullptr: none
    } cases[] = {
        { "https://velmorin.app/support/abc", "abc" },
        { "velmorin.app/support/abc", "abc" },
        { "https://velmorin.app/supporters/abc/more", "abc" },
        { "https://velmorin.app/support/abc/", "abc" },
        { "https://velmorin.app/abc", "abc" },
        { "  abc  ", "abc" },
        { "https://velmorin.app/join/abc", nullptr },
        { "velmorin.app", nullptr },
        { "", nullptr },
        { "   ", nullptr },
    };
    for (const auto &c : cases)
        EXPECT_EQ(supporterrules::extractSlug(QString::fromLatin1(c.text)),
            c.slug ? std::optional<QString>(QString::fromLatin1(c.slug)) : std::nullopt)
            << c.text;
}

// The word is compared whole and in any letter case: "i" and "Full" give FULL, while "III" falls
// back to REGULAR although it starts with an I. An unknown or empty category is therefore no
// error, it starts at REGULAR.
TEST(SupporterRules, TheCategoryPicksTheStartingLevel)
{
    const std::pair<const char *, const char *> cases[] = { { "ii", "REGULAR" }, { "i", "FULL" },
        { "sensitive", "SENSITIVE" }, { "Full", "FULL" }, { "III", "REGULAR" }, { "", "REGULAR" } };
    for (const auto &[category, level] : cases)
        EXPECT_EQ(supporterrules::levelForCategory(QString::fromLatin1(category)), QString::fromLatin1(level))
            << category;
}

// The typed text is trimmed and matched in any letter case anywhere inside a known tag, so " VOL "
// finds volunteer. Tags already carried are then taken out by exact spelling. Blank input offers
// nothing rather than the whole list.
TEST(SupporterRules, TheAddTagFieldOffersTheKnownTagsThatHoldWhatIsTyped)
{
    // Donor and volunteer share the letter o and ward-4 does not, so typing "o" tells a match
    // inside the word from a match at its start. The capital in Donor serves the letter-case rows.
    const QStringList known { "Donor", "volunteer", "ward-4" };
    struct Case
    {
        const char *typed;
        QStringList carried;
        // Compared as a list, so the order counts too: the offers keep the order of the known
        // tags.
        QStringList offered;
    };
    const Case cases[] = {
        { "", {}, {} },
        { "   ", {}, {} },
        { " VOL ", {}, { "volunteer" } },
        { "o", {}, { "Donor", "volunteer" } },
        { "o", { "volunteer" }, { "Donor" } },
        // Carried in another letter case: still offered.
        { "don", { "donor" }, { "Donor" } },
        { "w", { "ward-4" }, {} },
        { "x", {}, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(supporterrules::tagSuggestions(QString::fromLatin1(c.typed), known, c.carried), c.offered)
            << c.typed << " / " << c.carried.join(u',').toStdString();
}

namespace {

using SupporterPagesTest = SupporterPagesFixture;

// An 8 by 8 black picture as PNG bytes.
QByteArray smallPng()
{
    // QImage leaves its pixels uninitialised, so the fill has to come before the save for the
    // bytes to be the same on each run.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QByteArray png;
    // The buffer writes straight into png, so the array holds the encoded picture once save
    // returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// Answers every picture with a small one, and says what was asked.
class PictureLoader : public ImageLoader
{
public:
    // Constructing the loader installs it and destroying it installs none, so its scope decides
    // how long pictures are answered here. It has to be declared before the page whose pictures it
    // should answer is opened.
    PictureLoader() { ImageLoader::install(this); }
    ~PictureLoader() override { ImageLoader::install(nullptr); }
    QCoro::Task<QImage> load(QUrl url, QSize) override
    {
        // The address is noted before the picture is made, so the list counts what was asked for,
        // whether or not a widget ever shows it. Nothing in the body awaits, so the picture is
        // ready without a trip through the event loop.
        asked.append(url.toString());
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        co_return picture;
    }
    QCoro::Task<QByteArray> fetch(QUrl) override
    {
        // The co_return below is never reached, but it makes this function a coroutine. Without it
        // the exception would leave the call itself instead of travelling inside the returned task
        // to whoever awaits it.
        throw std::runtime_error("no bytes here");
        co_return QByteArray();
    }

    // Addresses in the order asked, repeats included, so a second load of the same picture would
    // show up in its size.
    QStringList asked;
};

} // namespace

TEST_F(SupporterPagesTest, APastedLinkIsLookedUpBySlugAndEndsOnTheLeadersJoinPage)
{
    auto *entry = static_cast<SupportUrlEntryPage *>(route("/support/enter"));
    ASSERT_TRUE(entry);
    // Looking the button up through shown also waits for the page to build it; the same pointer is
    // kept to follow its text and enabled state through the whole lookup.
    auto *next = shown<PrimaryButton>(entry, "formSubmitButton");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->text(), "Continue");
    // Pressed while the field is still empty: the page has to answer by itself, which the
    // untouched request list proves.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(entry->error(), "Please paste a support link or slug.");
    EXPECT_TRUE(service->requests().isEmpty()) << "no slug, no request";
    QLineEdit *edit = entry->field()->lineEdit();
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, "https://velmorin.app/support/abc");
    EXPECT_FALSE(entry->error()) << "typing clears the error";
    // Return in the field submits just as the button does. The button's text is read straight
    // after, with no event loop turn in between, so the waiting state must be set before the
    // lookup first suspends.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(next->text(), "Looking up…");
    EXPECT_FALSE(next->isEnabled());
    // A second Return while the first lookup is under way. It must be swallowed, otherwise the
    // request count below would be two.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !navigator.pushed.isEmpty(); }));
    // Filtering by the path with abc in it also proves that the slug was cut out of the pasted
    // link and not sent as typed.
    const QList<fake::Request> lookups = service->requests(fake::Host::Api, "/supporters/by-slug/abc");
    ASSERT_EQ(lookups.size(), 1) << "one lookup at a time";
    EXPECT_EQ(lookups.first().method, "GET");
    EXPECT_EQ(navigator.pushed, QStringList { "/support-join/card-1" });
    EXPECT_FALSE(entry->isLookingUp());
    EXPECT_EQ(next->text(), "Continue") << "as it is found on coming back";
    EXPECT_TRUE(next->isEnabled());

    // The pushed location is fed back through the route table, so the check covers the match and
    // its parameter as well as the page. The dynamic_cast confirms which page was built.
    auto *join = route(navigator.pushed.first());
    ASSERT_TRUE(dynamic_cast<SupportJoinPage *>(join));
    auto *name = shown<ElegantLabel>(join, "joinLeaderName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Jordan Ellis");

    // A slug nobody issued, and a server in trouble, are told apart.
    entry->field()->setText("nobody");
    // The task is started without being awaited, and the wait below looks for an error being
    // present. That works because the field is free of an error at this point, the last lookup
    // having succeeded.
    detachTask(entry->resolve(), entry, "test");
    ASSERT_TRUE(waitUntil([entry] { return entry->error().has_value(); }));
    EXPECT_EQ(entry->error(), "We couldn't find that support link. Make sure you copied it in full.");
    // The same slug that was found before now meets a 500. The page has to tell this from an
    // unknown slug, since retrying helps here and copying the link again does not.
    service->fault(fake::Host::Api, "GET", "/supporters/by-slug/abc", fake::Fault { 500, "{}" });
    entry->field()->setText("abc");
    detachTask(entry->resolve(), entry, "test");
    // The wait accepts whichever error is present, so the message from the "nobody" lookup must be
    // gone once resolve has started. If neither the new text nor resolve cleared it, the next
    // check would read the old message.
    ASSERT_TRUE(waitUntil([entry] { return entry->error().has_value(); }));
    EXPECT_EQ(entry->error(), "Something went wrong. Please try again.");
}

// The join page shows the leader's picture, the initial without one.
TEST_F(SupporterPagesTest, TheJoinPageShowsTheLeadersPicture)
{
    // Declared ahead of the page so that it is already installed when the avatar asks for its
    // picture.
    PictureLoader pictures;
    QJsonObject leader { { "name", "Jordan Ellis" }, { "avatarUrl", "https://img.test/jordan.png" } };
    // The handler holds leader by reference and builds its reply at each request, so removing
    // avatarUrl further down changes what the second page reads without a new route.
    service->route(fake::Host::Api, "GET", "/supporters/card/card-1", [&leader](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "id", "card-1" }, { "cardId", "VM-2041" }, { "leaderId", "demo-user" },
                    { "supportLink", "https://velmorin.app/support/abc" }, { "qrCode", "" }, { "isActive", true },
                    { "leader", leader } } } });
    });
    auto *join = open(new SupportJoinPage(context, "card-1"));
    auto *avatar = shown<PictureAvatar>(join, "joinLeaderAvatar");
    ASSERT_TRUE(avatar);
    // The avatar can exist before its picture does, so finding the widget is not enough and the
    // picture gets its own wait.
    ASSERT_TRUE(waitUntil([avatar] { return avatar->showsPicture(); }));
    EXPECT_EQ(pictures.asked, QStringList { "https://img.test/jordan.png" });

    // The second page reads the same card without an address. Its avatar must fall back to the
    // initial, and the loader's list staying at one entry shows that it was not asked for an empty
    // address.
    leader.remove("avatarUrl");
    auto *plain = open(new SupportJoinPage(context, "card-1"));
    auto *letter = shown<PictureAvatar>(plain, "joinLeaderAvatar");
    ASSERT_TRUE(letter);
    EXPECT_FALSE(letter->showsPicture());
    EXPECT_EQ(pictures.asked.size(), 1) << "nothing to load without a picture";
}

// The card id the slug lookup answers with goes into the join page's
// location, and from there into the card's read, as one encoded segment; an
// id that can be no segment opens nothing and reads nothing.
TEST_F(SupporterPagesTest, TheLookedUpCardIdGoesIntoItsPathsAsOneSegment)
{
    // Each case pairs a raw id with the path segment expected for it, or with no segment where the
    // id cannot be one. The body takes one of two branches on that.
    for (const testsupport::PathId &c : testsupport::kPathIds) {
        const QString id = QString::fromUtf8(c.id);
        SCOPED_TRACE(c.id);
        // Routes set by the previous case carry its id, so they are dropped and the standard ones
        // put back before this case's own are laid over them.
        service->clearRoutes();
        fake::installContactsRoutes(*service, 20);
        // The id is captured by value, so the handler keeps its own copy of this case's id.
        service->route(fake::Host::Api, "GET", "/supporters/by-slug/:slug", [id](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" },
                { "data",
                    QJsonObject { { "id", id }, { "cardId", "VM-2041" }, { "leaderId", "demo-user" },
                        { "supportLink", "https://velmorin.app/join/harbour-street" }, { "isActive", true },
                        { "createdAt", "2026-01-02T09:00:00.000Z" }, { "updatedAt", "2026-01-02T09:00:00.000Z" },
                        { "leader", QJsonObject { { "id", "demo-user" }, { "name", "Jordan Ellis" } } } } } });
        });
        // What the card read returns does not matter here, just the path it is sent to, so a plain
        // 404 is enough.
        service->route(fake::Host::Api, "GET", "/supporters/card/:id", [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "error" }, { "message", "Not here" } }, 404);
        });
        // Both records are emptied so that the counts and lists below belong to this id alone.
        navigator.pushed.clear();
        service->clearRequests();
        auto *entry = static_cast<SupportUrlEntryPage *>(route("/support/enter"));
        ASSERT_TRUE(entry);
        entry->field()->setText("abc");
        // Awaited to its end, unlike the detached lookups elsewhere, so the pushes and the error
        // are final on the next line and an empty push list means a refusal, not a delay.
        testsupport::await(entry->resolve());
        const auto cardReads = [this] {
            QStringList paths;
            for (const fake::Request &r : service->requests())
                if (r.path.startsWith("/supporters/card"))
                    paths.append(r.path);
            return paths;
        };
        if (!c.segment) {
            EXPECT_TRUE(navigator.pushed.isEmpty());
            EXPECT_EQ(entry->error(), "That link doesn't look right. Double-check it and try again.");
            // The page is built directly with the raw id, going round the entry page that has just
            // refused it. This shows that the join page refuses such an id on its own, whichever
            // way it was reached.
            auto *join = open(new SupportJoinPage(context, id));
            ASSERT_TRUE(waitUntil([join] { return join->findChild<FriendlyErrorView *>() != nullptr; }));
            EXPECT_TRUE(cardReads().isEmpty()) << cardReads().join(u' ').toStdString();
            // The count covers the whole service, so a request to some other path would fail it
            // too.
            EXPECT_EQ(service->requests().size(), 1) << "the lookup alone";
            delete join;
        } else {
            // The same segment is expected twice, first in the pushed location and then in the
            // card read. Between the two the id passes through the route match, so encoding must
            // happen once on each side: a%20b encoded a second time would become a%2520b and miss.
            const QString segment = QString::fromLatin1(*c.segment);
            ASSERT_EQ(navigator.pushed, QStringList { "/support-join/" + segment });
            QWidget *join = route(navigator.pushed.first());
            ASSERT_TRUE(dynamic_cast<SupportJoinPage *>(join));
            ASSERT_TRUE(waitUntil([&] { return !cardReads().isEmpty(); }));
            EXPECT_EQ(cardReads(), QStringList { "/supporters/card/" + segment });
            // The pages are children of the fixture's window and would live on until the test
            // ends, so each case deletes its own and leaves the next one a fresh start.
            delete join;
        }
        delete entry;
    }
}

TEST_F(SupporterPagesTest, APledgeWithoutTheSuccessFlagIsNotReportedAsDone)
{
    // The refusal is told by the status word in the body, with no failing HTTP code passed. A page
    // that looked just at the transport would take this for a confirmed pledge.
    service->route(fake::Host::Api, "POST", "/supporters/confirm", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "error" }, { "message", "Not today" } });
    });
    auto *join = open(new SupportJoinPage(context, "card-1"));
    auto *pledge = shown<PrimaryButton>(join, "pledgeSupport");
    ASSERT_TRUE(pledge);
    pledge->press();
    // Waiting for the error first gives the reply time to land; isConfirmed would be false before
    // that as well and prove nothing.
    ASSERT_TRUE(waitUntil([join] { return join->pledgeError().has_value(); }));
    EXPECT_FALSE(join->isConfirmed());
    EXPECT_EQ(join->pledgeError(), "Failed to pledge support. Please try again.");

    // Try Again reads the card again; the stand-in's own route confirms.
    service->clearRoutes();
    fake::installContactsRoutes(*service);
    // Counted before the press, so that the wait below can ask for a reply newer than the first
    // read's.
    const int reads = service->repliesSent(fake::Host::Api, "/supporters/card/card-1");
    shown<PrimaryButton>(join, "joinTryAgain")->press();
    // The user pledges on the card read again, once it is on screen.
    ASSERT_TRUE(waitUntil([&] {
        // The reply counter can move before the page has handled the answer, and Ready alone might
        // still describe the first read. Taken together with the button being back, they mean that
        // the card read again is on screen.
        return service->repliesSent(fake::Host::Api, "/supporters/card/card-1") > reads
            && join->resource()->state() == ResourceState::Ready && shown<PrimaryButton>(join, "pledgeSupport");
    }));
    // Looked up again instead of reusing pledge, because the page may have replaced its button
    // while it showed the error and reloaded.
    shown<PrimaryButton>(join, "pledgeSupport")->press();
    ASSERT_TRUE(waitUntil([join] { return join->isConfirmed(); }));
    const QList<fake::Request> pledges = service->requests(fake::Host::Api, "/supporters/confirm");
    // The refused pledge is in this list too, hence the last entry. The level sent is the page's
    // own default, as the test never chose one.
    EXPECT_EQ(pledges.last().json().toObject().value("supportLevel").toString(), "REGULAR");
    EXPECT_TRUE(shown(join, "joinConfirmed"));

    // A missing card fails the read itself, so it shows the full error view, while a refused
    // pledge is reported through pledgeError on a page that has loaded.
    service->fault(fake::Host::Api, "GET", "/supporters/card/:id", fake::Fault { 404, "{}" });
    auto *missing = open(new SupportJoinPage(context, "card-404"));
    ASSERT_TRUE(waitUntil([missing] { return missing->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(missing->findChild<FriendlyErrorView *>()->error().message,
        "Card not found. Please check the link and try again.");
}

// The pledge and the office-bot upgrade send the same confirmation at their
// own level: each click sends one, a refusal of either says which failed and
// leaves the page usable, and a confirmed upgrade says so and goes home.
TEST_F(SupporterPagesTest, ThePledgeAndTheUpgradeEachConfirmTheirLevelOnce)
{
    // An assertion in a lambda returns from the lambda and not from the test. A missing button
    // therefore records a failure and skips the click, and the waits after it fail under the
    // case's name.
    const auto click = [](KitButtonBase *button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    // Asks the service afresh on each call, so it can be used both before and after the click.
    const auto confirmations = [this] { return service->requests(fake::Host::Api, "/supporters/confirm"); };
    auto *join = open(new SupportJoinPage(context, "card-1"));
    ASSERT_TRUE(waitUntil([join] { return join->resource()->state() == ResourceState::Ready; }));

    const struct
    {
        const char *name;
        const char *button;
        std::optional<int> status;
        const char *level;
        const char *subcategory;
        // Empty where the case is expected to succeed; the loop picks its branch by this.
        QString error;
    } cases[] = {
        { "pledge refused", "pledgeSupport", 500, "REGULAR", "General Supporter",
            "Failed to pledge support. Please try again." },
        { "pledge confirmed", "pledgeSupport", std::nullopt, "REGULAR", "General Supporter", {} },
        { "upgrade refused", "upgradeOfficeBot", 500, "SENSITIVE", "Office", "Failed to upgrade. Please try again." },
        { "upgrade confirmed", "upgradeOfficeBot", std::nullopt, "SENSITIVE", "Office", {} },
    };
    // The cases run on one and the same page, so their order matters: each refusal is followed by
    // a success with the same button, and the upgrade is tried on a page whose pledge has already
    // been confirmed.
    for (const auto &c : cases) {
        // A confirmed case clears the faults, so that nothing left from the refused case before it
        // can fail its request.
        if (c.status)
            service->fault(fake::Host::Api, "POST", "/supporters/confirm", fake::Fault { *c.status, "{}" });
        else
            service->clearFaults();
        // Taken after the setup and before the click, so the difference is what this one click
        // sent, with earlier cases left out.
        const qsizetype before = confirmations().size();
        click(shown<KitButtonBase>(join, QString::fromLatin1(c.button)));
        if (!c.error.isEmpty()) {
            // pledgeError carries the upgrade's failure as well as the pledge's, so the full text
            // is compared to tell which action failed.
            ASSERT_TRUE(waitUntil([&] { return join->pledgeError() == c.error; })) << c.name;
            // Try Again puts the page back where the user was.
            click(shown<KitButtonBase>(join, "joinTryAgain"));
            // The error disappearing is not enough: the card is read again, and the next case
            // needs the page Ready before it clicks.
            ASSERT_TRUE(waitUntil([&] {
                return !join->pledgeError() && join->resource()->state() == ResourceState::Ready;
            })) << c.name;
        } else if (QLatin1String(c.button) == QLatin1String("pledgeSupport")) {
            ASSERT_TRUE(waitUntil([join] { return join->isConfirmed(); })) << c.name;
        } else {
            // A confirmed upgrade is recognised by where the navigator is sent, not by
            // isConfirmed, which the earlier pledge has already made true.
            ASSERT_TRUE(waitUntil([this] { return navigator.locations.contains("/supporter-home"); })) << c.name;
            EXPECT_TRUE(notices.titles().contains("Upgraded to Office Bot")) << c.name;
        }
        const QList<fake::Request> sent = confirmations();
        // Checked once the outcome is known, so a click that sent its confirmation twice, or Try
        // Again sending one of its own, would show here as two.
        ASSERT_EQ(sent.size(), before + 1) << c.name;
        const QJsonObject body = sent.last().json().toObject();
        EXPECT_EQ(body.value("cardId").toString(), "card-1") << c.name;
        EXPECT_EQ(body.value("supportLevel").toString(), c.level) << c.name;
        EXPECT_EQ(body.value("subcategory").toString(), c.subcategory) << c.name;
    }
}

TEST_F(SupporterPagesTest, TheLeadersOpenTheLevelPageWhichSavesAndWithdraws)
{
    auto *leaders = static_cast<MyLeadersPage *>(route("/my-leaders"));
    // Each leader is the one leader card; its "Edit" opens the level page.
    auto *card = shown<LeaderCard>(leaders, "leaderCard:l-8");
    ASSERT_TRUE(card);
    auto *edit = card->findChild<KitButtonBase *>("leaderCardEdit");
    ASSERT_TRUE(edit);
    edit->press();
    // The navigator records a builder for the page instead of showing it, so the test calls build
    // itself and gives the page to the window through open.
    ASSERT_TRUE(waitUntil([this] { return navigator.builtPages.size() == 1; }));
    EXPECT_EQ(navigator.builtPages.first().location, "/my-leaders/edit");
    auto *page = open(static_cast<EditSupportPage *>(navigator.builtPages.first().build()));
    EXPECT_EQ(page->selectedLevel(), "FULL") << "category I";
    auto *sensitive = shown<ElegantCard>(page, "formChoiceOption:level:SENSITIVE");
    ASSERT_TRUE(sensitive);
    QTest::mouseClick(sensitive, Qt::LeftButton);
    EXPECT_EQ(page->selectedLevel(), "SENSITIVE");
    // Each option's icon stands on its tinted square in the ring's colour.
    const struct
    {
        const char *level;
        char32_t glyph;
        bool chosen;
    } icons[] = { { "SENSITIVE", 0xE0F2, true }, { "REGULAR", 0xE19F, false }, { "FULL", 0xE062, false } };
    for (const auto &icon : icons) {
        auto *tile
            = page->findChild<OnboardingGlyph *>(QStringLiteral("formChoiceIcon:level:") + QLatin1String(icon.level));
        ASSERT_TRUE(tile) << icon.level;
        EXPECT_EQ(tile->glyph(), icon.glyph) << icon.level;
        EXPECT_EQ(tile->color(), icon.chosen ? AppTheme::primary() : AppTheme::txtSecondary()) << icon.level;
    }
    auto *save = shown<PrimaryButton>(page, "formSubmitButton");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->text(), "Save Changes");
    QTest::mouseClick(save, Qt::LeftButton);
    // Read right after the click, before events are processed, so the button must turn busy and
    // disabled in the click itself. A later change would leave room for a second press.
    EXPECT_TRUE(save->isBusy()) << "a spinner while it saves";
    EXPECT_FALSE(save->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return navigator.popResults.size() == 1; }));
    EXPECT_EQ(navigator.popResults.first(), QVariant(true));
    EXPECT_TRUE(notices.titles().contains("Support level updated to Sensitive"));
    // The raw body is compared as text, so an extra field or a different spelling of the level
    // fails the check.
    EXPECT_EQ(service->requests(fake::Host::Api, "/supporters/l-8/relationship").first().body,
        R"({"supportLevel":"SENSITIVE"})");

    // A withdrawal is asked first; cancelled, nothing is sent.
    auto *other = open(new EditSupportPage(context, "l-9", "Kenji Watanabe", "sensitive"));
    auto *withdraw = shown<CleanButton>(other, "withdrawSupport");
    ASSERT_TRUE(withdraw);
    EXPECT_EQ(withdraw->text(), "Withdraw Your Support");
    EXPECT_EQ(withdraw->contentColor(), QColor::fromRgba(0xFFE53E3E));
    QTest::mouseClick(withdraw, Qt::LeftButton);
    QTest::mouseClick(inModal("dialogCancel"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().openModals().isEmpty(); }));
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(service->requests(fake::Host::Api, "/supporters/l-9/relationship").isEmpty());
    // Confirmed: a red spinner stands in the button, which takes no second press.
    service->fault(fake::Host::Api, "DELETE", "/supporters/:id/relationship", fake::Fault { .hold = true });
    QTest::mouseClick(withdraw, Qt::LeftButton);
    QTest::mouseClick(inModal("dialogConfirm"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    EXPECT_TRUE(withdraw->isLoading());
    ASSERT_TRUE(withdraw->spinner());
    EXPECT_TRUE(withdraw->spinner()->isVisible());
    EXPECT_EQ(withdraw->contentColor(), QColor::fromRgba(0xFFE53E3E)) << "the spinner's colour";
    // The button is pressed again while the reply is held. Neither a second dialog nor, as the
    // count after the release shows, a second request may come of it.
    QTest::mouseClick(withdraw, Qt::LeftButton);
    EXPECT_TRUE(ModalHost::instance().openModals().isEmpty()) << "no second question while it runs";
    service->releaseHeld();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Support withdrawn"); }));
    const QList<fake::Request> sent = service->requests(fake::Host::Api, "/supporters/l-9/relationship");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "DELETE");
    // The success toast marks the end of the withdrawal, and by then the button must have left its
    // loading state.
    EXPECT_FALSE(withdraw->isLoading());
}

// The leaders list's category word chooses the first level; a save sends
// the level shown even untouched, and a refused one leaves the page open
// with its choice and its button again, the toast saying what failed.
TEST_F(SupporterPagesTest, TheLevelPageStartsFromTheCategoryAndARefusedSaveStaysOpen)
{
    const struct
    {
        const char *category;
        const char *level;
    } cases[] = { { "I", "FULL" }, { "full", "FULL" }, { "II", "REGULAR" }, { "Regular", "REGULAR" },
        { "sEnSiTiVe", "SENSITIVE" }, { "", "REGULAR" }, { "III", "REGULAR" } };
    // The same words as in the rule's own test, this time passed through the page's constructor,
    // which shows that the page applies the rule. No request is needed for it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category);
        auto *page = open(new EditSupportPage(context, "l-8", "Ada Obi", c.category));
        EXPECT_EQ(page->selectedLevel(), c.level);
        // Deleted at once so that seven open pages with equally named parts do not pile up in the
        // window.
        delete page;
    }

    // Pushed over the leaders list, as it is.
    navigator.stack.append("/my-leaders");
    // Category II starts at REGULAR and nothing is clicked but the save, so the request proves
    // that an unchanged level is sent as well.
    auto *untouched = open(new EditSupportPage(context, "l-8", "Ada Obi", "II"));
    auto *save = shown<PrimaryButton>(untouched, "formSubmitButton");
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return navigator.popResults.size() == 1; }));
    EXPECT_EQ(navigator.popResults.first(), QVariant(true));
    EXPECT_EQ(service->requests(fake::Host::Api, "/supporters/l-8/relationship").last().body,
        R"({"supportLevel":"REGULAR"})");

    // Toasts of the first save are dropped, so the ones found below come from the refused save.
    notices.toasts.clear();
    service->fault(fake::Host::Api, "PUT", "/supporters/:id/relationship", fake::Fault { 500, "{}" });
    auto *refused = open(new EditSupportPage(context, "l-9", "Kenji Watanabe", "II"));
    // FULL differs from the REGULAR that category II starts with. The check for FULL after the
    // refusal therefore shows that the choice was kept, which a reset to the start would fail.
    QTest::mouseClick(shown<ElegantCard>(refused, "formChoiceOption:level:FULL"), Qt::LeftButton);
    save = shown<PrimaryButton>(refused, "formSubmitButton");
    QTest::mouseClick(save, Qt::LeftButton);
    // The shared client may add its own toast about the server.
    ASSERT_TRUE(
        waitUntil([&] { return !refused->form()->isSubmitting() && notices.titles().contains("Failed to update"); }));
    // The one result is from the untouched page's save above; a second would mean that the refused
    // page had closed itself.
    EXPECT_EQ(navigator.popResults.size(), 1) << "the page stays open";
    EXPECT_EQ(refused->selectedLevel(), "FULL");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(save->isBusy());
}

TEST_F(SupporterPagesTest, TheLeadersPageLeadsToTheSupportLinkEntry)
{
    // With leaders, the top bar's action; with none, the empty card's button.
    auto *leaders = static_cast<MyLeadersPage *>(route("/my-leaders"));
    // Waiting for a card makes sure that the list has loaded with leaders in it, which is the
    // state in which the top bar's action is tried.
    ASSERT_TRUE(shown(leaders, "leaderCard:l-9"));
    auto *action = leaders->findChild<QAction *>("enterSupportLinkAction");
    ASSERT_TRUE(action);
    action->trigger();
    EXPECT_EQ(navigator.pushed, QStringList { "/support/enter" });

    // Overrides the standard route with an empty list. The page already open has read its leaders,
    // so a new page is built to see the change.
    service->route(fake::Host::Api, "GET", "/supporters/my-leaders", [](const fake::Request &) {
        return fake::Response::json(
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "leaders", QJsonArray {} } } } });
    });
    auto *none = static_cast<MyLeadersPage *>(route("/my-leaders"));
    auto *paste = shown<TextActionButton>(none, "enterSupportLink");
    ASSERT_TRUE(paste);
    paste->press();
    // The navigator keeps both pushes, so the second entry is the one from the empty card's
    // button.
    EXPECT_EQ(navigator.pushed, (QStringList { "/support/enter", "/support/enter" }));
    // Builds the pushed location through the route table, and the qobject_cast confirms that it
    // leads to the entry page.
    EXPECT_TRUE(qobject_cast<SupportUrlEntryPage *>(route("/support/enter")));
}

TEST_F(SupporterPagesTest, ANewCardIsMadeOnlyAfterAskingAndAFailedOneKeepsTheOld)
{
    auto *card = open(new DunmirCardPage(context));
    auto *link = shown<ElegantLabel>(card, "supportLink");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), "https://velmorin.app/join/harbour-street");
    shown<TextActionButton>(card, "copyLink")->press();
    // The whole list is compared, so one press must copy once, and exactly the text shown.
    EXPECT_EQ(clipboard.copied, QStringList { "https://velmorin.app/join/harbour-street" });

    shown<TextActionButton>(card, "refreshCard")->press();
    // The lookup waits for the dialog, and the wait after it lets the dialog close, so a modal
    // left open cannot be mistaken for the next question.
    inModal("dialogCancel")->press();
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().openModals().isEmpty(); }));
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(service->requests(fake::Host::Api, "/supporters/generate-card").isEmpty());

    // Again a refusal in the body with no failing HTTP code, so the page has to read the status
    // word before it announces a new card.
    service->route(fake::Host::Api, "POST", "/supporters/generate-card", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "error" } });
    });
    // Started directly instead of through the button; it still has to be confirmed in the dialog
    // before the request goes out.
    detachTask(card->confirmRegenerate(), card, "test");
    inModal("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to generate card"); }));
    EXPECT_FALSE(notices.titles().contains("Dunmir Card generated"));
    // findChild is used without a wait because the preview must not have gone away: after a
    // failure the old card stays in place.
    EXPECT_TRUE(card->findChild<QWidget *>("cardPreview")) << "the card shown before stays";
}

TEST_F(SupporterPagesTest, TheQrCodeIsSavedWhereTheUserChoosesAndOnlyWhenItIsAPng)
{
    QTemporaryDir downloads;
    // The folder offered for saving is a temporary one, so the test can count its files at the end
    // and leaves nothing behind.
    ViewerSupport::setDownloadFolder(downloads.path());
    AnsweringSaveDialog dialog;
    const QByteArray png = smallPng();
    QString qrCode = QString::fromLatin1(png.toBase64());
    // The handler reads qrCode by reference at each request, so the loop below can change the card
    // by assigning the variable and reloading.
    service->route(fake::Host::Api, "GET", "/supporters/card", [&qrCode](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "id", "card-1" }, { "cardId", "VM-2041" }, { "leaderId", "demo-user" },
                    { "supportLink", "https://velmorin.app/join/harbour-street" }, { "qrCode", qrCode },
                    { "isActive", true },
                    { "leader",
                        QJsonObject {
                            { "name", "Jordan Ellis" }, { "avatarUrl", "https://img.test/jordan.png" } } } } } });
    });
    auto *card = open(new DunmirCardPage(context));
    ASSERT_TRUE(waitUntil([card] { return shown<TextActionButton>(card, "downloadQr") != nullptr; }));
    auto *avatar = shown<MediaTile>(card, "leaderAvatar");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->asset().url, "https://img.test/jordan.png");

    shown<TextActionButton>(card, "downloadQr")->press();
    // The toast comes last, after the dialog and the write, so waiting for it means that the file
    // can be opened.
    ASSERT_TRUE(waitUntil([this] { return !notices.toasts.isEmpty(); }));
    ASSERT_EQ(dialog.offers.size(), 1);
    EXPECT_EQ(dialog.offers.at(0).extension, "png");
    EXPECT_EQ(dialog.offers.at(0).folder, downloads.path());
    // The expected path is put together from the name the page offered, since the dialog here
    // accepts the offer as it stands.
    const QString path = downloads.filePath(dialog.offers.at(0).name);
    EXPECT_TRUE(dialog.offers.at(0).name.startsWith("dunmir-card-")) << dialog.offers.at(0).name.toStdString();
    EXPECT_EQ(notices.toasts.last().title, "Saved to " + QDir::toNativeSeparators(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Byte for byte what was encoded: the code is decoded and written as it is, not drawn and
    // saved again as a new picture.
    EXPECT_EQ(saved.readAll(), png);

    // A cancelled dialog writes nothing and says nothing.
    dialog.cancels = true;
    const qsizetype told = notices.toasts.size();
    shown<TextActionButton>(card, "downloadQr")->press();
    // The second offer shows that the dialog was asked. Events are then processed once more, so a
    // toast sent by mistake would have its chance to appear before the count is compared.
    ASSERT_TRUE(waitUntil([&dialog] { return dialog.offers.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.toasts.size(), told);

    // Bytes that are no PNG never reach the disk, nor does an empty code.
    dialog.cancels = false;
    struct Case
    {
        QString code;
        const char *title;
    };
    // Three ways to fail: valid Base64 whose bytes are no PNG, text that is no Base64, and no code
    // at all. The last has its own message, as there is nothing to download rather than a failed
    // download.
    for (const Case &c :
        QList<Case> { { QString::fromLatin1(QByteArray("<script>").toBase64()), "Failed to download QR" },
            { "not base64 at all!", "Failed to download QR" }, { "", "No QR code to download" } }) {
        qrCode = c.code;
        card->reload();
        // Ready can still describe the card before the reload, so the wait also asks for the new
        // code. The record is tested at both levels before it is read, because either can be empty
        // while loading.
        ASSERT_TRUE(waitUntil([card, &c] {
            return card->resource()->state() == ResourceState::Ready && card->record() && *card->record()
                && (*card->record())->qrCode == c.code;
        }));
        // Counting from here makes each case prove one toast of its own, even though the first two
        // share a title.
        const qsizetype before = notices.toasts.size();
        detachTask(card->downloadQr(), card, "test");
        ASSERT_TRUE(waitUntil([this, before] { return notices.toasts.size() == before + 1; }));
        EXPECT_EQ(notices.toasts.last().title, c.title) << c.code.toStdString();
    }
    // Still the two offers from the good code: a bad one is turned down before the user is asked
    // where to save it. The single file is the first download.
    EXPECT_EQ(dialog.offers.size(), 2);
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(SupporterPagesTest, TheSupportersAreCountedFilteredOnTheServerAndSearchedLocally)
{
    auto *page = open(new MySupportersPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == MySupportersPage::kPageSize; }));
    auto *total = shown(page, "count:Total");
    ASSERT_TRUE(total);
    // One page of 20 rows is loaded, so 63 can come from the server's counts but not from counting
    // rows.
    EXPECT_EQ(total->findChild<ElegantLabel *>("countNumber")->text(), "63") << "the byLevel counts added";
    // The reads of a first page: a list shown short of its end also asks for
    // its next page, whenever its layout comes near the end.
    const auto requests = [this] {
        // Keeps the requests for page 1. Each change of filter starts again there, so this counts
        // filter changes and leaves out pages loaded by scrolling.
        QList<fake::Request> firstPages = service->requests(fake::Host::Api, "/supporters");
        firstPages.removeIf([](const fake::Request &r) { return r.query.queryItemValue("page") != "1"; });
        return firstPages;
    };
    EXPECT_EQ(requests().first().query.queryItemValue("limit"), "20");

    // A search looks only at the rows loaded so far, without asking.
    const qsizetype asked = requests().size();
    QTest::keyClicks(page->searchField()->lineEdit(), "OMAR");
    // The search is applied by a kit timer, which moves when the test advances it, so the typing
    // has no effect on the query until then.
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([page] { return page->query().search == "OMAR"; }));
    EXPECT_EQ(requests().size(), asked);
    page->searchField()->lineEdit()->clear();

    page->chooseLevel(SupportLevel::full);
    ASSERT_TRUE(waitUntil([&] { return requests().size() == asked + 1; }));
    EXPECT_EQ(requests().last().query.queryItemValue("supportLevel"), "FULL");
    // Each change waits for its own request: requests in flight together
    // can reach the stand-in in either order.
    const auto change = [&](const std::function<void()> &act) {
        // Counts first, acts, then waits for exactly one more first page, and returns that
        // request's query for the caller to look into.
        const qsizetype before = requests().size();
        act();
        EXPECT_TRUE(waitUntil([&] { return requests().size() == before + 1; }));
        return requests().last().query;
    };
    // Chosen a second time and deliberately not waited for; the total at the end shows whether it
    // sent anything.
    page->chooseLevel(SupportLevel::full);
    change([page] { page->toggleTag("donor"); });
    // The query is decoded fully before comparing, since the comma between the tags may be
    // percent-encoded on the way.
    EXPECT_EQ(
        change([page] { page->toggleTag("volunteer"); }).queryItemValue("tags", QUrl::FullyDecoded), "donor,volunteer")
        << "in the order chosen";
    EXPECT_EQ(MySupportersPage::tagsLabel(page->selectedTags()), "2 tags");
    change([page] { page->toggleTag("donor"); });
    // With the last tag off, the parameter is left out altogether instead of being sent empty.
    EXPECT_FALSE(change([page] { page->toggleTag("volunteer"); }).hasQueryItem("tags"));
    // Five requests: the level, donor on, volunteer on, donor off, volunteer off. Choosing FULL
    // again would have made it six.
    EXPECT_EQ(requests().size(), asked + 5) << "choosing the level already chosen asks nothing";

    // Without counts from the server the seven loaded rows stand in for the total, and the three
    // levels are zero rather than guessed from the rows.
    const auto counts = MySupportersPage::levelCounts(std::nullopt, 7);
    EXPECT_EQ(counts, (std::array<qint64, 4> { 7, 0, 0, 0 })) << "without byLevel: the rows loaded";
}

TEST_F(SupporterPagesTest, ATagIsAddedByTheSupportersUserId)
{
    auto *page = open(new MySupportersPage(context));
    ASSERT_TRUE(waitUntil([page] { return !page->items().isEmpty(); }));
    // Started without being awaited, so the test can work on the sheet while the task that opened
    // it is still running.
    detachTask(page->showSupporter(page->items().first()), page, "test");
    auto *sheet = inModal<QWidget>("supporterSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<ElegantLabel *>("supporterLevel")->text(), "Regular");
    EXPECT_EQ(sheet->findChild<ElegantLabel *>("supporterStatus")->text(), "CONFIRMED");
    inModal<TextActionButton>("addTag")->press();
    auto *field = inModal<ElegantTextField>("tagName");
    ASSERT_TRUE(field);
    // Dana carries "volunteer": of the known tags only "donor" is offered.
    QTest::keyClicks(field->findChild<QLineEdit *>(), "O");
    // The capital O is found in both donor and volunteer, so volunteer being absent is due to the
    // supporter carrying it, not to the text typed.
    auto *donor = inModal<TextActionButton>("suggestTag:donor");
    ASSERT_TRUE(donor);
    EXPECT_FALSE(ModalHost::instance().topModal()->findChild<QWidget *>("suggestTag:volunteer"));
    QTest::mouseClick(donor, Qt::LeftButton);
    // Clicking a suggestion fills in the field and sends nothing yet; the request goes out with
    // the add button.
    EXPECT_EQ(field->text(), "donor");

    field->setText("  Phone bank ");
    inModal("tagAdd")->press();
    ASSERT_TRUE(waitUntil([this] { return !service->requests(fake::Host::Api, "/supporters/tags/add").isEmpty(); }));
    // The outer blanks are trimmed and the one inside is kept. The id sent is u-s-1, the user's,
    // which is not the form the list's row keys use, such as s-6.
    EXPECT_EQ(service->requests(fake::Host::Api, "/supporters/tags/add").first().body,
        R"({"supporterIds":["u-s-1"],"tags":["Phone bank"]})");
}

// The first page and the known tags are asked together; the search is
// taken as typed, blanks included; the next page loads within 200 px of
// the end; F5 reads again; a failed read says so in the page's words.
TEST_F(SupporterPagesTest, TheSupportersReadTheirTagsBesideTheFirstPageAndPageOnNearTheEnd)
{
    // A low window makes the list much longer than its view, which the scrolling below depends on.
    window.resize(1100, 500);
    // With the first page held back, a tags request that waited for it would never come, so its
    // arrival proves that the two are asked side by side.
    service->fault(fake::Host::Api, "GET", "/supporters", fake::Fault { .hold = true });
    auto *page = open(new MySupportersPage(context));
    ASSERT_TRUE(waitUntil([this] { return service->requests(fake::Host::Api, "/supporters/tags").size() == 1; }))
        << "the tags are asked before the first page answers";
    service->releaseHeld();
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == MySupportersPage::kPageSize; }));

    // Counts the requests for page 2 by adding each comparison as 0 or 1.
    const auto pagesAsked = [this] {
        int asked = 0;
        for (const fake::Request &r : service->requests(fake::Host::Api, "/supporters"))
            asked += r.query.queryItemValue("page") == "2";
        return asked;
    };
    // Long enough that 205 px short of the end lies past nine tenths of it.
    QScrollBar *bar = page->frame()->scaffold()->findChild<QScrollArea *>()->verticalScrollBar();
    // With a maximum of 2100, nine tenths is 1890 and 205 px short of the end is 1895. A page that
    // loaded at nine tenths would already do so there, so the next check tells that rule from the
    // 200 px one.
    ASSERT_TRUE(waitUntil([bar] { return bar->maximum() > 2100; })) << bar->maximum();
    // 205 px from the end is just outside the limit and 150 px is inside. The loading state is
    // read straight after each move, so it must follow the scroll bar at once.
    bar->setValue(bar->maximum() - 205);
    EXPECT_FALSE(page->resource()->isLoadingMore());
    bar->setValue(bar->maximum() - 150);
    EXPECT_TRUE(page->resource()->isLoadingMore());
    ASSERT_TRUE(waitUntil([&] { return pagesAsked() == 1; }));
    // Two pages of rows show that the second was added to the first and did not replace it.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 2 * MySupportersPage::kPageSize; }));

    // "haddad " with its blank: Noor Haddad 6 and 16, not Omar Haddad.
    QTest::keyClicks(page->searchField()->lineEdit(), "haddad ");
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([page] { return page->query().search == "haddad "; }));
    // The keys of the rows left after the search. It runs over both loaded pages, and the rows it
    // hides stay loaded.
    const QStringList keys = page->frame()->shownKeys();
    EXPECT_TRUE(keys.contains("row:s-6"));
    EXPECT_TRUE(keys.contains("row:s-16"));
    EXPECT_FALSE(keys.contains("row:s-2"));

    // F5 reads the first page again.
    const auto firstPages = [this] {
        int asked = 0;
        for (const fake::Request &r : service->requests(fake::Host::Api, "/supporters"))
            asked += r.query.queryItemValue("page") == "1";
        return asked;
    };
    // Counted just before the key press, so the wait asks for one new read of page 1 whatever was
    // read earlier.
    const int before = firstPages();
    QTest::keyClick(page->frame()->scaffold()->findChild<QScrollArea *>(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return firstPages() == before + 1; }));
    // The request being seen does not mean that it was answered. Setting the fault before the
    // reload has finished could fail this page's read instead of the new page's.
    ASSERT_TRUE(waitUntil([page] { return !page->resource()->isRefreshing(); })) << "the reload answered";

    // Every read of the list fails from here: the first page may still ask
    // for a further one, which would take a one-time fault meant for the new page.
    service->fault(fake::Host::Api, "GET", "/supporters",
        fake::Fault { .status = 500, .body = R"({"message":"Resting"})", .times = -1 });
    auto *failed = open(new MySupportersPage(context));
    ASSERT_TRUE(waitUntil([failed] { return failed->findChild<FriendlyErrorView *>() != nullptr; }));
    // The title is the page's own wording; the server's message, "Resting", must not take its
    // place.
    EXPECT_EQ(failed->findChild<FriendlyErrorView *>()->error().title, "Failed to load supporters");
}

// F5 reads the leaders again; a failed read says so in the page's words.
TEST_F(SupporterPagesTest, TheLeadersReloadOnF5AndAFailureSaysSo)
{
    auto *leaders = static_cast<MyLeadersPage *>(route("/my-leaders"));
    ASSERT_TRUE(shown(leaders, "leaderCard:l-9"));
    // Opening the page reads the leaders once, so the second request below can be put down to F5.
    EXPECT_EQ(service->requests(fake::Host::Api, "/supporters/my-leaders").size(), 1);
    service->fault(fake::Host::Api, "GET", "/supporters/my-leaders", fake::Fault { 500, R"({"message":"Resting"})" });
    QTest::keyClick(leaders->frame()->scaffold()->findChild<QScrollArea *>(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([this] { return service->requests(fake::Host::Api, "/supporters/my-leaders").size() == 2; }));
    // The request arriving and the failure being shown are separate moments, so each has its own
    // wait. The error view has to appear even though the list had loaded before.
    ASSERT_TRUE(waitUntil([leaders] { return leaders->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(leaders->findChild<FriendlyErrorView *>()->error().title, "Failed to load leaders");
}

// A QR code that is no Base64 picture falls back to the picture at the
// card's qrCodeDataUrl: a data URL drawn at once, a web address loaded.
TEST_F(SupporterPagesTest, TheQrCodeFallsBackToItsAddress)
{
    const QByteArray png = smallPng();
    // The blank and the exclamation mark keep this code from being Base64, so the page must turn
    // to qrCodeDataUrl. The handler reads reply by reference, which lets the later steps change
    // the card in place.
    QJsonObject reply { { "id", "card-1" }, { "cardId", "VM-2041" }, { "leaderId", "demo-user" },
        { "supportLink", "https://velmorin.app/join/harbour-street" }, { "qrCode", "not base64 !" },
        { "qrCodeDataUrl", "data:image/png;base64," + QString::fromLatin1(png.toBase64()) }, { "isActive", true } };
    service->route(fake::Host::Api, "GET", "/supporters/card", [&reply](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" }, { "data", reply } });
    });
    auto *card = open(new DunmirCardPage(context));
    // The type asked for matters as much as the name: a picture drawn from bytes is a QLabel, one
    // loaded from an address is a MediaTile, and both are called qrImage.
    auto *qr = shown<QLabel>(card, "qrImage");
    ASSERT_TRUE(qr);
    // Checked without a further wait, so the pixmap must already be set when the label is found.
    EXPECT_FALSE(qr->pixmap().isNull()) << "drawn from the data URL";

    reply.insert("qrCode", "");
    reply.insert("qrCodeDataUrl", "https://img.test/qr.png");
    // A new page for each form of the card, because an open one keeps the record it has read.
    auto *loaded = open(new DunmirCardPage(context));
    auto *tile = shown<MediaTile>(loaded, "qrImage");
    ASSERT_TRUE(tile);
    // What is checked is the address handed to the tile; the picture itself is not waited for.
    EXPECT_EQ(tile->asset().url, "https://img.test/qr.png");

    reply.remove("qrCodeDataUrl");
    auto *none = open(new DunmirCardPage(context));
    // With neither a code nor an address the label is still there but has no pixmap, so the page
    // shows a placeholder and not an error.
    auto *placeholder = shown<QLabel>(none, "qrImage");
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->pixmap().isNull());
}
