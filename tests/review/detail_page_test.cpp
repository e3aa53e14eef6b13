// The approval page over loopback: what the user sees is what goes out, and
// screenshots of each layout in both themes and widths.
#include "pages/pending_actions/pending_action_detail_page.h"
#include "review_fixture.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/pending_actions/pending_review_controller.h"
#include "services/pending_actions/review_link_opener.h"
#include "state/active_screen_context.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "widgets/composer/composer.h"
#include "widgets/composer/composer_field.h"
#include "widgets/pending_action/draft_composer_view.h"
#include "widgets/pending_action/reply_layouts.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {

// Drives the approval page against a service played over loopback and compares what its labels
// show with the requests that service received. The open() helper makes a page for a record id and
// returns once its controller has stopped loading. Tests then press buttons, type keys or read
// labels, and wait on the controller's flags before they look at the recorded requests. Widgets
// are found by object name and labels by their full text, with visible ones preferred, because
// replaced parts may still be in the tree. The value formatters are checked directly, without a
// page.
class DetailPageTest : public ReviewTest
{
protected:
    // Loading also ends when the record can't be fetched, so a page showing its error view comes
    // back the same way as a good one. A timeout marks the test as failed but still returns the
    // page. The extra processEvents() lets the page act on the finished load before a test reads
    // its widgets.
    std::unique_ptr<PendingActionDetailPage> open(const char *id, QSize size = QSize(900, 900))
    {
        auto page = std::make_unique<PendingActionDetailPage>(
            AuthService::instance(), DioClient::instance(), QString::fromLatin1(id));
        page->resize(size);
        page->show();
        EXPECT_TRUE(waitUntil([&] { return !page->controller()->loading(); }));
        QCoreApplication::processEvents();
        return page;
    }

    // The widget of that name the user sees; a part the page has replaced
    // may linger hidden until it is deleted.
    template<typename T> static T *find(QWidget *page, const char *name)
    {
        // findChildren() searches the whole tree, so an old widget and its successor can both turn
        // up under one name. isVisibleTo(page) asks whether the widget would show if the page did,
        // so the answer doesn't depend on the window being on screen.
        const QList<T *> all = page->findChildren<T *>(QString::fromLatin1(name));
        for (T *widget : all)
            if (widget->isVisibleTo(page))
                return widget;
        // A hidden match is still returned when no visible one exists, so a non-null result
        // doesn't prove that the user sees the widget. Null means there is none of that type and
        // name.
        return all.isEmpty() ? nullptr : all.first();
    }

    // Gives one entry for each visible ElegantLabel, so contains() in the tests needs a label's
    // whole text, not a part of it. Text drawn by other kinds of widget, such as button captions,
    // has to be checked on the widget itself.
    static QStringList shownTexts(QWidget *page)
    {
        QStringList out;
        for (ElegantLabel *label : page->findChildren<ElegantLabel *>()) {
            if (label->isVisibleTo(page))
                out.append(label->text());
        }
        return out;
    }
};

} // namespace

TEST_F(DetailPageTest, TheEditedDraftOnScreenIsTheWireBody)
{
    auto page = open("pa-demo-1");
    EXPECT_TRUE(shownTexts(page.get()).contains(QStringLiteral("Yes! I've held a table for four at 7pm.")));
    EXPECT_TRUE(page->composer()->isVisibleTo(page.get()));

    // The event loop runs between the mode change and the lookup, so whatever the page shows or
    // rebuilds for the new mode is in place when the editor is sought.
    page->controller()->setMode(ComposerMode::You);
    QCoreApplication::processEvents();
    auto *editor = find<ElegantTextField>(page.get(), "draftEditor");
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // Empties the loaded draft first, so that the typed keys make up the whole text and are not
    // inserted into the old one.
    editor->setText(QString());
    // The keys go to the inner QPlainTextEdit, which handles them as it would a user's typing;
    // setText() would skip that path.
    QTest::keyClicks(editor->findChild<QPlainTextEdit *>(), QStringLiteral("See you at seven"));
    // Copied before the press, because the page changes once the record is decided. The wire body
    // is later compared with this copy, not with a second literal.
    const QString onScreen = editor->text();
    ASSERT_EQ(onScreen, QStringLiteral("See you at seven"));

    auto *approve = find<CleanButton>(page.get(), "approveButton");
    ASSERT_NE(approve, nullptr);
    EXPECT_EQ(approve->text(), QStringLiteral("Send reply"));
    // press() only starts the approve. The request and its answer are handled in the event loop,
    // so the checks wait for processed().
    approve->press();
    ASSERT_TRUE(waitUntil([&] { return page->controller()->processed(); }));
    const QList<fake::Request> approves = requests("POST", QStringLiteral("/approve"));
    ASSERT_EQ(approves.size(), 1);
    EXPECT_EQ(bodyOf(approves.first()).value(QStringLiteral("draftText")).toString(), onScreen);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownTexts(page.get()).contains(QStringLiteral("This action has been approved")));
    EXPECT_FALSE(page->composer()->isVisibleTo(page.get()));
}

