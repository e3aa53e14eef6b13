#pragma once

#include <QCoroTask>
#include <QWidget>

// Asked after X stopped a sign-in, which it also does when it showed an
// account the user did not mean: "Sign-in stopped", switch or not now. On
// "Switch account" the web sign-in's stored browser session is forgotten
// first, so X asks for the account again. True when the caller should start
// X's sign-in again; false on "Not now", a dismissed or failing dialog, or
// a context that went away meanwhile.
QCoro::Task<bool> confirmXAccountSwitch(QWidget *context);
