#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class QFileDialog;
class QWidget;

// Shows a prepared file dialog with open(), never exec(): a nested event
// loop would resume unrelated coroutines in the middle of the caller. The
// files chosen, empty when cancelled; the dialog is deleted afterwards.
QCoro::Task<QStringList> runFileDialog(QFileDialog *dialog);

// Where a document the user saves to disk goes: the platform's "Save
// document" dialog, modal to the window of the context, filtering on the one
// extension and offering the suggested name in the given folder. It opens
// without a nested event loop; tests install a chooser that answers.
class SaveDocumentDialog
{
public:
    virtual ~SaveDocumentDialog() = default;
    // The path chosen; none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> choose(
        QWidget *context, QString suggestedName, QString extension, QString folder)
        = 0;

    static SaveDocumentDialog &current();
    // nullptr restores the dialog.
    static void install(SaveDocumentDialog *dialog);

    static QString title() { return QStringLiteral("Save document"); }
    // "PDF document (*.pdf)": the only filter the dialog offers.
    static QString filterFor(const QString &extension);
};

// The installed dialog's answer, for the views that save a document.
QCoro::Task<std::optional<QString>> chooseSaveDocumentPath(
    QWidget *context, QString suggestedName, QString extension, QString folder);
