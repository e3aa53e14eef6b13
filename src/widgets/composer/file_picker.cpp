/*
 * Supplies the composer's file picker through one replaceable pointer, falling back to a static
 * picker that awaits a multi-file QFileDialog.
 */
#include "widgets/composer/file_picker.h"

#include "theme/ui/file_dialogs.h"
#include "utils/process_wide.h"

#include <QFileDialog>

namespace {
class DialogFilePicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pick(QWidget *parent, QString nameFilter) override
    {
        auto *dialog = new QFileDialog(parent);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setNameFilter(nameFilter);
        QCoro::Task<QStringList> running = runFileDialog(dialog);
        QStringList files = co_await std::move(running);
        co_return files;
    }
};

DialogFilePicker g_dialog;
// Borrowed, not owned: an installed picker must outlive its use. Null selects g_dialog, which is
// also what the registered reset returns to.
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
