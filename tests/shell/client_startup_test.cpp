// The client's own start-up (the real window, view and services, against the
// stand-in service) up to the login screen and through an e-mail sign-in into
// the shell: none of it maps the web engine, which only the provider sign-in
// and connect windows load from their plugin; the login screen maps no image
// format plugin either.
#include "app/app_view.h"
#include "app/client_main.h"
#include "app/client_services.h"
#include "app/main_window.h"
#include "pages/auth/login_screen.h"
#include "platform/core/web_auth_flow.h"
#include "process_maps.h"
#include "routes/auth_routes.h"
#include "routes/contacts_routes.h"
#include "services/clipboard.h"
#include "services/navigator.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "shell/menu_columns.h"
#include "shell/team_pill.h"
#include "signed_in_client.h"
#include "theme/app_theme.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/media/media_files.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "theme/ui/window_owned.h"
#include "view_models/scope_context_view_model.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/floating_composer_host.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoroFuture>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::filesMappedFrom;
using testsupport::libraryMapped;
using testsupport::waitUntil;

namespace {
// A keyring that holds every read until it is let go, like one slow to
// answer over the bus.
class HeldKeyring : public MemorySecureStore
{
public:
    HeldKeyring() { m_gate.start(); }
    ~HeldKeyring() override { letGo(); }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++asked;
        const QFuture<void> held = m_gate.future();
        co_await held;
        co_return co_await MemorySecureStore::read(key);
    }

    void letGo()
    {
        if (!m_gate.future().isFinished())
            m_gate.finish();
    }

    int asked = 0;

private:
    QPromise<void> m_gate;
};

class ClientStartupTest : public SignedInClientTest
{
protected:
    void SetUp() override
    {
        SignedInClientTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        PageTransitions::setAnimationsEnabled(false);
        fake::installAuthRoutes(*service);
    }

    HeldKeyring *startWithHeldKeyring()
    {
        auto store = std::make_unique<HeldKeyring>();
        HeldKeyring *keyring = store.get();
        SecureStore::setInstance(std::move(store));
        startup = std::make_unique<ClientStartup>();
        return keyring;
    }

    void finishRestore(HeldKeyring *keyring)
    {
        keyring->letGo();
        EXPECT_TRUE(waitUntil([this] { return consoleHas(QStringLiteral("AuthService initialized, authenticated")); }));
        EXPECT_TRUE(waitUntil([this] { return startup->view() && startup->window()->isVisible(); }));
    }

    // Starts the client in a wide window and signs in through the login's
    // fields and button, up to the shown shell.
    void signInWide(const QString &email)
    {
        ASSERT_NO_FATAL_FAILURE(signInThroughLogin(email, [](QWidget *window) { window->resize(1280, 800); }));
    }
};
} // namespace

