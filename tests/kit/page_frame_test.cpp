/*
 * Checks how a page frame follows its resource from loading through failure, rows and emptiness,
 * and how the keyed column beneath it keeps, refills or drops row widgets. In the frame tests a
 * Replies object holds each load open until the test calls answer(), so the loading state can be
 * looked at for as long as needed. Rows reach the frame as entries carrying a key, the data that
 * decides whether the row changed, and a function that builds the widget. The column tests call
 * sync() directly, with no frame or resource.
 */
#include "async_wait.h"
#include "kit_test_support.h"
#include "services/http/http_types.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/keyed_column.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "utils/resource.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Answers the frame's loads by hand.
class Replies : public QObject
{
    Q_OBJECT

public:
    // Each call takes a number and waits until answers have reached it: the second load has number
    // 2 and stays suspended until answeredUpTo is 2. The outcome is read only after the wait, so a
    // test can set failing or rows at any time before answer().
    QCoro::Task<QStringList> next()
    {
        ++asked;
        const int mine = asked;
        while (answeredUpTo < mine)
            co_await qCoro(this, &Replies::answered);
        // The readable text is in the JSON body, not in the message "HTTP 404"; the error view is
        // expected to show the former.
        if (failing)
            throw HttpError(
                HttpError::Kind::BadResponse, QStringLiteral("HTTP 404"), 404, R"({"message":"Note not found"})");
        co_return rows;
    }
    void answer()
    {
        // Releases every load asked for so far, not just the oldest. The number must be raised
        // before the signal, or the woken loads would find themselves unanswered and wait again.
        answeredUpTo = asked;
        emit answered();
        // Delivers what the resumed loads have posted, so the frame can be checked as soon as
        // answer() returns.
        QCoreApplication::sendPostedEvents();
    }

    QStringList rows;
    bool failing = false;
    int asked = 0;
    int answeredUpTo = 0;

signals:
    // Q_OBJECT in a .cpp file needs the generated .moc included at the end of that file; the
    // signal's body comes from there.
    void answered();
};

class PageFrameTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // With animations off, a change of state can be checked at once, without waiting for a
        // transition.
        KitMotion::setAnimationsEnabled(false);
    }
};

} // namespace

