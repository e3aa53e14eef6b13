#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class OnboardingDropdownChip;

namespace proposal_fields {
class ChoiceChip;
}

struct CadencePresetOption
{
    QString label;
    int minutes = 0;
};

// How often something runs, in minutes: one of the presets or a custom
// number of minutes, hours or days. Each choice that becomes a valid new
// value goes to onChanged at once; the owner saves it. The initial value
// is never reported.
class ManualCadencePicker : public QWidget
{
    Q_OBJECT
public:
    enum class Unit { minutes, hours, days };

    struct Custom
    {
        qint64 value = 0;
        Unit unit = Unit::minutes;
        bool operator==(const Custom &) const = default;
    };

    // The five presets the connection settings show.
    static QList<CadencePresetOption> defaultPresets();
    // At most this many digits: a day count of six digits still fits the
    // product in 64 bits with room to spare.
    static constexpr int kMaxDigits = 6;

    ManualCadencePicker(int initialMinutes, std::function<void(int)> onChanged, int minimumMinutes = 5,
        int maximumMinutes = 1440, QList<CadencePresetOption> presets = defaultPresets(), QWidget *parent = nullptr);

    static QString unitLabel(Unit unit);
    static qint64 unitFactor(Unit unit);
    // A value that is no preset: whole days (0 included), else minutes when
    // not whole hours, else hours.
    static Custom customFor(int minutes);

    // The owner's current value changed: restore from it without reporting.
    void setInitialMinutes(int minutes);

    std::optional<int> selectedPreset() const { return m_selectedPreset; }
    Custom custom() const { return m_custom; }
    QLineEdit *customField() const { return m_field; }
    OnboardingDropdownChip *unitButton() const { return m_unitButton; }

    void selectPreset(int minutes);
    void selectCustom();
    void setCustomText(const QString &text);
    void setUnit(Unit unit);

private:
    void restoreFromMinutes(int minutes);
    std::optional<int> resolvedCustomMinutes() const;
    void openUnitMenu();
    void refresh();

    std::function<void(int)> m_onChanged;
    int m_minimum;
    int m_maximum;
    QList<CadencePresetOption> m_presets;
    int m_initial;
    std::optional<int> m_selectedPreset;
    Custom m_custom;
    QList<proposal_fields::ChoiceChip *> m_presetChips;
    proposal_fields::ChoiceChip *m_customChip;
    QWidget *m_customRow;
    QLineEdit *m_field;
    OnboardingDropdownChip *m_unitButton;
};