// No composer is offered for a template send, yet its draft must still be readable on the page,
// since an approve of this record sends that same text as draftText.
TEST_F(DetailPageTest, ATemplateSendShowsTheTextItSends)
{
    auto page = open("pa-dm-template-1");
    const QStringList texts = shownTexts(page.get());
    EXPECT_TRUE(texts.contains(QStringLiteral("Pick a template")));
    EXPECT_TRUE(texts.contains(QStringLiteral("What I'd send")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Your order is ready for pickup.")));
    EXPECT_FALSE(page->composer()->isVisibleTo(page.get()));
    auto *approve = find<CleanButton>(page.get(), "approveButton");
    ASSERT_NE(approve, nullptr);
    EXPECT_EQ(approve->text(), QStringLiteral("Send template"));
}

// This kind has no draft, so the approve carries an empty object and no draftText key. The payload
// is shown as one "key: value" line for each key.
TEST_F(DetailPageTest, AGenericActionShowsItsPayloadAndApprovesWithAnEmptyBody)
{
    auto page = open("pa-generic-1");
    const QStringList texts = shownTexts(page.get());
    EXPECT_TRUE(texts.contains(QStringLiteral("Three regulars have not visited in a month.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("channel: sms\ncount: 3\ndiscount: 19.99")));
    find<CleanButton>(page.get(), "approveButton")->press();
    ASSERT_TRUE(waitUntil([&] { return page->controller()->processed(); }));
    EXPECT_EQ(bodyOf(requests("POST", QStringLiteral("/approve")).first()), QJsonObject {});
}

// The payload lines follow the service's key order, nested maps included,
// not the sorted order of the record as Qt reads it.
TEST_F(DetailPageTest, AGenericPayloadListsItsKeysInTheServicesOrder)
{
    // Written as raw text because QJsonObject keeps its keys sorted. A reply built from one would
    // arrive as audience, channel, count, discount, and the order under test would be lost before
    // the page saw it. The nested map has size before city for the same reason.
    const QByteArray reply = R"({"status":"success","data":{"id":"pa-generic-1","actionType":"GENERIC",
        "status":"PENDING","reason":"Win back three regulars.",
        "payload":{"discount":19.99,"channel":"sms","audience":{"size":3,"city":"Eastfield"},"count":3}}})";
    // The route has to be in place before open(), which loads the record straight away.
    service->route(fake::Host::Api, "GET", "/broadcast/pending-actions/:id",
        [reply](const fake::Request &) { return fake::Response::text(reply, 200, "application/json"); });
    auto page = open("pa-generic-1");
    EXPECT_TRUE(
        shownTexts(page.get())
            .contains(QStringLiteral("discount: 19.99\nchannel: sms\naudience: {size: 3, city: Eastfield}\ncount: 3")));
}

TEST_F(DetailPageTest, AnUnloadableRecordShowsTheErrorView)
{
    for (const char *id : { "no-such-record", ".." }) {
        // Cleared for each id, so the check after the loop sees only what the last one, "..",
        // sent. That id would climb a level if it were joined into the request path, so it must
        // fail before a request is made.
        service->clearRequests();
        auto page = open(id);
        EXPECT_TRUE(shownTexts(page.get()).contains(QStringLiteral("Failed to load pending action"))) << id;
    }
    EXPECT_TRUE(requests("GET").isEmpty()) << "a path step never reaches the service";
}

TEST(ReviewValueTexts, PayloadsDatesAndModes)
{
    // A null payload and an empty one are told apart: null gives the placeholder, while {} gives
    // an empty string.
    EXPECT_EQ(stringifyReviewPayload(QJsonValue()), QStringLiteral("(no payload)"));
    EXPECT_EQ(stringifyReviewPayload(QJsonObject {}), QString());
    // Keys of the outer object are printed bare, while nested objects and arrays keep their
    // brackets and stay on one line. The number 0.1 is printed in its short form, without the
    // digits of its binary value.
    EXPECT_EQ(stringifyReviewPayload(QJsonObject { { QStringLiteral("a"),
                  QJsonObject { { QStringLiteral("b"), 1 }, { QStringLiteral("c"), QJsonArray { 2, 0.1 } } } } }),
        QStringLiteral("a: {b: 1, c: [2, 0.1]}"));

    // The same instant is used to build the dates and to measure their age, so the time the test
    // takes can't push a case over a boundary.
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        qint64 secondsAgo;
        // Ages are cut down to whole units: 2 * 3600 + 5 is 7205 seconds and reads as 2 hours. The
        // value -600 puts the date ten minutes in the future, which reads as "just now" and not as
        // a negative age.
        const char *shown;
    } ages[] = { { 2 * 3600 + 5, "2h ago" }, { 59, "just now" }, { -600, "just now" }, { 3 * 86400, "3d ago" },
        { 5 * 60, "5m ago" } };
    // ISODate drops the milliseconds, so the date read back can be almost a second older than
    // asked. 59 seconds then grows to less than 60 and stays "just now", and 5 * 60 can't fall to
    // four minutes.
    for (const auto &a : ages)
        EXPECT_EQ(humanizeReviewDate(now.addSecs(-a.secondsAgo).toUTC().toString(Qt::ISODate), now),
            QString::fromLatin1(a.shown));
    // An old date is shown as its calendar day instead of an age, and text that isn't a date comes
    // back unchanged.
    EXPECT_EQ(humanizeReviewDate(QStringLiteral("2024-03-05T10:00:00"), now), QStringLiteral("2024-03-05"));
    EXPECT_EQ(humanizeReviewDate(QStringLiteral("yesterday"), now), QStringLiteral("yesterday"));

    // A known mode gets its wording, while an unknown one is shown as the service sent it.
    EXPECT_EQ(humanizeMessageMode(QStringLiteral("freeform")), QStringLiteral("Freeform reply (within 24h window)"));
    EXPECT_EQ(humanizeMessageMode(QStringLiteral("other")), QStringLiteral("other"));
}

TEST_F(DetailPageTest, ACommentReplyOpensOnlyWebLinksToItsPost)
{
    QList<QUrl> opened;
    // Records each address instead of handing it to the system, so the test can tell which links
    // would have been opened.
    reviewlinks::setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    auto page = open("pa-comment-1");
    const QStringList texts = shownTexts(page.get());
    EXPECT_TRUE(texts.contains(QStringLiteral("Priya Nair · @priyanair")));
    EXPECT_TRUE(texts.contains(QStringLiteral("We do! Send us a message with your date.")));
    auto *link = find<CleanButton>(page.get(), "parentPostLink");
    ASSERT_NE(link, nullptr);
    link->press();
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.org/posts/42")) });

    // The press has already put one address in the list, so it is emptied before the next group is
    // tried.
    opened.clear();
    // Only the last address gets through: two have a scheme that isn't for the web, one has no
    // host and one is no URL at all. QUrl lower-cases the scheme when it parses, which is why the
    // expected address has it in small letters.
    for (const char *address :
        { "javascript:alert(1)", "file:///etc/passwd", "http://", "not a url", "HTTPS://example.org/a" })
        reviewlinks::openExternal(QString::fromLatin1(address));
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.org/a")) });
    // Drops the recording opener while the list it refers to still exists.
    reviewlinks::setOpener({});
}

TEST_F(DetailPageTest, AReviewReplyShowsStarsChipsAndTheAnswer)
{
    auto page = open("pa-review-1");
    const QStringList texts = shownTexts(page.get());
    // The stars are outside Latin-1, so these literals are read with fromUtf8(); fromLatin1()
    // would turn each star into several wrong characters.
    for (const char *shown :
        { "APP STORE", "★★★★☆", "lena_k", "iOS", "GB", "3d ago", "Booking was easy, but the app logged me out twice.",
            "Thank you, Lena! We fixed the sign-out problem in the latest update." })
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;

    // A rating may come as a number or as text. Fractions are cut, so 3.9 gives three stars, and
    // values out of range are held to 0 and 5. As 1e300 doesn't fit an int, it has to be limited
    // while it is still a double. Null gives a dash, which keeps a missing rating apart from a
    // rating of zero.
    const std::pair<QJsonValue, const char *> stars[] = { { 0, "☆☆☆☆☆" }, { QStringLiteral("5"), "★★★★★" },
        { 3.9, "★★★☆☆" }, { QJsonValue(), "—" }, { 1e300, "★★★★★" }, { -4, "☆☆☆☆☆" } };
    for (const auto &[rating, line] : stars)
        EXPECT_EQ(reviewStarLine(rating), QString::fromUtf8(line));
    // This name comes back unchanged, and an empty one falls back to a general word so that the
    // heading isn't blank.
    EXPECT_EQ(
        reviewProviderLabel(QStringLiteral("Google_Business_Profile")), QStringLiteral("Google_Business_Profile"));
    EXPECT_EQ(reviewProviderLabel(QString()), QStringLiteral("Review"));
}

TEST_F(DetailPageTest, TellsTheAssistantWhichApprovalIsOpen)
{
    // The delay holds the record back long enough to look at the page between registering its
    // builder and finishing its load.
    fake::Fault slow;
    slow.delayMs = 300;
    service->fault(fake::Host::Api, "GET", "/broadcast/pending-actions/:id", slow);
    ActiveScreenContext holder;
    const QString route = QStringLiteral("/pending-action/pa-generic-1");
    // Built by hand because open() would wait until the load is over, and because it passes
    // neither the context holder nor the route.
    auto page = std::make_unique<PendingActionDetailPage>(
        AuthService::instance(), DioClient::instance(), QStringLiteral("pa-generic-1"), &holder, route);
    page->show();
    ASSERT_TRUE(waitUntil([&] { return holder.hasBuilder(); }));
    EXPECT_FALSE(holder.snapshotForRoute(route).has_value()) << "nothing to tell before the record is loaded";

    ASSERT_TRUE(waitUntil([&] { return !page->controller()->loading(); }));
    const std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute(route);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->source, QStringLiteral("pending_actions.detail"));
    EXPECT_EQ(snapshot->targetEntityId, QStringLiteral("pa-generic-1"));
    ASSERT_EQ(snapshot->modules.size(), 1);
    EXPECT_EQ(snapshot->modules.first().moduleId, QStringLiteral("pending_actions.detail"));
    EXPECT_EQ(snapshot->modules.first().title, QStringLiteral("This approval"));
    EXPECT_EQ(snapshot->modules.first().itemCount, 1);
    // Only what the record has: it carries no platform and no title.
    EXPECT_EQ(snapshot->modules.first().envelope,
        QJsonObject({ { QStringLiteral("id"), QStringLiteral("pa-generic-1") },
            { QStringLiteral("actionType"), QStringLiteral("GENERIC") },
            { QStringLiteral("status"), QStringLiteral("PENDING") } }));
    // The page answers only for the route it was given, even while it is the one that is open.
    EXPECT_FALSE(holder.snapshotForRoute(QStringLiteral("/pending-action/other")).has_value());

    // The page must withdraw its builder when it is destroyed, or the holder, which outlives it
    // here, would be left calling into a deleted page.
    page.reset();
    EXPECT_FALSE(holder.hasBuilder());
}

