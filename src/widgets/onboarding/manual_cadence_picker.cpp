/*
 * Lets the user choose an interval in minutes from preset chips or from a number and a unit. An
 * empty m_selectedPreset means custom mode, and m_custom holds the number and unit even while a
 * preset is chosen. User actions change this state, call refresh() to bring the chips and the
 * custom row in line, and then report through m_onChanged. restoreFromMinutes() takes the same
 * path without reporting, for values that come from the owner.
 */
#include "widgets/onboarding/manual_cadence_picker.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "widgets/onboarding/onboarding_dropdown_chip.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using proposal_fields::ChoiceChip;

namespace {
constexpr std::array kUnits { ManualCadencePicker::Unit::minutes, ManualCadencePicker::Unit::hours,
    ManualCadencePicker::Unit::days };
} // namespace

QList<CadencePresetOption> ManualCadencePicker::defaultPresets()
{
    return { { QStringLiteral("Every 15 min"), 15 }, { QStringLiteral("Every hour"), 60 },
        { QStringLiteral("Every 4 hours"), 240 }, { QStringLiteral("Every 6 hours"), 360 },
        { QStringLiteral("Every day"), 1440 } };
}

QString ManualCadencePicker::unitLabel(Unit unit)
{
    switch (unit) {
    case Unit::minutes:
        return QStringLiteral("Minutes");
    case Unit::hours:
        return QStringLiteral("Hours");
    case Unit::days:
        return QStringLiteral("Days");
    }
    return {};
}

qint64 ManualCadencePicker::unitFactor(Unit unit)
{
    switch (unit) {
    case Unit::minutes:
        return 1;
    case Unit::hours:
        return 60;
    case Unit::days:
        return 1440;
    }
    return 1;
}

ManualCadencePicker::Custom ManualCadencePicker::customFor(int minutes)
{
    // Days are tested first because every whole day is also a whole number of hours. 2880 becomes
    // 2 days, 120 becomes 2 hours and 90 stays 90 minutes.
    if (minutes % 1440 == 0)
        return { minutes / 1440, Unit::days };
    if (minutes % 60 != 0)
        return { minutes, Unit::minutes };
    return { minutes / 60, Unit::hours };
}

ManualCadencePicker::ManualCadencePicker(int initialMinutes, std::function<void(int)> onChanged, int minimumMinutes,
    int maximumMinutes, QList<CadencePresetOption> presets, QWidget *parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_minimum(minimumMinutes)
    , m_maximum(maximumMinutes)
    , m_presets(std::move(presets))
    , m_initial(initialMinutes)
    , m_customChip(nullptr)
    , m_customRow(new QWidget(this))
    , m_field(new QLineEdit(m_customRow))
    , m_unitButton(new OnboardingDropdownChip(m_customRow))
{
    setObjectName(QStringLiteral("manualCadencePicker"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 10);
    auto *chips = new QWidget(this);
    auto *flow = new FlowLayout(chips, 8, 8);
    for (const CadencePresetOption &preset : std::as_const(m_presets)) {
        const int minutes = preset.minutes;
        auto *chip = new ChoiceChip(
            preset.label, [this, minutes] { selectPreset(minutes); }, chips);
        chip->setObjectName(QStringLiteral("cadence-preset-%1").arg(minutes));
        flow->addWidget(chip);
        // Appended in the order of m_presets: refresh() pairs chips and presets by index.
        m_presetChips.append(chip);
    }
    m_customChip = new ChoiceChip(
        QStringLiteral("Custom"), [this] { selectCustom(); }, chips);
    m_customChip->setObjectName(QStringLiteral("cadence-preset-custom"));
    flow->addWidget(m_customChip);
    column->addWidget(chips);

    auto *row = kit::rowLayout(m_customRow, { 0, 0, 0, 0 }, 8);
    m_field->setObjectName(QStringLiteral("cadenceCustomValue"));
    m_field->setMaxLength(kMaxDigits);
    m_field->setFixedWidth(96);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    // The pattern also accepts an empty field, so the user can clear it before typing a new
    // number.
    m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_field));
    // textEdited fires for the user's typing but not for setText(), so restoring a value does not
    // come back as an edit.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { setCustomText(text); });
    row->addWidget(m_field);
    m_unitButton->setObjectName(QStringLiteral("cadenceUnit"));
    m_unitButton->setOnPressed([this] { openUnitMenu(); });
    row->addWidget(m_unitButton);
    row->addStretch(1);
    column->addWidget(m_customRow);
    // Comes last because it writes to the field and refreshes the chips and the unit button, which
    // must all exist by then.
    restoreFromMinutes(initialMinutes);
}

