/*
 * Builds a settings page as a form frame with no submit, and the switch rows that can go on it. A
 * flip reaches the callback given to the switch in the constructor, which tells changed and then,
 * where save is set, starts flipped(). That holds the switch disabled until the save answers and
 * turns it back on failure. The locked flag and m_saving together decide whether the switch is
 * enabled, so setLocked() and flipped() both go through letSwitchGo().
 */
#include "widgets/page/settings_rows.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/page/form_page.h"
#include "widgets/page/page_context.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QVBoxLayout>

FormPage *settingsRowsPage(
    const PageContext &context, const QString &title, std::function<QWidget *()> build, int maxWidth, QWidget *owner)
{
    FormPage::Spec spec;
    spec.title = title;
    spec.initial = QJsonObject {};
    spec.showSubmit = false;
    spec.maxWidth = maxWidth;
    spec.extra = [build = std::move(build)](const QJsonObject &) { return build(); };
    auto *form = new FormPage(context, std::move(spec), owner);
    auto *layout = kit::columnLayout(owner, { 0, 0, 0, 0 });
    layout->addWidget(form);
    return form;
}

SettingsToggleRow::SettingsToggleRow(const PageContext &context, SettingsToggle toggle, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_toggle(std::move(toggle))
{
    setObjectName(QStringLiteral("settingsToggle:") + m_toggle.key);
    auto *row = kit::rowLayout(this, { 0, 4, 0, 4 }, 12);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_label = kit::text(m_toggle.labelRole, m_toggle.label, {}, m_toggle.labelWeight);
    m_label->setObjectName(QStringLiteral("settingsToggleLabel"));
    texts->addWidget(m_label);
    // Without a line m_line stays null, which is what hasLine() and setTexts() go by: such a row
    // never gains a line later.
    if (!m_toggle.line.isEmpty()) {
        m_line = kit::text(m_toggle.lineRole, m_toggle.line, [] { return AppTheme::txtSecondary(); });
        m_line->setObjectName(QStringLiteral("settingsToggleLine"));
        m_line->setWordWrap(true);
        texts->addWidget(m_line);
    }
    row->addLayout(texts, 1);
    QPointer<SettingsToggleRow> self(this);
    m_switch = new ElegantSwitch(m_toggle.on, [self](bool on) {
        if (!self)
            return;
        if (self->m_toggle.changed)
            self->m_toggle.changed(on);
        if (self->m_toggle.save)
            detachTask(self->flipped(on), self, "saving a settings switch");
    });
    m_switch->setObjectName(QStringLiteral("settingsSwitch:") + m_toggle.key);
    m_switch->setAccessibleName(m_toggle.label);
    m_switch->setEnabled(!m_toggle.locked);
    row->addWidget(m_switch, 0, m_toggle.line.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop);
}

SettingsToggleRow::~SettingsToggleRow() = default;

bool SettingsToggleRow::isOn() const
{
    return m_switch->isOn();
}

void SettingsToggleRow::setOn(bool on)
{
    m_switch->setOn(on);
}

void SettingsToggleRow::setTexts(const QString &label, const QString &line)
{
    m_toggle.label = label;
    m_label->setText(label);
    m_switch->setAccessibleName(label);
    if (m_line)
        m_line->setText(line);
}

void SettingsToggleRow::setLocked(bool locked)
{
    m_toggle.locked = locked;
    // A save on its way keeps the switch still until it is in.
    letSwitchGo(!locked && !m_saving);
}

// Qt hands the focus of a switch it turns off on to the next control, where
// a Space meant for this switch would flip another: the focus waits on the
// row and comes back with the switch.
void SettingsToggleRow::letSwitchGo(bool enabled)
{
    // Has to come before the switch is disabled: afterwards Qt has already moved the focus on and
    // hasFocus() would be false.
    if (!enabled && m_switch->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_switch->setEnabled(enabled);
    // Only if the row still holds the focus: a user who went elsewhere during the save is left
    // there. The switch is enabled first, since a disabled widget takes no focus.
    if (enabled && hasFocus())
        m_switch->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> SettingsToggleRow::flipped(bool on)
{
    m_saving = true;
    letSwitchGo(false);
    QPointer<SettingsToggleRow> self(this);
    // A copy in the coroutine's frame: the row, and m_toggle with it, may be destroyed while the
    // save is awaited, and the function's captures must outlive that.
    const auto save = m_toggle.save;
    std::optional<QString> failure;
    try {
        failure = co_await save(on);
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    // No member may be touched after the await until this check has passed.
    if (!self)
        co_return;
    m_saving = false;
    // Reads locked as it is now, so a setLocked(true) that came during the save leaves the switch
    // disabled.
    letSwitchGo(!m_toggle.locked);
    if (!failure)
        co_return;
    // Back to what is stored, and why.
    m_switch->setOn(!on);
    m_context.toast(ToastVariant::Error, *failure);
}
