#pragma once

#include "async_wait.h"
#include "fake_service.h"
#include "theme/ui/button.h"
#include "theme/ui/modal_host.h"

#include <QByteArray>
#include <QList>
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

// The requests of one method the stand-in has had on an API path, oldest
// first.
inline QList<fake::Request> sentTo(const fake::FakeService &service, const QByteArray &method, const QString &path)
{
    QList<fake::Request> out;
    for (const fake::Request &r : service.requests(fake::Host::Api, path))
        if (r.method == method)
            out.append(r);
    return out;
}

// The shown child of that name under root: a rebuilt section's old widgets
// are only deleted later.
template<typename T> T *shownChild(QWidget *root, const QString &name)
{
    for (T *found : root->findChildren<T *>(name))
        if (found->isVisibleTo(root))
            return found;
    return nullptr;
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
