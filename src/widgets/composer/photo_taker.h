#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// Takes one photo with the camera for the composer. The default shows the
// camera's live picture in a sheet; tests install their own.
class PhotoTaker
{
public:
    virtual ~PhotoTaker() = default;
    // The photo's file; nothing when the user cancelled. Throws with the
    // reason when there is no camera or it failed.
    virtual QCoro::Task<std::optional<QString>> take(QWidget *parent) = 0;

    static PhotoTaker &current();
    // nullptr restores the camera sheet.
    static void install(PhotoTaker *taker);
};
