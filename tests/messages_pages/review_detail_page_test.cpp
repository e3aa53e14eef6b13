// A review with its reply draft over loopback against the stand-in: the draft
// is posted exactly as the user left it, a blank one is refused, a skip
// names its reason, a failure keeps the edit, and only a review with neither
// a draft nor a reply shows the hint. The header opens the review on its
// platform only through the one URL opener.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "granted_access.h"
#include "kit/recording_url_opener.h"
#include "pages/messages/review_detail_page.h"
#include "pages/messages/reviews_page.h"
#include "path_ids.h"
#include "recording_ui_seams.h"
#include "routes/notification_inbox_routes.h"
#include "routes/review_routes.h"
#include "routes/social_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/reviews/review_draft_actions.h"
#include "shown_labels.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "theme/app_theme.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/paged_resource.h"
#include "utils/resource.h"
#include "view_models/scope_context_view_model.h"

#include <QAction>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// Serves the tests of the review page and of the review list alike. The window is declared last
// and is thus destroyed first, so its child pages go before the context and the recorders they
// use.
class ReviewDetailPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installSocialRoutes(*service);
        fake::installReviewRoutes(*service);
        fake::installNotificationInboxRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        window.show();
        // Puts the list on the navigator before a review is opened, so that a page going back
        // after a posted reply has somewhere to return to.
        navigator.push(QStringLiteral("/reviews"));
    }

    // The window owns the page. A test that needs the page gone earlier deletes it itself.
    ReviewDetailPage *open(const QString &provider, const QString &id)
    {
        auto *page = new ReviewDetailPage(context, provider, id, &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // True when the load has ended either way, so a missing review settles as well. Tests that
    // need the draft wait for the draft field instead.
    static bool settled(ReviewDetailPage *page)
    {
        const ResourceState state = page->resource()->state();
        return state == ResourceState::Ready || state == ResourceState::Error;
    }

    // Collects the POSTs below /pending-actions/. Approving, skipping and regenerating all land
    // here, so the tests tell them apart by path or body. Loading a review is a GET and does not
    // count.
    QList<fake::Request> decisions() const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests())
            if (r.method == "POST" && r.path.startsWith(QLatin1String("/pending-actions/")))
                out.append(r);
        return out;
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // Not const: some tests add a scope, a screen context or an access object, and do so before
    // they build the page.
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [] { return QDateTime::currentDateTimeUtc(); } };
    QWidget window;
};

} // namespace

TEST_F(ReviewDetailPageTest, TheDraftIsPostedExactlyAsEditedAndABlankOneIsRefused)
{
    ReviewDetailPage *page = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-1001"));
    ASSERT_TRUE(waitUntil([page] { return page->draftField() != nullptr; }));
    // A review with a draft must not show the hint for one without.
    EXPECT_EQ(page->frame()->findChild<QWidget *>(QStringLiteral("reviewNoDraftCard")), nullptr);
    EXPECT_EQ(page->draftField()->toPlainText(), "We're sorry about your visit; we'd like to make it right.");

    // Blank: nothing is sent, and the stored draft is not sent in its place.
    page->draftField()->setPlainText(QStringLiteral("   "));
    page->approveDraft();
    // Gives a request sent by mistake the chance to go out before the log is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(decisions().isEmpty());
    EXPECT_EQ(notices.titles(), QStringList { "Could not post the reply" });

    // A failure keeps the page and the edit.
    service->fault(fake::Host::Api, "POST", "/pending-actions/:id/approve", fake::Fault { .status = 500 });
    // The blanks in front and the line break at the end are there on purpose: trimming anywhere on
    // the way would change the text.
    page->draftField()->setPlainText(QStringLiteral("  Sorry, Tom. Next brunch is on us.\n"));
    // This attempt meets the fault. Its notice is the second with that title, as the refusal of
    // the blank draft already gave one.
    page->approveDraft();
    // The shared client tells the server error too; the page adds its own.
    ASSERT_TRUE(waitUntil([this] { return notices.titles().count("Could not post the reply") == 2; }));
    EXPECT_EQ(notices.toasts.last().message, "Please try again.");
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(page->draftField()->toPlainText(), "  Sorry, Tom. Next brunch is on us.\n");

    // Nothing is typed again. The text kept after the failure is what goes out now that the fault
    // is used up.
    page->approveDraft();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Reply posted"); }));
    const QList<fake::Request> sent = decisions();
    // The failed approval and the repeated one. The blank draft adds nothing to the count.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().path, "/pending-actions/pa-review-1001/approve");
    // The whole body is compared, so an additional field would fail the test as well as a changed
    // text.
    EXPECT_EQ(
        sent.last().json().toObject(), (QJsonObject { { "draftText", "  Sorry, Tom. Next brunch is on us.\n" } }));
    EXPECT_EQ(navigator.current, "/reviews") << "back to the list";
}

