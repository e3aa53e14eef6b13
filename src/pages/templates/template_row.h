#pragma once

#include "models/message_template.h"

#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

class QLineEdit;

// What every template list and form shares: the row with its status chip
// and menu, and the numbered blanks ({{1}}, {{2}}, …) a template's text may
// hold.
namespace templaterow {

// The blank numbers a text uses: above 0, each once, ascending; gaps stay.
QList<qint64> blankNumbers(const QString &text);
// "{{n}}" with n one above the largest blank in the text ({{1}} without one).
QString nextBlank(const QString &text);
// Puts the next blank at the cursor, in place of a selection, or at the end
// of a field that has no cursor yet; the cursor ends after it.
void insertBlank(QLineEdit *field);
void insertBlank(QPlainTextEdit *field);
// The blank numbers as the service takes them, in decimal.
QStringList variablesOf(const QString &text);

// What a failed save tells the user: the service's own "message", else a
// general sentence.
QString failureMessage(const std::exception &failure);

// The chip's default label of a status.
QString statusLabel(MessageTemplateStatus status);
// Edit is offered only for a template that has been reviewed.
bool mayEdit(MessageTemplateStatus status);

class StatusChip : public QWidget
{
    Q_OBJECT
public:
    StatusChip(MessageTemplateStatus status, const QString &label, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MessageTemplateStatus m_status;
    QString m_label;
};

struct RowSpec
{
    MessageTemplate item;
    QString subtitle;
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    std::optional<QString> statusLabel;
    std::optional<QString> statusTooltip;
};

// The name over the subtitle, the status chip and the "…" menu with Edit
// and Remove; the row itself has no tap.
QWidget *templateRow(RowSpec spec);

} // namespace templaterow
