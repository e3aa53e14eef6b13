#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>

enum class XLinkHandoffChoice { openSettings, dismissed };

// "XLinkHandoffChoice." + the name.
QString toString(XLinkHandoffChoice choice);
QString choiceName(XLinkHandoffChoice choice);

// Explains that the X app captures X's sign-in links and offers its
// settings. Closing it any other way than its button is `dismissed`.
class XLinkHandoffSheet
{
public:
    static QCoro::Task<XLinkHandoffChoice> show(QWidget *context);
    // The sheet's content, for tests and the screenshot run.
    static QWidget *buildContent(std::function<void()> onOpenSettings);
};

// Asked before an X sign-in or connection: true when the web sign-in may
// start. Only providers other than X, or no capturing X app, let it go on.
class XLinkHijackGuard
{
public:
    static QCoro::Task<bool> guardOrProceed(QWidget *context, QString provider);
};
