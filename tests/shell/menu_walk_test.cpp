// The signed-in owner's client against the stand-in service with its demo
// data, clicked as a user clicks: every entry of every menu column, the rail
// and the command center's rows, pressed and released through the window,
// each reaching its page through the real router and route table. A click
// that rebuilds the column (or the page) it came from must leave the client
// alive, open one page only, and that page must show something.
#include "app/app_router.h"
#include "app/app_view.h"
#include "app/client_main.h"
#include "app/main_window.h"
#include "demo_routes.h"
#include "pages/auth/login_screen.h"
#include "services/navigator.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "shell/menu_columns.h"
#include "signed_in_client.h"
#include "state/shell_mode.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

using testsupport::waitUntil;

namespace {

// Whether a widget under page shows something a user can read or use:
// a label with text, an item view with rows, or a field to type in, at a
// width that can show it (a page squeezed into a sliver shows nothing).
bool showsContent(QWidget *page)
{
    constexpr int kReadableWidth = 120;
    if (!page || !page->isVisible())
        return false;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->width() < kReadableWidth || w->height() <= 0)
            continue;
        if (auto *label = qobject_cast<ElegantLabel *>(w); label && !label->text().trimmed().isEmpty())
            return true;
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().trimmed().isEmpty())
            return true;
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model() && view->model()->rowCount() > 0)
            return true;
        if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QLineEdit *>(w))
            return true;
    }
    return false;
}

// The texts shown under page, for a failure message.
QString shownTexts(QWidget *page)
{
    QStringList out;
    if (!page)
        return QStringLiteral("(no page)");
    for (ElegantLabel *label : page->findChildren<ElegantLabel *>())
        if (label->isVisible())
            out.append(label->text());
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            out.append(label->text());
    return out.join(QStringLiteral(" | "));
}

// A press and a release at the widget's centre, through its window.
void click(QWidget *widget)
{
    const QPoint centre = widget->rect().center();
    QTest::mousePress(widget, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, centre);
}

QString pathOf(const QString &location)
{
    return location.section(u'?', 0, 0);
}

class MenuWalkTest : public SignedInClientTest
{
protected:
    void SetUp() override
    {
        SignedInClientTest::SetUp();
        // The page transitions run as in the client: a page is built and
        // sized behind the one on screen before it shows.
        KitMotion::setAnimationsEnabled(false);
        PageTransitions::setAnimationsEnabled(true);
        fake::installDemoRoutes(*service);
    }

    // Starts the client and signs the stand-in's owner in, in a wide window.
    void signIn()
    {
        ASSERT_NO_FATAL_FAILURE(signInThroughLogin(
            QStringLiteral("owner@example.com"), [](QWidget *window) { window->resize(1400, 900); }));
        shell = startup->view()->shell();
        ASSERT_TRUE(waitUntil([this] { return shell->rail()->isVisible(); }));
        router = startup->view()->router();
    }

    QString location() const { return Navigator::current() ? Navigator::current()->currentLocation() : QString(); }

    QWidget *currentPage() const
    {
        auto *host = qobject_cast<QStackedWidget *>(shell->shellHost());
        return host ? host->currentWidget() : nullptr;
    }

    MenuListColumn *menuColumn() const { return qobject_cast<MenuListColumn *>(shell->middleColumn()); }

    // Opens the mode's column through its rail icon.
    void openMode(ShellMode mode)
    {
        RailIcon *icon = shell->rail()->iconFor(mode);
        ASSERT_NE(icon, nullptr);
        click(icon);
        ASSERT_TRUE(waitUntil([this] { return menuColumn() && menuColumn()->isVisible(); }))
            << shellModeLabel(mode).toStdString();
    }

    MenuItemTile *tileLabelled(const QString &label) const
    {
        if (!menuColumn())
            return nullptr;
        for (MenuItemTile *tile : menuColumn()->tiles())
            if (tile->item().label == label && tile->isVisible())
                return tile;
        return nullptr;
    }

    // Clicks the entry as a user does, scrolled into view first, and checks
    // that exactly its location opened with a page that shows something.
    void clickEntry(const QString &label)
    {
        SCOPED_TRACE(label.toStdString());
        MenuItemTile *tile = tileLabelled(label);
        ASSERT_NE(tile, nullptr);
        const MenuItem item = tile->item();
        auto *scroll = menuColumn()->findChild<QScrollArea *>();
        scroll->ensureWidgetVisible(tile);
        QSignalSpy navigations(router, &AppRouter::navigatingTo);
        click(tile);
        if (item.route.isEmpty() || item.onTap)
            return;
        const QString route = pathOf(item.route);
        ASSERT_TRUE(waitUntil([&navigations] { return !navigations.isEmpty(); })) << "nothing opened";
        EXPECT_EQ(navigations.first().at(0).toString(), route);
        EXPECT_TRUE(waitUntil([this] { return showsContent(currentPage()); }))
            << "blank page at " << location().toStdString() << ": " << shownTexts(currentPage()).toStdString();
        // The release reached one entry only: no other entry's page followed.
        for (const QList<QVariant> &to : std::as_const(navigations)) {
            const QString path = to.at(0).toString();
            EXPECT_TRUE(path == route || !menuRoutes.contains(path)) << "also opened " << path.toStdString();
        }
    }

    QSet<QString> menuRoutes; // every entry's location of the column walked
    DesktopShell *shell = nullptr;
    AppRouter *router = nullptr;
};

} // namespace