TEST_F(ReviewDetailPageTest, ADraftApprovedAgainWhileTheFirstIsOnItsWayIsPostedOnce)
{
    ReviewDetailPage *page = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-1001"));
    ASSERT_TRUE(waitUntil([page] { return page->draftField() != nullptr; }));
    // Approved again while the stand-in holds the first approval's answer.
    bool approvedAgain = false;
    // The handler runs when the first approval reaches the service, which is while the page still
    // waits for the answer. Approving from inside it hits exactly that moment. The flag is set
    // before the call, so a second approval that did get through would not start a third. Passing
    // the request on lets the installed route answer it.
    service->route(fake::Host::Api, "POST", "/pending-actions/:id/approve", [&](const fake::Request &) {
        if (!approvedAgain) {
            approvedAgain = true;
            page->approveDraft();
        }
        return fake::Response::pass();
    });
    page->approveDraft();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Reply posted"); }));
    // Without this check the test would also pass if the handler had never run.
    EXPECT_TRUE(approvedAgain);
    // The review read afresh is answered after anything the second approval
    // sent.
    ReviewDetailPage *again = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-1001"));
    ASSERT_TRUE(waitUntil([again] { return settled(again); }));
    EXPECT_EQ(decisions().size(), 1);
    // A single notice: the second approval is dropped silently, without an error of its own.
    EXPECT_EQ(notices.titles(), QStringList { "Reply posted" });
}

TEST_F(ReviewDetailPageTest, TheDraftControlsGreyOutWhileAnActionRuns)
{
    ReviewDetailPage *page = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-1001"));
    ASSERT_TRUE(waitUntil([page] { return page->draftField() != nullptr; }));
    auto *regenerate = page->frame()->findChild<TextActionButton *>(QStringLiteral("regenerateReview"));
    auto *skip = page->frame()->findChild<TextActionButton *>(QStringLiteral("skipReview"));
    // These two pointers are used again while the page is busy, so the page has to change the
    // existing buttons and not build new ones.
    ASSERT_TRUE(regenerate && skip);
    EXPECT_EQ(regenerate->icon(), "refresh-cw");
    EXPECT_EQ(regenerate->color(), AppTheme::accent());
    EXPECT_EQ(skip->color(), AppTheme::txtSecondary());

    // The approval's answer is held: the page stays busy until it comes.
    service->fault(fake::Host::Api, "POST", "/pending-actions/:id/approve", fake::Fault { .hold = true });
    auto *approve = page->frame()->findChild<PrimaryButton *>(QStringLiteral("approveReview"));
    ASSERT_TRUE(approve);
    QTest::mouseClick(approve, Qt::LeftButton);
    // Once the reply is held, the approval has reached the service and its answer cannot arrive
    // before the checks below are done.
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(regenerate->isEnabled());
    EXPECT_EQ(regenerate->color(), AppTheme::txtTertiary());
    EXPECT_EQ(skip->color(), AppTheme::txtTertiary());
    // The text stays readable but cannot change while it is being posted.
    EXPECT_TRUE(page->draftField()->isReadOnly());
    EXPECT_EQ(service->releaseHeld(), 1);
    // Waits for the end of the action, so that no answer is still on its way when the fixture is
    // taken down.
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Reply posted"); }));
}

TEST_F(ReviewDetailPageTest, SkipNamesItsReasonAndRegenerateKeepsAnUnchangedDraft)
{
    ReviewDetailPage *page = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-1001"));
    ASSERT_TRUE(waitUntil([page] { return page->draftField() != nullptr; }));
    QPlainTextEdit *field = page->draftField();
    QTextCursor cursor = field->textCursor();
    // Any place other than the start will do. Setting the text afresh would send the cursor back
    // to 0 and so give itself away.
    cursor.setPosition(5);
    field->setTextCursor(cursor);
    page->regenerateDraft();
    // The first read came from opening the page; the second shows that regenerating is followed by
    // reading the review again.
    ASSERT_TRUE(
        waitUntil([this] { return service->count(fake::Host::Api, "/reviews/google_business_profile/rv-1001") == 2; }));
    ASSERT_TRUE(waitUntil([page] { return !page->isBusy(); }));
    // The same widget must still be in place. A rebuilt editor would lose the cursor and whatever
    // else the user had set in it.
    EXPECT_EQ(page->draftField(), field);
    EXPECT_EQ(field->textCursor().position(), 5) << "an unchanged draft leaves the cursor alone";
    // Regenerating is the first decision sent, and its body is an empty object.
    EXPECT_EQ(decisions().first().json().toObject(), QJsonObject {});

    page->skipDraft();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Skipped"); }));
    EXPECT_EQ(decisions().last().path, "/pending-actions/pa-review-1001/reject");
    // The skip goes out as a rejection with a fixed reason and without any text from the draft
    // field.
    EXPECT_EQ(decisions().last().json().toObject(), (QJsonObject { { "rejectionReason", "operator_skip" } }));
}

