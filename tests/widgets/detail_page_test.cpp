// The shared detail page: a failure in the page's own words (a record the
// service says is gone leads back instead of retrying), F5 reading the
// record again while the one shown stays, the newest of two reads winning
// when the older answers last, a record still under way read again on the
// timer, and the header, empty card and standing actions of every state.
#include "async_wait.h"
#include "held_reads.h"
#include "manual_kit_timers.h"
#include "page_context_support.h"
#include "page_window.h"
#include "services/http/http_types.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/pull_to_refresh.h"
#include "widgets/page/detail_page.h"

#include <QCoroSignal>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Answers the page's reads by hand: read n (from 1) waits for its answer.
class Reads : public QObject
{
    Q_OBJECT

public:
    QCoro::Task<QString> next()
    {
        ++asked;
        const int mine = asked;
        while (answeredUpTo < mine)
            co_await qCoro(this, &Reads::answered);
        if (status != 200)
            throw HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP %1").arg(status), status,
                R"({"message":"Not there"})");
        co_return text;
    }
    void answer()
    {
        answeredUpTo = asked;
        emit answered();
        QCoreApplication::sendPostedEvents();
    }
    ~Reads() override
    {
        status = 500;
        answer();
    }

    QString text;
    int status = 200;
    int asked = 0;
    int answeredUpTo = 0;

signals:
    void answered();
};

struct Answer
{
    QString text;
    int status = 200;
};

class DetailPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 600);
        window.show();
    }

    DetailPage<QString> *open(DetailPage<QString>::Spec spec)
    {
        if (!spec.fetch)
            spec.fetch = [this] { return reads.next(); };
        spec.title = [](const QString *) { return QStringLiteral("Rule"); };
        spec.sections = [](const QString &text) {
            return QList<KeyedColumn::Entry> { { QStringLiteral("body"), text.toUtf8(),
                [text](QWidget *) { return kit::text(TextRole::BodyMedium, text); }, {} } };
        };
        return testsupport::showInWindow(window, new DetailPage<QString>(context, std::move(spec)));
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

    Reads reads;
    PageContext context = testPageContext();
    QWidget window;
};

} // namespace

