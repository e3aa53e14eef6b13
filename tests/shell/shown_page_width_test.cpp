// Pages opened in the client's own window at the size it opens at, through
// the real start-up, shell and router against the stand-in's demo data: each
// page's content takes the room the window gives it, the first time it is
// shown, with no later resize to put it right (no window manager sends one).
#include "app/app_view.h"
#include "app/client_main.h"
#include "app/main_window.h"
#include "app/window_geometry.h"
#include "demo_routes.h"
#include "pages/auth/login_screen.h"
#include "pages/office/task_grid.h"
#include "pages/office/task_list_model.h"
#include "pages/office/task_list_view.h"
#include "services/navigator.h"
#include "shell/desktop_shell.h"
#include "signed_in_client.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::waitUntil;

namespace {

class ShownPageWidthTest : public SignedInClientTest
{
protected:
    void SetUp() override
    {
        SignedInClientTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        // As shipped: a page change is animated over pictures of the pages,
        // taken before the new page is first shown.
        PageTransitions::setAnimationsEnabled(true);
        fake::installDemoRoutes(*service);
    }

    // The window at the size it opens at on the 1440 x 900 screen the
    // client is driven on, signed in as the demo owner.
    void signIn()
    {
        ASSERT_NO_FATAL_FAILURE(signInThroughLogin(QStringLiteral("owner@example.com"),
            [](QWidget *window) { window->setGeometry(WindowGeometry::initial(QRect(0, 0, 1440, 900))); }));
        shell = startup->view()->shell();
    }

    QWidget *currentPage() const { return shell->shellHost()->currentWidget(); }

    bool at(const QString &location) const
    {
        return Navigator::current() && Navigator::current()->currentLocation() == location;
    }

    void go(const QString &location)
    {
        Navigator::current()->go(location);
        ASSERT_TRUE(waitUntil([this, location] { return at(location); })) << location.toStdString();
    }

    static void click(QWidget *widget, QPoint point) { QTest::mouseClick(widget, Qt::LeftButton, {}, point); }

    // The widest content column shown on the current page once its data is
    // in; 0 while it has none.
    int contentWidth() const
    {
        int widest = 0;
        for (QWidget *column : currentPage()->findChildren<QWidget *>(QStringLiteral("centeredColumn")))
            if (column->isVisible())
                widest = std::max(widest, column->width());
        return widest;
    }

    // The content of the page now shown fills most of the room beside the
    // shell's columns (at least the 600 px a narrow form keeps to).
    void expectFullWidth(const QString &what)
    {
        SCOPED_TRACE(what.toStdString());
        const int room = shell->mainPane()->width();
        ASSERT_GT(room, 900);
        ASSERT_TRUE(waitUntil([this] { return contentWidth() > 0; }));
        // Laid out with the window as it is: nothing resized it since.
        QCoreApplication::processEvents();
        EXPECT_GE(contentWidth(), 560) << "the main pane is " << room << " px wide";
    }

    // A row of a list page, by the id it opens.
    QWidget *listRow(const QString &id) const { return visible<QWidget>(QStringLiteral("listRow:") + id); }

    QWidget *firstListRow() const
    {
        for (QWidget *w : currentPage()->findChildren<QWidget *>())
            if (w->objectName().startsWith(QLatin1String("listRow:")) && w->isVisible())
                return w;
        return nullptr;
    }

    // Opens the first row of the list page shown and checks the page it opens.
    void openFirstRow(const QString &what)
    {
        QWidget *row = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (row = firstListRow()) != nullptr; })) << what.toStdString();
        const QString from = Navigator::current()->currentLocation();
        click(row, row->rect().center());
        ASSERT_TRUE(waitUntil([from] { return Navigator::current()->currentLocation() != from; }))
            << what.toStdString();
        expectFullWidth(what + " at " + Navigator::current()->currentLocation());
    }

    DesktopShell *shell = nullptr;
};

} // namespace

TEST_F(ShownPageWidthTest, EveryTaskOpenedFromTheListTakesTheWidth)
{
    signIn();
    go(QStringLiteral("/tasks"));
    // A list of tasks, not the placeholder cards that stand in while they load.
    const auto shownList = [this]() -> TaskListView * {
        for (TaskListView *view : startup->window()->findChildren<TaskListView *>())
            if (view->isVisible() && view->objectName() != QLatin1String("pageFrameSkeleton"))
                return view;
        return nullptr;
    };
    TaskListView *list = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        list = shownList();
        return list && list->taskModel()->rowCount() > 0;
    }));
    QStringList keys;
    for (const TaskRow &row : list->taskModel()->rows())
        if (row.kind == TaskRow::Kind::task)
            keys.append(row.key);
    ASSERT_FALSE(keys.isEmpty());
    for (const QString &key : keys) {
        // Back from a task the list is read again.
        ASSERT_TRUE(waitUntil([&] {
            list = shownList();
            return list && list->taskModel()->indexOf(key) >= 0;
        })) << key.toStdString();
        list->scrollTo(list->taskModel()->index(list->taskModel()->indexOf(key)));
        // Above the card's middle: the card itself, not its controls.
        click(list->viewport(), list->rectOf(key).center() + QPoint(0, -10));
        const QString id = key.mid(QStringLiteral("task:").size());
        ASSERT_TRUE(waitUntil([this, id] { return at(QStringLiteral("/tasks/") + id); })) << id.toStdString();
        expectFullWidth(key);
        Navigator::current()->pop();
        ASSERT_TRUE(waitUntil([this] { return at(QStringLiteral("/tasks")); }));
    }
}