// Three pages load side by side: a review already replied to, one with neither reply nor draft,
// and an id that does not exist.
TEST_F(ReviewDetailPageTest, ARepliedReviewShowsNoDraftAndAMissingOneIsUnavailable)
{
    ReviewDetailPage *replied = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-1000"));
    ReviewDetailPage *plain = open(QStringLiteral("app_store_connect"), QStringLiteral("rv-1002"));
    ReviewDetailPage *missing = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-9999"));
    ASSERT_TRUE(waitUntil([&] { return settled(replied) && settled(plain) && settled(missing); }));
    EXPECT_FALSE(replied->draftField());
    EXPECT_TRUE(replied->frame()->findChild<QWidget *>(QStringLiteral("reviewReplyDivider"))) << "the reply apart";
    EXPECT_FALSE(plain->frame()->findChild<QWidget *>(QStringLiteral("reviewReplyDivider")));
    // No draft is not enough for the hint: the replied review has none either, yet shows its reply
    // instead.
    EXPECT_FALSE(replied->frame()->findChild<QWidget *>(QStringLiteral("reviewNoDraftCard")));
    EXPECT_TRUE(plain->frame()->findChild<QWidget *>(QStringLiteral("reviewNoDraftCard")));
    EXPECT_TRUE(plain->frame()->findChild<QWidget *>(QStringLiteral("reviewProviderGlyph"))) << "no logo: the glyph";
    EXPECT_EQ(missing->resource()->state(), ResourceState::Error);
    EXPECT_TRUE(missing->resource()->error().has_value());
    auto *failure = missing->frame()->findChild<FriendlyErrorView *>();
    ASSERT_TRUE(failure);
    // The page shows a sentence for the user, not a bare status code.
    EXPECT_EQ(failure->error().message, "Review not found.");
    EXPECT_TRUE(failure->button()) << "Retry stays";

    // An id that cannot be one path segment is refused before any request.
    service->clearRequests();
    // As a path segment, \"..\" would climb one level and turn the request into one for another
    // address. The check throws before anything is sent, and waiting for the task passes the
    // exception on to this test.
    EXPECT_THROW(
        testsupport::await(reviewdraft::approve(DioClient::instance(), QStringLiteral(".."), QStringLiteral("Hi"))),
        std::invalid_argument);
    EXPECT_TRUE(decisions().isEmpty());
}

TEST_F(ReviewDetailPageTest, OpenOnTheProviderOpensTheReviewsLinkOnlyThroughTheOpener)
{
    // Records the links handed to the opener in place of a browser, and has to exist before the
    // first click.
    RecordingUrlOpener opener;
    ReviewDetailPage *page = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-1001"));
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    auto *link = page->frame()->findChild<TextActionButton *>(QStringLiteral("reviewOpenOnProvider"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), "Open on Google Business");
    EXPECT_EQ(link->icon(), "link") << "an outside link says so";
    EXPECT_TRUE(page->frame()->findChild<QWidget *>(QStringLiteral("reviewProviderLogo"))) << "Google's own mark";
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(opener.opened, (QList<QUrl> { QUrl("https://reviews.example.com/google_business_profile/rv-1001") }));

    // A link of another scheme never leaves the app; none: no button.
    struct Case
    {
        // Absent and empty are different values here, and both must lead to a header without the
        // button.
        std::optional<QString> vendorUrl;
        bool button;
    };
    const Case cases[]
        = { { QStringLiteral("javascript:alert(1)"), true }, { QString(), false }, { std::nullopt, false } };
    // Each round changes the link in the loaded review and puts the review back, which makes the
    // page draw its header again without a new request.
    for (const Case &c : cases) {
        Review review = *page->resource()->value();
        review.vendorUrl = c.vendorUrl;
        page->resource()->setValue(review);
        QCoreApplication::processEvents();
        // Processing events does not carry out deferred deletions at this level, so they are sent
        // explicitly. Otherwise the search below could still find the button of the round before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        link = page->frame()->findChild<TextActionButton *>(QStringLiteral("reviewOpenOnProvider"));
        ASSERT_EQ(link != nullptr, c.button) << c.vendorUrl.value_or("(none)").toStdString();
        if (link)
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, 8));
    }
    // Still the one link from the first click. The button of the javascript link exists and was
    // clicked, but nothing reached the opener.
    EXPECT_EQ(opener.opened.size(), 1);
}

