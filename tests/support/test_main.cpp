// The one test main: isolates the process in a throwaway home folder (so the
// documents folder, preferences and caches never touch the developer's own)
// with a temporary folder of its own (so tests that count what they leave in
// it do not see another test process's files), starts the Qt application on
// the offscreen platform (or the one a run on a real display names in
// CLIENT_TEST_PLATFORM, as scripts/on-xvfb does) without the desktop's
// scaling or theme settings, and runs GoogleTest.
// Every process-wide object goes back to its start-up state before the first
// test and after each one, so no test sees what another left behind.
#include "routes/review_routes.h"
#include "utils/process_wide.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef CLIENT_TEST_WITH_WIDGETS
#include "platform/ui/pdf_view_loader.h"
#include "testing/build_tree_plugins.h"
#include "theme/ui/markdown/code_highlighter.h"

#include <QApplication>
#include <QCursor>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// An area whose tests need set-up before the application exists (the web
// view registers its URL schemes then) defines this hook.
extern "C" __attribute__((weak)) void testsBeforeApplication();

namespace {

// OnTestEnd runs after the fixture is destroyed, so widgets a fixture owned
// are gone before the hosts and registries that knew them are emptied.
class ProcessWideResetListener : public ::testing::EmptyTestEventListener
{
public:
    void OnTestProgramStart(const ::testing::UnitTest &) override { ProcessWide::resetAll(); }
    void OnTestEnd(const ::testing::TestInfo &) override { ProcessWide::resetAll(); }
};

// The stand-in's review records outlive each stand-in service (the routes of
// every one read the same store) and the stand-in links nothing of the
// client, so their reset is registered here.
void registerStandInResets()
{
    static const ProcessWide::Registrar reviews("stand-in review store", [] { fake::ReviewStore::instance().reset(); });
}

#ifdef CLIENT_TEST_WITH_WIDGETS
// QTest::mouseMove moves the platform's cursor, which sends a move only when
// the point differs from where the cursor stands: a test moving to the spot
// an earlier one left it at would get no move at all. It goes back to where
// the program started it.
void registerCursorReset()
{
    static const ProcessWide::Registrar reset("test cursor", [start = QCursor::pos()] { QCursor::setPos(start); });
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_DOCUMENTS_DIR", root + "/Documents");
    if (!QDir().mkpath(home.path() + QStringLiteral("/tmp")))
        return 2;
    qputenv("TMPDIR", root + "/tmp");
    const QByteArray platform = qgetenv("CLIENT_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    // A desktop's own scaling, font resolution, style or platform theme would
    // change every drawn pixel and size the tests compare: the tests draw at
    // one device pixel per pixel with Qt's own look, wherever they are run.
    for (const char *setting : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
             "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI",
             "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME" })
        qunsetenv(setting);

    if (testsBeforeApplication)
        testsBeforeApplication();
    TestApplication app(argc, argv);
#ifdef CLIENT_TEST_WITH_WIDGETS
    // The plugins sit beside the client in the build tree, not beside the tests.
    CodeHighlighter::setPluginFolders({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    PdfViewLoader::setPluginFolders({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    registerCursorReset();
#endif
    registerStandInResets();
    TestApplication::setOrganizationName(QStringLiteral("velmorin-tests"));
    TestApplication::setApplicationName(QStringLiteral("velmorin-tests"));
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessWideResetListener);
    const int status = RUN_ALL_TESTS();
    // What the last test left to a later turn of the loop (a deferred delete,
    // a timer due at once, a queued resumption of a waiting task) runs before
    // the application goes, as it would have in a test that came after:
    // otherwise the leak check at exit takes it for a leak.
    for (int turn = 0; turn < 3; ++turn) {
        TestApplication::processEvents(QEventLoop::AllEvents);
        TestApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return status;
}
