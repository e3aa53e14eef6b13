// The hub template: every section reads and fails on its own (a failed
// section retries alone and leaves the others shown), a section with nothing
// to show takes no room unless it has words for that, and a pull, F5 or the
// refresh bus reads every section again while what is shown stays.
#include "async_wait.h"
#include "held_reads.h"
#include "page_context_support.h"
#include "page_interactions.h"
#include "page_window.h"
#include "services/http/http_types.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/pull_to_refresh.h"
#include "widgets/page/sections_page.h"

#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using testsupport::HeldReads;

// A model the page does not own: its state is set by the test, and each read
// it is asked for waits in reads until the test answers it.
class HeldModel : public QObject
{
    Q_OBJECT

public:
    SectionsPage::ShownState state;
    QStringList texts;
    HeldReads<bool> reads;

    QCoro::Task<void> read()
    {
        auto waiting = reads.next();
        co_await std::move(waiting);
    }
    void set(SectionsPage::ShownState next, QStringList shown = {})
    {
        state = std::move(next);
        texts = std::move(shown);
        emit changed();
    }

signals:
    void changed();
};

std::exception_ptr serverFailure()
{
    return std::make_exception_ptr(
        HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP 500"), 500, R"({"message":"Down"})"));
}

QList<KeyedColumn::Entry> textRows(const QStringList &texts)
{
    QList<KeyedColumn::Entry> rows;
    for (const QString &text : texts)
        rows.append({ text, text.toUtf8(), [text](QWidget *) { return kit::text(TextRole::BodyMedium, text); }, {} });
    return rows;
}

class SectionsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 600);
        window.show();
    }

    // A section of text rows read from reads, under a heading of its name.
    SectionsPage::Section<QStringList> section(const QString &key, HeldReads<QStringList> &reads)
    {
        SectionsPage::Section<QStringList> section;
        section.key = key;
        section.fetch = [&reads] { return reads.next(); };
        section.heading = [key] { return kit::text(TextRole::LabelLarge, key.toUpper()); };
        section.rows = [](const QStringList &texts) { return textRows(texts); };
        return section;
    }
    SectionsPage *open(SectionsPage::Spec spec = {})
    {
        spec.title = [] { return QStringLiteral("Hub"); };
        return testsupport::showInWindow(window, new SectionsPage(context, std::move(spec)));
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ElegantLabel *label : window.findChildren<ElegantLabel *>()) {
            if (label->isVisibleTo(&window))
                texts.append(label->text());
        }
        return texts;
    }
    bool shows(const QString &text) const { return shownTexts().contains(text); }

    HeldReads<QStringList> goals;
    HeldReads<QStringList> audit;
    PageContext context = testPageContext();
    QWidget window;
};

} // namespace

// One section failing shows its own words and Retry in its place while the
// other section's rows stay; a click on Retry reads that section alone, and
// its answer takes the card's place under the same heading.
TEST_F(SectionsPageTest, AFailedSectionShowsItsWordsAndRetriesAloneWhileTheOthersStay)
{
    SectionsPage *page = open();
    page->addSection(section(QStringLiteral("goals"), goals));
    SectionsPage::Section<QStringList> auditSection = section(QStringLiteral("audit"), audit);
    auditSection.failure = { QStringLiteral("I couldn't load your audit"), QString(), {}, {} };
    page->addSection(auditSection);
    ASSERT_EQ(goals.asked(), 1);
    ASSERT_EQ(audit.asked(), 1);
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("pageFrameSkeleton")).size(), 2)
        << "each section shows its own placeholder while it loads";

    goals.answer(1, { QStringLiteral("Grow the list") });
    audit.fail(1, serverFailure());
    ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("Grow the list")); }));
    auto *error = page->findChild<FriendlyErrorView *>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error().title, QStringLiteral("I couldn't load your audit"));
    EXPECT_EQ(page->shownKeys(),
        (QStringList { "goals:heading", "goals:Grow the list", "audit:heading", "audit:state:error" }));

    ASSERT_TRUE(error->button());
    QTest::mouseClick(error->button(), Qt::LeftButton);
    EXPECT_EQ(audit.asked(), 2) << "Retry reads the failed section again";
    EXPECT_EQ(goals.asked(), 1) << "and nothing else";
    EXPECT_TRUE(shows(QStringLiteral("Grow the list")));
    audit.answer(2, { QStringLiteral("Score 82") });
    ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("Score 82")); }));
    for (const FriendlyErrorView *view : page->findChildren<FriendlyErrorView *>())
        EXPECT_FALSE(view->isVisibleTo(page)) << "the answer takes the card's place";
    EXPECT_EQ(
        page->shownKeys(), (QStringList { "goals:heading", "goals:Grow the list", "audit:heading", "audit:Score 82" }));
}

