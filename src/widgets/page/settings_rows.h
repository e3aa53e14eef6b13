#pragma once

#include "theme/app_theme.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
class ElegantSwitch;
class FormPage;
struct PageContext;

// A settings page of rows and cards over nothing loaded: the form frame
// without fields or a submit, filling owner.
FormPage *settingsRowsPage(
    const PageContext &context, const QString &title, std::function<QWidget *()> build, int maxWidth, QWidget *owner);

// One switch of a settings page: its label, a line under it when there is
// one, and the switch at the end of the row.
struct SettingsToggle
{
    // Names the row "settingsToggle:<key>" and its switch "settingsSwitch:<key>".
    QString key;
    QString label;
    // Under the label; none when empty.
    QString line;
    bool on = false;
    // The label's weight (600 for a card's own title row).
    int labelWeight = 400;
    // The label's size and the line's (larger where the row is a card's
    // whole content).
    TextRole labelRole = TextRole::BodyMedium;
    TextRole lineRole = TextRole::BodySmall;
    // Shown greyed: the switch takes no flip (a member without the right to
    // change it).
    bool locked = false;
    // Saves a flip: answers nothing once it is saved, else the failure's
    // words (a save that throws has the error's plain sentence). While it
    // runs the switch is disabled; when it fails the switch goes back and
    // the words are shown as an error toast.
    std::function<QCoro::Task<std::optional<QString>>(bool on)> save;
    // Or hears of a flip at once, where the page saves its edits its own
    // way and keeps them shown (nothing is awaited, nothing goes back).
    std::function<void(bool on)> changed;
};

// The row of a SettingsToggle; a value the page sets (after a reload) is
// shown without reporting a flip.
class SettingsToggleRow : public QWidget
{
    Q_OBJECT

public:
    SettingsToggleRow(const PageContext &context, SettingsToggle toggle, QWidget *parent = nullptr);
    ~SettingsToggleRow() override;

    ElegantSwitch *toggle() const { return m_switch; }
    bool isOn() const;
    bool isSaving() const { return m_saving; }
    void setOn(bool on);
    // The words the page shows now (after a reload); the line only where
    // the row was made with one.
    void setTexts(const QString &label, const QString &line);
    bool hasLine() const { return m_line != nullptr; }
    void setLocked(bool locked);

private:
    QCoro::Task<void> flipped(bool on);
    void letSwitchGo(bool enabled);

    const PageContext &m_context;
    SettingsToggle m_toggle;
    ElegantLabel *m_label = nullptr;
    ElegantLabel *m_line = nullptr;
    ElegantSwitch *m_switch = nullptr;
    bool m_saving = false;
};
