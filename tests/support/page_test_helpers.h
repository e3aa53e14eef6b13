#pragma once

#include "async_wait.h"
#include "fake_service.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/modal_host.h"

#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// What the page tests of every family look for and press.
namespace testsupport {

// The shown one of that name: a rebuilt row's old widgets are only
// deleted later.
template<typename T> T *shownChild(QWidget *root, const QString &name)
{
    for (T *found : root->findChildren<T *>(name))
        if (found->isVisibleTo(root))
            return found;
    return nullptr;
}

// The texts of the shown labels of that name, in the order they were made.
inline QStringList shownLabelTexts(QWidget *root, const QString &name)
{
    QStringList out;
    for (ElegantLabel *label : root->findChildren<ElegantLabel *>(name))
        if (label->isVisibleTo(root))
            out.append(label->text());
    return out;
}

// The requests of one method to a path of the main host, in order.
inline QList<fake::Request> sentTo(const fake::FakeService &service, const QByteArray &method, const QString &path)
{
    QList<fake::Request> out;
    for (const fake::Request &r : service.requests(fake::Host::Api, path))
        if (r.method == method)
            out.append(r);
    return out;
}

// The shown button of that name once it is laid out, so a click lands on it.
inline KitButtonBase *shownButton(QWidget *root, const QString &name)
{
    KitButtonBase *found = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        found = shownChild<KitButtonBase>(root, name);
        return found && !found->size().isEmpty();
    })) << name.toStdString();
    return found;
}

// Clicks a button of the dialog on top once it is open.
inline void clickTopModal(const char *name)
{
    const QString wanted = QString::fromLatin1(name);
    ASSERT_TRUE(waitUntil([&wanted] {
        return ModalHost::instance().topModal() && ModalHost::instance().topModal()->findChild<KitButtonBase *>(wanted);
    }));
    QTest::mouseClick(ModalHost::instance().topModal()->findChild<KitButtonBase *>(wanted), Qt::LeftButton);
}

} // namespace testsupport