// The two functions treat an unknown provider differently: the label falls back to the general
// word \"Review\", while the display name returns the word it was given.
TEST(ReviewProviderWords, LabelsFollowTheLowerCasedWord)
{
    EXPECT_EQ(reviewdraft::providerLabel("GOOGLE_BUSINESS_PROFILE"), "Google review");
    EXPECT_EQ(reviewdraft::providerLabel("app_store_connect"), "App Store review");
    EXPECT_EQ(reviewdraft::providerLabel("yelp"), "Review");
    EXPECT_EQ(reviewdraft::providerDisplayName("google_play_console"), "Play Store");
    EXPECT_EQ(reviewdraft::providerDisplayName("yelp"), "yelp");
}

// The title of a row is the trimmed subject name if there is one, then the provider's name, then
// \"Review\" for a provider that is not known. The steps below take these away one after another.
TEST(ReviewRows, TitlesAndExcerpts)
{
    Review review;
    review.provider = QStringLiteral("app_store_connect");
    EXPECT_EQ(ReviewsPage::rowTitle(review), "App Store");
    review.subjectName = QStringLiteral(" Harbour Kitchen ");
    EXPECT_EQ(ReviewsPage::rowTitle(review), "Harbour Kitchen");
    review.title = QStringLiteral("  ");
    EXPECT_EQ(ReviewsPage::rowTitle(review), "Harbour Kitchen") << "a blank title does not count";
    review.provider = QStringLiteral("yelp");
    review.subjectName.clear();
    // With the subject cleared and the title still blank, the unknown provider is not shown by its
    // raw word, unlike in its display name.
    EXPECT_EQ(ReviewsPage::rowTitle(review), "Review");

    // Exactly 80 characters is the longest text that stays uncut and gets no ellipsis.
    const QString eighty(80, u'a');
    EXPECT_EQ(ReviewsPage::excerpt(eighty), eighty);
    // The three blanks first shrink to one, which leaves 79 + 1 + 4 = 84 characters, too many. A
    // cut at 80 would end in that blank, so the blank is dropped and the ellipsis follows the 79th
    // letter directly.
    EXPECT_EQ(ReviewsPage::excerpt(QString(79, u'b') + QStringLiteral("   tail")), QString(79, u'b') + QChar(0x2026));
    EXPECT_EQ(ReviewsPage::excerpt(QStringLiteral("Great\n\n  food\tand  view")), "Great food and view");
    review.reviewId = QStringLiteral("rv/1 2");
    review.provider = QStringLiteral("google_play_console");
    // The slash inside the id becomes %2F and the blank %20. A plain slash would split the id into
    // two segments and lead to another route.
    EXPECT_EQ(ReviewsPage::detailLocation(review), QString("/reviews/google_play_console/rv%2F1%202"));
}

// Runs one shared table of ids through both places of the location, first as the review id, then
// as the provider.
TEST(ReviewRows, TheProviderAndTheIdAreEachOneSegmentOfTheLocation)
{
    for (const testsupport::PathId &c : testsupport::kPathIds) {
        SCOPED_TRACE(c.id);
        Review byId;
        byId.provider = QStringLiteral("yelp");
        byId.reviewId = QString::fromUtf8(c.id);
        Review byProvider;
        byProvider.provider = QString::fromUtf8(c.id);
        byProvider.reviewId = QStringLiteral("r1");
        // An entry without a segment cannot be part of a path. There is then no location at all,
        // whichever of the two places it stands in.
        if (!c.segment) {
            EXPECT_EQ(ReviewsPage::detailLocation(byId), std::nullopt);
            EXPECT_EQ(ReviewsPage::detailLocation(byProvider), std::nullopt);
            continue;
        }
        EXPECT_EQ(ReviewsPage::detailLocation(byId), QStringLiteral("/reviews/yelp/") + *c.segment);
        EXPECT_EQ(ReviewsPage::detailLocation(byProvider), QStringLiteral("/reviews/") + *c.segment + "/r1");
    }
}

