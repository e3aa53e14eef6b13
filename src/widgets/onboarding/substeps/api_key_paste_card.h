#pragma once

#include "theme/ui/elegant/surfaces.h"
#include "widgets/onboarding/substeps/substep_renderer_registry.h"

class ElegantLabel;
class PrimaryButton;
class QLineEdit;
class QToolButton;

// "api-key-paste": a pasted or typed key in a hidden field, reported as
// {"apiKey": the trimmed key}. The key lives only in the field and goes
// only to onCommit: nothing here logs, stores or shows it elsewhere, and the
// field refuses copy and cut and keeps it out of input-method history.
class ApiKeyPasteCard : public ElegantCard, public SubstepAnswerer
{
    Q_OBJECT
public:
    ApiKeyPasteCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QToolButton *revealToggle() const { return m_reveal; }
    QToolButton *pasteButton() const { return m_paste; }
    PrimaryButton *saveButton() const { return m_save; }
    bool isRevealed() const { return m_revealed; }
    // The heading shown, empty when there is none.
    QString heading() const;

    void toggleReveal();
    void paste();
    void save();

private:
    void refresh();

    QString m_heading;
    QLineEdit *m_field = nullptr;
    QToolButton *m_reveal = nullptr;
    QToolButton *m_paste = nullptr;
    PrimaryButton *m_save = nullptr;
    bool m_revealed = false;
};
