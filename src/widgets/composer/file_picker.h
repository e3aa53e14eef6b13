#pragma once

#include <QCoroTask>
#include <QStringList>

class QWidget;

// Where the composer's files come from. The default opens the platform's
// file dialog without a nested event loop; tests install a scripted one.
class FilePicker
{
public:
    virtual ~FilePicker() = default;
    // Absolute paths; empty when the user cancelled.
    virtual QCoro::Task<QStringList> pick(QWidget *parent, QString nameFilter) = 0;

    static FilePicker &current();
    // nullptr restores the dialog.
    static void install(FilePicker *picker);
};
