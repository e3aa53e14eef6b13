#pragma once

#include "async_wait.h"
#include "config/routing/route_access.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "page_test_helpers.h"
#include "pages/brand/brand_pages_setup.h"
#include "pages_window_test.h"
#include "recording_ui_seams.h"
#include "routes/brand_kit_routes.h"
#include "services/http/dio_client.h"
#include "shown_labels.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/composer/file_picker.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

// A member's permissions, or the own workspace (every name passes).
class FixedAccess : public RouteAccess
{
public:
    explicit FixedAccess(QStringList granted, bool member = true)
        : m_granted(std::move(granted))
        , m_member(member)
    { }
    QString homeLocation() const override { return QStringLiteral("/unified-home"); }
    bool isTeamMember() const override { return m_member; }
    bool hasPermission(const QString &permission) const override { return !m_member || m_granted.contains(permission); }

private:
    QStringList m_granted;
    bool m_member;
};

// Files the brand kit page asks for, answered in the order queued; empty
// when nothing is queued (a cancelled dialog).
class ScriptedFilePicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pick(QWidget *, QString nameFilter) override
    {
        filters.append(nameFilter);
        co_return answers.isEmpty() ? QStringList() : answers.takeFirst();
    }
    QList<QStringList> answers;
    QStringList filters;
};

// The brand pages against the stand-in, in a window of their own, with a
// recording navigator and notice sink.
class BrandPagesTest : public PagesWindowTest
{
protected:
    void SetUp() override
    {
        PagesWindowTest::SetUp();
        fake::installBrandKitRoutes(*service);
    }

    QList<fake::Request> sent(const QByteArray &method, const QString &path) const
    {
        return testsupport::sentTo(*service, method, path);
    }
    template<typename T> static T *shown(QWidget *root, const QString &name)
    {
        return testsupport::shownChild<T>(root, name);
    }
    static QStringList shownTexts(QWidget *root, const QString &name)
    {
        return testsupport::shownLabelTexts(root, name);
    }
    static KitButtonBase *button(QWidget *root, const QString &name) { return testsupport::shownButton(root, name); }
    static void clickModal(const char *name) { testsupport::clickTopModal(name); }
    // The popup menu now open in the window, or null when none opened.
    ElegantPopupMenu *openMenu()
    {
        ElegantPopupMenu *menu = nullptr;
        testsupport::waitUntil([&] {
            for (auto *found : window.findChildren<ElegantPopupMenu *>())
                if (found->isVisible())
                    menu = found;
            return menu != nullptr;
        });
        return menu;
    }
    static QStringList rowLabels(const ElegantPopupMenu *menu)
    {
        QStringList labels;
        for (int i = 0; menu && i < menu->rowCount(); ++i)
            labels.append(menu->rowLabel(i));
        return labels;
    }
    // The open menu's rows, closing it.
    QStringList menuLabels()
    {
        ElegantPopupMenu *menu = openMenu();
        QStringList labels = rowLabels(menu);
        if (menu)
            menu->close();
        return labels;
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    ScriptedFilePicker files;
    BrandPagesSetup setup { &DioClient::instance(), &files };
    PageContext context = testPageContext(&navigator, &notices);
};
