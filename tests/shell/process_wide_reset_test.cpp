#include "platform/ui/embedded_web_view.h"
#include "routes/review_routes.h"
#include "shell/shell_top_bar_mounted.h"
#include "state/modal_presence.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/kit_motion.h"
#include "utils/process_wide.h"
#include "widgets/chat/chat_row_factories.h"

#include <QApplication>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
class CountedWebView : public EmbeddedWebView
{
public:
    static inline int alive = 0;
    CountedWebView() { ++alive; }
    ~CountedWebView() override { --alive; }
    QWidget *widget() override { return nullptr; }
    void load(const QUrl &) override { }
};
} // namespace

// The widget side's process-wide objects go back to how the program starts
// after the test main's reset; among them those no test used to reset.
TEST(ProcessWideState, EveryWidgetSideResetPutsItsStateBackToTheStart)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        std::function<bool()> atStart;
    };
    const QFont startFont = QApplication::font();
    const QPalette startPalette = QApplication::palette();
    const Case cases[] = {
        { "top bar mounted", [] { ShellTopBarMounted::instance().setValue(true); },
            [] { return !ShellTopBarMounted::instance().value(); } },
        { "chat row factories",
            [] {
                ChatRowFactories::instance().contentCard
                    = [](const Message &, const MessageRowEnvironment &) { return std::unique_ptr<MessageRow>(); };
            },
            [] { return !ChatRowFactories::instance().contentCard; } },
        { "modal presence", [] { ModalPresence::instance().enter(); },
            [] { return ModalPresence::instance().count() == 0; } },
        { "kit motion", [] { KitMotion::setAnimationsEnabled(false); }, [] { return KitMotion::animationsEnabled(); } },
        { "page transitions", [] { PageTransitions::setAnimationsEnabled(false); },
            [] { return PageTransitions::animationsEnabled(); } },
        { "dark theme", [] { AppTheme::setDark(true); }, [] { return !AppTheme::isDark(); } },
        // The client's font, style sheet and palette outlive the controller
        // that set them on the application.
        { "application look",
            [] {
                ThemeProvider provider;
                provider.setThemeMode(ThemeMode::Dark);
                ThemeController controller(&provider);
            },
            [&] {
                return qApp->styleSheet().isEmpty() && QApplication::font() == startFont
                    && QApplication::palette() == startPalette;
            } },
        // A retired view waits for the next turn; one still waiting when the
        // application object goes would hang its destruction.
        { "retired web views", [] { EmbeddedWebViews::retire(std::make_unique<CountedWebView>()); },
            [] { return CountedWebView::alive == 0; } },
        // A factory left behind would hand the next test's pages a view
        // whose maker is gone.
        { "web view factory",
            [] { EmbeddedWebViews::setFactory([](QWidget *) { return std::make_unique<CountedWebView>(); }); },
            [] { return !dynamic_cast<CountedWebView *>(EmbeddedWebViews::create(nullptr).get()); } },
        { "stand-in review records",
            [] {
                fake::ReviewStore::instance().put(QJsonObject { { "id", "pa-left-behind" } });
            },
            [] { return !fake::ReviewStore::instance().record(QStringLiteral("pa-left-behind")); } },
    };
    for (const Case &c : cases) {
        c.change();
        ASSERT_FALSE(c.atStart()) << c.name << ": the change did not take";
        ProcessWide::resetAll();
        EXPECT_TRUE(c.atStart()) << c.name;
    }
}