// A section that draws its failure in its own look shows that in the
// card's place, under its heading; a click on the Retry it was handed reads
// that section alone, and the answer takes its place.
TEST_F(SectionsPageTest, ASectionsOwnFailureViewStandsInTheCardsPlaceAndRetriesAlone)
{
    SectionsPage *page = open();
    page->addSection(section(QStringLiteral("goals"), goals));
    SectionsPage::Section<QStringList> auditSection = section(QStringLiteral("audit"), audit);
    auditSection.failureView = [](std::function<void()> retry) -> QWidget * {
        auto *again = new TextActionButton(QStringLiteral("Read the audit again"), std::move(retry));
        again->setObjectName(QStringLiteral("auditAgain"));
        return again;
    };
    page->addSection(auditSection);
    goals.answer(1, { QStringLiteral("Grow the list") });
    audit.fail(1, serverFailure());
    ASSERT_TRUE(testsupport::waitUntil([page] { return page->findChild<TextActionButton *>("auditAgain"); }));
    EXPECT_EQ(page->shownKeys(),
        (QStringList { "goals:heading", "goals:Grow the list", "audit:heading", "audit:state:error" }));
    EXPECT_FALSE(page->findChild<FriendlyErrorView *>()) << "the section's own look, not the kit's card";
    auto *again = page->findChild<TextActionButton *>("auditAgain");

    QTest::mouseClick(again, Qt::LeftButton);
    EXPECT_EQ(audit.asked(), 2);
    EXPECT_EQ(goals.asked(), 1);
    audit.answer(2, { QStringLiteral("Score 82") });
    ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("Score 82")); }));
    EXPECT_EQ(
        page->shownKeys(), (QStringList { "goals:heading", "goals:Grow the list", "audit:heading", "audit:Score 82" }));
}