TEST_F(ReviewDetailPageTest, TheListPagesByCursorAndAFailureIsNoEmptyList)
{
    auto *page = new ReviewsPage(context, &window);
    page->resize(window.size());
    page->show();
    // The list starts on the drafted filter. Its 15 reviews fit into the limit of 20, so there is
    // no further page to ask for.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 15; })) << "the drafted reviews";
    EXPECT_FALSE(page->resource()->hasMore());
    const fake::Request first = service->requests(fake::Host::Api, QStringLiteral("/reviews")).first();
    EXPECT_EQ(first.query.queryItemValue("state"), "drafted");
    EXPECT_EQ(first.query.queryItemValue("limit"), "20");
    EXPECT_FALSE(first.query.hasQueryItem("cursor"));

    // All reviews come 20 a page; the next page is asked with the cursor.
    page->setStateFilter(QStringLiteral("all"));
    // Waiting for both conditions skips the moment in which the 15 drafted reviews might still be
    // listed.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 20 && page->resource()->hasMore(); }));
    // Scrolled by the user: nothing until the last 200 px of a long list.
    page->resize(1280, 300);
    auto *area = page->frame()->scaffold()->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    QScrollBar *bar = area->verticalScrollBar();
    // The small height makes the list long, and the check makes sure of it. In a short list both
    // positions tried below could be close to the end, and the test would say nothing.
    ASSERT_TRUE(waitUntil([bar] { return bar->maximum() > 1700; })) << bar->maximum();
    const qsizetype askedBefore = service->requests(fake::Host::Api, QStringLiteral("/reviews")).size();
    // 260 px before the end is outside the last 200, so this must not load. The 150 px tried next
    // is inside and must.
    bar->setValue(bar->maximum() - 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(service->requests(fake::Host::Api, QStringLiteral("/reviews")).size(), askedBefore);
    bar->setValue(bar->maximum() - 150);
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 40; }));
    page->resize(window.size());
    const fake::Request second = service->requests(fake::Host::Api, QStringLiteral("/reviews")).last();
    EXPECT_EQ(second.query.queryItemValue("state"), "all");
    // The cursor comes from the first answer and is sent back unchanged, together with the filter
    // it belongs to.
    EXPECT_EQ(second.query.queryItemValue("cursor"), "c20");
    auto *row = page->findChild<QWidget *>(QStringLiteral("listRow:google_business_profile/rv-1001"));
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(navigator.pushed.last(), "/reviews/google_business_profile/rv-1001");

    service->fault(fake::Host::Api, "GET", "/reviews", fake::Fault { .status = 500 });
    page->reload();
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Error; }));
    // The 40 reviews loaded before are gone after a failed reload. It is the error state checked
    // above that tells this from a list with no reviews.
    EXPECT_TRUE(page->items().isEmpty());
}

