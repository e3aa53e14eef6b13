#pragma once

#include "models/onboarding/capability_entry.h"
#include "widgets/onboarding/substeps/substep_renderer_registry.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class ElegantLabel;
class ElegantTextField;
class OnboardingWalkerApi;
class PrimaryButton;
class QVBoxLayout;

// One capability row: a checkbox, the name with its tag, "More info" or
// "Less", the description when open, and the hand-made setup note when
// picked. A toggle changes this row only.
class ModuleRow : public QWidget
{
    Q_OBJECT
public:
    ModuleRow(CapabilityEntry entry, bool odd, QWidget *parent = nullptr);

    const CapabilityEntry &entry() const { return m_entry; }
    bool isPicked() const { return m_picked; }
    bool isExpanded() const { return m_expanded; }
    void setPicked(bool picked);
    void setExpanded(bool expanded);
    // The tag after the name: "Setup needed", "Coming soon" or none.
    QString tag() const;
    // "More info" or "Less", and where it is drawn.
    QString expandText() const;
    QRect expandRect() const;
    QWidget *noteBox() const { return m_note; }
    ElegantTextField *noteField() const { return m_noteField; }
    void setNoteText(const QString &text);

    // Lead and hint of the setup note for a category.
    static QPair<QString, QString> noteCopy(const std::optional<QString> &category);

signals:
    void togglePick(const QString &id);
    void toggleExpand(const QString &id);
    void noteEdited(const QString &id, const QString &text);

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ensureNote();
    void refresh();

    CapabilityEntry m_entry;
    bool m_odd;
    bool m_picked = false;
    bool m_expanded = false;
    ElegantLabel *m_description = nullptr;
    QWidget *m_note = nullptr;
    ElegantTextField *m_noteField = nullptr;
    QString m_pendingNote;
};

// The capabilities the assistant proposes to run, in outcome sections, to
// switch on and off; "Continue" reports {"picked": [ids]} and files one
// hand-made setup request per picked capability that needs one. Shown only
// by the module picker page, which posts the commit.
class ModulePickerCard : public QWidget, public SubstepAnswerer
{
    Q_OBJECT
public:
    enum class Phase { loading, error, ready };

    // `api` is the walker client the catalog is read and the setup requests
    // are filed through; never null.
    ModulePickerCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, std::shared_ptr<OnboardingWalkerApi> api,
        QWidget *parent = nullptr);
    ~ModulePickerCard() override;

    Phase phase() const { return m_phase; }
    const QList<CapabilityEntry> &entries() const { return m_entries; }
    QStringList picked() const { return m_picked; }
    QSet<QString> expanded() const { return m_expanded; }
    QHash<QString, QString> vendorNotes() const { return m_notes; }
    QStringList sectionTitles() const;
    ModuleRow *row(const QString &id) const;
    QList<ModuleRow *> rows() const { return m_rows; }
    PrimaryButton *continueButton() const { return m_continue; }
    // How often the list of rows was built: once per catalog shown.
    int listBuilds() const { return m_listBuilds; }

    void load();
    // What a successful read does: the entries, the default picks, fresh notes.
    void applyCatalog(const ModulePickerCatalog &catalog);
    void togglePick(const QString &id);
    void toggleExpand(const QString &id);
    void setNote(const QString &id, const QString &text);
    void submit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> runLoad();
    void showPhase(Phase phase);
    void buildList();
    void refreshContinue();

    std::shared_ptr<OnboardingWalkerApi> m_api;
    Phase m_phase = Phase::loading;
    bool m_started = false;
    int m_loadSerial = 0;
    QList<CapabilityEntry> m_entries;
    QStringList m_picked;
    QSet<QString> m_expanded;
    QHash<QString, QString> m_notes;
    QList<ModuleRow *> m_rows;
    int m_listBuilds = 0;

    QVBoxLayout *m_stack = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_errorView = nullptr;
    QWidget *m_readyView = nullptr;
    QWidget *m_sections = nullptr;
    QVBoxLayout *m_sectionsColumn = nullptr;
    PrimaryButton *m_continue = nullptr;
};