TEST_F(ShownPageWidthTest, ContactsListsTeamAndNotesOpenedFromTheirListsTakeTheWidth)
{
    signIn();
    go(QStringLiteral("/contacts"));
    openFirstRow(QStringLiteral("a contact"));
    Navigator::current()->pop();
    ASSERT_TRUE(waitUntil([this] { return at(QStringLiteral("/contacts")); }));

    // "Add new", then "New Contact" in its sheet.
    QAction *add = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (add = currentPage()->findChild<QAction *>("addNewAction")) != nullptr; }));
    add->trigger();
    QWidget *create = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        ModalOverlay *top = ModalHost::instance().topModal();
        create = top ? top->findChild<QWidget *>("createContact") : nullptr;
        return create && create->isVisible();
    }));
    click(create, create->rect().center());
    ASSERT_TRUE(waitUntil([this] { return at(QStringLiteral("/contacts/new")); }));
    expectFullWidth(QStringLiteral("a new contact"));
    Navigator::current()->pop();
    ASSERT_TRUE(waitUntil([this] { return at(QStringLiteral("/contacts")); }));

    auto *tabs = visible<ElegantSegmentedControlBase>(QStringLiteral("contactsTabs"));
    ASSERT_TRUE(tabs);
    click(tabs, tabs->segmentRect(1).center().toPoint());
    ASSERT_TRUE(waitUntil([this] { return visible<QWidget>(QStringLiteral("listsTab")) != nullptr; }));
    expectFullWidth(QStringLiteral("the Lists tab"));
    openFirstRow(QStringLiteral("a contact list"));

    go(QStringLiteral("/team"));
    openFirstRow(QStringLiteral("a team member"));
    go(QStringLiteral("/notes"));
    openFirstRow(QStringLiteral("a note"));
}

TEST_F(ShownPageWidthTest, CalendarAndTheSettingsPagesTakeTheWidth)
{
    signIn();
    for (const char *location : { "/calendar", "/settings/privacy", "/settings/accounts" }) {
        go(QString::fromLatin1(location));
        expectFullWidth(QString::fromLatin1(location));
    }
}

TEST_F(ShownPageWidthTest, IntroBandsShowAllTheirTextAtEveryWindowWidth)
{
    signIn();
    // At 900 px the pane beside the menu column is narrow and the band's
    // text wraps to more lines than at its preferred width.
    for (const int width : { 900, 1408 }) {
        startup->window()->resize(width, 868);
        for (const char *location : { "/tasks", "/contacts", "/calendar" }) {
            SCOPED_TRACE(std::to_string(width) + " " + location);
            go(QString::fromLatin1(location));
            PageIntroCard *card = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                card = visible<PageIntroCard>();
                return card && card->width() > 0;
            }));
            QList<ElegantLabel *> labels;
            for (ElegantLabel *label : card->findChildren<ElegantLabel *>())
                if (label->isVisible())
                    labels.append(label);
            ASSERT_GE(labels.size(), 2);
            // Every line a label lays out at its width has room inside the
            // band (a title cut to its line count ends in an ellipsis).
            const auto allShown = [&] {
                for (ElegantLabel *label : labels)
                    if (label->height() < label->heightForWidth(label->width())
                        || !card->rect().contains(QRect(label->mapTo(card, QPoint(0, 0)), label->size())))
                        return false;
                return true;
            };
            EXPECT_TRUE(waitUntil(allShown));
            for (ElegantLabel *label : labels)
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->objectName().toStdString() << ", " << label->width()
                    << " px wide: " << label->visibleLines(label->width()).join('|').toStdString();
        }
    }
}

TEST_F(ShownPageWidthTest, TheCommandCenterScrollsNoFurtherThanItsLastRow)
{
    signIn();
    go(QStringLiteral("/unified-home/ccc"));
    QWidget *footer = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        footer = nullptr;
        for (QWidget *w : currentPage()->findChildren<QWidget *>())
            if (w->isVisible() && QByteArray(w->metaObject()->className()) == "BrandFooter")
                footer = w;
        return footer != nullptr;
    }));
    QScrollArea *scroll = nullptr;
    for (QWidget *up = footer->parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    ASSERT_TRUE(scroll);
    // At the end of the scroll range the footer, the last row, ends near the
    // bottom of what the page shows.
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_TRUE(waitUntil([bar] {
        bar->setValue(bar->maximum());
        return bar->value() == bar->maximum();
    }));
    QCoreApplication::processEvents();
    const int footerBottom = footer->mapTo(scroll->viewport(), QPoint(0, footer->height())).y();
    const int tail = scroll->viewport()->height() - footerBottom;
    EXPECT_GE(tail, 0);
    EXPECT_LE(tail, 64) << "an empty tail of " << tail << " px below the footer";
}

TEST_F(ShownPageWidthTest, AtAWideWindowTheTaskBoardTakesThePageWidthAndScrollsToEveryColumn)
{
    signIn();
    startup->window()->resize(1800, 1000);
    go(QStringLiteral("/tasks"));
    TaskGridView *board = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        board = visible<TaskGridView>();
        return board && board->shownColumns().size() >= 4;
    }));
    // No gutters of a centred column: the board spans the page less its own
    // margins.
    ASSERT_TRUE(waitUntil([&] { return board->width() >= currentPage()->width() - 32; }))
        << board->width() << " of " << currentPage()->width();
    auto *scroll = board->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    for (const BoardColumn &column : board->shownColumns()) {
        SCOPED_TRACE(column.key.toStdString());
        QWidget *view = board->columnView(column.key);
        ASSERT_TRUE(view);
        scroll->ensureWidgetVisible(view, 0, 0);
        const QRect shown(view->mapTo(scroll->viewport(), QPoint(0, 0)), view->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
            << shown.x() << "+" << shown.width() << " in " << scroll->viewport()->width();
    }
}
