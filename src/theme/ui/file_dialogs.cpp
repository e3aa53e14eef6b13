/*
 * Asks the user where to save a document, as a coroutine that suspends until the dialog finishes.
 * chooseSaveDocumentPath() goes through SaveDocumentDialog::current(), which is the installed
 * chooser or else the platform one. The platform chooser prepares a QFileDialog, hands it to
 * runFileDialog() and reduces the resulting list to one optional path.
 */
#include "theme/ui/file_dialogs.h"

#include "utils/process_wide.h"
#include "utils/signal_within.h"

#include <QFileDialog>
#include <QPointer>

namespace {
class PlatformSaveDialog : public SaveDocumentDialog
{
public:
    QCoro::Task<std::optional<QString>> choose(
        QWidget *context, QString suggestedName, QString extension, QString folder) override
    {
        auto *dialog = new QFileDialog(context ? context->window() : nullptr, title());
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(filterFor(extension));
        dialog->setDefaultSuffix(extension);
        if (!folder.isEmpty())
            dialog->setDirectory(folder);
        dialog->selectFile(suggestedName);
        QCoro::Task<QStringList> running = runFileDialog(dialog);
        const QStringList files = co_await std::move(running);
        if (files.isEmpty() || files.first().isEmpty())
            co_return std::nullopt;
        co_return files.first();
    }
};

PlatformSaveDialog g_platform;
// Not owned: an installed chooser must stay alive until it is replaced. Null means g_platform
// answers.
SaveDocumentDialog *g_current = nullptr;
const ProcessWide::Registrar kDialogReset("SaveDocumentDialog.current", [] { g_current = nullptr; });
} // namespace

QCoro::Task<QStringList> runFileDialog(QFileDialog *dialog)
{
    // The dialog can be destroyed while the coroutine is suspended, for example along with its
    // parent window, so it is held by a guarded pointer and tested again after the wait.
    QPointer<QFileDialog> guarded(dialog);
    // selectedFiles() is read after the dialog has closed, so closing must not delete it.
    guarded->setAttribute(Qt::WA_DeleteOnClose, false);
    guarded->open();
    // The first answer holds: a dialog may finish twice in one turn (a key
    // pressed while it closes).
    const auto finished = co_await firstSignal(guarded.data(), &QFileDialog::finished);
    if (!guarded || !finished)
        co_return {};
    // The result code decides, since a cancelled dialog may still report a selection.
    QStringList files = std::get<0>(*finished) == QDialog::Accepted ? guarded->selectedFiles() : QStringList();
    guarded->deleteLater();
    co_return files;
}

SaveDocumentDialog &SaveDocumentDialog::current()
{
    return g_current ? *g_current : g_platform;
}

void SaveDocumentDialog::install(SaveDocumentDialog *dialog)
{
    g_current = dialog;
}

QString SaveDocumentDialog::filterFor(const QString &extension)
{
    // "pdf" and ".pdf" both give "PDF document (*.pdf)"; an empty extension or a lone dot accepts
    // every file.
    const QString clean = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    if (clean.isEmpty())
        return QStringLiteral("Document (*)");
    return clean.toUpper() + QStringLiteral(" document (*.") + clean + QLatin1Char(')');
}

QCoro::Task<std::optional<QString>> chooseSaveDocumentPath(
    QWidget *context, QString suggestedName, QString extension, QString folder)
{
    co_return co_await SaveDocumentDialog::current().choose(
        context, std::move(suggestedName), std::move(extension), std::move(folder));
}
