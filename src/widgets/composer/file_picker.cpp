#include "widgets/composer/file_picker.h"

#include "utils/process_wide.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace {
// The dialog is opened with open(), never exec(): a nested event loop would
// resume unrelated coroutines in the middle of this one.
class DialogFilePicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pick(QWidget *parent, QString nameFilter) override
    {
        QPointer<QFileDialog> dialog = new QFileDialog(parent);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setNameFilter(nameFilter);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->open();
        const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
        if (!dialog)
            co_return {};
        QStringList files = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        dialog->deleteLater();
        co_return files;
    }
};

DialogFilePicker g_dialog;
FilePicker *g_current = nullptr;
const ProcessWide::Registrar kPickerReset("FilePicker.current", [] { g_current = nullptr; });
} // namespace

FilePicker &FilePicker::current()
{
    return g_current ? *g_current : g_dialog;
}

void FilePicker::install(FilePicker *picker)
{
    g_current = picker;
}
