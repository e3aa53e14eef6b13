/*
 * Runs a rules page in a real window against a fake service, with navigation, notices and
 * permissions replaced by objects a test can read or set. SetUp installs the routes and completes
 * the context, and only then may a test build a page from that context and show it with open().
 * The helpers find controls by object name or text and count only visible ones, and sent() tells
 * which requests the actions led to. The order of the members matters, because the context points
 * at those declared above it and the window must be destroyed first.
 */
#pragma once

#include "async_wait.h"
#include "config/routing/route_access.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "page_window.h"
#include "recording_ui_seams.h"
#include "routes/rules_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_session.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "widgets/page/page_context.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

// The rule and watch-list pages against the stand-in, in a window of their
// own, with a recording navigator and notice sink and a fixed clock.
class RulesPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        // The base SetUp comes first, since it provides the service used here.
        fake::installRulesRoutes(*service);
        // Without animations, menus and dialogs reach their final state at once, and no click
        // lands on a moving widget.
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
        // The host is one object for the whole process, so each test has to point it at its own
        // window.
        ModalHost::instance().setWindow(&window);
        // The context's initialiser leaves these pointers out, so they must be set before a page
        // is built.
        context.composer = &composer;
        context.screenContext = &screen;
        context.access = &access;
    }

    // Returns the page's own type, so a test can go on to call members such as decision().
    template<typename Page> Page *open(Page *page) { return testsupport::showInWindow(window, page); }

    QList<fake::Request> sent(const QByteArray &method, const QString &path) const
    {
        return testsupport::sentTo(*service, method, path);
    }

    // The whole text must match, and a label hidden within root does not count.
    static bool hasText(QWidget *root, const QString &text)
    {
        for (ElegantLabel *label : root->findChildren<ElegantLabel *>())
            if (label->text() == text && label->isVisibleTo(root))
                return true;
        return false;
    }

    static ElegantLabel *labelNamed(QWidget *root, const QString &name)
    {
        for (ElegantLabel *label : root->findChildren<ElegantLabel *>(name))
            if (label->isVisibleTo(root))
                return label;
        return nullptr;
    }

    // The ids of the list rows the page draws, in order.
    static QStringList shownRowIds(QWidget *page)
    {
        QStringList ids;
        // The order is that of the object tree, not of positions on the screen. The prefix has
        // eight characters, so "listRow:src-news" gives "src-news".
        for (QWidget *row : page->findChildren<QWidget *>())
            if (row->objectName().startsWith(QLatin1String("listRow:")) && row->isVisibleTo(page))
                ids.append(row->objectName().mid(8));
        return ids;
    }

    template<typename T> static T *shown(QWidget *root, const QString &name)
    {
        return testsupport::shownChild<T>(root, name);
    }

    static void clickModal(const char *name) { testsupport::clickInTopModal(name); }

    // The open popup's row labels, then a tap on the one labelled `pick`.
    QStringList pickFromMenu(const QString &pick)
    {
        ElegantPopupMenu *menu = nullptr;
        // The result of the wait is not checked: with no popup the list stays empty, and the
        // caller's check fails on that. If several popups are visible, the last one found is used.
        testsupport::waitUntil([&] {
            for (auto *found : window.findChildren<ElegantPopupMenu *>())
                if (found->isVisible())
                    menu = found;
            return menu != nullptr;
        });
        QStringList labels;
        if (!menu)
            return labels;
        for (int i = 0; i < menu->rowCount(); ++i)
            labels.append(menu->rowLabel(i));
        const qsizetype at = labels.indexOf(pick);
        // The first Down selects row 0, so row 2 takes three presses before Return. If the row is
        // missing, the menu is closed so that it does not cover the next step, and the labels are
        // still returned.
        if (at >= 0) {
            // By the keys: the row may lie past the window's edge.
            for (qsizetype i = 0; i <= at; ++i) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                menu->handleKey(&down);
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            menu->handleKey(&enter);
        } else
            menu->close();
        QCoreApplication::processEvents();
        return labels;
    }

    ManualKitTimers timers;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    FloatingComposerSession composer;
    ActiveScreenContext screen;
    // The signed-in member's checks: every permission until a test narrows it.
    struct PermissionsDouble : RouteAccess
    {
        // Empty means no team member and every permission. Once set, it makes the user a team
        // member and decides each permission.
        std::function<bool(const QString &)> allows;
        QString homeLocation() const override { return QStringLiteral("/dashboard"); }
        bool isTeamMember() const override { return bool(allows); }
        bool hasPermission(const QString &permission) const override { return !allows || allows(permission); }
    };
    PermissionsDouble access;
    // The clock gives the present time in UTC at every call.
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [] { return QDateTime::currentDateTimeUtc(); } };
    // Last: the pages go before the timers and seams they use.
    QWidget window;
};
