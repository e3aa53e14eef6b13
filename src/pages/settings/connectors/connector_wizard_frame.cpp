/*
 * Supplies the building blocks of the connector wizards and the base page that runs them. The free
 * functions return widgets without a parent, which the caller puts into a layout; the step makers
 * wrap them in closures that build a fresh body on each call. ConnectorWizardPage hands the
 * finished steps to a WizardFlow and keeps one busy flag and one error for the running request.
 * startRequest and endRequest change these around a call, requestVersion turns them into a
 * comparable value, and stepBody draws them below the fields. A subclass calls setSteps before any
 * field can be edited, because editing reaches for the flow.
 */
#include "pages/settings/connectors/connector_wizard_frame.h"

#include "services/connections/connector_setup_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

namespace {

// Takes its arguments by value so that the coroutine owns them for as long as the request runs. A
// thrown error becomes a code in the answer, leaving the reply unset, so callers inspect the
// answer instead of catching.
QCoro::Task<wizardparts::CheckAnswer> postCheck(ConnectorSetupService setup, QString path, QJsonObject body)
{
    wizardparts::CheckAnswer answer;
    try {
        answer.reply = co_await setup.postCheck(path, body);
    } catch (const std::exception &error) {
        // The vendor's code comes in the body of an error status.
        answer.code = ConnectorSetupService::refusalCode(error);
    }
    co_return answer;
}

constexpr char32_t kInfoGlyph = 0xE0F9;
constexpr char32_t kAlertGlyph = 0xE077;
constexpr char32_t kDoneGlyph = 0xE07C;

// The number in a small accent-tinted circle.
class NumberBadge : public QWidget
{
public:
    explicit NumberBadge(int number)
        : m_number(number)
    {
        // Equal sides are what make the ellipse below a circle.
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // No pen while the circle is filled, so it gets no outline; the pen set afterwards is for
        // the digits.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withOpacity(AppTheme::accent(), 0.15));
        painter.drawEllipse(rect());
        painter.setPen(AppTheme::accent());
        QFont font = AppTheme::textStyle(TextRole::LabelLarge).font();
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

// The colours are read once, when the style is set, so a field keeps them until it is styled or
// built again. Their name() form is "#rrggbb", which drops any transparency.
void styleField(QLineEdit *field, const QString &hint)
{
    field->setPlaceholderText(hint);
    field->setMinimumHeight(42);
    // The arguments follow the place numbers, not the order in the text: %4, the text colour,
    // appears before %3, the focus border. All four go into a single arg call so that one value
    // can't be taken for another's place marker.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px; "
                                        "padding: 0 12px; color: %4; lineedit-password-character: 8226; }"
                                        "QLineEdit:focus { border: 1.5px solid %3; }")
                             .arg(AppTheme::bgSecondary().name(), AppTheme::bdrLight().name(),
                                 AppTheme::accent().name(), AppTheme::txtPrimary().name()));
}

} // namespace

namespace wizardparts {

ElegantLabel *secondaryText(const QString &text)
{
    auto *label = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtSecondary(); });
    label->setWordWrap(true);
    return label;
}

// Gives back two things: the box as the result and its layout through the pointer, which must not
// be null because it is always written. An empty intro adds no label, so no gap is left at the
// top.
QWidget *column(const QString &intro, QVBoxLayout **layout)
{
    auto [box, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 14);
    if (!intro.isEmpty())
        column->addWidget(secondaryText(intro));
    *layout = column;
    return box;
}