// What a section that has nothing to show takes: nothing at all (heading
// included) unless it has words for an empty answer; a quiet section's
// failure shows nothing; a section whose precondition fails is not read.
TEST_F(SectionsPageTest, ASectionWithNothingToShowTakesNoRoomUnlessItHasWordsForIt)
{
    struct Case
    {
        const char *name;
        bool failing;
        bool withEmptyWords;
        bool quiet;
        bool precondition;
        QStringList keys;
        int reads;
    };
    const QList<Case> cases {
        { "empty without words", false, false, false, true, { "goals:Kept" }, 1 },
        { "empty with words", false, true, false, true, { "goals:Kept", "audit:heading", "audit:state:empty" }, 1 },
        { "quiet failure", true, false, true, true, { "goals:Kept" }, 1 },
        { "left out", false, false, false, false, { "goals:Kept" }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HeldReads<QStringList> kept;
        HeldReads<QStringList> other;
        SectionsPage *page = open();
        SectionsPage::Section<QStringList> first = section(QStringLiteral("goals"), kept);
        first.heading = {};
        page->addSection(first);
        SectionsPage::Section<QStringList> second = section(QStringLiteral("audit"), other);
        if (c.withEmptyWords)
            second.empty = [] { return kit::text(TextRole::BodyMedium, QStringLiteral("No audit yet")); };
        second.quietOnFailure = c.quiet;
        const bool allowed = c.precondition;
        second.precondition = [allowed] { return allowed; };
        page->addSection(second);
        kept.answer(1, { QStringLiteral("Kept") });
        EXPECT_EQ(other.asked(), c.reads);
        if (c.reads) {
            if (c.failing)
                other.fail(1, serverFailure());
            else
                other.answer(1, {});
        }
        EXPECT_TRUE(testsupport::waitUntil([page, &c] { return page->shownKeys() == c.keys; }))
            << page->shownKeys().join(u',').toStdString();
        page->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// F5 (on a page that asks for the pull) and a move of the refresh bus's
// counter read every section again; the rows shown stay until each answer,
// and the pull ends only when every section has answered.
TEST_F(SectionsPageTest, F5AndTheRefreshBusReadEverySectionAgainWhileTheRowsStay)
{
    for (const bool byBus : { false, true }) {
        SCOPED_TRACE(byBus ? "the refresh bus" : "F5");
        HeldReads<QStringList> first;
        HeldReads<QStringList> second;
        SectionsPage::Spec spec;
        spec.pullToRefresh = !byBus;
        if (byBus)
            spec.refreshCounter = [](const EntityRefreshBus &bus) { return bus.goals(); };
        SectionsPage *page = open(spec);
        page->addSection(section(QStringLiteral("goals"), first));
        page->addSection(section(QStringLiteral("audit"), second));
        first.answer(1, { QStringLiteral("Old goal") });
        second.answer(1, { QStringLiteral("Old score") });
        ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("Old score")); }));

        if (byBus) {
            EntityRefreshBus::instance().notifyGoalsChanged();
        } else {
            ASSERT_TRUE(page->pull());
            auto *area = page->findChild<QScrollArea *>();
            ASSERT_TRUE(area);
            area->setFocus();
            QTest::keyClick(area, Qt::Key_F5);
        }
        ASSERT_EQ(first.asked(), 2);
        ASSERT_EQ(second.asked(), 2);
        EXPECT_TRUE(shows(QStringLiteral("Old goal")) && shows(QStringLiteral("Old score")))
            << "the rows stay while every section reads again";
        first.answer(2, { QStringLiteral("New goal") });
        ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("New goal")); }));
        EXPECT_TRUE(shows(QStringLiteral("Old score")));
        if (!byBus)
            EXPECT_TRUE(page->pull()->isRefreshing()) << "the pull waits for the last section";
        second.answer(2, { QStringLiteral("New score") });
        ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("New score")); }));
        if (!byBus)
            EXPECT_TRUE(testsupport::waitUntil([page] { return !page->pull()->isRefreshing(); }));
        page->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Rows that need no load keep their place between the sections in every
// state the sections go through (loading, failed, answered), are built again
// with each refresh, and a pull that reads the sections again ends without
// them.
TEST_F(SectionsPageTest, FixedRowsKeepTheirPlaceBetweenTheSectionsInEveryState)
{
    SectionsPage::Spec spec;
    spec.pullToRefresh = true;
    SectionsPage *page = open(spec);
    int builds = 0;
    page->addSection(section(QStringLiteral("goals"), goals));
    page->addRows(QStringLiteral("links"), [&builds] {
        ++builds;
        return textRows({ QStringLiteral("Tasks"), QStringLiteral("Notes") });
    });
    page->addSection(section(QStringLiteral("audit"), audit));
    EXPECT_EQ(page->shownKeys(),
        (QStringList { "goals:heading", "goals:state:loading", "links:Tasks", "links:Notes", "audit:heading",
            "audit:state:loading" }));

    goals.fail(1, serverFailure());
    audit.answer(1, { QStringLiteral("Score 82") });
    ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("Score 82")); }));
    EXPECT_EQ(page->shownKeys(),
        (QStringList {
            "goals:heading", "goals:state:error", "links:Tasks", "links:Notes", "audit:heading", "audit:Score 82" }));
    EXPECT_TRUE(shows(QStringLiteral("Tasks")) && shows(QStringLiteral("Notes")));

    const int before = builds;
    page->refresh();
    EXPECT_GT(builds, before) << "fixed rows are built again with a refresh";

    auto *area = page->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    area->setFocus();
    QTest::keyClick(area, Qt::Key_F5);
    ASSERT_EQ(goals.asked(), 2);
    ASSERT_EQ(audit.asked(), 2);
    goals.answer(2, { QStringLiteral("Grow the list") });
    audit.answer(2, { QStringLiteral("Score 90") });
    ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("Score 90")); }));
    EXPECT_EQ(page->shownKeys(),
        (QStringList {
            "goals:heading", "goals:Grow the list", "links:Tasks", "links:Notes", "audit:heading", "audit:Score 90" }));
    EXPECT_TRUE(testsupport::waitUntil([page] { return !page->pull()->isRefreshing(); }))
        << "the pull ends once every section has answered";
}