// Each failure shows the words the page gave for it; only a record that is
// gone (404) takes the "not found" words and their action, and without those
// words a 404 is an ordinary failure with Retry.
TEST_F(DetailPageTest, AFailureShowsThePagesOwnWordsAndAGoneRecordLeadsBack)
{
    struct Case
    {
        const char *name;
        int status;
        bool withNotFound;
        QString title;
        QString message;
        QString button;
    };
    const QList<Case> cases {
        { "server failure", 500, true, "Failed to load rule", "Check your connection.", "Try again" },
        { "gone record", 404, true, "The decision may have been deleted", "It is no longer here.",
            "Back to Decisions" },
        { "gone without its own words", 404, false, "Failed to load rule", "Check your connection.", "Try again" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int backs = 0;
        DetailPage<QString>::Spec spec;
        spec.failure = { QStringLiteral("Failed to load rule"), QStringLiteral("Check your connection."), {}, {} };
        if (c.withNotFound)
            spec.notFound = { QStringLiteral("The decision may have been deleted"),
                QStringLiteral("It is no longer here."), QStringLiteral("Back to Decisions"), [&backs] { ++backs; } };
        reads.status = c.status;
        DetailPage<QString> *page = open(spec);
        reads.answer();
        auto *error = page->findChild<FriendlyErrorView *>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->error().title, c.title);
        EXPECT_EQ(error->error().message, c.message);
        ASSERT_TRUE(error->button());
        EXPECT_EQ(error->button()->text(), c.button);

        const int readsBefore = reads.asked;
        reads.status = 200;
        reads.text = QStringLiteral("Back again");
        QTest::mouseClick(error->button(), Qt::LeftButton);
        if (c.button == QStringLiteral("Try again")) {
            EXPECT_EQ(reads.asked, readsBefore + 1) << "Try again reads the record again";
            reads.answer();
            EXPECT_TRUE(testsupport::waitUntil([this] { return shownTexts().contains(QStringLiteral("Back again")); }));
        } else {
            EXPECT_EQ(backs, 1) << "the gone record's button leads back";
            EXPECT_EQ(reads.asked, readsBefore) << "and reads nothing";
        }
        page->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// F5 on a page that asks for the pull reads the record again; the record
// shown stays until the answer replaces it, or, where the page asks for it,
// the placeholder stands in for it meanwhile. A page that does not ask
// reads nothing on F5.
TEST_F(DetailPageTest, F5ReadsTheRecordAgainWhileTheShownOneStays)
{
    enum class Pull { None, KeepsRecord, ShowsPlaceholder };
    for (const Pull pull : { Pull::KeepsRecord, Pull::ShowsPlaceholder, Pull::None }) {
        SCOPED_TRACE(int(pull));
        DetailPage<QString>::Spec spec;
        spec.pullToRefresh = pull != Pull::None;
        spec.pullShowsPlaceholder = pull == Pull::ShowsPlaceholder;
        reads.text = QStringLiteral("First words");
        DetailPage<QString> *page = open(spec);
        reads.answer();
        ASSERT_TRUE(testsupport::waitUntil([this] { return shownTexts().contains(QStringLiteral("First words")); }));
        EXPECT_EQ(page->pull() != nullptr, pull != Pull::None);

        const int readsBefore = reads.asked;
        auto *area = page->findChild<QScrollArea *>();
        ASSERT_TRUE(area);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_F5);
        if (pull == Pull::None) {
            EXPECT_EQ(reads.asked, readsBefore);
        } else {
            ASSERT_EQ(reads.asked, readsBefore + 1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QWidget *placeholder = page->findChild<QWidget *>(QStringLiteral("pageFrameSkeleton"));
            if (pull == Pull::KeepsRecord) {
                EXPECT_TRUE(shownTexts().contains(QStringLiteral("First words")))
                    << "the record stays while it reloads";
                EXPECT_FALSE(placeholder && placeholder->isVisibleTo(page));
            } else {
                EXPECT_FALSE(shownTexts().contains(QStringLiteral("First words")));
                EXPECT_TRUE(placeholder && placeholder->isVisibleTo(page)) << "the placeholder until the answer";
            }
            reads.text = QStringLiteral("Edited words");
            reads.answer();
            EXPECT_TRUE(
                testsupport::waitUntil([this] { return shownTexts().contains(QStringLiteral("Edited words")); }));
            if (page->pull())
                EXPECT_TRUE(testsupport::waitUntil([page] { return !page->pull()->isRefreshing(); }));
        }
        page->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Two reads on their way (two reloads, as the refresh bus starts them),
// the older answering last: the newer record stays shown, and the
// older one's failure arriving last replaces nothing either.
TEST_F(DetailPageTest, TheNewestReadWinsWhenTheOlderAnswersLast)
{
    const struct
    {
        const char *name;
        bool olderFails;
    } cases[] = { { "the older answers", false }, { "the older fails", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::HeldReads<QString> held;
        DetailPage<QString>::Spec spec;
        spec.fetch = [&held] { return held.next(); };
        DetailPage<QString> *page = open(spec);
        ASSERT_EQ(held.asked(), 1);
        held.answer(1, QStringLiteral("First words"));
        ASSERT_TRUE(testsupport::waitUntil([this] { return shownTexts().contains(QStringLiteral("First words")); }));

        page->reload();
        page->reload();
        ASSERT_EQ(held.asked(), 3);
        held.answer(3, QStringLiteral("Newest words"));
        ASSERT_TRUE(testsupport::waitUntil([this] { return shownTexts().contains(QStringLiteral("Newest words")); }));
        if (c.olderFails)
            held.fail(
                2, std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP 500"), 500)));
        else
            held.answer(2, QStringLiteral("Older words"));
        ASSERT_TRUE(testsupport::waitUntil([&held] { return held.returned() == 3; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(shownTexts().contains(QStringLiteral("Newest words")));
        EXPECT_FALSE(shownTexts().contains(QStringLiteral("Older words")));
        EXPECT_EQ(page->findChild<FriendlyErrorView *>(), nullptr);
        delete page;
    }
}

// The page's header stands above every state (the placeholder, a failure,
// a record with nothing in it and a record), and a record with nothing in
// it shows the page's own empty card in place of its sections.
TEST_F(DetailPageTest, TheHeaderStaysAboveEveryStateAndAnEmptyRecordShowsThePagesCard)
{
    const struct
    {
        const char *name;
        QString text;
        int status;
        QString shown;
    } cases[] = {
        { "record", QStringLiteral("First words"), 200, QStringLiteral("First words") },
        { "nothing in it", QString(), 200, QStringLiteral("No rules yet") },
        { "failure", QString(), 500, QStringLiteral("Failed to load rule") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DetailPage<QString>::Spec spec;
        spec.header = kit::text(TextRole::LabelLarge, QStringLiteral("Filter bar"));
        spec.empty = [] { return kit::text(TextRole::BodyMedium, QStringLiteral("No rules yet")); };
        spec.failure.title = QStringLiteral("Failed to load rule");
        DetailPage<QString> *page = open(spec);
        EXPECT_TRUE(shownTexts().contains(QStringLiteral("Filter bar"))) << "over the placeholder";
        reads.text = c.text;
        reads.status = c.status;
        reads.answer();
        ASSERT_TRUE(testsupport::waitUntil([this, &c] {
            return shownTexts().contains(c.shown)
                || (window.findChild<FriendlyErrorView *>() && c.status != 200
                    && window.findChild<FriendlyErrorView *>()->error().title == c.shown);
        }));
        EXPECT_TRUE(shownTexts().contains(QStringLiteral("Filter bar")));
        EXPECT_EQ(shownTexts().contains(QStringLiteral("No rules yet")), c.text.isEmpty() && c.status == 200);
        delete page;
        reads.status = 200;
    }
}

// A record that says it is still under way is read again one interval
// after each answer, and only then; the first answer that is done, or a
// failure, ends the reads.
TEST_F(DetailPageTest, ARecordStillUnderWayIsReadAgainUntilItIsDone)
{
    using namespace std::chrono_literals;
    constexpr std::chrono::milliseconds interval = 10s;
    const struct
    {
        const char *name;
        QList<Answer> answers;
        QString shownAtEnd;
    } cases[] = {
        { "done at once", { { "done" } }, "done" },
        { "running, then done", { { "running" }, { "running" }, { "done" } }, "done" },
        { "running, then a failure", { { "running" }, { "", 500 } }, "Failed to load rule" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ManualKitTimers timers;
        DetailPage<QString>::Spec spec;
        spec.failure = { QStringLiteral("Failed to load rule"), {}, {}, {} };
        spec.pollInterval = interval;
        spec.keepPolling = [](const QString &text) { return text == QStringLiteral("running"); };
        DetailPage<QString> *page = open(spec);
        for (const Answer &answer : c.answers) {
            const int asked = reads.asked;
            reads.text = answer.text;
            reads.status = answer.status;
            reads.answer();
            if (answer.text != QStringLiteral("running"))
                break;
            timers.advance(interval - 1ms);
            EXPECT_EQ(reads.asked, asked) << "not before the interval is over";
            timers.advance(1ms);
            ASSERT_EQ(reads.asked, asked + 1) << "read again once it is";
        }
        const int asked = reads.asked;
        timers.advance(interval * 3);
        EXPECT_EQ(reads.asked, asked) << "no read after the last answer";
        EXPECT_FALSE(page->resource()->isPolling());
        EXPECT_TRUE(testsupport::waitUntil([&] { return shownTexts().contains(c.shownAtEnd); }));
        delete page;
        reads.status = 200;
    }
}

// The header stays above every state and the standing actions in the top
// bar; the record's own actions come with the record, and an answer the
// page calls empty shows its card in place of the sections. A click on the
// standing Refresh in the failure reads again.
TEST_F(DetailPageTest, TheHeaderAndStandingActionsStayInEveryStateAndAnEmptyAnswerShowsItsCard)
{
    window.resize(480, 700);
    const struct
    {
        const char *name;
        std::optional<Answer> answer;
        bool emptyCard;
        bool recordActions;
    } cases[] = {
        { "loading", std::nullopt, false, false },
        { "failure", Answer { "", 500 }, false, false },
        { "empty", Answer { "", 200 }, true, true },
        { "record", Answer { "Words", 200 }, false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QAction refresh(QStringLiteral("Refresh"));
        QAction edit(QStringLiteral("Edit"));
        DetailPage<QString> *page = nullptr;
        QObject::connect(&refresh, &QAction::triggered, [&page] { page->reload(); });
        auto *header = kit::text(TextRole::BodyMedium, QStringLiteral("Intro words"));
        DetailPage<QString>::Spec spec;
        spec.header = header;
        spec.standingActions = { &refresh };
        spec.actions = [&edit](const QString &) { return QList<QAction *> { &edit }; };
        spec.isEmpty = [](const QString &text) { return text.isEmpty(); };
        spec.empty = [] { return kit::text(TextRole::BodyMedium, QStringLiteral("Nothing here yet")); };
        page = open(spec);
        if (c.answer) {
            reads.text = c.answer->text;
            reads.status = c.answer->status;
            reads.answer();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto barButton = [page](QAction *action) -> QToolButton * {
            for (QToolButton *button : page->findChildren<QToolButton *>())
                if (button->defaultAction() == action && button->isVisibleTo(page))
                    return button;
            return nullptr;
        };
        EXPECT_TRUE(testsupport::waitUntil([&] { return barButton(&refresh) != nullptr; }));
        EXPECT_EQ(barButton(&edit) != nullptr, c.recordActions);
        EXPECT_TRUE(header->isVisibleTo(page)) << "the header stays above the state";
        EXPECT_EQ(shownTexts().contains(QStringLiteral("Nothing here yet")), c.emptyCard);
        EXPECT_EQ(shownTexts().contains(QStringLiteral("Words")), c.answer && c.answer->text == "Words");
        if (c.answer && c.answer->status == 500) {
            QToolButton *button = barButton(&refresh);
            ASSERT_TRUE(button);
            const int asked = reads.asked;
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(reads.asked, asked + 1) << "Refresh reads again from the failure";
        }
        delete page;
        reads.status = 200;
        reads.answer();
    }
}

// A read that shows the placeholder (a Refresh that starts over), and one
// that failed: the title and the record's actions keep the record read
// last when the page asks for it, and are those of no record otherwise.
TEST_F(DetailPageTest, TheTitleAndActionsCanKeepTheLastRecordWhileItIsReadAgain)
{
    for (const bool keeps : { true, false }) {
        SCOPED_TRACE(keeps);
        QAction refresh(QStringLiteral("Refresh"));
        QAction pdf(QStringLiteral("Download"));
        DetailPage<QString> *page = nullptr;
        QObject::connect(&refresh, &QAction::triggered, [&page] { page->resource()->load(); });
        DetailPage<QString>::Spec spec;
        spec.fetch = [this] { return reads.next(); };
        spec.title = [](const QString *record) { return record ? "Of " + *record : QStringLiteral("No record"); };
        spec.actions = [&pdf](const QString &) { return QList<QAction *> { &pdf }; };
        spec.standingActions = { &refresh };
        spec.headKeepsLastRecord = keeps;
        spec.sections = [](const QString &text) {
            return QList<KeyedColumn::Entry> { { QStringLiteral("body"), text.toUtf8(),
                [text](QWidget *) { return kit::text(TextRole::BodyMedium, "Body " + text); }, {} } };
        };
        page = testsupport::showInWindow(window, new DetailPage<QString>(context, std::move(spec)));
        const auto barButton = [page](QAction *action) -> QToolButton * {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (QToolButton *button : page->findChildren<QToolButton *>())
                if (button->defaultAction() == action && button->isVisibleTo(page))
                    return button;
            return nullptr;
        };
        reads.text = QStringLiteral("first");
        reads.answer();
        ASSERT_TRUE(testsupport::waitUntil([&] { return shownTexts().contains(QStringLiteral("Body first")); }));
        EXPECT_TRUE(shownTexts().contains(QStringLiteral("Of first")));
        ASSERT_TRUE(barButton(&pdf));

        QToolButton *button = barButton(&refresh);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(page->resource()->state(), ResourceState::Loading);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(shownTexts().contains(QStringLiteral("Body first"))) << "the body shows the placeholder";
        EXPECT_EQ(shownTexts().contains(QStringLiteral("Of first")), keeps);
        EXPECT_EQ(shownTexts().contains(QStringLiteral("No record")), !keeps);
        EXPECT_EQ(barButton(&pdf) != nullptr, keeps);

        reads.status = 500;
        reads.answer();
        ASSERT_EQ(page->resource()->state(), ResourceState::Error);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownTexts().contains(QStringLiteral("Of first")), keeps) << "after a failed read";
        EXPECT_EQ(barButton(&pdf) != nullptr, keeps);

        reads.status = 200;
        reads.text = QStringLiteral("second");
        button = barButton(&refresh);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        reads.answer();
        ASSERT_TRUE(testsupport::waitUntil([&] { return shownTexts().contains(QStringLiteral("Body second")); }));
        EXPECT_TRUE(shownTexts().contains(QStringLiteral("Of second")));
        EXPECT_FALSE(shownTexts().contains(QStringLiteral("Of first")));
        delete page;
    }
}

#include "detail_page_test.moc"

// The page's padding goes around its sections; none keeps them flush with
// the frame's column.
TEST_F(DetailPageTest, TheSectionsSitInsideThePagesPadding)
{
    const struct
    {
        QMargins padding;
    } cases[] = { { {} }, { { 16, 16, 16, 24 } }, { { 40, 8, 40, 8 } } };
    std::optional<int> flush;
    for (const auto &c : cases) {
        reads.text = QStringLiteral("Body");
        DetailPage<QString>::Spec spec;
        spec.padding = c.padding;
        DetailPage<QString> *page = open(spec);
        reads.answer();
        ElegantLabel *body = nullptr;
        for (ElegantLabel *label : page->findChildren<ElegantLabel *>())
            if (label->isVisibleTo(page) && label->text() == QLatin1String("Body"))
                body = label;
        ASSERT_TRUE(body);
        QWidget *column = body->parentWidget();
        const int left = body->mapTo(column, QPoint()).x();
        if (!flush)
            flush = left;
        EXPECT_EQ(left, *flush + c.padding.left()) << c.padding.left();
        delete page;
    }
}

// A record with nothing in it shows the page's own card for that, or the
// frame's plain one when the page gives none; a record with something in it
// shows its sections.
TEST_F(DetailPageTest, AnEmptyRecordShowsThePagesOwnCard)
{
    const struct
    {
        const char *name;
        QString text;
        bool ownCard;
        QString shown;
    } cases[] = {
        { "own card", QString(), true, QStringLiteral("No rules yet") },
        { "plain card", QString(), false, QStringLiteral("Nothing here yet") },
        { "a record", QStringLiteral("Body"), true, QStringLiteral("Body") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reads.text = c.text;
        DetailPage<QString>::Spec spec;
        if (c.ownCard)
            spec.empty = [] { return kit::text(TextRole::BodyMedium, QStringLiteral("No rules yet")); };
        DetailPage<QString> *page = open(spec);
        reads.answer();
        EXPECT_TRUE(shownTexts().contains(c.shown)) << shownTexts().join(u'|').toStdString();
        delete page;
    }
}
