// Writes PNGs of the shell with the kit's overlays open (toast, confirm
// dialog, sheet) at 1280×800 and at a compact width, and of a scaffolded
// page on both layouts with its drawer, in light and dark.
#include "app/app_router.h"
#include "app/route_table.h"
#include "pages/fallback/not_found_page.h"
#include "state/auth_state.h"
#include "state/modal_presence.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/shell/desktop_shell.h"
#include "theme/ui/shell/page_chrome.h"
#include "theme/ui/shell/page_host.h"
#include "theme/ui/shell/page_transitions.h"
#include "theme/ui/shell/theme_control.h"
#include "theme/ui/toast.h"

#include "async_wait.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
class StaticTheme : public ThemeControl
{
public:
    Mode mode() const override { return Mode::Light; }
    void cycle() override {}
};

class SignedInAccess : public RouteAccess
{
public:
    QString homeLocation() const override { return QStringLiteral("/dashboard"); }
    bool isTeamMember() const override { return false; }
    bool hasPermission(const QString &) const override { return true; }
};

QString shot(const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    dir.cdUp();
    dir.mkpath(QStringLiteral("screenshots"));
    return dir.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
}

QWidget *label(const QString &text, TextRole role, bool secondary = false)
{
    auto *l = new ElegantLabel(text);
    l->setStyle(AppTheme::textStyle(role));
    l->setWordWrap(true);
    l->setColorFunction([secondary] { return secondary ? AppTheme::txtSecondary() : AppTheme::txtPrimary(); });
    return l;
}

// A realistic page body: a heading and a few clean cards.
QWidget *reportBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // Cards keep room for their shadow; the text lines up with the boxes.
    const QMargins room = CleanContainer::shadowRoom();
    column->setContentsMargins(std::max(0, 16 - room.left()), 24, std::max(0, 16 - room.right()), 24);
    column->setSpacing(0);
    auto *heading = new QWidget;
    auto *headingRow = new QVBoxLayout(heading);
    headingRow->setContentsMargins(room.left(), 0, room.right(), 4);
    headingRow->addWidget(label(QStringLiteral("This week at a glance"), TextRole::HeadlineSmall));
    column->addWidget(heading);
    const QStringList items{QStringLiteral("Footfall rose 12% on the weekend; Saturday afternoon was the busiest slot."),
                            QStringLiteral("Two reviews mention slow checkout. I drafted replies for you to approve."),
                            QStringLiteral("The spring campaign reached 4,210 people and brought 38 new followers.")};
    for (const QString &text : items) {
        auto *inner = new QWidget;
        auto *innerColumn = new QVBoxLayout(inner);
        innerColumn->setContentsMargins(0, 0, 0, 0);
        innerColumn->setSpacing(6);
        innerColumn->addWidget(makeElegantSectionLabel(QStringLiteral("INSIGHT"), inner));
        innerColumn->addWidget(label(text, TextRole::BodyMedium, true));
        auto *card = new CleanContainer(inner);
        card->setPadding(QMargins(20, 18, 20, 18));
        column->addWidget(card);
    }
    column->addStretch(1);
    return body;
}

AppScaffold *reportPage(bool topLevel)
{
    AppScaffoldOptions options;
    options.title = QStringLiteral("Reports");
    options.child = reportBody();
    options.showBack = !topLevel;
    options.scrollable = true;
    return new AppScaffold(std::move(options));
}

struct ShellWindow
{
    QWidget window;
    PageHost *root = nullptr;
    SignedInAccess access;
    StaticTheme theme;
    std::unique_ptr<AppRouter> router;

    ShellWindow()
    {
        window.setObjectName(QStringLiteral("mainWindow"));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        root = new PageHost(&window);
        layout->addWidget(root);
        AppRouter::Setup setup;
        setup.routes = buildRouteTable();
        RouteDef reports;
        reports.pattern = QStringLiteral("/scaffolded-report");
        reports.page = [](const RouteState &) -> QWidget * { return reportPage(true); };
        setup.routes.add(std::move(reports));
        setup.rootHost = root;
        setup.access = &access;
        setup.shellFactory = [this]() -> ShellFrame * { return new DesktopShell(&theme); };
        setup.notFoundFactory = [](const QString &l) -> QWidget * { return new NotFoundPage(l, {}); };
        router = std::make_unique<AppRouter>(std::move(setup));
        Navigator::install(router.get());
        QObject::connect(router.get(), &AppRouter::locationChanged, &window, [this](const QString &l) {
            if (auto *s = qobject_cast<DesktopShell *>(router->shellFrame()))
                s->setLocation(l);
        });
        ToastQueue::instance().setHost(&window);
        ModalHost::instance().setWindow(&window);
    }
    ~ShellWindow()
    {
        ToastQueue::instance().resetForTesting();
        ModalHost::instance().resetForTesting();
        Navigator::install(nullptr);
    }
    void settle() { testsupport::spinFor(std::chrono::milliseconds(60)); }
};