TEST_F(MenuWalkTest, EveryMenuEntryOfTheOwnerOpensItsPage)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    for (const ShellMode mode : { ShellMode::Setup, ShellMode::CommandCenter, ShellMode::Settings }) {
        SCOPED_TRACE(shellModeLabel(mode).toStdString());
        ASSERT_NO_FATAL_FAILURE(openMode(mode));
        QStringList labels;
        for (MenuItemTile *tile : menuColumn()->tiles()) {
            labels.append(tile->item().label);
            menuRoutes.insert(pathOf(tile->item().route));
        }
        ASSERT_FALSE(labels.isEmpty());
        for (const QString &label : labels) {
            // An entry can leave the mode (its column goes with it): come back.
            if (!tileLabelled(label))
                ASSERT_NO_FATAL_FAILURE(openMode(mode));
            if (!tileLabelled(label))
                continue; // an entry that shows only on some locations
            ASSERT_NO_FATAL_FAILURE(clickEntry(label));
        }
    }
}

TEST_F(MenuWalkTest, TheRailAndTheCommandCenterRowsOpenTheirPages)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    for (const ShellMode mode : allShellModes()) {
        SCOPED_TRACE(shellModeLabel(mode).toStdString());
        RailIcon *icon = shell->rail()->iconFor(mode);
        if (!icon || !icon->isVisible())
            continue;
        QSignalSpy navigations(router, &AppRouter::navigatingTo);
        click(icon);
        ASSERT_TRUE(waitUntil([&navigations] { return !navigations.isEmpty(); }));
        // Where the mode's route leads (it may redirect) is in the mode.
        EXPECT_EQ(modeForPath(navigations.last().at(0).toString()), mode)
            << navigations.last().at(0).toString().toStdString();
        EXPECT_TRUE(waitUntil([this] { return showsContent(currentPage()); }))
            << "blank page at " << location().toStdString();
    }

    // The command center's rows that lead to a page (the others sign out,
    // restart the onboarding or switch the theme).
    const QStringList sections { "OFFICE", "REPORTS ON", "PEOPLE", "NOTIFICATIONS" };
    const auto rowsOf = [](QWidget *page, const QString &section) {
        QList<ElegantListRowTile *> rows;
        if (auto *card = page->findChild<ElegantListSectionCard *>(QStringLiteral("cccSection:") + section))
            for (QWidget *tile : card->rowTiles())
                if (auto *row = qobject_cast<ElegantListRowTile *>(tile))
                    rows.append(row);
        return rows;
    };
    const auto openCommandCenter = [this] {
        if (!tileLabelled(QStringLiteral("Command Center"))) {
            click(shell->rail()->iconFor(ShellMode::CommandCenter));
            if (!waitUntil([this] { return tileLabelled(QStringLiteral("Command Center")) != nullptr; }))
                return false;
        }
        click(tileLabelled(QStringLiteral("Command Center")));
        return waitUntil([this] {
            QWidget *page = currentPage();
            return page && page->findChild<ElegantListSectionCard *>(QStringLiteral("cccSection:OFFICE"));
        });
    };
    QList<QPair<QString, QString>> rows; // section, title
    ASSERT_TRUE(openCommandCenter());
    for (const QString &section : sections)
        for (ElegantListRowTile *row : rowsOf(currentPage(), section))
            rows.append({ section, static_cast<ElegantLabel *>(row->titleLabel())->text() });
    rows.append({ QStringLiteral("SETTINGS"), QStringLiteral("Contact") });
    ASSERT_GT(rows.size(), 5);
    for (const auto &[section, title] : rows) {
        SCOPED_TRACE((section + u'/' + title).toStdString());
        ASSERT_TRUE(openCommandCenter());
        ElegantListRowTile *row = nullptr;
        for (ElegantListRowTile *candidate : rowsOf(currentPage(), section))
            if (static_cast<ElegantLabel *>(candidate->titleLabel())->text() == title)
                row = candidate;
        ASSERT_NE(row, nullptr);
        for (QWidget *up = row->parentWidget(); up; up = up->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(row);
                break;
            }
        QWidget *before = currentPage();
        QSignalSpy navigations(router, &AppRouter::navigatingTo);
        click(row);
        ASSERT_TRUE(waitUntil([&navigations] { return !navigations.isEmpty(); })) << "nothing opened";
        EXPECT_TRUE(waitUntil([this, before] { return currentPage() != before && showsContent(currentPage()); }))
            << "blank page at " << location().toStdString() << ": " << shownTexts(currentPage()).toStdString();
    }
}

// The top bar names the page on screen: a page opened under another one's
// route (the copies under the diagnostics) keeps its own title although the
// page beneath it is built and laid out after it.
TEST_F(MenuWalkTest, TheTopBarNamesThePageOnScreenUnderItsParentsRoute)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(openMode(ShellMode::Settings));
    for (const QString &entry :
        { QStringLiteral("Copy IDs"), QStringLiteral("Diagnostics"), QStringLiteral("Copy IDs") }) {
        SCOPED_TRACE(entry.toStdString());
        ASSERT_NO_FATAL_FAILURE(clickEntry(entry));
        EXPECT_TRUE(waitUntil([&entry] { return PageChromeRegistry::instance().current().title == entry; }))
            << "the top bar reads " << PageChromeRegistry::instance().current().title.value_or(QString()).toStdString();
    }
}