// Every row but the last keeps 8 px below it, so the list ends flush with its box.
QWidget *numberedStep(int number, const QString &title, const QString &detail, bool isLast)
{
    auto [row, line]
        = kit::rowBox(QStringLiteral("numberedStep:") + QString::number(number), { 0, 0, 0, isLast ? 0 : 8 }, 12);
    line->addWidget(new NumberBadge(number), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = kit::text(TextRole::BodyLarge, title, {}, 600);
    heading->setWordWrap(true);
    texts->addWidget(heading);
    texts->addWidget(secondaryText(detail));
    // The stretch gives the texts all the width beside the badge, which stays at the top when the
    // detail wraps over several lines.
    line->addLayout(texts, 1);
    return row;
}

QWidget *infoCard(const QString &text)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("wizardInfoCard"));
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(new GlyphView(
                        kInfoGlyph, 20, [] { return AppTheme::accent(); }, 20),
        0, Qt::AlignTop);
    line->addWidget(secondaryText(text), 1);
    card->contentLayout()->addLayout(line);
    return card;
}

QWidget *fieldLabel(const QString &text)
{
    return kit::text(TextRole::LabelLarge, text, {}, 600);
}

QLineEdit *secretField(const QString &hint, const QString &text, std::function<void(const QString &)> onEdited)
{
    auto *field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    // Asks on-screen keyboards not to store or predict the secret, nor to capitalise its first
    // letter, which would change a key.
    field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // No menu: its Copy and Cut are the only way out of a masked field
    // that Qt leaves open.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    styleField(field, hint);
    field->setText(text);
    // textEdited fires for the user's typing but not for setText, so filling in the start text
    // doesn't call back. With the field as context object, the connection ends when the field is
    // deleted.
    QObject::connect(field, &QLineEdit::textEdited, field, std::move(onEdited));
    return field;
}

// Looks and reports edits like secretField, but shows its text and keeps the normal menu, so it is
// meant for values that aren't secret.
QLineEdit *plainField(const QString &hint, const QString &text, std::function<void(const QString &)> onEdited)
{
    auto *field = new QLineEdit;
    styleField(field, hint);
    field->setText(text);
    QObject::connect(field, &QLineEdit::textEdited, field, std::move(onEdited));
    return field;
}

// Busy wins over an error, and with neither the result is null, so callers have to test it before
// adding it to a layout.
QWidget *status(bool busy, const QString &busyText, const std::optional<QString> &error)
{
    if (busy) {
        auto *line = kit::text(TextRole::BodyMedium, busyText, [] { return AppTheme::accent(); });
        line->setObjectName(QStringLiteral("wizardBusy"));
        return line;
    }
    if (!error)
        return nullptr;
    auto *box = new ElegantCard;
    box->setObjectName(QStringLiteral("wizardError"));
    box->setElevation(ElegantElevation::Flat);
    box->setAccent([] { return AppTheme::error(); });
    auto *line = new QHBoxLayout;
    line->addWidget(new GlyphView(
                        kAlertGlyph, 20, [] { return AppTheme::error(); }, 20),
        0, Qt::AlignTop);
    // Server words, shown whole but capped, and never read as markup.
    auto *text = kit::text(TextRole::BodyMedium, error->left(300), [] { return AppTheme::error(); });
    text->setObjectName(QStringLiteral("wizardErrorText"));
    text->setWordWrap(true);
    line->addWidget(text, 1);
    box->contentLayout()->addLayout(line);
    return box;
}

