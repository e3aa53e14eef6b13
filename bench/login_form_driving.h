#pragma once

// Driving the client's login form as a user does, for the benches that run
// the client's own start-up: keys sent to the fields, Enter to submit.
#include "theme/ui/elegant/elegant_text_field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace loginform {

// The first shown child of that type and name (any name when empty).
template<typename T> T *visibleChild(const QWidget *root, const QString &name = {})
{
    if (!root)
        return nullptr;
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

inline void type(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

inline void pressEnter(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &release);
}

// Types the stand-in's demo owner into the login form shown in the window
// and returns the password field, for the caller's Enter; none when the
// form is not on screen.
inline QLineEdit *typeDemoOwner(const QWidget *window)
{
    auto *email = visibleChild<ElegantTextField>(window, QStringLiteral("loginEmailField"));
    auto *password = visibleChild<ElegantTextField>(window, QStringLiteral("loginPasswordField"));
    if (!email || !password)
        return nullptr;
    email->lineEdit()->setFocus();
    type(email->lineEdit(), QStringLiteral("owner@example.com"));
    password->lineEdit()->setFocus();
    type(password->lineEdit(), QStringLiteral("demo-password"));
    return password->lineEdit();
}

} // namespace loginform
