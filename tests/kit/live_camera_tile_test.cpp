/*
 * Tests the camera tile against fake web views, so no page is loaded over the network. The fixture
 * installs a view factory, a clipboard and a link opener that record what they are asked; a test
 * then shows a tile, fires the fake's finish or fail callback and reads the tile's state back.
 * Fake views enter themselves in the fixture's list and strike themselves off on destruction, so
 * its size tells whether a tile still holds a view.
 */
#include "kit_test_support.h"
#include "platform/ui/app_lifecycle.h"
#include "platform/ui/embedded_web_view.h"
#include "services/clipboard.h"
#include "services/external_url_opener.h"
#include "theme/ui/button.h"
#include "theme/ui/camera/live_camera_tile.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/toast.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A view the test drives: it records what it was asked to load.
class FakeView : public EmbeddedWebView
{
public:
    FakeView(QWidget *parent, QList<FakeView *> *alive)
        : m_widget(new QWidget(parent))
        , m_alive(alive)
    {
        alive->append(this);
    }
    ~FakeView() override
    {
        m_alive->removeAll(this);
        delete m_widget;
    }
    QWidget *widget() override { return m_widget; }
    void load(const QUrl &url) override { loaded = url; }
    void finish() { onFinished(); }
    // The handler runs inside this call, while the view is still in use, so the tests look for the
    // release of a failed view only after processEvents.
    void fail() { onFailed(QStringLiteral("503")); }

    QUrl loaded;

private:
    QWidget *m_widget;
    QList<FakeView *> *m_alive;
};

class RecordingClipboard : public Clipboard
{
public:
    void setText(const QString &text) override { texts.append(text); }
    QStringList texts;
};

class RecordingOpener : public ExternalUrlOpener
{
public:
    QList<QUrl> opened;

protected:
    // Records the address and starts no browser. An address turned down before this hook leaves no
    // entry, which the test on bad addresses relies on.
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

class CameraTile : public KitTest
{
public:
    void SetUp() override
    {
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        EmbeddedWebViews::setFactory([this](QWidget *parent) { return std::make_unique<FakeView>(parent, &views); });
        Clipboard::install(&clipboard);
        ExternalUrlOpener::install(&opener);
        window.resize(800, 600);
        ToastQueue::instance().setHost(&window);
    }
    // The default toggle does nothing but still counts as a callback; passing {} gives an empty
    // std::function, and the tile then leaves Expand inert. The window is the tile's parent and
    // deletes it.
    LiveCameraTile *tile(
        QString url, std::function<void()> toggle = [] {})
    {
        auto *t = new LiveCameraTile({ .embedUrl = std::move(url),
                                         .title = QStringLiteral("Floor, zone 2"),
                                         .onToggleExpanded = std::move(toggle) },
            &window);
        t->resize(480, 270);
        window.show();
        t->show();
        return t;
    }

    // Declared before the window because members are destroyed in reverse order: views that go
    // down with the window's tiles can still strike themselves off this list.
    QList<FakeView *> views;
    RecordingClipboard clipboard;
    RecordingOpener opener;
    QWidget window;
};

TEST_F(CameraTile, TheViewComesWhenShownAndAReloadReplacesIt)
{
    // Built by hand because tile() shows the tile at once, and the first check needs a hidden one.
    auto *t = new LiveCameraTile({ .embedUrl = "https://cam.test/embed/7", .title = "Zone" }, &window);
    EXPECT_TRUE(views.isEmpty()) << "no web view before the tile shows";
    t->resize(480, 270);
    window.show();
    t->show();
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.at(0)->loaded, QUrl("https://cam.test/embed/7"));
    EXPECT_TRUE(t->isLoading());
    // The key ends in the reload count, 0 here and 1 after the reload below.
    EXPECT_EQ(t->viewKey(), QStringLiteral("camera-https://cam.test/embed/7-0"));

    FakeView *first = views.at(0);
    first->fail();
    EXPECT_TRUE(t->isFailed());
    EXPECT_FALSE(t->isLoading());
    QCoreApplication::processEvents();
    EXPECT_TRUE(views.isEmpty()) << "a failed view is released";
    t->reloadButton()->press();
    EXPECT_TRUE(t->isLoading());
    EXPECT_FALSE(t->isFailed());
    EXPECT_EQ(t->viewKey(), QStringLiteral("camera-https://cam.test/embed/7-1"));
    ASSERT_EQ(views.size(), 1);
    views.at(0)->finish();
    EXPECT_FALSE(t->isLoading());
}