TEST_F(ClientStartupTest, StartingAndSigningInWithEmailLoadsNoOnDemandLibrary)
{
    // A library stays mapped once loaded: only a process in which no earlier
    // test opened the cache database can show that the login screen does not.
    const bool sqliteMappedAtStart = libraryMapped(QStringLiteral("libsqlite3"));
    const bool imagePluginsMappedAtStart = !filesMappedFrom(QStringLiteral("/imageformats/")).isEmpty();
    startup = std::make_unique<ClientStartup>();
    ASSERT_TRUE(waitUntil([this] { return visible<LoginScreen>(QStringLiteral("loginScreen")) != nullptr; }));
    // The provider sign-in is offered from the start, just not loaded.
    ASSERT_NE(WebAuthFlow::current(), nullptr);
    // The login screen's own deferred steps have run, and the dashboard's
    // cache database waits for a signed-in user.
    ASSERT_TRUE(waitUntil([this] { return consoleHas(QStringLiteral("ConnectivityService initialized")); }));
    if (!sqliteMappedAtStart)
        EXPECT_FALSE(libraryMapped(QStringLiteral("libsqlite3")));
    // The logo is a PNG, which Qt reads itself: no image format plugin (nor
    // the libraries they bring) is loaded to ask about it.
    if (!imagePluginsMappedAtStart) {
        const QStringList imagePlugins = filesMappedFrom(QStringLiteral("/imageformats/"));
        EXPECT_TRUE(imagePlugins.isEmpty()) << imagePlugins.join(u' ').toStdString();
    }

    visible<ElegantTextField>(QStringLiteral("loginEmailField"))->setText(QStringLiteral("owner@example.com"));
    visible<ElegantTextField>(QStringLiteral("loginPasswordField"))->setText(QStringLiteral("demo-password"));
    QWidget *signIn = visible<QWidget>(QStringLiteral("emailSignInButton"));
    ASSERT_NE(signIn, nullptr);
    QTest::mouseClick(signIn, Qt::LeftButton, {}, signIn->rect().center());
    ASSERT_TRUE(waitUntil([this] { return AuthState::instance().isAuthenticated() && startup->view()->shell(); }));
    // The steps deferred past the first frame have run too.
    EXPECT_TRUE(waitUntil([this] { return consoleHas(QStringLiteral("Deferred initialization complete")); }));

    struct Case
    {
        const char *library;
        bool mapped;
    };
    const Case cases[] = {
        { "libQt6Widgets", true }, // the reader sees what is there
        // The dashboard's cache opened with the sign-in.
        { "libsqlite3", true },
        { "libQt6WebEngineCore", false },
        { "libQt6WebEngineWidgets", false },
        // Code colouring and audio load on first use too.
        { "libsource-highlight", false },
        { "libboost_regex", false },
        { "libQt6Multimedia", false },
        { "libmpv", false },
        // PDFs are drawn by a plugin loaded with the first one shown.
        { "libQt6Pdf", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(libraryMapped(QString::fromLatin1(c.library)), c.mapped) << c.library;
}

// A start with no user kept from an earlier run shows its login while the
// keyring is still asked; one that kept a user waits for the restore, as
// the login would only be replaced. Either way the restore ends and the
// window shows once the keyring answers.
TEST_F(ClientStartupTest, ASignedOutStartShowsItsLoginBeforeTheKeyringAnswers)
{
    HeldKeyring *keyring = startWithHeldKeyring();
    ASSERT_TRUE(waitUntil([keyring] { return keyring->asked > 0; }));
    EXPECT_TRUE(waitUntil([this] { return visible<LoginScreen>(QStringLiteral("loginScreen")) != nullptr; }));
    EXPECT_FALSE(auth().isInitialized()) << "the login came before the restore";
    finishRestore(keyring);
}

// A pooled thread keeps the stack its jobs touched while it lives: the
// client's pool lets an idle one end within moments, not Qt's 30 s.
TEST_F(ClientStartupTest, APooledThreadEndsSoonAfterItsLastJob)
{
    startup = std::make_unique<ClientStartup>();
    ASSERT_TRUE(waitUntil([this] { return visible<LoginScreen>(QStringLiteral("loginScreen")) != nullptr; }));
    std::atomic<pid_t> worker { 0 };
    QThreadPool::globalInstance()->start([&worker] { worker = gettid(); });
    ASSERT_TRUE(waitUntil([&worker] { return worker.load() != 0; }));
    const QString task = QStringLiteral("/proc/self/task/%1").arg(worker.load());
    EXPECT_TRUE(waitUntil([&task] { return !QFileInfo::exists(task); }, std::chrono::seconds(10)));
}

TEST_F(ClientStartupTest, AStartThatKeptAUserWaitsForTheKeyring)
{
    prefs().setString(QStringLiteral("user_data"), QStringLiteral(R"({"id":"u-1","email":"owner@example.com"})"));
    HeldKeyring *keyring = startWithHeldKeyring();
    ASSERT_TRUE(waitUntil([keyring] { return keyring->asked > 0; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(startup->window()->isVisible());
    EXPECT_EQ(startup->view(), nullptr);
    finishRestore(keyring);
}

TEST_F(ClientStartupTest, AViewBuiltAfterTheWindowPaintedStillRunsTheDeferredSteps)
{
    // A keyring answering over D-Bus lets the shown window paint before the
    // start-up builds the view.
    MainWindow window;
    QSignalSpy framed(&window, &MainWindow::firstFrameShown);
    window.show();
    ASSERT_TRUE(waitUntil([&framed] { return framed.count() > 0; }));
    ClientServices services = ClientServices::production();
    AppView view(&window, services);
    view.start();
    EXPECT_TRUE(waitUntil([this] { return consoleHas(QStringLiteral("ConnectivityService initialized")); }));
}

// What the app's "Copy" actions write reaches the system clipboard while the
// view lives, and nothing points at its clipboard once it has gone.
TEST_F(ClientStartupTest, TheViewCopiesToTheSystemClipboard)
{
    MainWindow window;
    ClientServices services = ClientServices::production();
    {
        AppView view(&window, services);
        Clipboard *clipboard = Clipboard::current();
        ASSERT_NE(clipboard, nullptr);
        clipboard->setText(QStringLiteral("copied from a reply"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied from a reply"));
        EXPECT_EQ(clipboard->text(), QStringLiteral("copied from a reply"));
    }
    EXPECT_EQ(Clipboard::current(), nullptr);
}

// The window's host and queue go with the view: nothing answers with them
// afterwards, and a toast asked for without a widget is then dropped.
TEST_F(ClientStartupTest, TheWindowsOwnHostAndQueueGoWithTheView)
{
    MainWindow window;
    ClientServices services = ClientServices::production();
    {
        AppView view(&window, services);
        ASSERT_NE(WindowOwned::find<ModalHost>(&window, WindowOwned::kModalHost), nullptr);
        ASSERT_NE(WindowOwned::find<ToastQueue>(&window, WindowOwned::kToastQueue), nullptr);
        EXPECT_EQ(ModalHost::instance().window(), &window);
        EXPECT_EQ(ToastQueue::instance().host(), &window);
    }
    EXPECT_EQ(WindowOwned::find<ModalHost>(&window, WindowOwned::kModalHost), nullptr);
    EXPECT_EQ(WindowOwned::find<ToastQueue>(&window, WindowOwned::kToastQueue), nullptr);
    EXPECT_EQ(ModalHost::instance().window(), nullptr);
    EXPECT_EQ(ToastQueue::instance().host(), nullptr);
    showInfo(nullptr, QStringLiteral("After the view"));
    EXPECT_EQ(ToastQueue::instance().count(), 0);
}

// What the view installs for the pages before any page or the shell exists:
// the picture Save and Share of the media viewer reach the Pictures folder
// and the clipboard, and the first-run walk (outside the shell) finds the
// subjects holder it adds the user's places to. Nothing points at them once
// the view has gone.
TEST_F(ClientStartupTest, TheViewInstallsTheMediaSinkAndTheSubjectsHolderBeforeAnyShell)
{
    MainWindow window;
    ClientServices services = ClientServices::production();
    {
        AppView view(&window, services);
        ASSERT_EQ(view.shell(), nullptr);
        EXPECT_NE(ScopeContextViewModel::installed(), nullptr);
        MediaSink *sink = MediaSink::current();
        ASSERT_NE(sink, nullptr);
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        ASSERT_TRUE(sink->share(png, QStringLiteral("image/png")));
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(4, 3));
    }
    EXPECT_EQ(MediaSink::current(), nullptr);
    EXPECT_EQ(ScopeContextViewModel::installed(), nullptr);
}

// Signed in, in the wide shell: the rail's "New conversation" leaves the
// composer taking what the user types, without a click, also when the user
// is on the home page already with the focus elsewhere.
TEST_F(ClientStartupTest, NewConversationFromTheRailTakesTheTypingAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(signInWide(QStringLiteral("owner@example.com")));
    DesktopShell *shell = startup->view()->shell();
    ASSERT_TRUE(waitUntil([shell] { return shell->rail()->isVisible(); }));
    startup->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(startup->window()));
    ComposerField *field = shell->mainPane()->composerHost()->field();
    RailIcon *conversation = shell->rail()->iconFor(ShellMode::Conversation);

    for (const char *from : { "/settings/privacy", "/unified-home" }) {
        SCOPED_TRACE(from);
        Navigator::current()->go(QString::fromLatin1(from));
        ASSERT_TRUE(waitUntil([from] { return Navigator::current()->currentLocation() == QLatin1String(from); }));
        // The user worked elsewhere on the page: the focus is not in the field.
        shell->setFocus(Qt::MouseFocusReason);
        ASSERT_FALSE(field->hasFocus());
        QTest::mouseClick(conversation, Qt::LeftButton, {}, conversation->rect().center());
        ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
        QWidget *const focused = nullptr;
        QTest::keyClicks(focused, QStringLiteral("Plan my week"));
        EXPECT_EQ(field->toPlainText(), "Plan my week");
        field->clear();
    }
}

// A member of one team signs in over loopback: the team the landing restores
// is the one the pill, the menus and the route guards read, from the first
// frame of the shell, without a pick in the switcher.
TEST_F(ClientStartupTest, AMembersSignInActsForTheLeaderEverywhere)
{
    ASSERT_NO_FATAL_FAILURE(signInWide(QStringLiteral("member@example.com")));
    EXPECT_TRUE(consoleHas(QStringLiteral("Setting team context for: Lena Leader")));

    TeamPill *pill = visible<TeamPill>(QStringLiteral("teamPill"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->label(), QStringLiteral("Lena Leader"));

    DesktopShell *shell = startup->view()->shell();
    ASSERT_TRUE(waitUntil([shell] { return shell->rail()->isVisible(); }));
    RailIcon *commandCenter = shell->rail()->iconFor(ShellMode::CommandCenter);
    QTest::mouseClick(commandCenter, Qt::LeftButton, {}, commandCenter->rect().center());
    const auto shownEntries = [this] {
        QStringList labels;
        for (MenuItemTile *tile : startup->window()->findChildren<MenuItemTile *>()) {
            if (tile->isVisible())
                labels.append(tile->item().label);
        }
        return labels;
    };
    ASSERT_TRUE(waitUntil([&shownEntries] { return shownEntries().contains(QStringLiteral("Tasks")); }));
    const QStringList entries = shownEntries();
    // The leader grants tasks and the calendar, and withholds notes and
    // every analytics entry.
    for (const char *granted : { "Tasks", "Calendar", "Team" })
        EXPECT_TRUE(entries.contains(QString::fromLatin1(granted))) << granted;
    for (const char *withheld : { "Notes", "Your SM Analytics", "Campaigns", "SM Audit", "Mentions of you" })
        EXPECT_FALSE(entries.contains(QString::fromLatin1(withheld))) << withheld;

    // A withheld page asked for by location is refused.
    Navigator::current()->go(QStringLiteral("/analytics"));
    EXPECT_EQ(Navigator::current()->currentLocation(), QStringLiteral("/dashboard"));
}

// The window's own host and queue serve the pages: a question a page asks
// (a new note left with text in it) dims the whole window, sits on top of
// the window's own host, and Escape answers it without leaving the page.
TEST_F(ClientStartupTest, APagesQuestionDimsTheClientsWindowAndEscapeClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(signInWide(QStringLiteral("owner@example.com")));
    QWidget *window = startup->window();
    auto *own = WindowOwned::find<ModalHost>(window, WindowOwned::kModalHost);
    ASSERT_NE(own, nullptr) << "the window carries a host of its own";
    EXPECT_EQ(&ModalHost::of(window), own);
    EXPECT_EQ(&ModalHost::instance(), own) << "what has no widget opens in the window too";

    Navigator::current()->go(QStringLiteral("/notes/new"));
    ASSERT_TRUE(waitUntil([this] { return visible<QPlainTextEdit>() != nullptr; }));
    QPlainTextEdit *content = visible<QPlainTextEdit>();
    content->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(content, QStringLiteral("Call the roaster"));
    ASSERT_EQ(content->toPlainText(), QStringLiteral("Call the roaster"));

    const QPoint corner(4, window->height() - 4);
    const QColor before = window->grab().toImage().pixelColor(corner);
    RailIcon *conversation = startup->view()->shell()->rail()->iconFor(ShellMode::Conversation);
    QTest::mouseClick(conversation, Qt::LeftButton, {}, conversation->rect().center());
    ASSERT_TRUE(waitUntil([own] { return own->topModal() != nullptr; }));
    ModalOverlay *question = own->topModal();
    EXPECT_EQ(question->parentWidget(), window);
    EXPECT_EQ(question->geometry(), window->rect());
    EXPECT_TRUE(question->isVisible());
    const QColor dimmed = window->grab().toImage().pixelColor(corner);
    EXPECT_LT(dimmed.lightness(), before.lightness()) << "the barrier darkens the window's corner";
    EXPECT_EQ(Navigator::current()->currentLocation(), QStringLiteral("/notes/new"));

    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : question;
    QTest::keyClick(focused, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([own] { return own->topModal() == nullptr; }));
    EXPECT_EQ(Navigator::current()->currentLocation(), QStringLiteral("/notes/new"));
    EXPECT_EQ(visible<QPlainTextEdit>(), content);
    EXPECT_EQ(content->toPlainText(), QStringLiteral("Call the roaster"));
}

// A toast from what has no widget (the router refusing a withheld page, a
// kit call without a context) shows in the window's own column, the one the
// window's pages use.
TEST_F(ClientStartupTest, AToastWithoutAWidgetShowsInTheClientsWindow)
{
    ASSERT_NO_FATAL_FAILURE(signInWide(QStringLiteral("member@example.com")));
    QWidget *window = startup->window();
    auto *own = WindowOwned::find<ToastQueue>(window, WindowOwned::kToastQueue);
    ASSERT_NE(own, nullptr) << "the window carries a queue of its own";

    const auto titles = [own] {
        QStringList shown;
        for (AnimatedToast *toast : own->toasts())
            shown.append(toast->toast().title);
        return shown;
    };
    Navigator::current()->go(QStringLiteral("/analytics"));
    ASSERT_TRUE(waitUntil([&titles] { return titles().contains(QStringLiteral("Access denied")); }));
    const int shown = own->count();
    showInfo(nullptr, QStringLiteral("Synced"));
    ASSERT_EQ(own->count(), shown + 1);
    EXPECT_EQ(titles().last(), QStringLiteral("Synced"));
    ASSERT_NE(own->column(), nullptr);
    EXPECT_EQ(own->column()->parentWidget(), window);
    EXPECT_TRUE(own->column()->isVisible());
    for (const QRect &card : own->column()->cardRects())
        EXPECT_TRUE(window->rect().contains(card)) << "inside the window";
}

// A theme switch restyles what is shown: back and forth on a list page
// with a search field and on the Theme page, the top bar's title, the
// menu's section headings, the page's canvas and the search field's box
// take the colours of the theme in force after each switch.
TEST_F(ClientStartupTest, ALiveThemeSwitchRestylesTheShownWidgets)
{
    fake::installContactsRoutes(*service, 3);
    ASSERT_NO_FATAL_FAILURE(signInWide(QStringLiteral("owner@example.com")));
    ThemeProvider &theme = startup->view()->themeProvider();
    theme.setThemeMode(ThemeMode::Light);

    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4
            && std::abs(a.blue() - b.blue()) <= 4;
    };
    struct Case
    {
        const char *location;
        const char *page;
        bool searchField;
    };
    const Case cases[] = {
        { "/contacts", "contactsPage", true },
        { "/settings/theme", "themeSettingsPage", false },
    };
    for (const Case &c : cases) {
        Navigator::current()->go(QString::fromLatin1(c.location));
        ASSERT_TRUE(waitUntil([&] {
            return visible<QWidget>(QString::fromLatin1(c.page))
                && (!c.searchField || visible<QWidget>(QStringLiteral("pageSearchField")))
                && visible<QWidget>(QStringLiteral("pageTitle"));
        })) << c.location;
        for (const ThemeMode mode : { ThemeMode::Dark, ThemeMode::Light }) {
            theme.setThemeMode(mode);
            const char *name = mode == ThemeMode::Dark ? "dark" : "light";
            SCOPED_TRACE(std::string(c.location) + " " + name);
            ASSERT_EQ(AppTheme::isDark(), mode == ThemeMode::Dark);
            auto *title = qobject_cast<QLabel *>(visible<QWidget>(QStringLiteral("pageTitle")));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->palette().color(QPalette::WindowText), ShellLook::txtPrimary());
            const QList<QLabel *> headings
                = startup->window()->findChildren<QLabel *>(QStringLiteral("menuSectionLabel"));
            ASSERT_FALSE(headings.isEmpty());
            for (QLabel *heading : headings)
                EXPECT_EQ(heading->palette().color(QPalette::WindowText), ShellLook::txtPrimary())
                    << heading->text().toStdString();
            // Left of the page's centred column: the canvas.
            const QImage window = startup->window()->grab().toImage();
            const QColor canvas = window.pixelColor(400, 700);
            EXPECT_TRUE(near(canvas, AppTheme::bg())) << canvas.name().toStdString();
            if (c.searchField) {
                QWidget *search = visible<QWidget>(QStringLiteral("pageSearchField"));
                const QColor box = search->grab().toImage().pixelColor(search->width() / 2, 4);
                EXPECT_TRUE(near(box, AppTheme::bgCard())) << box.name().toStdString();
                EXPECT_EQ(search->findChild<QLineEdit *>()->palette().color(QPalette::Text), AppTheme::txtPrimary());
            }
        }
    }
}
