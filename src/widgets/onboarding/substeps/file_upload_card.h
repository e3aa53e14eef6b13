#pragma once

#include "theme/ui/elegant/surfaces.h"
#include "widgets/onboarding/substeps/substep_renderer_registry.h"

#include <QCoroTask>
#include <optional>

class ElegantLabel;
class PrimaryButton;
class TextActionButton;

// The file the user chose: its name, its full local path, its size.
struct PickedFileHandle
{
    QString fileName;
    std::optional<QString> filePath;
    qint64 size = 0;
};

// "file-upload": one local file chosen through the platform's dialog
// (limited to "acceptedFormats" when given), reported as {"fileName",
// "filePath", "size"}. Nothing is uploaded here.
class FileUploadCard : public ElegantCard, public SubstepAnswerer
{
    Q_OBJECT
public:
    FileUploadCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent = nullptr);

    // 1023 B, 1.0 KB, 1024.0 KB (one byte short of a megabyte), 1.5 MB.
    static QString humanSize(qint64 bytes);
    // The dialog's name filter: only extensions of 1 to 10 letters or digits
    // pass, so a server word cannot widen or break the filter.
    static QString nameFilter(const QStringList &formats);

    const std::optional<PickedFileHandle> &chosen() const { return m_chosen; }
    bool isPicking() const { return m_picking; }
    QWidget *dropTarget() const { return m_drop; }
    PrimaryButton *continueButton() const { return m_continue; }
    TextActionButton *clearButton() const { return m_clear; }
    ElegantLabel *errorLabel() const { return m_error; }
    QStringList dropTargetLines() const;

    void pickFile();
    void clearFile();
    void submit();

private:
    QCoro::Task<void> runPick();
    void refresh();

    QStringList m_formats;
    std::optional<PickedFileHandle> m_chosen;
    bool m_picking = false;
    QWidget *m_drop = nullptr;
    ElegantLabel *m_dropTitle = nullptr;
    ElegantLabel *m_dropDetail = nullptr;
    TextActionButton *m_clear = nullptr;
    ElegantLabel *m_error = nullptr;
    PrimaryButton *m_continue = nullptr;
};