TEST_F(CameraTile, EveryResumeReloadsAndLateEventsChangeNothing)
{
    LiveCameraTile *t = tile("https://cam.test/embed/7");
    views.at(0)->finish();
    // Copied while the first view is alive. After the resume views.at(0) is the replacement, whose
    // callback would count as a real failure.
    std::function<void()> stale
        = views.at(0)->onFailed ? [cb = views.at(0)->onFailed] { cb("late"); } : std::function<void()>();
    AppLifecycle::instance().setState(AppLifecycleState::inactive);
    AppLifecycle::instance().setState(AppLifecycleState::resumed);
    EXPECT_EQ(t->reloadCount(), 1) << "a working feed reloads too";
    EXPECT_TRUE(t->isLoading());
    // One view without running the event loop: the old one is already gone and its successor in
    // place.
    ASSERT_EQ(views.size(), 1);
    stale(); // the replaced view reports late
    EXPECT_FALSE(t->isFailed());
    EXPECT_TRUE(t->isLoading());
}

TEST_F(CameraTile, ControlsWorkWhileFailedAndExpandNeedsACallback)
{
    LiveCameraTile *t = tile("https://cam.test/embed/7", {});
    views.at(0)->fail();
    QCoreApplication::processEvents();
    // Inert because tile() was given no callback, not because the feed failed.
    EXPECT_TRUE(t->control("Expand")->isInert());
    t->control("Copy embed URL")->press();
    EXPECT_EQ(clipboard.texts, QStringList { "https://cam.test/embed/7" });
    ASSERT_EQ(ToastQueue::instance().toasts().size(), 1);
    EXPECT_EQ(ToastQueue::instance().toasts().at(0)->toast().title, QStringLiteral("Camera embed URL copied"));
    t->control("Open in browser")->press();
    EXPECT_EQ(opener.opened, QList<QUrl> { QUrl("https://cam.test/embed/7") });
    EXPECT_FALSE(t->control("Reload feed")->isInert());
}

TEST_F(CameraTile, AnAddressThatIsNoWebPageFailsWithoutAView)
{
    // An empty text, one without a scheme, and two with schemes that are not web ones. QUrl can
    // parse the last two, so a check for a well-formed address alone would let them through.
    for (const QString &url : { QString(), QStringLiteral("not a url"), QStringLiteral("file:///etc/passwd"),
             QStringLiteral("javascript:alert(1)") }) {
        LiveCameraTile *t = tile(url);
        EXPECT_TRUE(t->isFailed()) << url.toStdString();
        t->control("Open in browser")->press();
    }
    EXPECT_TRUE(views.isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty()) << "nothing opens for an address that is no web page";
}

} // namespace

TEST_F(CameraTile, AFixedFeedOnlyOpensAndCopiesAndAFailureStays)
{
    auto *t
        = new LiveCameraTile({ .embedUrl = "https://cam.test/embed/9", .title = "Shed", .fixedFeed = true }, &window);
    t->resize(480, 270);
    window.show();
    t->show();
    ASSERT_EQ(views.size(), 1);
    // A missing control comes back as null, unlike an inert one, which exists but cannot be used.
    EXPECT_FALSE(t->control("Reload feed"));
    EXPECT_FALSE(t->control("Expand"));
    ASSERT_TRUE(t->control("Open in browser"));
    ASSERT_TRUE(t->control("Copy embed URL"));
    views.at(0)->fail();
    QCoreApplication::processEvents();
    EXPECT_TRUE(t->isFailed());
    // The button object exists even on a fixed feed. isVisibleTo asks whether it would show with
    // the tile, whatever the state of the window.
    EXPECT_FALSE(t->reloadButton()->isVisibleTo(t));
    AppLifecycle::instance().setState(AppLifecycleState::inactive);
    AppLifecycle::instance().setState(AppLifecycleState::resumed);
    EXPECT_EQ(t->reloadCount(), 0);
    EXPECT_TRUE(t->isFailed());
    EXPECT_TRUE(views.isEmpty());
    t->setExpanded(true);
    EXPECT_FALSE(t->control("Collapse"));
}
