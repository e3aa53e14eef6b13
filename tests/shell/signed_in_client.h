#pragma once

// The client's real start-up (window, view and services) against the
// stand-in service, signed in through the login's fields and button as a
// user signs in: the fixture of the tests that drive the whole client.
#include "app/app_view.h"
#include "app/client_main.h"
#include "app/main_window.h"
#include "async_wait.h"
#include "auth/session_fixture.h"
#include "pages/auth/login_screen.h"
#include "shell/desktop_shell.h"
#include "theme/ui/elegant/elegant_text_field.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class SignedInClientTest : public SessionTest
{
protected:
    void TearDown() override
    {
        startup.reset();
        SessionTest::TearDown();
    }

    // The first shown widget of the window by that name (any, unnamed).
    template<typename T> T *visible(const QString &name = QString()) const
    {
        if (!startup || !startup->window())
            return nullptr;
        for (T *w : startup->window()->findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Starts the client, puts its window where place says once the login
    // shows, and signs in with the e-mail and the stand-in's password by a
    // click on the sign-in button, up to the shown shell.
    void signInThroughLogin(const QString &email, const std::function<void(QWidget *window)> &place)
    {
        startup = std::make_unique<ClientStartup>();
        ASSERT_TRUE(
            testsupport::waitUntil([this] { return visible<LoginScreen>(QStringLiteral("loginScreen")) != nullptr; }));
        place(startup->window());
        visible<ElegantTextField>(QStringLiteral("loginEmailField"))->setText(email);
        visible<ElegantTextField>(QStringLiteral("loginPasswordField"))->setText(QStringLiteral("demo-password"));
        QWidget *button = visible<QWidget>(QStringLiteral("emailSignInButton"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(testsupport::waitUntil(
            [this] { return startup->view()->shell() && startup->view()->shell()->isVisible(); }));
    }

    std::unique_ptr<ClientStartup> startup;
};