// Rows that scroll by themselves (a list of the page's own): the frame does
// not scroll them, they take the height under the header card, and a pull on
// the view (a wheel past its top, F5) forgets the page's own state, shows
// the placeholder again where the spec asks, and ends with the answer.
TEST_F(SectionsPageTest, RowsThatScrollThemselvesFillThePageAndTakeThePullOnTheirView)
{
    for (const bool placeholders : { true, false }) {
        SCOPED_TRACE(placeholders ? "placeholders again" : "rows kept");
        HeldReads<QStringList> reads;
        int forgotten = 0;
        QPointer<QListWidget> view;
        SectionsPage::Spec spec;
        spec.rowsScrollThemselves = true;
        spec.headerCard = kit::text(TextRole::LabelLarge, QStringLiteral("About the list"));
        spec.onReload = [&forgotten] { ++forgotten; };
        SectionsPage *page = open(spec);
        SectionsPage::Section<QStringList> list;
        list.key = QStringLiteral("list");
        list.reloadShowsPlaceholder = placeholders;
        list.fetch = [&reads] { return reads.next(); };
        list.rows = [page, &view](const QStringList &texts) -> QList<KeyedColumn::Entry> {
            return { { QStringLiteral("view"), texts.join(u'|').toUtf8(),
                [page, &view, texts](QWidget *) {
                    view = new QListWidget;
                    view->addItems(texts);
                    page->pullOn(view);
                    return view.data();
                },
                {} } };
        };
        page->addSection(list);
        reads.answer(1, { QStringLiteral("First") });
        ASSERT_TRUE(testsupport::waitUntil([&view] { return view && view->isVisible(); }));
        EXPECT_FALSE(page->findChild<QScrollArea *>()) << "the frame leaves the scrolling to the view";
        EXPECT_TRUE(shows(QStringLiteral("About the list")));
        EXPECT_GT(view->height(), window.height() / 2) << "the view takes the height the header leaves";

        const struct
        {
            const char *name;
            std::function<void(QListWidget *)> pull;
        } pulls[] = {
            { "wheel", [](QListWidget *on) { testsupport::wheelPastTheTop(on); } },
            { "F5",
                [](QListWidget *on) {
                    on->setFocus();
                    QTest::keyClick(on, Qt::Key_F5);
                } },
        };
        int read = 1;
        for (const auto &pull : pulls) {
            SCOPED_TRACE(pull.name);
            const int before = forgotten;
            pull.pull(view);
            ++read;
            ASSERT_EQ(reads.asked(), read);
            EXPECT_EQ(forgotten, before + 1) << "the page forgets its own state first";
            EXPECT_EQ(page->shownKeys(),
                QStringList { placeholders ? QStringLiteral("list:state:loading") : QStringLiteral("list:view") });
            const QString answer = QStringLiteral("Read ") + QString::number(read);
            reads.answer(read, { answer });
            ASSERT_TRUE(testsupport::waitUntil(
                [&view, &answer] { return view && !view->findItems(answer, Qt::MatchExactly).isEmpty(); }));
        }
        page->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Rows that scroll by themselves span a wide page unless they ask for the
// frame's centred column.
TEST_F(SectionsPageTest, RowsThatScrollThemselvesSpanThePageOrStayCentred)
{
    window.resize(1280, 800);
    for (const bool centred : { false, true }) {
        SCOPED_TRACE(centred ? "centred" : "spanning");
        SectionsPage::Spec spec;
        spec.rowsScrollThemselves = true;
        spec.centreRows = centred;
        spec.maxWidth = 400;
        SectionsPage *page = open(spec);
        QPointer<QListWidget> view;
        page->addRows(QStringLiteral("list"), [&view]() -> QList<KeyedColumn::Entry> {
            return { { QStringLiteral("view"), {}, [&view](QWidget *) { return (view = new QListWidget).data(); },
                {} } };
        });
        ASSERT_TRUE(testsupport::waitUntil([&view] { return view && view->isVisible(); }));
        const int left = view->mapTo(page, QPoint(0, 0)).x();
        if (centred) {
            EXPECT_LE(view->width(), 400);
            EXPECT_LE(std::abs(2 * left - (page->width() - view->width())), 4) << "in the middle";
        } else {
            EXPECT_GT(view->width(), 1000) << "the rows take the page's width";
        }
        EXPECT_GT(view->height(), window.height() / 2);
        page->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A hub with a frame of its own stands in it, with no app bar; an empty
// card whose words follow the model is drawn again when they change, and
// kept while they do not.
TEST_F(SectionsPageTest, AnOwnFrameAndAnEmptyCardThatFollowsItsWords)
{
    QPointer<QWidget> handed;
    SectionsPage::Spec spec;
    spec.chrome = [&handed](QWidget *body) {
        handed = body;
        auto *own = new QWidget;
        own->setObjectName(QStringLiteral("ownFrame"));
        (new QVBoxLayout(own))->addWidget(body);
        return own;
    };
    SectionsPage *page = open(spec);
    HeldModel model;
    QString words = QStringLiteral("Nothing on your radar yet.");
    SectionsPage::Shown section;
    section.key = QStringLiteral("home");
    section.state = [&model] { return model.state; };
    section.reload = [&model] { return model.read(); };
    section.empty = [&words] { return kit::text(TextRole::BodyMedium, words); };
    section.emptyPrint = [&words] { return words.toUtf8(); };
    page->addShownSection(&model, &HeldModel::changed, section);
    model.set({ false, std::nullopt, true });

    ASSERT_TRUE(window.findChild<QWidget *>(QStringLiteral("ownFrame")));
    EXPECT_TRUE(handed && handed->isVisibleTo(&window)) << "the frame holds the hub's column";
    EXPECT_FALSE(page->frame()->scaffold());
    EXPECT_FALSE(window.findChild<QWidget *>(QStringLiteral("compactAppBar"))) << "no app bar but the page's";
    EXPECT_TRUE(shows(QStringLiteral("Nothing on your radar yet.")));

    const QPointer<QWidget> card(page->findChild<QWidget *>(QStringLiteral("pageFrameEmpty")));
    ASSERT_TRUE(card);
    model.set({ false, std::nullopt, true });
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("pageFrameEmpty")), card.data()) << "the same words: kept";
    words = QStringLiteral("All caught up.");
    model.set({ false, std::nullopt, true });
    EXPECT_TRUE(shows(QStringLiteral("All caught up.")));
    EXPECT_FALSE(shows(QStringLiteral("Nothing on your radar yet.")));
}

// A section that asks for it shows its placeholder again on F5 until its
// answer comes, while a section that does not keeps its rows; the pull ends
// once both have answered.
TEST_F(SectionsPageTest, ASectionMayShowItsPlaceholderAgainWhileItReadsAgain)
{
    SectionsPage::Spec spec;
    spec.pullToRefresh = true;
    SectionsPage *page = open(spec);
    SectionsPage::Section<QStringList> posts = section(QStringLiteral("posts"), goals);
    posts.reloadShowsPlaceholder = true;
    posts.skeleton = [] {
        auto *placeholder = kit::text(TextRole::BodyMedium, QStringLiteral("Loading posts"));
        placeholder->setObjectName(QStringLiteral("postsPlaceholder"));
        return placeholder;
    };
    page->addSection(posts);
    page->addSection(section(QStringLiteral("audit"), audit));
    goals.answer(1, { QStringLiteral("Old post") });
    audit.answer(1, { QStringLiteral("Old score") });
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return shows(QStringLiteral("Old post")) && shows(QStringLiteral("Old score")); }));

    ASSERT_TRUE(page->pull());
    auto *area = page->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    area->setFocus();
    QTest::keyClick(area, Qt::Key_F5);
    ASSERT_EQ(goals.asked(), 2);
    ASSERT_EQ(audit.asked(), 2);
    EXPECT_FALSE(shows(QStringLiteral("Old post")));
    EXPECT_TRUE(shows(QStringLiteral("Loading posts")));
    EXPECT_TRUE(shows(QStringLiteral("Old score"))) << "the other section keeps its rows";
    EXPECT_EQ(page->shownKeys().count(QStringLiteral("posts:state:loading")), 1);

    goals.answer(2, { QStringLiteral("New post") });
    ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("New post")); }));
    EXPECT_FALSE(shows(QStringLiteral("Loading posts")));
    EXPECT_TRUE(page->pull()->isRefreshing()) << "the pull waits for the other section";
    audit.answer(2, { QStringLiteral("New score") });
    EXPECT_TRUE(testsupport::waitUntil([page] { return !page->pull()->isRefreshing(); }));
}