// The flag changes only the mark and its colour; the button and its action are the same for
// success and problem. The details widget may be null, and otherwise goes into the box's layout
// below the text.
QWidget *doneStep(
    bool problem, const QString &title, const QString &body, std::function<void()> onBack, QWidget *details)
{
    auto [box, column] = kit::columnBox(QStringLiteral("wizardDone"), { 0, 32, 0, 32 }, 12);
    auto *mark = problem ? new GlyphView(
                     kAlertGlyph, 56, [] { return AppTheme::error(); }, 56)
                         : new GlyphView(
                             kDoneGlyph, 56, [] { return AppTheme::accent(); }, 56);
    mark->setObjectName(QStringLiteral("wizardDoneMark"));
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addWidget(kit::text(TextRole::HeadlineSmall, title), 0, Qt::AlignHCenter);
    auto *text = secondaryText(body);
    text->setObjectName(QStringLiteral("wizardDoneBody"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    if (details)
        column->addWidget(details);
    auto *back = new PrimaryButton(QStringLiteral("Back to settings"), std::move(onBack));
    back->setObjectName(QStringLiteral("backToSettings"));
    column->addWidget(back, 0, Qt::AlignHCenter);
    return box;
}

QWidget *warningBox(const QString &text, WarningTone tone)
{
    const bool critical = tone == WarningTone::critical;
    // Neither lambda captures anything, which lets both sides of the conditional become the same
    // function pointer type. A capture in either one would stop this from compiling.
    const std::function<QColor()> fill
        = critical ? [] { return AppTheme::errorBg(); } : [] { return AppTheme::warningBg(); };
    const std::function<QColor()> ink
        = critical ? [] { return AppTheme::error(); } : [] { return AppTheme::warningClr(); };
    auto *box = new FilledBox(fill, 10);
    box->setObjectName(critical ? QStringLiteral("warningCritical") : QStringLiteral("warningInfo"));
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(8);
    line->addWidget(new GlyphView(kAlertGlyph, 18, ink, 18), 0, Qt::AlignTop);
    auto *words = kit::text(TextRole::BodyMedium, text, ink);
    words->setWordWrap(true);
    line->addWidget(words, 1);
    return box;
}

// Reads the literals as UTF-8, so arrows and dashes in them come out right. The order is kept, as
// it decides the numbers shown.
QList<Instruction> instructionRows(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    QList<Instruction> out;
    for (const auto &[title, detail] : rows)
        out.append({ QString::fromUtf8(title), QString::fromUtf8(detail) });
    return out;
}

// Needs both a reply and the status "success" in it. A reply of {"status": "error"} or one without
// a status gives false, just like no reply at all.
bool CheckAnswer::succeeded() const
{
    return reply && reply->value(QStringLiteral("status")).toString() == QLatin1String("success");
}

// The wizard's own buttons are hidden here, so the body has to offer the way out itself, as
// doneStep does with its button.
WizardStep closingStep(std::function<QWidget *()> body)
{
    WizardStep step;
    step.id = QStringLiteral("done");
    step.hideButtons = true;
    step.body = std::move(body);
    return step;
}

WizardStep numberedStepsStep(const QString &id, const QString &title, const QString &intro,
    const QList<Instruction> &lines, const std::optional<QString> &note)
{
    WizardStep step;
    step.id = id;
    step.title = title;
    // Copies the texts into the closure, because it runs long after this function's arguments are
    // gone.
    step.body = [intro, lines, note] {
        QVBoxLayout *layout = nullptr;
        QWidget *box = column(intro, &layout);
        // Numbers start at 1. With three lines, i runs over 0, 1 and 2, and only i = 2 counts as
        // last, since 2 + 1 equals the size.
        for (qsizetype i = 0; i < lines.size(); ++i)
            layout->addWidget(numberedStep(int(i) + 1, lines.at(i).title, lines.at(i).detail, i + 1 == lines.size()));
        if (note)
            layout->addWidget(infoCard(*note));
        return box;
    };
    return step;
}

// The note is a plain string here, so the optional it turns into is always set and the card is
// drawn even for an empty text.
WizardStep instructionsStep(
    const QString &title, const QString &intro, const QList<Instruction> &lines, const QString &note)
{
    return numberedStepsStep(QStringLiteral("instructions"), title, intro, lines, note);
}

} // namespace wizardparts

ConnectorWizardPage::ConnectorWizardPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{ }

// Meant to be called once, at the end of a subclass's constructor, since each call makes a new
// flow. The flow is a child of the page, so the step closures it holds, which often capture the
// page, go away with it.
void ConnectorWizardPage::setSteps(const QString &title, QList<WizardStep> steps)
{
    WizardFlow::Spec spec;
    spec.title = title;
    spec.steps = std::move(steps);
    spec.backOnFirstStep = false;
    spec.onLeave = pagehost::backPops(m_context);
    m_flow = new WizardFlow(m_context, std::move(spec), this);
    pagehost::fill(this, m_flow);
}

void ConnectorWizardPage::redrawStep()
{
    if (!m_flow)
        return;
    // The body and the buttons are refreshed separately. Here both can have changed; typing in a
    // field needs only the second call.
    m_flow->frame()->refresh();
    m_flow->refreshButtons();
}

QByteArray ConnectorWizardPage::requestVersion() const
{
    // Idle gives "0", a running request "1", and a failure with the text "timeout" gives
    // "0timeout", so each change of state yields a different value.
    return QByteArray::number(m_busy) + m_error.value_or(QString()).toUtf8();
}

// Every call needs a matching endRequest, or the step stays busy. The old error goes first so that
// a retry doesn't show it while waiting.
void ConnectorWizardPage::startRequest()
{
    m_busy = true;
    m_error.reset();
    redrawStep();
}

void ConnectorWizardPage::endRequest(std::optional<QString> failure)
{
    m_busy = false;
    // On success there is nothing new to draw, as startRequest has already cleared the error; only
    // a failure redraws the step.
    if (!failure)
        return;
    m_error = std::move(failure);
    redrawStep();
}

// Ties a step to this page's request state: ready decides whether the user may go on, and submit
// runs as the step's commit. The step is returned by value, so a caller can replace the id or
// labels before passing it to setSteps.
WizardStep ConnectorWizardPage::credentialsStep(const QString &title, std::function<bool()> ready,
    std::function<QCoro::Task<bool>()> submit, std::function<QWidget *()> body)
{
    WizardStep step;
    step.id = QStringLiteral("credentials");
    step.title = title;
    step.continueLabel = [] { return QStringLiteral("Test and save"); };
    step.busyLabel = QStringLiteral("Checking…");
    step.canContinue = std::move(ready);
    step.version = [this] { return requestVersion(); };
    step.commit = std::move(submit);
    step.body = std::move(body);
    return step;
}

QWidget *ConnectorWizardPage::stepBody(
    const QString &intro, const QString &busyText, const std::function<void(QVBoxLayout *)> &fill)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = wizardparts::column(intro, &layout);
    fill(layout);
    // An empty busyText turns the busy line off. The state is added after fill, so it appears
    // below the fields.
    if (QWidget *state = wizardparts::status(m_busy && !busyText.isEmpty(), busyText, m_error))
        layout->addWidget(state);
    return box;
}