// The frame draws each state of its resource, offers Retry on a failure with
// the server's own words, and a reload rebuilds only the rows that changed.
TEST_F(PageFrameTest, StatesRetryAndRowsByKey)
{
    // The order of declaration matters: the resource's loader refers to replies, and the frame and
    // its spec refer to the resource. Destruction runs the other way round, so the frame goes
    // first.
    Replies replies;
    Resource<QStringList> resource([&replies] { return replies.next(); }, { { QStringLiteral("your notes") } });
    PageFrameSpec spec;
    spec.title = QStringLiteral("Notes");
    spec.content = [&resource] {
        QList<KeyedColumn::Entry> rows;
        // The value is dereferenced without a test, so this depends on being called only when a
        // load has delivered one.
        for (const QString &row : *resource.value()) {
            // The part before "=" is the key and the whole text is the data. "b=1" turning into
            // "b=2" is therefore the same row with changed content, not one row removed and
            // another added.
            const QString key = row.section(u'=', 0, 0);
            rows.append({ key, row.toUtf8(), [row](QWidget *) { return kit::text(TextRole::BodyMedium, row); }, {} });
        }
        return rows;
    };
    PageFrame frame(spec, &resource);
    frame.resize(900, 700);
    frame.show();

    resource.load();
    EXPECT_EQ(frame.shownKeys(), QStringList { QStringLiteral("state:loading") });

    replies.failing = true;
    replies.answer();
    ASSERT_EQ(frame.shownKeys(), QStringList { QStringLiteral("state:error") });
    auto *error = frame.findChild<FriendlyErrorView *>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error().message, QStringLiteral("Note not found"));
    ASSERT_TRUE(error->button()) << "a failed load always offers Retry";

    replies.failing = false;
    replies.rows = { QStringLiteral("a=1"), QStringLiteral("b=1") };
    // Retry has to start a load of its own: the frame returns to the loading state and waits for
    // another answer.
    QTest::mouseClick(error->button(), Qt::LeftButton);
    EXPECT_EQ(frame.shownKeys(), QStringList { QStringLiteral("state:loading") });
    replies.answer();
    EXPECT_EQ(frame.shownKeys(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    const auto rowOf = [&frame](const QString &text) -> QWidget * {
        for (ElegantLabel *label : frame.findChildren<ElegantLabel *>())
            if (label->text() == text)
                return label;
        return nullptr;
    };
    QWidget *rowA = rowOf(QStringLiteral("a=1"));
    ASSERT_TRUE(rowA);

    replies.rows = { QStringLiteral("a=1"), QStringLiteral("b=2"), QStringLiteral("c=1") };
    resource.reload();
    replies.answer();
    EXPECT_EQ(frame.shownKeys(), (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    // Only "b", whose data changed, and "c", which is new, are built. "a" has the same key and
    // data, and the next check compares pointers to prove its widget survived.
    EXPECT_EQ(frame.lastRebuilt(), 2) << "the unchanged row must stay the same widget";
    EXPECT_EQ(rowOf(QStringLiteral("a=1")), rowA);

    replies.rows = {};
    resource.reload();
    replies.answer();
    EXPECT_EQ(frame.shownKeys(), QStringList { QStringLiteral("state:empty") });
}

// A load that replaces rows the user was reading shows the placeholder at
// the top of a page that keeps its width (the scroll bar stays), the same
// placeholder each time; the room is given back once the rows have come.
TEST_F(PageFrameTest, AReloadsPlaceholderStandsAtTheTopOfAPageThatKeepsItsWidth)
{
    Replies replies;
    Resource<QStringList> resource([&replies] { return replies.next(); });
    PageFrameSpec spec;
    spec.title = QStringLiteral("Notes");
    spec.scrollable = true;
    // Forty rows of 60 px make 2400 px, far more than the 700 px frame can show, so the page has
    // to scroll.
    spec.content = [&resource] {
        QList<KeyedColumn::Entry> rows;
        for (const QString &row : *resource.value())
            rows.append({ row, row.toUtf8(),
                [](QWidget *) {
                    auto *line = new QWidget;
                    line->setFixedHeight(60);
                    return line;
                },
                {} });
        return rows;
    };
    PageFrame frame(spec, &resource);
    frame.resize(900, 700);
    frame.show();
    auto *area = frame.findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    QScrollBar *bar = area->verticalScrollBar();

    QStringList many;
    for (int i = 0; i < 40; ++i)
        many.append(QStringLiteral("row%1").arg(i));
    replies.rows = many;
    resource.load();
    replies.answer();
    ASSERT_TRUE(testsupport::waitUntil([bar] { return bar->isVisible() && bar->maximum() > 0; }));
    // Measured with the scroll bar showing; if the bar went away during a reload, the viewport
    // would widen and the content would shift.
    const int width = area->viewport()->width();
    // Scrolls away from the top first, so that finding the bar at 0 later shows the frame moved it
    // there.
    bar->setValue(bar->maximum() / 2);

    QWidget *placeholder = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Uses load() rather than reload(), and the placeholder comes back although rows are
        // already present.
        resource.load();
        ASSERT_EQ(frame.shownKeys(), QStringList { QStringLiteral("state:loading") });
        // Geometry is settled only after pending layout requests are handled, so the positions and
        // widths below would be stale without this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        auto *skeleton = frame.findChild<QWidget *>(QStringLiteral("pageFrameSkeleton"));
        ASSERT_TRUE(skeleton);
        EXPECT_TRUE(skeleton->isVisibleTo(&frame));
        if (round == 0)
            placeholder = skeleton;
        EXPECT_EQ(skeleton, placeholder) << "a later load shows the placeholder kept from the first";
        EXPECT_EQ(bar->value(), 0) << "the placeholder stands where the rows began";
        EXPECT_TRUE(bar->isVisible()) << "the page keeps its width while the rows reload";
        EXPECT_EQ(area->viewport()->width(), width);
        // The placeholder's top edge, in viewport coordinates, must be above the viewport's lower
        // edge; otherwise it would be there but out of sight.
        EXPECT_LT(skeleton->mapTo(area->viewport(), QPoint(0, 0)).y(), area->viewport()->height());
        replies.rows = many;
        replies.answer();
        ASSERT_EQ(frame.shownKeys(), many);
    }

    // Rows that fit give the room back: no scroll bar is left.
    const QStringList two { QStringLiteral("row0"), QStringLiteral("row1") };
    replies.rows = two;
    resource.load();
    replies.answer();
    ASSERT_EQ(frame.shownKeys(), two);
    // Two rows take 120 px and fit. The scroll range follows the layout, so it is waited for
    // rather than read at once.
    EXPECT_TRUE(testsupport::waitUntil([bar] { return bar->maximum() == 0; }));
}

// A frame with a chrome of its own hands that chrome its centred body, and
// its states and near-end calls work as under the scaffold.
TEST_F(PageFrameTest, AChromeOfThePagesOwnTakesTheScaffoldsPlace)
{
    Replies replies;
    Resource<QStringList> resource([&replies] { return replies.next(); });
    QPointer<QWidget> handed;
    int nearEnd = 0;
    PageFrameSpec spec;
    spec.title = QStringLiteral("Not shown anywhere");
    spec.maxWidth = 400;
    spec.padding = QMargins(24, 24, 24, 24);
    spec.content = [&resource] {
        QList<KeyedColumn::Entry> rows;
        for (const QString &row : *resource.value())
            rows.append({ row, {}, [row](QWidget *) { return kit::text(TextRole::BodyMedium, row); }, {} });
        return rows;
    };
    spec.onNearEnd = [&nearEnd] { ++nearEnd; };
    // The chrome function is given the finished body, puts it in its own layout and returns the
    // outer widget, which the frame then shows in place of a scaffold.
    spec.chrome = [&handed](QWidget *body) {
        auto *chrome = new QWidget;
        chrome->setObjectName(QStringLiteral("ownChrome"));
        auto *column = new QVBoxLayout(chrome);
        column->addWidget(body);
        handed = body;
        return chrome;
    };
    PageFrame frame(spec, &resource);
    frame.resize(900, 700);
    frame.show();
    EXPECT_EQ(frame.scaffold(), nullptr);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed.data(), frame.chromeScroll()) << "a scrollable body comes in its scroll area";
    EXPECT_TRUE(frame.findChild<QWidget *>(QStringLiteral("ownChrome"))->isAncestorOf(frame.chromeScroll()));
    frame.setTitle(QStringLiteral("Still nowhere")); // nothing to publish to, and nothing breaks

    resource.load();
    EXPECT_EQ(frame.shownKeys(), QStringList { QStringLiteral("state:loading") });
    replies.rows = { QStringLiteral("one"), QStringLiteral("two") };
    replies.answer();
    ASSERT_EQ(frame.shownKeys(), (QStringList { QStringLiteral("one"), QStringLiteral("two") }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QWidget *row = nullptr;
    for (ElegantLabel *label : frame.findChildren<ElegantLabel *>())
        if (label->text() == QStringLiteral("one"))
            row = label;
    ASSERT_TRUE(row);
    const QRect placed(row->mapTo(&frame, QPoint(0, 0)), row->size());
    EXPECT_LE(placed.width(), 400);
    // Doubling the centre avoids halving the width, and 4 allows 2 px either way. A 400 px row at
    // left 250 has its integer centre at 449, and 898 against 900 passes.
    EXPECT_LE(std::abs(2 * placed.center().x() - frame.width()), 4) << "the body is centred";
    // Two short rows leave the view unfilled, so the call has to come without any scrolling. The
    // exact number of calls is left open.
    EXPECT_GE(nearEnd, 1) << "rows that do not fill the view ask for more";
}

// A child no key wants any more waits, hidden and nameless, for the next
// new key of its kind, which fills it in place of building one; a child of
// no kind, of another kind or one that cannot take the data is not reused.
TEST(KeyedColumnTest, AChildGivenUpFillsTheNextNewKeyOfItsKind)
{
    struct Case
    {
        const char *name;
        QByteArray givenUpKind;
        QByteArray newKind;
        bool takes;
        bool reused;
    };
    const Case cases[] = {
        { "same kind, taken", "row", "row", true, true },
        { "same kind, refused", "row", "row", false, false },
        { "given up without a kind", {}, "row", true, false },
        { "new key without a kind", "row", {}, true, false },
        { "another kind", "row", "card", true, false },
    };
    for (const Case &c : cases) {
        QWidget owner;
        auto *layout = new QVBoxLayout(&owner);
        KeyedColumn column(&owner, layout);
        int built = 0;
        // Builds an entry whose two functions show which way was taken: the builder counts itself,
        // while the filler rewrites an existing label, or returns false to refuse it. Both keep
        // their own copy of the key, and the counter is shared by reference.
        const auto entry = [&built](const QString &key, const QByteArray &kind, bool takes) {
            return KeyedColumn::Entry { key, key.toUtf8(),
                [&built, key](QWidget *) {
                    ++built;
                    auto *label = kit::text(TextRole::BodyMedium, key);
                    label->setObjectName(key);
                    return label;
                },
                [key, takes](QWidget *shown) {
                    auto *label = qobject_cast<ElegantLabel *>(shown);
                    if (!takes || !label)
                        return false;
                    label->setText(key);
                    label->setObjectName(key);
                    return true;
                },
                kind };
        };
        owner.show();
        column.sync({ entry(QStringLiteral("a"), c.givenUpKind, c.takes) });
        QPointer<QWidget> first = column.child(QStringLiteral("a"));
        ASSERT_TRUE(first) << c.name;
        // Something else stands there for a while (a load's placeholder).
        column.sync({ entry(QStringLiteral("state:loading"), {}, false) });
        EXPECT_FALSE(first && first->isVisible()) << c.name;
        // No event loop runs here, so a widget given to deleteLater() stays until this event is
        // sent, and the QPointer would still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(bool(first), !c.givenUpKind.isEmpty()) << c.name << ": only a child of a kind is kept";
        EXPECT_EQ(owner.findChild<QWidget *>(QStringLiteral("a")), nullptr) << c.name << ": nothing finds it by name";
        // Only the building of "b" is to be counted: 0 if the old child was filled, 1 if a new one
        // was made.
        built = 0;
        column.sync({ entry(QStringLiteral("b"), c.newKind, c.takes) });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *shown = column.child(QStringLiteral("b"));
        ASSERT_TRUE(shown) << c.name;
        // When the old child was deleted, first is null and cannot equal the shown widget, so the
        // same check covers both outcomes.
        EXPECT_EQ(shown == first.data(), c.reused) << c.name;
        EXPECT_EQ(built, c.reused ? 0 : 1) << c.name;
        EXPECT_TRUE(shown->isVisible()) << c.name;
        EXPECT_EQ(qobject_cast<ElegantLabel *>(shown)->text(), QStringLiteral("b")) << c.name;
        EXPECT_EQ(layout->count(), 1) << c.name << ": only the shown child is laid out";
        EXPECT_EQ(layout->itemAt(0)->widget(), shown) << c.name;
        if (!c.takes)
            EXPECT_FALSE(first) << c.name << ": a spare that cannot take the data is deleted";
        // One spare is left only where the child had a kind, could take data and was never asked:
        // a new key without a kind, or of another kind. Reuse takes it out of the spares, and a
        // refusal deletes it.
        EXPECT_EQ(column.spareCount(c.givenUpKind), !c.givenUpKind.isEmpty() && !c.reused && c.takes ? 1 : 0) << c.name;
    }
}

// The spares of a kind stay few: past the cap, a child given up is deleted.
TEST(KeyedColumnTest, SparesOfAKindAreCapped)
{
    QWidget owner;
    auto *layout = new QVBoxLayout(&owner);
    KeyedColumn column(&owner, layout);
    QList<KeyedColumn::Entry> many;
    // Ten more than the cap, so giving all of them up at once must delete ten.
    for (int i = 0; i < KeyedColumn::kMaxSpares + 10; ++i)
        many.append(
            { QString::number(i), {}, [](QWidget *) { return new QWidget; }, [](QWidget *) { return true; }, "row" });
    column.sync(many);
    column.sync({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(column.spareCount("row"), KeyedColumn::kMaxSpares);
    // Nothing is shown after the empty sync, so the owner's remaining child widgets are exactly
    // the spares. This catches widgets that were dropped from the count but never deleted.
    EXPECT_EQ(owner.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), KeyedColumn::kMaxSpares);
}

#include "page_frame_test.moc"