// State words are matched exactly: \"Replied\" with a capital is not known and falls back to
// \"Drafted\". An unknown provider shows its own word, and a missing value names the filter at
// rest.
TEST(ReviewRows, FilterChipLabels)
{
    struct Case
    {
        QString label;
        QString expected;
    };
    const QList<Case> cases {
        { ReviewsPage::stateChipLabel(QStringLiteral("replied")), QStringLiteral("Replied") },
        { ReviewsPage::stateChipLabel(QStringLiteral("all")), QStringLiteral("All") },
        { ReviewsPage::stateChipLabel(QStringLiteral("Replied")), QStringLiteral("Drafted") },
        { ReviewsPage::providerChipLabel(std::nullopt), QStringLiteral("All providers") },
        { ReviewsPage::providerChipLabel(QStringLiteral("app_store_connect")), QStringLiteral("App Store") },
        { ReviewsPage::providerChipLabel(QStringLiteral("yelp")), QStringLiteral("yelp") },
        { ReviewsPage::ratingChipLabel(std::nullopt), QStringLiteral("Any rating") },
        { ReviewsPage::ratingChipLabel(4), QStringLiteral("4-star") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.label, c.expected);
}

// The chips are numbered from 0: state, provider, rating. Every step compares the total number of
// list requests, so one request too many fails as surely as a missing one.
TEST_F(ReviewDetailPageTest, EachFilterMenuAsksAgainOnlyForAChangedValue)
{
    auto *page = new ReviewsPage(context, &window);
    page->resize(window.size());
    page->show();
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 15; }));
    auto asked = [this] { return service->requests(fake::Host::Api, QStringLiteral("/reviews")); };
    // Clicks the chip and returns the menu that is then visible, or null. The search starts at the
    // window because the menu need not be a child of the page.
    auto openMenu = [this, page](int chip) -> ElegantPopupMenu * {
        auto *anchor = page->findChild<QWidget *>(QStringLiteral("reviewFilterChip%1").arg(chip));
        if (!anchor)
            return nullptr;
        QTest::mouseClick(anchor, Qt::LeftButton, {}, QPoint(10, anchor->height() / 2));
        for (auto *menu : window.findChildren<ElegantPopupMenu *>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    };
    auto pick = [&openMenu](int chip, int row) {
        ElegantPopupMenu *menu = openMenu(chip);
        if (!menu)
            return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(row).center());
        return true;
    };
    // The exact count ties the wait to the request just caused. Looking at the state alone could
    // pass on the answer before it.
    auto answered = [&](qsizetype requests) {
        return waitUntil(
            [&] { return asked().size() == requests && page->resource()->state() != ResourceState::Loading; });
    };
    // Expects the chip to exist, since neither of the two lookups is checked for null.
    auto chipLabel = [page](int chip) {
        return page->findChild<QWidget *>(QStringLiteral("reviewFilterChip%1").arg(chip))
            ->findChild<ElegantToneChip *>()
            ->label();
    };
    EXPECT_EQ(chipLabel(0), "Drafted");
    EXPECT_EQ(chipLabel(1), "All providers");
    EXPECT_EQ(chipLabel(2), "Any rating");

    ElegantPopupMenu *providers = openMenu(1);
    ASSERT_TRUE(providers);
    // \"All providers\" and three named ones. Row 0 clears the filter, so row 2 is the second
    // provider.
    ASSERT_EQ(providers->rowCount(), 4);
    EXPECT_EQ(providers->rowLabel(0), "All providers");
    EXPECT_EQ(providers->rowLabel(2), "App Store");
    EXPECT_TRUE(providers->isRowSelected(0));
    QTest::mouseClick(providers, Qt::LeftButton, {}, providers->rowRect(2).center());
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(asked().last().query.queryItemValue("provider"), "app_store_connect");
    EXPECT_EQ(chipLabel(1), "App Store");
    for (const Review &review : page->items())
        EXPECT_EQ(review.provider, "app_store_connect");

    // The provider already picked asks nothing; the next change asks once,
    // with both filters.
    ASSERT_TRUE(pick(1, 2));
    ElegantPopupMenu *ratings = openMenu(2);
    ASSERT_TRUE(ratings);
    // \"Any rating\" and then five down to one star, so row n stands for 6 - n stars: row 1 is 5
    // and row 5 is 1.
    ASSERT_EQ(ratings->rowCount(), 6);
    EXPECT_EQ(ratings->rowLabel(1), "5-star");
    EXPECT_EQ(ratings->rowLabel(5), "1-star");
    QTest::mouseClick(ratings, Qt::LeftButton, {}, ratings->rowRect(1).center());
    // Three requests: the first load, the provider and this rating. Had the provider picked twice
    // asked again, the count would be four and the wait would fail.
    ASSERT_TRUE(answered(3));
    EXPECT_EQ(asked().last().query.queryItemValue("provider"), "app_store_connect");
    EXPECT_EQ(asked().last().query.queryItemValue("rating"), "5");
    EXPECT_EQ(chipLabel(2), "5-star");

    // "All providers" clears the provider and keeps the rating.
    ASSERT_TRUE(pick(1, 0));
    ASSERT_TRUE(answered(4));
    // Clearing removes the parameter from the query; an empty provider is not sent.
    EXPECT_FALSE(asked().last().query.hasQueryItem("provider"));
    EXPECT_EQ(asked().last().query.queryItemValue("rating"), "5");
    EXPECT_EQ(chipLabel(1), "All providers");
    EXPECT_FALSE(page->items().isEmpty());
    for (const Review &review : page->items())
        EXPECT_EQ(review.rating, 5);

    // The Reload action rests while a first page loads.
    QAction *again = nullptr;
    for (QAction *action : page->findChildren<QAction *>())
        if (action->objectName() == QLatin1String("reviewsReloadAction"))
            again = action;
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isEnabled());
    ASSERT_TRUE(pick(0, 3));
    // Checked right after the click, before the wait lets the answer in, so the action has to be
    // disabled as soon as the load starts.
    EXPECT_FALSE(again->isEnabled());
    ASSERT_TRUE(answered(5));
    EXPECT_TRUE(again->isEnabled());
    EXPECT_EQ(asked().last().query.queryItemValue("state"), "all");
    EXPECT_EQ(chipLabel(0), "All");
    // The rating outlives changes of both other filters.
    EXPECT_EQ(page->filters().rating, 5);
}

