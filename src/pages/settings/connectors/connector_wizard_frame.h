#pragma once

#include "widgets/page/page_context.h"
#include "widgets/page/wizard_flow.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class ElegantLabel;
class QLineEdit;
class QVBoxLayout;

// The pieces every connector set-up wizard draws its steps from, over the
// wizard flow: numbered instructions, the information card, field labels,
// masked and plain fields, the busy line and error box, the Done step.
namespace wizardparts {

// One numbered instruction.
struct Instruction
{
    QString title;
    QString detail;
};

// Instructions from pairs of UTF-8 title and detail, in their order.
QList<Instruction> instructionRows(std::initializer_list<std::pair<const char *, const char *>> rows);

// What a credential check answered: the reply, or when it was refused the
// code the refusal carried (none when it carried none).
struct CheckAnswer
{
    std::optional<QJsonObject> reply;
    std::optional<QString> code;

    // The reply's "status" is "success".
    bool succeeded() const;
};

// A scrolling-free column with the step's intro under the flow's heading.
QWidget *column(const QString &intro, QVBoxLayout **layout);
QWidget *numberedStep(int number, const QString &title, const QString &detail, bool isLast);
QWidget *infoCard(const QString &text);
// Secondary body text that wraps.
ElegantLabel *secondaryText(const QString &text);
QWidget *fieldLabel(const QString &text);
// A credential field: bullets for every character, nothing copied or cut
// out of it, no suggestions, and Enter saves nothing.
QLineEdit *secretField(const QString &hint, const QString &text, std::function<void(const QString &)> onEdited);
QLineEdit *plainField(const QString &hint, const QString &text, std::function<void(const QString &)> onEdited);
// The busy line (a spinner's words) or the error box, or nothing.
QWidget *status(bool busy, const QString &busyText, const std::optional<QString> &error);
// The Done step; its details, when given, go between the text and "Back to settings".
QWidget *doneStep(
    bool problem, const QString &title, const QString &body, std::function<void()> onBack, QWidget *details = nullptr);
enum class WarningTone { critical, info };
// A tinted box of the alert glyph and the text in the tone's colour.
QWidget *warningBox(const QString &text, WarningTone tone = WarningTone::critical);
// The last step of a wizard: no buttons, only what `body` builds (a
// doneStep, whose "Back to settings" closes the page).
WizardStep closingStep(std::function<QWidget *()> body);
// A step of numbered instructions under its intro, and the information card
// under them when a note is given.
WizardStep numberedStepsStep(const QString &id, const QString &title, const QString &intro,
    const QList<Instruction> &lines, const std::optional<QString> &note = std::nullopt);
// The first step of a pasted-credential wizard: its intro, the numbered
// instructions and the information card under them.
WizardStep instructionsStep(
    const QString &title, const QString &intro, const QList<Instruction> &lines, const QString &note);

} // namespace wizardparts

// A connector wizard page: the flow of its steps, the result it hands the
// page that pushed it (true only from "Back to settings", or from a
// successful provisioning), and no result on any other way out.
class ConnectorWizardPage : public QWidget
{
    Q_OBJECT

public:
    ConnectorWizardPage(const PageContext &context, QWidget *parent = nullptr);

    WizardFlow *flow() const { return m_flow; }
    // Closes the page with true.
    void finishWithSuccess();
    // The failure the current step shows, if any.
    std::optional<QString> error() const { return m_error; }
    bool isBusy() const { return m_busy; }

protected:
    // Builds the flow from the steps; called once by the subclass.
    void setSteps(const QString &title, QList<WizardStep> steps);
    // Draws the current step again (its state changed).
    void redrawStep();
    // What a step that sends a request looks by: it is drawn again when the
    // request starts or ends, or its failure changes.
    QByteArray requestVersion() const;
    // A request starts: busy, no failure shown, the step drawn again.
    void startRequest();
    // A request ended: no longer busy; a failure is shown on the step,
    // drawn again for it.
    void endRequest(std::optional<QString> failure);
    // The step that tests and saves what was pasted: "Test and save" (and
    // "Checking…" while `submit` runs) goes on while `ready` holds, and the
    // step is drawn again as its request goes.
    WizardStep credentialsStep(const QString &title, std::function<bool()> ready,
        std::function<QCoro::Task<bool>()> submit, std::function<QWidget *()> body);
    // A step's body: `intro`'s column with what `fill` adds to it, then the
    // busy line (`busyText`, none when empty: the button alone shows it) or
    // the failure.
    QWidget *stepBody(const QString &intro, const QString &busyText, const std::function<void(QVBoxLayout *)> &fill);
    // A field's label and the field under `layout`; what is typed is kept in
    // `*value` and the flow's buttons follow it.
    QLineEdit *addBoundField(QVBoxLayout *layout, const QString &label, const QString &hint, QString *value,
        bool masked, const QString &objectName);
    // POSTs body to the credential check at path; a refusal is answered,
    // any other failure thrown. The request holds nothing of the page.
    QCoro::Task<wizardparts::CheckAnswer> check(QString path, QJsonObject body) const;

    const PageContext &m_context;
    std::optional<QString> m_error;
    bool m_busy = false;

private:
    WizardFlow *m_flow = nullptr;
};
