#pragma once

#include <QString>
#include <chrono>

class QWidget;

// A page's bottom notice area (a short line at the foot of the page). Cards
// find the nearest one among their ancestors; without one, nothing is shown.
class BottomNoticeHost
{
public:
    virtual ~BottomNoticeHost() = default;
    virtual void showBottomNotice(const QString &text, std::chrono::milliseconds duration) = 0;

    static BottomNoticeHost *find(const QWidget *from);
};
