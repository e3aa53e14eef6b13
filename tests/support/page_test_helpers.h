#pragma once

#include "async_wait.h"
#include "fake_service.h"
#include "services/http/dio_client.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/modal_host.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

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

// Everything but a read that reached that path or a path under it, on any
// host, in order.
inline QList<fake::Request> changesSent(const fake::FakeService &service, const QString &path)
{
    QList<fake::Request> out;
    for (const fake::Request &r : service.requests())
        if (r.method != "GET" && (r.path == path || r.path.startsWith(path + u'/')))
            out.append(r);
    return out;
}

// "METHOD path" of each request, for a failure message that says what went.
inline std::string requestLines(const QList<fake::Request> &requests)
{
    QStringList lines;
    for (const fake::Request &r : requests)
        lines.append(QString::fromLatin1(r.method) + u' ' + r.path);
    return lines.join(QStringLiteral(", ")).toStdString();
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

// The modal on top: the process-wide host's, else that of a window with a
// host of its own.
inline ModalOverlay *topModalAnywhere()
{
    if (ModalOverlay *top = ModalHost::instance().topModal())
        return top;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (ModalOverlay *top = ModalHost::of(window).topModal())
            return top;
    }
    return nullptr;
}

// Clicks a button of the dialog on top once it is open.
inline void clickTopModal(const char *name)
{
    const QString wanted = QString::fromLatin1(name);
    ASSERT_TRUE(
        waitUntil([&wanted] { return topModalAnywhere() && topModalAnywhere()->findChild<KitButtonBase *>(wanted); }));
    QTest::mouseClick(topModalAnywhere()->findChild<KitButtonBase *>(wanted), Qt::LeftButton);
}

// The two ways to say no to the question on top: its Cancel button and
// Escape.
enum class Refusal { cancel, escape };

inline const char *refusalName(Refusal how)
{
    return how == Refusal::cancel ? "Cancel" : "Escape";
}

inline void refuseTopQuestion(Refusal how)
{
    if (how == Refusal::cancel) {
        clickTopModal("dialogCancel");
        return;
    }
    ASSERT_TRUE(waitUntil([] { return topModalAnywhere() != nullptr; }));
    QTest::keyClick(topModalAnywhere(), Qt::Key_Escape);
}

// Once this returns, whatever an answered question went on to send has
// reached the stand-in: the answer reaches the asking code on the loop's
// next turn (passed here), and a read sent through the client after that
// comes back only after the requests the code started before it.
inline void afterTheAnswerLanded(const fake::FakeService &service)
{
    using namespace std::chrono_literals;
    passDeadline(0ms);
    const int answered = service.repliesSent(fake::Host::Api, QStringLiteral("/barrier-read"));
    try {
        // Quiet, so the stand-in's 404 puts no notice beside the page's own.
        await(DioClient::instance().get(
            DioClient::url(QStringLiteral("/barrier-read")), {}, RequestOptions { .suppressErrorToast = true }));
    } catch (const std::exception &) {
        // The stand-in knows no such route: its 404 is the answer waited for.
    }
    EXPECT_GT(service.repliesSent(fake::Host::Api, QStringLiteral("/barrier-read")), answered);
}

} // namespace testsupport
