#pragma once

#include "models/dashboard/home_widget.h"
#include "services/dashboard/widget_instance_settings_api.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class ElegantLabel;
class QPlainTextEdit;
class PrimaryButton;
class TextActionButton;

struct WidgetSubject
{
    QString id;
    QString name;
    bool operator==(const WidgetSubject &) const = default;
};

// The settings an assistant-made widget instance carries, read from the
// card's metadata; none when it names no instance (no settings button).
struct WidgetSettingsInputs
{
    QString widgetInstanceId;
    std::optional<QString> synthesisFocus;
    std::optional<QString> actionPolicy;
    std::optional<WidgetSubject> subject;
    bool operator==(const WidgetSettingsInputs &) const = default;
};
std::optional<WidgetSettingsInputs> widgetSettingsInputs(const HomeWidget &widget);

// Only what changed: a trimmed text that differs from the trimmed given one
// (empty is null), and the subject id when it differs.
QJsonObject widgetSettingsChangeSet(const WidgetSettingsInputs &given, const QString &focus, const QString &policy,
    const std::optional<WidgetSubject> &subject);

// Dialog on windows at least 600 wide, bottom sheet below.
enum class WidgetSettingsForm { dialog, bottomSheet };
WidgetSettingsForm widgetSettingsFormFor(int windowWidth);

inline constexpr int kWidgetSettingsTextLimit = 500;

// Edits a widget instance's focus, policy and subject and sends only what
// changed. Enter in a field's last line (Ctrl+Enter anywhere) saves, Esc
// closes without saving.
class WidgetSettingsSheet : public QWidget
{
    Q_OBJECT
public:
    WidgetSettingsSheet(WidgetSettingsInputs inputs, WidgetInstanceSettingsApi *api, QWidget *parent = nullptr);

    QPlainTextEdit *focusEditor() const { return m_focus; }
    QPlainTextEdit *policyEditor() const { return m_policy; }
    bool hasSubject() const { return m_subject.has_value(); }
    void clearSubject();
    void save();
    void cancel();
    bool isSaving() const { return m_saving; }
    QString errorText() const;

signals:
    // Saved (true) or closed without saving (false).
    void finished(bool saved);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSaving(bool saving);
    void setError(const QString &text);
    void refreshSubject();

    WidgetSettingsInputs m_inputs;
    WidgetInstanceSettingsApi *m_api;
    std::optional<WidgetSubject> m_subject;
    QPlainTextEdit *m_focus;
    QPlainTextEdit *m_policy;
    ElegantLabel *m_subjectName;
    QWidget *m_clearSubject;
    ElegantLabel *m_error;
    PrimaryButton *m_save;
    TextActionButton *m_cancel;
    bool m_saving = false;
};

// Opens the sheet over the context's window in the form its width calls for.
void openWidgetSettingsSheet(QWidget *context, const WidgetSettingsInputs &inputs, WidgetInstanceSettingsApi *api);