// Links a field to a string both ways: it starts with the string's text and writes each edit back.
// The field keeps the bare pointer, so the string has to outlive it, as a member of the page does.
QLineEdit *ConnectorWizardPage::addBoundField(QVBoxLayout *layout, const QString &label, const QString &hint,
    QString *value, bool masked, const QString &objectName)
{
    layout->addWidget(wizardparts::fieldLabel(label));
    auto onEdited = [this, value](const QString &text) {
        *value = text;
        // Only the buttons are refreshed. Redrawing the body would replace the very field being
        // typed in and lose the cursor.
        flow()->refreshButtons();
    };
    QLineEdit *field
        = masked ? wizardparts::secretField(hint, *value, onEdited) : wizardparts::plainField(hint, *value, onEdited);
    field->setObjectName(objectName);
    layout->addWidget(field);
    return field;
}

// The true is the result handed to the navigator for whoever opened the page. Without a navigator
// nothing happens.
void ConnectorWizardPage::finishWithSuccess()
{
    if (m_context.navigator)
        m_context.navigator->popWith(true);
}

// Not a coroutine itself: it hands everything over by value to postCheck, so the running request
// doesn't depend on this page still existing.
QCoro::Task<wizardparts::CheckAnswer> ConnectorWizardPage::check(QString path, QJsonObject body) const
{
    return postCheck(ConnectorSetupService(m_context.http), std::move(path), std::move(body));
}
