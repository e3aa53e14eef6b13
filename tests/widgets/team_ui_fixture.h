/*
 * Sets up the surroundings a team switch needs and records where it leads. SetUp points shared
 * hooks at the fixture's own state: the switch clock at nowMs, the installed view model at
 * teamContext, the modal and toast hosts at window. Code under test then navigates through the
 * installed recorder, and switchLocations() reads the switches back from its calls. Time stands
 * still until a test adds to nowMs.
 */
#pragma once

#include "auth/team_fixture.h"
#include "screenshots.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "utils/team_switch.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

// The team fixture plus a shown main window that hosts the modals, a
// navigator that also keeps the extra data, and a hand-moved switch clock.
class TeamUiTest : public TeamTest
{
protected:
    struct Navigation
    {
        QString location;
        QVariant extra;
    };

    // Installs itself as the navigator when built and clears that place when destroyed. go and
    // push land in one list in call order, so a test cannot tell them apart; currentLocation()
    // answers with the latest.
    class ExtraRecordingNavigator : public Navigator
    {
    public:
        ExtraRecordingNavigator() { Navigator::install(this); }
        ~ExtraRecordingNavigator() override { Navigator::install(nullptr); }
        void go(const QString &location, const QVariant &extra = {}) override { calls.append({ location, extra }); }
        void push(const QString &location, const QVariant &extra = {}) override { calls.append({ location, extra }); }
        QString currentLocation() const override { return calls.isEmpty() ? QString() : calls.last().location; }
        QList<Navigation> calls;
    };

    void SetUp() override
    {
        TeamTest::SetUp();
        TeamSwitch::setClockForTesting([this] { return nowMs; });
        TeamContextViewModel::install(&teamContext);
        window.resize(1280, 800);
        window.show();
        ModalHost::instance().setWindow(&window);
        ToastQueue::instance().setHost(&window);
    }

    void TearDown() override { TeamTest::TearDown(); }

    static SessionTeamMembership member(
        const QString &id, const QString &name, const QString &email, const QString &role = QStringLiteral("MEMBER"))
    {
        SessionTeamMembership m = team(id, name);
        m.leaderEmail = email;
        m.role = role;
        return m;
    }

    // The order matters: tests take teams[1] as L2 and expect search results in this order. Only
    // L1 is given the full set of permissions, the ADMIN role and the primary mark here.
    static QList<SessionTeamMembership> threeTeams()
    {
        QJsonObject all;
        for (const char *name :
            { "task_view", "calendar_view", "content_management", "analytics_access", "team_view", "contacts_view" })
            all.insert(QLatin1String(name), true);
        SessionTeamMembership lena = member("L1", "Lena Leader", "lena@acme.example", "ADMIN");
        lena.permissions = TeamMemberPermissions::fromJson(all);
        lena.isPrimary = true;
        return { lena, member("L2", "Marco Rossi", "marco@rossi.example"),
            member("L3", "Priya Natarajan", "priya@studio.example", "VIEWER") };
    }

    QStringList switchLocations() const
    {
        QStringList result;
        for (const Navigation &call : navigatorWithExtra.calls) {
            if (call.location.startsWith(QLatin1String("/switching")))
                result.append(call.location);
        }
        return result;
    }

    qint64 nowMs = 1000;
    QWidget window;
    // Declared last, so it is destroyed first and uninstalls itself before the window goes with
    // its child widgets.
    ExtraRecordingNavigator navigatorWithExtra;
};