void ManualCadencePicker::setInitialMinutes(int minutes)
{
    // Compares with the last value the owner passed, not with the current choice. Passing 60 again
    // after the user picked 240 leaves 240 selected.
    if (minutes == m_initial)
        return;
    m_initial = minutes;
    restoreFromMinutes(minutes);
}

void ManualCadencePicker::restoreFromMinutes(int minutes)
{
    const auto preset = std::find_if(m_presets.cbegin(), m_presets.cend(),
        [minutes](const CadencePresetOption &option) { return option.minutes == minutes; });
    if (preset != m_presets.cend()) {
        m_selectedPreset = minutes;
        // Gives custom mode a starting point: with the 240 preset restored, switching to Custom
        // offers 240 minutes.
        m_custom = { minutes, Unit::minutes };
    } else {
        m_selectedPreset.reset();
        m_custom = customFor(minutes);
    }
    m_field->setText(QString::number(m_custom.value));
    refresh();
}

std::optional<int> ManualCadencePicker::resolvedCustomMinutes() const
{
    // 64 bits and a six-digit field: no product can wrap into range.
    const qint64 minutes = m_custom.value * unitFactor(m_custom.unit);
    // Both limits are inclusive. With the default range of 5 to 1440, 1 day passes and 2 days
    // (2880) gives no value.
    if (minutes < m_minimum || minutes > m_maximum)
        return std::nullopt;
    return int(minutes);
}

void ManualCadencePicker::selectPreset(int minutes)
{
    // An empty optional never equals a number, so leaving custom mode for a preset gets past this
    // check.
    if (m_selectedPreset == minutes)
        return;
    m_selectedPreset = minutes;
    // Refreshed before the callback, so the owner finds the picker already showing the new choice.
    refresh();
    if (m_onChanged)
        m_onChanged(minutes);
}

void ManualCadencePicker::selectCustom()
{
    if (!m_selectedPreset)
        return;
    m_selectedPreset.reset();
    refresh();
    // Reports the custom value kept from before, as selectPreset() does not touch it; out of
    // range, the mode still changes but nothing is reported.
    if (const std::optional<int> minutes = resolvedCustomMinutes(); minutes && m_onChanged)
        m_onChanged(*minutes);
}

void ManualCadencePicker::setCustomText(const QString &text)
{
    if (text.size() > kMaxDigits)
        return;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Empty text, zero and non-numbers leave the last accepted value in m_custom.
    if (!ok || value <= 0)
        return;
    m_custom.value = value;
    // Typed text is already in the field; writing it again would move the cursor to the end.
    if (m_field->text() != text)
        m_field->setText(text);
    refresh();
    // The number is stored even when out of range. With a minimum of 5 minutes, the 3 typed on the
    // way to 30 is kept but not reported, and 30 is.
    if (const std::optional<int> minutes = resolvedCustomMinutes(); minutes && m_onChanged)
        m_onChanged(*minutes);
}

void ManualCadencePicker::setUnit(Unit unit)
{
    if (unit == m_custom.unit)
        return;
    // The number stays and only its meaning changes: 2 hours (120) becomes 2 days (2880), which is
    // reported only if the maximum allows it.
    m_custom.unit = unit;
    refresh();
    if (const std::optional<int> minutes = resolvedCustomMinutes(); minutes && m_onChanged)
        m_onChanged(*minutes);
}

void ManualCadencePicker::openUnitMenu()
{
    QList<ElegantPopupItem<Unit>> items;
    for (const Unit unit : kUnits)
        items.append({ unit, unitLabel(unit), std::nullopt, std::nullopt, true, false, unit == m_custom.unit });
    ElegantPopupOptions options;
    options.align = PopupAlign::start;
    options.menuWidth = 180;
    showElegantPopup<Unit>(
        m_unitButton, items, [this](const Unit &unit) { setUnit(unit); }, options);
}

void ManualCadencePicker::refresh()
{
    // In custom mode the optional is empty, so the comparison is false for every preset chip.
    for (int i = 0; i < m_presetChips.size(); ++i)
        m_presetChips.at(i)->setChosen(m_selectedPreset == m_presets.at(i).minutes);
    m_customChip->setChosen(!m_selectedPreset);
    m_customRow->setVisible(!m_selectedPreset);
    m_unitButton->setLabel(unitLabel(m_custom.unit));
}