// A section over a model the page hands in shows the model's state as a
// section's own load does (placeholder, failure card in the page's words,
// empty card or nothing, rows, the failure above the rows kept), redraws when
// the model says it changed, and a real click on Retry asks the model to read
// again.
TEST_F(SectionsPageTest, AShownModelsStateIsDrawnAsASectionsOwnAndItsRetryReadsTheModel)
{
    struct Case
    {
        const char *name;
        SectionsPage::ShownState state;
        bool withEmptyCard;
        bool failureAboveRows;
        QStringList keys;
    };
    const QString down = QStringLiteral("Could not load your ads right now");
    const QList<Case> cases {
        { "first read", { true, std::nullopt, false }, false, false, { "ads:heading", "ads:state:loading" } },
        { "failed", { false, down, false }, false, false, { "ads:heading", "ads:state:error" } },
        { "failed, rows kept", { false, down, false }, false, true,
            { "ads:heading", "ads:state:error", "ads:Spring" } },
        { "nothing, no card", { false, std::nullopt, true }, false, false, {} },
        { "nothing, a card", { false, std::nullopt, true }, true, false, { "ads:heading", "ads:state:empty" } },
        { "rows", { false, std::nullopt, false }, false, false, { "ads:heading", "ads:Spring" } },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        HeldModel shown;
        SectionsPage *page = open();
        SectionsPage::Shown section;
        section.key = QStringLiteral("ads");
        section.state = [&shown] { return shown.state; };
        section.reload = [&shown] { return shown.read(); };
        section.heading = [] { return kit::text(TextRole::LabelLarge, QStringLiteral("ADS")); };
        section.rows = [&shown] { return textRows(shown.texts); };
        section.failure.message = QStringLiteral("Try another window.");
        section.failureAboveRows = test.failureAboveRows;
        if (test.withEmptyCard)
            section.empty = [] { return kit::text(TextRole::BodyMedium, QStringLiteral("Nothing running")); };
        page->addShownSection(&shown, &HeldModel::changed, section);
        shown.set(test.state, { QStringLiteral("Spring") });
        EXPECT_EQ(page->shownKeys(), test.keys) << "redrawn when the model says it changed";
        EXPECT_EQ(shown.reads.asked(), 0) << "the hub asks a model it was handed for nothing by itself";
        if (test.state.failure) {
            auto *error = page->findChild<FriendlyErrorView *>();
            ASSERT_TRUE(error && error->button());
            EXPECT_EQ(error->error().title, down) << "the model's words";
            EXPECT_EQ(error->error().message, QStringLiteral("Try another window.")) << "and the section's";
            const QPointer<FriendlyErrorView> card(error);
            emit shown.changed();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(page->shownKeys(), test.keys) << "a notice while it failed keeps the failure";
            EXPECT_TRUE(card) << "the same failure keeps its card";
            QTest::mouseClick(error->button(), Qt::LeftButton);
            EXPECT_EQ(shown.reads.asked(), 1) << "Retry reads the model again";
            shown.reads.answer(1, true);
            shown.set({}, { QStringLiteral("Summer") });
            EXPECT_EQ(page->shownKeys(), (QStringList { "ads:heading", "ads:Summer" }));
        } else if (test.keys.contains(QStringLiteral("ads:Spring"))) {
            shown.set(test.state, { QStringLiteral("Summer") });
            EXPECT_EQ(page->shownKeys(), (QStringList { "ads:heading", "ads:Summer" }))
                << "a notice over the rows shows the model's new ones";
            EXPECT_EQ(shown.reads.asked(), 0) << "and reads nothing";
        }
        delete page;
    }
}