// The list asks for the subject the user runs, a switch of subject asks
// again for the new one (and no subject asks for the whole workspace), and
// the assistant is told the reviews loaded.
TEST_F(ReviewDetailPageTest, TheListFollowsTheScopesSubjectAndTellsTheAssistant)
{
    ScopeContextViewModel scope { DioClient::instance() };
    // The subject is set and settled before the page is built, so the very first request carries
    // it.
    testsupport::await(scope.setCurrent(QStringLiteral("subj-harbour")));
    ActiveScreenContext holder;
    context.scope = &scope;
    context.screenContext = &holder;
    auto *page = new ReviewsPage(context, &window);
    page->resize(window.size());
    page->show();
    auto asked = [this] { return service->requests(fake::Host::Api, QStringLiteral("/reviews")); };
    // Eight of the 15 drafted reviews belong to this subject. The other seven belong to the second
    // one, asked for further down.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 8; })) << "Harbour Kitchen's drafted reviews";
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked().first().query.queryItemValue("subjectId"), "subj-harbour");
    for (const Review &review : page->items())
        EXPECT_EQ(review.subjectName, "Harbour Kitchen");

    ASSERT_TRUE(waitUntil([&holder] { return holder.snapshotForRoute(QStringLiteral("/reviews")).has_value(); }));
    // Asking for entry 0 by value gives an empty module when there is none, so the checks below
    // fail one by one instead of reading past the end.
    const ScreenSnapshotModule module = holder.snapshotForRoute(QStringLiteral("/reviews"))->modules.value(0);
    EXPECT_EQ(module.moduleId, "reviews.list");
    EXPECT_EQ(module.title, "Reviews");
    EXPECT_EQ(module.itemCount, 8);
    EXPECT_EQ(module.summary, "8 reviews · 8 drafted");
    const QJsonObject first = module.envelope.value("reviews").toArray().first().toObject();
    EXPECT_EQ(first.value("id"), "rv-1001");
    EXPECT_EQ(first.value("subject"), "Harbour Kitchen");
    EXPECT_EQ(first.value("state"), "drafted");
    EXPECT_EQ(first.value("author"), "Tom W.");
    EXPECT_FALSE(holder.snapshotForRoute(QStringLiteral("/reviews/google_business_profile/rv-1001")))
        << "the list answers only for its own route";

    testsupport::await(scope.setCurrent(QStringLiteral("subj-dockside")));
    ASSERT_TRUE(waitUntil([&] { return asked().size() == 2 && page->items().size() == 7; }));
    EXPECT_EQ(asked().last().query.queryItemValue("subjectId"), "subj-dockside");
    for (const Review &review : page->items())
        EXPECT_EQ(review.subjectName, "Dockside Diner");
    // Read without a wait and without a new page: the holder answers with what the list shows now,
    // not with what it held at first.
    EXPECT_EQ(holder.snapshotForRoute(QStringLiteral("/reviews"))->modules.value(0).summary, "7 reviews · 7 drafted");

    // The same subject again asks nothing; the whole workspace asks without one.
    testsupport::await(scope.setCurrent(QStringLiteral("subj-dockside")));
    testsupport::await(scope.setCurrent(std::nullopt));
    // One request for each subject and one for the workspace. A fourth would mean that setting the
    // same subject again had asked too.
    ASSERT_TRUE(waitUntil([&] { return asked().size() == 3 && page->items().size() == 15; }));
    EXPECT_FALSE(asked().last().query.hasQueryItem("subjectId"));
}

TEST(ReviewRows, WhatTheAssistantIsToldOfAReviewAndTheList)
{
    Review review;
    review.reviewId = QStringLiteral("rv-7");
    review.provider = QStringLiteral("app_store_connect");
    review.rating = 2;
    review.title = QStringLiteral("  ");
    review.body = QStringLiteral("Crashes on launch.");
    // The state is derived: with neither a reply nor a draft the review is \"new\".
    EXPECT_EQ(ReviewsPage::serialize(review),
        (QJsonObject { { "id", "rv-7" }, { "provider", "app_store_connect" }, { "rating", 2 }, { "state", "new" } }))
        << "a blank title, no author and no subject are left out";
    // The detail form has rules of its own. It keeps the subject name even when it is empty, adds
    // the text of the review and leaves out the state.
    EXPECT_EQ(ReviewDetailPage::serialize(review),
        (QJsonObject { { "id", "rv-7" }, { "provider", "app_store_connect" }, { "subjectName", "" }, { "rating", 2 },
            { "body", "Crashes on launch." } }));

    review.title = QStringLiteral(" Crashes ");
    review.authorName = QString();
    review.subjectName = QStringLiteral("Harbour Kitchen");
    review.responseText = QStringLiteral("Fixed in 3.5.");
    const QJsonObject row = ReviewsPage::serialize(review);
    EXPECT_EQ(row.value("title"), " Crashes ") << "untrimmed";
    // An author set to an empty string differs from one never set: the first is passed on, the
    // second is left out as above.
    EXPECT_EQ(row.value("author"), "") << "present, though empty";
    EXPECT_EQ(row.value("subject"), "Harbour Kitchen");
    EXPECT_EQ(row.value("state"), "replied");
    EXPECT_EQ(ReviewDetailPage::serialize(review).value("responseText"), "Fixed in 3.5.");

    Review drafted = review;
    drafted.responseText.reset();
    // An empty draft object is enough to make the review count as drafted, since its presence
    // decides and not its text.
    drafted.draft = ReviewDraft {};
    Review fresh = drafted;
    fresh.draft.reset();
    EXPECT_EQ(ReviewsPage::snapshotSummary({ fresh, fresh }), "2 reviews");
    // The total covers four reviews, but the fresh one is in neither group, so the parts add up to
    // three. A group with no reviews is not mentioned, and with no groups the summary ends after
    // the total.
    EXPECT_EQ(ReviewsPage::snapshotSummary({ drafted, review, fresh, review }), "4 reviews · 1 drafted, 2 replied");
    EXPECT_EQ(ReviewsPage::snapshotSummary({ review }), "1 reviews · 1 replied");
}

