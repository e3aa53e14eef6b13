#pragma once

#include "fake_service_fixture.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QWidget>

// A page test against the stand-in with the pages in a window of their
// own, where the modal host opens its dialogs; motion off, so what a test
// waits for is there at once.
class PagesWindowTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
    }
    void TearDown() override
    {
        // The pages go first, before the seams a fixture holds for them.
        const QList<QWidget *> pages = window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        qDeleteAll(pages);
        FakeServiceTest::TearDown();
    }

    // Shown in the window at its size.
    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    QWidget window;
};