TEST_F(DetailPageTest, TheComposerEditsTheDraftAndHidesItsKeyboard)
{
    // Narrow: the page's own bar holds its actions.
    auto page = open("pa-demo-1", QSize(420, 900));
    auto *composer = qobject_cast<DraftComposer *>(page->composer());
    ASSERT_NE(composer, nullptr);
    // A widget has keyboard focus only while its window is active, so without this wait the focus
    // checks below would fail.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));

    QAction *hide = page->hideKeyboardAction();
    // Finds the button by the action it carries and looks it up again on each call, so no pointer
    // is kept across a rebuild of the bar.
    const auto button = [&]() -> QToolButton * {
        for (QToolButton *b : page->findChildren<QToolButton *>()) {
            if (b->defaultAction() == hide)
                return b;
        }
        return nullptr;
    };
    ASSERT_NE(button(), nullptr);
    // The button follows the field's focus: hidden without it, shown once the field has it, and
    // hidden again when its own click takes the focus away. The events are run after each change
    // so that the bar can catch up.
    EXPECT_FALSE(button()->isVisible());
    composer->field()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(button()->isVisible());
    EXPECT_EQ(button()->toolTip(), QStringLiteral("Hide keyboard"));
    button()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(composer->field()->hasFocus());
    EXPECT_FALSE(button()->isVisible());

    // "You": what is typed becomes the draft, nothing is sent.
    page->controller()->setMode(ComposerMode::You);
    QCoreApplication::processEvents();
    EXPECT_EQ(composer->composer()->disclaimerLine()->text(),
        QStringLiteral("This updates the draft above. Nothing sends until you tap Approve."));
    composer->field()->setFocus();
    // The spaces at both ends test the trimming: the draft below reads without them.
    QTest::keyClicks(composer->field(), QStringLiteral("  See you at seven  "));
    ASSERT_NE(composer->composer()->bar(), nullptr);
    EXPECT_TRUE(composer->composer()->bar()->trySend()); // the narrow bar's send button
    EXPECT_EQ(page->controller()->draftText(), QStringLiteral("See you at seven"));
    EXPECT_TRUE(requests("POST").isEmpty());
    EXPECT_TRUE(composer->field()->toPlainText().isEmpty());

    // "You + AI": the text is the guidance of a rewrite; the input waits.
    page->controller()->setMode(ComposerMode::YouPlusAiRefine);
    QCoreApplication::processEvents();
    QTest::keyClicks(composer->field(), QStringLiteral("warmer"));
    EXPECT_TRUE(composer->composer()->bar()->trySend());
    // This relies on the flag being set by the time trySend() returns. If it were still false, the
    // wait would end before the rewrite had gone out.
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->regenerating(); }));
    const QList<fake::Request> rewrites = requests("POST", QStringLiteral("/regenerate-draft"));
    ASSERT_EQ(rewrites.size(), 1);
    EXPECT_EQ(bodyOf(rewrites.first()), QJsonObject({ { QStringLiteral("guidance"), QStringLiteral("warmer") } }));
    // The reply repeats the guidance in its text, which ties the new draft to this very rewrite.
    EXPECT_EQ(page->controller()->draftText(), QStringLiteral("Rewritten as asked (warmer)."));
}