void openDialogAndToast(QWidget *window)
{
    openElegantConfirm(window, {.title = QStringLiteral("Archive this conversation?"),
                                .confirmLabel = QStringLiteral("Archive"),
                                .body = QStringLiteral("It leaves your list but stays searchable.")});
    showSuccess(nullptr, QStringLiteral("Plan saved"), QStringLiteral("I added it to this week's tasks."));
}

void openSheet(QWidget *window)
{
    auto *content = label(QStringLiteral("Choose who should own this task. I will let them know and add it to "
                                         "their list."),
                          TextRole::BodyMedium, true);
    openElegantSheet(window, content, {.title = QStringLiteral("Assign to")});
}
} // namespace

TEST(ShellOverlayScreenshots, ToastDialogAndSheetWideAndCompact)
{
    PageTransitions::setAnimationsEnabled(false);
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (bool dark : {false, true}) {
        controller.apply(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        AuthState::instance().setAuthenticated(true);
        {
            ShellWindow s;
            s.window.resize(1280, 800);
            s.window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
            s.router->go(QStringLiteral("/automation"));
            s.settle();
            openDialogAndToast(&s.window);
            s.settle();
            EXPECT_EQ(ModalPresence::instance().count(), 1);
            EXPECT_TRUE(s.window.grab().save(shot(QStringLiteral("shell_dialog_toast_wide") + suffix)));
            ModalHost::instance().resetForTesting();
            openSheet(&s.window);
            s.settle();
            EXPECT_TRUE(s.window.grab().save(shot(QStringLiteral("shell_sheet_wide") + suffix)));
        }
        {
            ShellWindow s;
            s.window.resize(700, 800);
            s.window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
            s.router->go(QStringLiteral("/automation"));
            s.settle();
            openSheet(&s.window);
            openDialogAndToast(&s.window);
            s.settle();
            EXPECT_EQ(ModalPresence::instance().count(), 2);
            EXPECT_TRUE(s.window.grab().save(shot(QStringLiteral("shell_overlays_compact") + suffix)));
        }
        EXPECT_EQ(ModalPresence::instance().count(), 0);
        AuthState::instance().resetForTesting();
    }
    controller.apply(false);
    ModalPresence::instance().resetForTesting();
    KitMotion::setAnimationsEnabled(true);
    PageTransitions::setAnimationsEnabled(true);
}

TEST(ScaffoldScreenshots, ExpandedInTheShellCompactWithItsDrawer)
{
    PageTransitions::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (bool dark : {false, true}) {
        controller.apply(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        AuthState::instance().setAuthenticated(true);
        {
            ShellWindow s;
            s.window.resize(1280, 800);
            s.window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
            s.router->go(QStringLiteral("/scaffolded-report"));
            s.settle();
            ASSERT_EQ(PageChromeRegistry::instance().current().title, "Reports");
            EXPECT_TRUE(s.window.grab().save(shot(QStringLiteral("scaffold_expanded") + suffix)));
        }
        {
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            AppScaffold *page = reportPage(true);
            layout->addWidget(page);
            window.resize(420, 820);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            testsupport::spinFor(std::chrono::milliseconds(60));
            ASSERT_FALSE(page->isExpandedLayout());
            EXPECT_TRUE(window.grab().save(shot(QStringLiteral("scaffold_compact") + suffix)));
            page->openDrawer();
            testsupport::spinFor(std::chrono::milliseconds(60));
            EXPECT_TRUE(window.grab().save(shot(QStringLiteral("scaffold_drawer") + suffix)));
        }
        AuthState::instance().resetForTesting();
    }
    controller.apply(false);
    PageTransitions::setAnimationsEnabled(true);
}
