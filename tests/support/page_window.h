#pragma once

#include "async_wait.h"
#include "fake_service.h"
#include "page_test_helpers.h"
#include "theme/ui/button.h"
#include "theme/ui/modal_host.h"

#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

// A page shown alone in a test's window, filling it as the app's page stack
// would; the window owns it from then on.
template<typename Page> Page *showInWindow(QWidget &window, Page *page)
{
    page->setParent(&window);
    page->resize(window.size());
    page->show();
    return page;
}

// Clicks the named button of the top modal once it is up.
inline void clickInTopModal(const char *name)
{
    const QString button = QString::fromLatin1(name);
    ASSERT_TRUE(waitUntil([button] {
        return ModalHost::instance().topModal() && ModalHost::instance().topModal()->findChild<KitButtonBase *>(button);
    }));
    QTest::mouseClick(ModalHost::instance().topModal()->findChild<KitButtonBase *>(button), Qt::LeftButton);
}

} // namespace testsupport