// Five records in two widths and two themes give twenty images, with names such as
// pa-demo-1_dark_wide.png. The pictures are not compared with anything; the test itself checks
// that each page loads and each file is saved.
TEST_F(DetailPageTest, Screenshots)
{
    // With animations off, grab() catches the settled page and not a moment of a transition.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    const QString folder = QStringLiteral("/tmp/shots/review");
    QDir().mkpath(folder);
    for (const bool dark : { false, true }) {
        // The theme is applied before the pages are made, so each one is built in the colours it
        // is pictured in.
        controller.apply(dark);
        for (const auto &[width, height, wide] : { std::tuple { 1200, 1000, QStringLiteral("wide") },
                 std::tuple { 420, 1100, QStringLiteral("compact") } }) {
            for (const char *id : { "pa-demo-1", "pa-dm-template-1", "pa-generic-1", "pa-comment-1", "pa-review-1" }) {
                auto page = open(id, QSize(width, height));
                QCoreApplication::processEvents();
                const QString name
                    = QStringLiteral("%1_%2_%3")
                          .arg(QString::fromLatin1(id), dark ? QStringLiteral("dark") : QStringLiteral("light"), wide);
                // save() returns false when the file can't be written, and that ends the test at
                // the first such picture.
                ASSERT_TRUE(page->grab().save(folder + u'/' + name + QStringLiteral(".png")));
            }
        }
    }
    controller.apply(false);
    // The switch is static and shared by the whole process, so it is turned back on for the tests
    // that run after this one.
    KitMotion::setAnimationsEnabled(true);
}