// While the review is shown the assistant is told which one; nothing while
// it loads or when it is missing.
TEST_F(ReviewDetailPageTest, TheShownReviewIsWhatTheAssistantIsTold)
{
    ActiveScreenContext holder;
    context.screenContext = &holder;
    const QString route = QStringLiteral("/reviews/google_business_profile/rv-1001");
    ReviewDetailPage *page = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-1001"));
    ASSERT_TRUE(waitUntil([&holder] { return holder.hasBuilder(); }));
    // The review may already have arrived by the time the builder is set, so the check applies
    // only while there is no record.
    if (!page->record())
        EXPECT_FALSE(holder.snapshotForRoute(route)) << "nothing while it loads";
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    const std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute(route);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->source, "reviews.detail");
    EXPECT_EQ(snapshot->targetEntityId, "rv-1001");
    ASSERT_EQ(snapshot->modules.size(), 1);
    EXPECT_EQ(snapshot->modules.first().title, "This review");
    EXPECT_EQ(snapshot->modules.first().envelope.value("subjectName"), "Harbour Kitchen");
    EXPECT_EQ(snapshot->modules.first().envelope.value("rating"), 2);
    // Deleting the page here is part of the test, and it also frees the holder for the page opened
    // next.
    delete page;
    EXPECT_FALSE(holder.hasBuilder()) << "a closed page clears what it set";

    ReviewDetailPage *missing = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-9999"));
    // The builder must be there too. Without that condition the missing snapshot below could
    // simply mean that no page had registered yet.
    ASSERT_TRUE(waitUntil([&] { return settled(missing) && holder.hasBuilder(); }));
    EXPECT_FALSE(holder.snapshotForRoute(QStringLiteral("/reviews/google_business_profile/rv-9999")));
}

// The managing permission is enough by itself, without the one for viewing. Viewing alone still
// shows the draft, but read-only.
TEST_F(ReviewDetailPageTest, OnlyAMemberGrantedReviewsManageApprovesTheDraft)
{
    struct Case
    {
        const char *name;
        QStringList grants;
        bool manage;
    };
    // The one that posts goes last: the draft is gone once approved.
    const Case cases[] = {
        { "no permission", {}, false },
        { "only reviews_view", { QStringLiteral("reviews_view") }, false },
        { "only reviews_manage", { QStringLiteral("reviews_manage") }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one round, and the context holds just its address. The page is therefore
        // deleted and the address cleared at the end of the round, before this object goes.
        const testsupport::GrantedAccess access(c.grants);
        context.access = &access;
        ReviewDetailPage *page = open(QStringLiteral("google_business_profile"), QStringLiteral("rv-1001"));
        ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>(QStringLiteral("reviewDraftCard")); }));
        auto *approve = page->findChild<KitButtonBase *>(QStringLiteral("approveReview"));
        EXPECT_EQ(page->draftField()->isReadOnly(), !c.manage);
        EXPECT_EQ(
            testsupport::showsLabel(page, QStringLiteral("View only — ask the owner to approve or edit this draft.")),
            !c.manage);
        if (c.manage) {
            ASSERT_TRUE(approve);
            ASSERT_TRUE(waitUntil([approve] { return approve->isVisible(); }));
            QTest::mouseClick(approve, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Reply posted"); }));
            ASSERT_EQ(decisions().size(), 1);
            EXPECT_EQ(decisions().first().path, "/pending-actions/pa-review-1001/approve");
        } else {
            // Without the permission the three actions are not built at all, rather than shown
            // disabled.
            EXPECT_FALSE(approve);
            EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("skipReview")));
            EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("regenerateReview")));
            // The request log runs on through the rounds, so this holds because the round that
            // posts is the last one.
            EXPECT_TRUE(decisions().isEmpty());
        }
        delete page;
        context.access = nullptr;
    }
}