// F5 and the refresh bus read the handed model again beside the page's own
// sections; what is shown stays, and the pull ends only once the model's read
// has answered.
TEST_F(SectionsPageTest, F5AndTheRefreshBusReadAShownModelAgain)
{
    for (const bool byBus : { false, true }) {
        SCOPED_TRACE(byBus ? "the refresh bus" : "F5");
        HeldModel shown;
        HeldReads<QStringList> first;
        SectionsPage::Spec spec;
        spec.pullToRefresh = !byBus;
        if (byBus)
            spec.refreshCounter = [](const EntityRefreshBus &bus) { return bus.goals(); };
        SectionsPage *page = open(spec);
        SectionsPage::Shown held;
        held.key = QStringLiteral("ads");
        held.state = [&shown] { return shown.state; };
        held.reload = [&shown] { return shown.read(); };
        held.rows = [&shown] { return textRows(shown.texts); };
        page->addShownSection(&shown, &HeldModel::changed, held);
        page->addSection(section(QStringLiteral("goals"), first));
        shown.set({}, { QStringLiteral("Spring") });
        first.answer(1, { QStringLiteral("Old goal") });
        ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("Old goal")); }));

        if (byBus) {
            EntityRefreshBus::instance().notifyGoalsChanged();
        } else {
            auto *area = page->findChild<QScrollArea *>();
            ASSERT_TRUE(area);
            area->setFocus();
            QTest::keyClick(area, Qt::Key_F5);
        }
        ASSERT_EQ(shown.reads.asked(), 1);
        ASSERT_EQ(first.asked(), 2);
        EXPECT_TRUE(shows(QStringLiteral("Spring"))) << "the model's rows stay while it reads";
        first.answer(2, { QStringLiteral("New goal") });
        ASSERT_TRUE(testsupport::waitUntil([this] { return shows(QStringLiteral("New goal")); }));
        if (!byBus)
            EXPECT_TRUE(page->pull()->isRefreshing()) << "the pull waits for the model's read";
        shown.reads.answer(1, true);
        shown.set({}, { QStringLiteral("Summer") });
        EXPECT_TRUE(shows(QStringLiteral("Summer")));
        if (!byBus)
            EXPECT_TRUE(testsupport::waitUntil([page] { return !page->pull()->isRefreshing(); }));
        delete page;
    }
}

#include "sections_page_test.moc"
