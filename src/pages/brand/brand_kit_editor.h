#pragma once

#include "pages/brand/brand_kit_draft.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
class BrandKitRepository;
class ElegantCheckBox;
class ElegantSwitch;
class FilePicker;
class PrimaryButton;
class QVBoxLayout;
class TextActionButton;

namespace brandkit {

// What an upload tells the user when it fails.
using FailureToast = std::function<void(const QString &message)>;

// Uploads one asset into the draft's slot. The id is kept whenever the
// draft still exists, even after its card closed, and the slot's mark is
// cleared then too; a failure keeps what the slot held.
QCoro::Task<void> uploadAsset(QPointer<BrandKitDraft> draft, std::shared_ptr<BrandKitRepository> repository,
    QString slot, QString path, FailureToast fail);
// Uploads font files one after another into the draft's font list; the
// first failure ends the batch and the fonts before it stay.
QCoro::Task<void> uploadFonts(QPointer<BrandKitDraft> draft, std::shared_ptr<BrandKitRepository> repository,
    QStringList paths, FailureToast fail);

} // namespace brandkit

// One asset's zone: its label, and "Uploaded", the upload running, or an
// invitation to pick a file; a tap picks one only when the zone is empty.
class BrandUploadZone : public QWidget
{
    Q_OBJECT

public:
    BrandUploadZone(QPointer<BrandKitDraft> draft, QString slot, bool editable, std::function<void()> onPick,
        QWidget *parent = nullptr);

    // Shows the draft's slot again.
    void refresh();
    QString statusText() const;
    bool isTappable() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<BrandKitDraft> m_draft;
    QString m_slot;
    bool m_editable;
    std::function<void()> m_onPick;
    QVBoxLayout *m_column = nullptr;
};

// The form inside an open brand kit card: it edits the draft in place and
// sends nothing itself but uploads; Save and Cancel call back to the page.
// Without editing it shows the stored values read-only.
class BrandKitEditor : public QWidget
{
    Q_OBJECT

public:
    struct Args
    {
        QPointer<BrandKitDraft> draft;
        std::shared_ptr<BrandKitRepository> repository;
        FilePicker *files = nullptr;
        bool editable = false;
        std::function<void()> onSave;
        std::function<void()> onCancel;
        brandkit::FailureToast fail;
    };

    explicit BrandKitEditor(Args args, QWidget *parent = nullptr);

    BrandUploadZone *zone(const QString &slot) const;
    QCoro::Task<void> pickAsset(QString slot);
    QCoro::Task<void> pickFonts();

private:
    void refresh();
    void rebuildFonts();
    QWidget *textField(QString *target, const QString &hint, int maxLines, const QString &name);
    QWidget *labelled(const QString &label, QWidget *field);

    Args m_args;
    QList<BrandUploadZone *> m_zones;
    QVBoxLayout *m_fonts = nullptr;
    ElegantSwitch *m_default = nullptr;
    PrimaryButton *m_save = nullptr;
    TextActionButton *m_cancel = nullptr;
};
