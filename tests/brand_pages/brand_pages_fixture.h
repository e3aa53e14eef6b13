#pragma once

#include "async_wait.h"
#include "config/routing/route_access.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "pages/brand/brand_pages_setup.h"
#include "recording_ui_seams.h"
#include "routes/brand_kit_routes.h"
#include "services/http/dio_client.h"
#include "shown_labels.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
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
class BrandPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installBrandKitRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
    }
    void TearDown() override
    {
        ModalHost::instance().resetForTesting();
        FakeServiceTest::TearDown();
    }

    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    QList<fake::Request> sent(const QByteArray &method, const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == method)
                out.append(r);
        return out;
    }

    // The shown one of that name: a rebuilt row's old widgets are only
    // deleted later.
    template<typename T> static T *shown(QWidget *root, const QString &name)
    {
        for (T *found : root->findChildren<T *>(name))
            if (found->isVisibleTo(root))
                return found;
        return nullptr;
    }
    static QStringList shownTexts(QWidget *root, const QString &name)
    {
        QStringList out;
        for (ElegantLabel *label : root->findChildren<ElegantLabel *>(name))
            if (label->isVisibleTo(root))
                out.append(label->text());
        return out;
    }

    static KitButtonBase *button(QWidget *root, const QString &name)
    {
        KitButtonBase *found = nullptr;
        // Laid out too: a click lands in the middle of the button.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            found = shown<KitButtonBase>(root, name);
            return found && !found->size().isEmpty();
        })) << name.toStdString();
        return found;
    }
    static void clickModal(const char *name)
    {
        ASSERT_TRUE(testsupport::waitUntil([name] {
            return ModalHost::instance().topModal()
                && ModalHost::instance().topModal()->findChild<KitButtonBase *>(QString::fromLatin1(name));
        }));
        QTest::mouseClick(
            ModalHost::instance().topModal()->findChild<KitButtonBase *>(QString::fromLatin1(name)), Qt::LeftButton);
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    ScriptedFilePicker files;
    BrandPagesSetup setup { &DioClient::instance(), &files };
    PageContext context = testPageContext(&navigator, &notices);
    // Last: the pages go before the seams they use.
    QWidget window;
};
