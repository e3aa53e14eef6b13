/*
 * Shows the user's plan sheets as cards, lets them change rows and answer questions, and sends a
 * sheet off when it is approved. A read fills m_sheets through onSheetsChanged() and
 * adoptSheets(); render() draws the page from that state, and refreshRow() redraws a single row.
 * User changes go into m_sheets first and note the row or question key as touched, so a reload
 * after a conflict can put them back. The text fields belong to the page and are lent to the
 * cards, so they have to be taken back before a card or row is rebuilt. Handlers carry sheet ids,
 * not positions, because a reload can change the order.
 */
#include "pages/onboarding_v2/onboarding_plan_sheet_page.h"

#include "services/onboarding/onboarding_errors.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/row_edit_affordance.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Alpha comes first, so FF means opaque. The colour is not painted as it stands: SheetChip passes
// it through AppTheme::accentAdapted() at each paint.
constexpr QRgb kSheetIndigo = 0xFF3D4A94;

// A rounded label that reads as chosen or not; taps run the action. The
// fill and ink ease between the two looks on the page's tween of `key`,
// which outlives the chip across the page's rebuilds; the weight switches
// at once.
class SheetChip : public QWidget
{
public:
    // An empty onTap makes a chip that can be read but not tapped; it then keeps the plain arrow
    // cursor. The tweens object is used without a null check, here and when painting, so it must
    // be there and outlive the chip.
    SheetChip(const QString &text, bool selected, KeyedTweens *tweens, QString key, std::function<void()> onTap)
        : m_text(text)
        , m_selected(selected)
        , m_tweens(tweens)
        , m_key(std::move(key))
        , m_onTap(std::move(onTap))
    {
        setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setAccessibleName(text);
        // The target is 1 for chosen and 0 for not. A rebuilt chip tracks the same key with its
        // new target, so the change of look can run on although the widget that was tapped has
        // been replaced.
        m_tweens->track(m_key, selected ? 1 : 0, OnboardingPlanSheetPage::kChipChangeMs, QEasingCurve::Linear);
        m_tweens->repaintOnStep(m_key, this);
    }
    QString text() const { return m_text; }
    bool selected() const { return m_selected; }
    QSize sizeHint() const override
    {
        // Measured with the same font that paintEvent() uses, since the heavier weight of a chosen
        // chip makes its text wider. The extra 24 and 12 leave 12 px at either side and 6 px above
        // and below: a text 50 px wide gives a chip of 74 px.
        const QFontMetrics metrics(chipFont());
        return { metrics.horizontalAdvance(m_text) + 24, metrics.height() + 12 };
    }
    void tap()
    {
        if (m_onTap)
            m_onTap();
    }

protected:
    QFont chipFont() const
    {
        return AppTheme::textStyle(TextRole::LabelLarge).withWeight(m_selected ? 600 : 500).font();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppTheme::accentAdapted(QColor::fromRgba(kSheetIndigo));
        // Runs between 0 (not chosen) and 1 (chosen). Fill and ink are both blended with this one
        // number, so they stay in step.
        const qreal shown = m_tweens->value(m_key, m_selected ? 1 : 0);
        // The half pixel taken off at each edge keeps the antialiased outline inside the widget,
        // and a radius of half the height gives fully round ends.
        paintFilledRoundedRect(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
            KeyedTweens::blend(AppTheme::bgSecondary(), AppTheme::withOpacity(accent, 0.10), shown), height() / 2.0);
        painter.setFont(chipFont());
        painter.setPen(KeyedTweens::blend(AppTheme::txtSecondary(), accent, shown));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release and only inside the chip, so a press that is dragged off
        // before letting go does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
    }

private:
    QString m_text;
    bool m_selected;
    KeyedTweens *m_tweens;
    QString m_key;
    std::function<void()> m_onTap;
};

// Names a chip's tween by what it stands for and not by its widget, so the name is the same after
// a rebuild. Sheet "s1", key "channel" and text "email" give "chip/s1/channel/email"; the sheet id
// keeps equal rows of two sheets apart.
QString chipKey(const QString &sheetId, const QString &key, const QString &text)
{
    return QStringLiteral("chip/") + sheetId + u'/' + key + u'/' + text;
}

// A label column of 220 px and the content beside it.
QWidget *sheetLabelledLine(const QString &label, QWidget *content)
{
    auto [line, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 16);
    ElegantLabel *name = kit::text(
        TextRole::BodyMedium, label, [] { return AppTheme::txtSecondary(); }, 400);
    name->setFixedWidth(220);
    row->addWidget(name, 0, Qt::AlignTop);
    row->addWidget(content, 1);
    return line;
}

// Keeps the ASCII digits and drops everything else, so "1,500" becomes "1500" and a text without
// digits becomes empty. QChar::isDigit() would also let through digits of other scripts.
QString sheetDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

// The small edit glyph of a threshold value.
class SheetEditGlyph : public QWidget
{
public:
    explicit SheetEditGlyph(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
    }
    void tap()
    {
        if (m_onTap)
            m_onTap();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The 14 px icon sits 2 px in from each side of the 18 px widget, so the area that takes
        // the click is a little larger than the drawing.
        Icon::paint(painter, QStringLiteral("square-pen"), AppTheme::txtTertiary(), QRectF(2, 2, 14, 14));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// --- reading the rows ---

QString OnboardingPlanSheetPage::valueText(const PlanSheetRow &row)
{
    // Turns a row's JSON value into the text that is shown, compared and put into the edit field.
    // A missing or null value gives an empty text, which callers read as "nothing set"; arrays and
    // objects come out as compact JSON.
    if (!row.value)
        return QString();
    const QJsonValue &value = *row.value;
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // JSON has one number type, so whole numbers are printed through qint64 to avoid an
        // exponent: 2500000 stays "2500000" instead of "2.5e+06". The finite check and the 1e15
        // limit keep the cast within the range of qint64. A value such as 2.5 takes the line
        // below.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return QString();
}

QString OnboardingPlanSheetPage::lockedInLine(const std::optional<QString> &approvedAt)
{
    // No space is added between the two parts, so the text from lockedInDay() has to bring its
    // own. Without an approval time the line is just "Locked in."
    const QString day = approvedAt ? planpage::lockedInDay(*approvedAt) : QString();
    return QStringLiteral("Locked in") + day + QLatin1Char('.');
}

// Reads a step written as day|channel|tone. "3|email|Polite" becomes "Day 3: a friendly reminder
// by email", and "7" alone becomes "Day 7: a reminder". A step without a day gives no line at all,
// while a missing channel or tone only shortens the sentence.
std::optional<QString> OnboardingPlanSheetPage::ladderStepLine(const QString &step)
{
    const QStringList parts = step.split(QLatin1Char('|'));
    if (parts.isEmpty() || parts.first().trimmed().isEmpty())
        return std::nullopt;
    const QString day = parts.at(0).trimmed();
    const QString channel = parts.size() >= 2 ? parts.at(1).trimmed() : QString();
    // Lower case here lets "Firm" and "firm" match the same phrase. A tone that is not in the list
    // is used as a word of its own: "gentle" gives "a gentle reminder".
    const QString tone = parts.size() >= 3 ? parts.at(2).trimmed().toLower() : QString();
    QString phrase;
    if (tone == QLatin1String("polite"))
        phrase = QStringLiteral("a friendly reminder");
    else if (tone == QLatin1String("firm"))
        phrase = QStringLiteral("a firmer nudge");
    else if (tone == QLatin1String("urgent"))
        phrase = QStringLiteral("an urgent follow-up");
    else if (!tone.isEmpty())
        phrase = QStringLiteral("a ") + tone + QStringLiteral(" reminder");
    else
        phrase = QStringLiteral("a reminder");
    QString line = QStringLiteral("Day ") + day + QStringLiteral(": ") + phrase;
    if (!channel.isEmpty())
        line += QStringLiteral(" by ") + channel;
    return line;
}

QStringList OnboardingPlanSheetPage::ladderLines(const PlanSheetRow &row)
{
    // A row without params is treated as an empty object, so the ladder then has no lines and
    // nothing needs a special case.
    const QJsonObject params = row.params.value_or(QJsonObject());
    QStringList keys = params.keys();
    // Text order, as the service names the steps.
    std::sort(keys.begin(), keys.end());
    QStringList lines;
    for (const QString &key : keys) {
        const QJsonValue entry = params.value(key);
        // Stays empty for null, array and object entries, and ladderStepLine() then turns the
        // entry down, so such a step is left out instead of showing as a blank line.
        QString text;
        if (entry.isString())
            text = entry.toString();
        else if (entry.isDouble())
            text = QString::number(entry.toDouble());
        else if (entry.isBool())
            text = entry.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        if (const std::optional<QString> line = ladderStepLine(text))
            lines.append(*line);
    }
    return lines;
}

// Lists the current value first and then the known alternatives for the row's key. A "channel" row
// set to "Email" gives "Email", "WhatsApp", "LinkedIn". A key without alternatives offers just its
// current value, and an empty value gives the alternatives with none of them chosen.
QStringList OnboardingPlanSheetPage::choiceChips(const PlanSheetRow &row)
{
    static const QHash<QString, QStringList> alternatives {
        { "channel", { "email", "WhatsApp", "LinkedIn" } },
        { "primary_channel", { "organic social", "paid ads", "email" } },
    };
    const QString current = valueText(row);
    QStringList chips;
    if (!current.isEmpty())
        chips.append(current);
    for (const QString &alternative : alternatives.value(row.key)) {
        // Compared without regard to case, so "Email" from the service and "email" from the table
        // do not appear as two chips. The service's spelling is the one that stays.
        if (alternative.compare(current, Qt::CaseInsensitive) != 0)
            chips.append(alternative);
    }
    return chips;
}

// A value counts as settled when it is not blank and does not still offer a choice: "Gmail" is
// bound, "Gmail or Outlook" is not. The spaces around "or" keep a word such as "Calendar" from
// matching.
bool OnboardingPlanSheetPage::isBound(const PlanSheetRow &row)
{
    const QString text = valueText(row);
    return !text.trimmed().isEmpty() && !text.contains(QLatin1String(" or "));
}

QString OnboardingPlanSheetPage::routineText(const PlanSheetRow &row, bool contentPlan)
{
    QString text = valueText(row);
    // In a content plan the value may have parts split by bars, of which the second and third are
    // shown: "x|Monday|draft a post" reads "On Monday: draft a post". With fewer than three parts
    // the text is returned untouched, without the capital letter given below.
    if (contentPlan && text.contains(QLatin1Char('|'))) {
        const QStringList parts = text.split(QLatin1Char('|'));
        if (parts.size() >= 3)
            return QStringLiteral("On ") + parts.at(1).trimmed() + QStringLiteral(": ") + parts.at(2).trimmed();
        return text;
    }
    // The check is needed because at(0) may not be called on an empty string.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// Splits a content plan's pillar row into its text and the goals it serves; other rows give their
// text and no ids. With sheet goals "g1", the value "Tips|g1, g2" gives "Tips" and "g2", because
// goals of the whole sheet already stand as chips under the card's title.
std::pair<QString, QStringList> OnboardingPlanSheetPage::textRowContent(
    const PlanSheetRow &row, bool contentPlan, const QStringList &sheetGoals)
{
    const QString text = valueText(row);
    if (!(contentPlan && row.key.startsWith(QLatin1String("pillar")) && text.contains(QLatin1Char('|'))))
        return { text, {} };
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList ids;
    if (parts.size() >= 2) {
        for (const QString &id : parts.at(1).split(QLatin1Char(','))) {
            const QString trimmed = id.trimmed();
            if (!trimmed.isEmpty() && !sheetGoals.contains(trimmed))
                ids.append(trimmed);
        }
    }
    return { parts.at(0).trimmed(), ids };
}

// Falls back to "Rs" when the given font has no glyph for the sign, so that the amount is not led
// by an empty box.
QString OnboardingPlanSheetPage::rupeeSign(const QFont &font)
{
    const QFontMetrics metrics(font);
    return metrics.inFontUcs4(0x20B9) ? QStringLiteral("₹") : QStringLiteral("Rs");
}

// --- the page ---

OnboardingPlanSheetPage::OnboardingPlanSheetPage(QString routePath, DioClient &http, QWidget *parent)
    : OnboardingGeneratedPlanPage(std::move(routePath), http, "plan sheets back", parent)
    , m_api(OnboardingClientOverride::choose(http))
{
    OnboardingPlanSheetApi *api = &m_api;
    // The wrapper names the "no goals" exception as a case without a value, which is why the
    // resource holds an optional: having no goals is an answer with its own view and not a failed
    // load.
    m_read = new Resource<std::optional<PlanSheetsResponse>>(
        [api] { return noValueOn<PlanSheetsNoGoalsException>(api->getPlanSheets()); }, {}, this);
    setPlanRead(m_read);
    connect(m_read, &ResourceBase::changed, this, &OnboardingPlanSheetPage::onSheetsChanged);
    // Draws the starting view before the first answer arrives, so the page is not blank while
    // bootstrap() reads.
    render();
    bootstrap();
}

OnboardingPlanSheetPage::~OnboardingPlanSheetPage() = default;

bool OnboardingPlanSheetPage::allApproved() const
{
    // std::all_of is true for an empty list, so without this check a page with no sheets would
    // count as fully approved.
    if (m_sheets.isEmpty())
        return false;
    return std::all_of(m_sheets.begin(), m_sheets.end(), [](const SheetState &s) { return s.sheet.approved; });
}

// Decides whether the approve button works, and approve() asks it again. The index must be valid,
// since at() does not tolerate one that is out of range. A sheet without questions counts as
// answered.
bool OnboardingPlanSheetPage::allQuestionsAnswered(int sheet) const
{
    const SheetState &state = m_sheets.at(sheet);
    for (const PlanSheetQuestion &question : state.sheet.questions) {
        // A budget answer lives in budgetAnswers until approve() writes it into the question, so
        // that is where to look. The amount is optional: a "yes" with an empty field is enough.
        if (question.kind == QLatin1String("budget")) {
            if (!state.budgetAnswers.contains(question.key))
                return false;
        } else if (!question.answer) {
            return false;
        }
    }
    return true;
}

QLineEdit *OnboardingPlanSheetPage::amountField(int sheet, const QString &questionKey) const
{
    // An index of -1, as indexOf() gives for an unknown sheet, ends here. An unknown question key
    // falls through both lookups and gives null as well.
    if (sheet < 0 || sheet >= m_sheets.size())
        return nullptr;
    return m_amountFields.value(m_sheets.at(sheet).sheet.sheetId).value(questionKey);
}

QLineEdit *OnboardingPlanSheetPage::thresholdField(int sheet) const
{
    if (sheet < 0 || sheet >= m_sheets.size())
        return nullptr;
    return m_thresholdFields.value(m_sheets.at(sheet).sheet.sheetId);
}

RowEditAffordance *OnboardingPlanSheetPage::rowEditor(int sheet, int row) const
{
    // The editor list is filled while the plan is drawn and is empty in the other views, so its
    // size is checked apart from that of the sheets.
    if (sheet < 0 || sheet >= m_sheets.size() || sheet >= m_rowEditors.size())
        return nullptr;
    const QList<PlanSheetRow> &rows = m_sheets.at(sheet).sheet.rows;
    if (row < 0 || row >= rows.size())
        return nullptr;
    return m_rowEditors.at(sheet).value(rows.at(row).key);
}

void OnboardingPlanSheetPage::retry()
{
    bootstrap();
}

void OnboardingPlanSheetPage::reloadAfterConflict()
{
    // A full reload, not a poll; what the user changed and has not sent
    // yet is put back on the sheets that are still open.
    readPlan(false, Keep::UnsentChanges);
}

void OnboardingPlanSheetPage::bootstrap()
{
    // Goal names are shown only on the plan, so their arrival redraws the page just in that view.
    // The sheets do not wait for them: chips for names still unknown are left out until then.
    readGoalNames("plan sheets goal names", [this] {
        if (view() == View::Plan)
            render();
    });
    startOver(Keep::Nothing);
}

void OnboardingPlanSheetPage::onSheetsChanged()
{
    const PlanSheetsResponse *reply = answeredPlan(*m_read);
    if (!reply)
        return;
    // Taken after the null check, so a change that brings no answer does not use up the choice
    // stored with the read.
    const Keep keep = takeKeep();
    if (reply->isGenerating) {
        showGenerating();
        return;
    }
    showPlan();
    m_degraded = reply->degraded;
    // The new sheets must be in place before render(), which draws from m_sheets and from the
    // amount fields made here.
    adoptSheets(reply->sheets, keep);
    render();
}

// Replaces the sheets by the service's answer and makes a new amount field for each budget
// question. The former sheets and fields are set aside first, because the changes to be kept are
// copied out of them at the end.
void OnboardingPlanSheetPage::adoptSheets(const QList<PlanSheet> &sheets, Keep keep)
{
    QList<SheetState> previous = std::move(m_sheets);
    QHash<QString, QHash<QString, QLineEdit *>> oldAmounts = std::move(m_amountFields);
    // A container that was moved from is valid but its content is not specified, so both are
    // cleared before they are filled again.
    m_sheets.clear();
    m_amountFields.clear();
    for (const PlanSheet &sheet : sheets) {
        SheetState state;
        state.sheet = sheet;
        QHash<QString, QLineEdit *> amounts;
        for (const PlanSheetQuestion &question : sheet.questions) {
            if (question.kind != QLatin1String("budget"))
                continue;
            auto *field = new QLineEdit(this);
            field->hide();
            // The pattern has no length limit and also accepts an empty text, which approve()
            // takes as a "yes" without an amount.
            field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
            field->setPlaceholderText(QStringLiteral("amount"));
            field->setFixedWidth(120);
            const QString answer = question.answer.value_or(QString());
            // The service keeps the decision and the amount in one text: "yes:5000" sets the
            // answer to yes and puts 5000 in the field, and plain "yes" leaves the field empty. A
            // text that is neither form nor "no" leaves the question open, with no chip chosen.
            if (answer.startsWith(QLatin1String("yes"))) {
                state.budgetAnswers.insert(question.key, true);
                const QStringList parts = answer.split(QLatin1Char(':'));
                if (parts.size() >= 2 && !parts.at(1).trimmed().isEmpty())
                    field->setText(parts.at(1).trimmed());
            } else if (answer == QLatin1String("no")) {
                state.budgetAnswers.insert(question.key, false);
            }
            amounts.insert(question.key, field);
        }
        m_amountFields.insert(sheet.sheetId, amounts);
        m_sheets.append(state);
    }

    if (keep == Keep::UnsentChanges) {
        // Put back, by sheet and by row or question key, what the user
        // changed on a sheet the service still shows as open.
        for (SheetState &state : m_sheets) {
            if (state.sheet.approved)
                continue;
            // Matched by id and not by position, as the new answer may hold other sheets or
            // another order. A sheet that was not there before has nothing to put back.
            const auto old = std::find_if(previous.begin(), previous.end(),
                [&](const SheetState &s) { return s.sheet.sheetId == state.sheet.sheetId; });
            if (old == previous.end())
                continue;
            for (PlanSheetRow &row : state.sheet.rows) {
                if (!old->touchedRows.contains(row.key))
                    continue;
                for (const PlanSheetRow &mine : old->sheet.rows) {
                    if (mine.key == row.key) {
                        // Only the value is taken over; label, type and the rest follow the
                        // service's new row. The key is marked as touched again so that a second
                        // conflict does not lose the change.
                        row.value = mine.value;
                        state.touchedRows.insert(row.key);
                        break;
                    }
                }
            }
            for (PlanSheetQuestion &question : state.sheet.questions) {
                if (!old->touchedQuestions.contains(question.key))
                    continue;
                for (const PlanSheetQuestion &mine : old->sheet.questions) {
                    if (mine.key != question.key)
                        continue;
                    question.answer = mine.answer;
                    state.touchedQuestions.insert(question.key);
                    // The answer text of a budget question is not written before approval, so its
                    // yes or no is copied on its own, and the typed amount follows from the old
                    // field to the new one.
                    if (old->budgetAnswers.contains(question.key))
                        state.budgetAnswers.insert(question.key, old->budgetAnswers.value(question.key));
                    QLineEdit *before = oldAmounts.value(old->sheet.sheetId).value(question.key);
                    QLineEdit *now = m_amountFields.value(state.sheet.sheetId).value(question.key);
                    if (before && now)
                        now->setText(before->text());
                    break;
                }
            }
        }
    }
    for (const QHash<QString, QLineEdit *> &fields : std::as_const(oldAmounts)) {
        // Until render() replaces them, the old fields may still sit in cards on the screen, so
        // they are deleted from the event loop and not in the middle of this call.
        for (QLineEdit *field : fields)
            field->deleteLater();
    }
}

// Gives the present position of a sheet, or -1 if it is gone. Handlers look it up at the moment
// they run, and the methods they call ignore -1, so a tap that comes after a reload cannot reach
// the wrong sheet.
int OnboardingPlanSheetPage::indexOf(const QString &sheetId) const
{
    for (int i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets.at(i).sheet.sheetId == sheetId)
            return i;
    }
    return -1;
}

void OnboardingPlanSheetPage::setBudgetAnswer(int sheet, const QString &questionKey, bool yes)
{
    if (sheet < 0 || sheet >= m_sheets.size())
        return;
    m_sheets[sheet].budgetAnswers.insert(questionKey, yes);
    m_sheets[sheet].touchedQuestions.insert(questionKey);
    // The whole page is drawn again, not one row: the answer decides whether the amount field is
    // shown and whether the approve button has an action.
    render();
}

void OnboardingPlanSheetPage::setChoiceAnswer(int sheet, const QString &questionKey, const QString &option)
{
    if (sheet < 0 || sheet >= m_sheets.size())
        return;
    for (PlanSheetQuestion &question : m_sheets[sheet].sheet.questions) {
        if (question.key == questionKey)
            question.answer = option;
    }
    m_sheets[sheet].touchedQuestions.insert(questionKey);
    render();
}

// Puts a threshold row into editing. A sheet has one edit field, made on first use and then moved
// from row to row, so at most one of its rows is edited at a time.
void OnboardingPlanSheetPage::startEdit(int sheet, const QString &rowKey)
{
    if (sheet < 0 || sheet >= m_sheets.size())
        return;
    SheetState &state = m_sheets[sheet];
    const QString previousKey = state.editingKey.value_or(QString());
    state.editingKey = rowKey;
    QLineEdit *field = m_thresholdFields.value(state.sheet.sheetId);
    if (!field) {
        field = new QLineEdit(this);
        field->hide();
        field->setFixedWidth(120);
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
        QFont bold = field->font();
        bold.setBold(true);
        field->setFont(bold);
        const QString sheetId = state.sheet.sheetId;
        // Enter, or a click anywhere that takes the focus away, ends the edit.
        connect(field, &QLineEdit::editingFinished, this, [this, sheetId] {
            const int index = indexOf(sheetId);
            // The signal can come twice for one edit, on Enter and again when the field loses
            // focus. The second time editingKey is empty and nothing happens. The sheet is found
            // by id because the field stays in use across reloads.
            if (index >= 0 && m_sheets.at(index).editingKey)
                commitEdit(index);
        });
        m_thresholdFields.insert(sheetId, field);
    }
    for (const PlanSheetRow &row : std::as_const(state.sheet.rows)) {
        if (row.key == rowKey)
            field->setText(valueText(row));
    }
    if (!previousKey.isEmpty())
        refreshRow(sheet, previousKey);
    refreshRow(sheet, rowKey);
    field->setFocus();
}

// Ends the edit and stores the number if it is usable. An empty text, or one that is no whole
// number, makes toLongLong() fail, and the row then keeps its former value without any message.
void OnboardingPlanSheetPage::commitEdit(int sheet)
{
    if (sheet < 0 || sheet >= m_sheets.size())
        return;
    SheetState &state = m_sheets[sheet];
    if (!state.editingKey)
        return;
    const QString key = *state.editingKey;
    QLineEdit *field = m_thresholdFields.value(state.sheet.sheetId);
    bool ok = false;
    const qint64 number = field ? field->text().trimmed().toLongLong(&ok) : 0;
    // The upper bound is well below 2^53, so the conversion to the double that JSON holds is
    // exact: 1500 is stored as 1500.0, and valueText() shows it as "1500".
    if (ok && number >= 0 && number <= 1'000'000'000'000LL) {
        for (PlanSheetRow &row : state.sheet.rows) {
            if (row.key == key) {
                row.value = QJsonValue(double(number));
                state.touchedRows.insert(key);
            }
        }
    }
    // Cleared before the redraw, because refreshRow() hides the field. Losing the focus there can
    // fire editingFinished again, which must find no open edit.
    state.editingKey.reset();
    refreshRow(sheet, key);
}

void OnboardingPlanSheetPage::chooseRowValue(int sheet, const QString &rowKey, const QString &value)
{
    if (sheet < 0 || sheet >= m_sheets.size())
        return;
    for (PlanSheetRow &row : m_sheets[sheet].sheet.rows) {
        // Checked here as well as when the chips are built, so a row the user may not change keeps
        // its value whoever calls this.
        if (row.key == rowKey && row.valueEditable()) {
            row.value = value;
            m_sheets[sheet].touchedRows.insert(rowKey);
        }
    }
    // Redrawing the one row is enough, since the approve button depends on the questions and not
    // on row values.
    refreshRow(sheet, rowKey);
}

void OnboardingPlanSheetPage::applyPatch(int sheet, const QString &rowKey, const RowPatchResult &result)
{
    if (sheet < 0 || sheet >= m_sheets.size())
        return;
    for (PlanSheetRow &row : m_sheets[sheet].sheet.rows) {
        if (row.key != rowKey)
            continue;
        try {
            row = PlanSheetRow::fromJson(result.patched);
        } catch (const std::exception &) {
            // A patched row the reader refuses leaves the row as it was.
        }
        // The service keeps this row now; nothing of it is pending here.
        m_sheets[sheet].touchedRows.remove(rowKey);
        break;
    }
    refreshRow(sheet, rowKey);
}

// Settles the budget answers, marks the sheet as being sent and starts the request. A second call
// while one is under way, or with a question still open, does nothing.
void OnboardingPlanSheetPage::approve(int sheet)
{
    if (sheet < 0 || sheet >= m_sheets.size())
        return;
    SheetState &state = m_sheets[sheet];
    if (state.submitting || !allQuestionsAnswered(sheet))
        return;
    for (PlanSheetQuestion &question : state.sheet.questions) {
        // Other kinds of question already carry their answer from setChoiceAnswer() or from the
        // service, so only budget questions are written here.
        if (question.kind != QLatin1String("budget") || !state.budgetAnswers.contains(question.key))
            continue;
        if (!state.budgetAnswers.value(question.key)) {
            question.answer = QStringLiteral("no");
            continue;
        }
        QLineEdit *field = m_amountFields.value(state.sheet.sheetId).value(question.key);
        const QString digits = field ? sheetDigits(field->text()) : QString();
        // The counterpart of the reading in adoptSheets(): "5000" in the field gives "yes:5000",
        // and an empty field gives "yes".
        question.answer = digits.isEmpty() ? QStringLiteral("yes") : QStringLiteral("yes:") + digits;
    }
    state.submitting = true;
    state.error.reset();
    state.editingKey.reset();
    // Drawn before the request starts, so the card already shows a busy button without an action
    // and no longer shows the error of an earlier try.
    render();
    detachTask(runApprove(state.sheet.sheetId), this, "plan sheet approval");
}

// The id is taken by value, since the coroutine goes on after approve() has returned and a
// reference could then point at nothing.
QCoro::Task<void> OnboardingPlanSheetPage::runApprove(QString sheetId)
{
    // The page may be closed while the request runs. After the wait this pointer is checked before
    // any member is touched.
    QPointer<OnboardingPlanSheetPage> self(this);
    int index = indexOf(sheetId);
    if (index < 0)
        co_return;
    // What is approved is what the sheet shows now, sent once.
    const PlanSheet sent = m_sheets.at(index).sheet;
    std::optional<PlanSheetApproveResult> result;
    bool earlier = false;
    std::optional<QString> error;
    try {
        result = co_await m_api.approvePlanSheet(sent.sheetId, sent.rows, sent.questions);
    } catch (const PlanSheetAlreadyApprovedException &) {
        // Counts as a success and not as an error: the sheet ends up approved all the same, only
        // with the wording for an earlier approval and without a date from this call.
        earlier = true;
    } catch (const PlanSheetValidationException &refusal) {
        error = refusal.message().isEmpty() ? QStringLiteral("That change did not go through.") : refusal.message();
    } catch (const std::exception &) {
        error = QStringLiteral("Something went wrong. Please try again.");
    }
    if (!self)
        co_return;
    // Looked up again because a reload during the wait may have replaced m_sheets. An index or
    // reference from before the wait may no longer fit, and the sheet itself may be gone.
    index = indexOf(sheetId);
    if (index < 0)
        co_return;
    SheetState &state = m_sheets[index];
    state.submitting = false;
    if (error) {
        state.error = error;
        render();
        co_return;
    }
    state.sheet.approved = true;
    state.touchedRows.clear();
    state.touchedQuestions.clear();
    if (earlier)
        state.approvedEarlier = true;
    else
        state.sheet.approvedAt = result->approvedAt;
    render();
    maybeReturnIfAllApproved();
}

// Called after an approval made on this page and not from onSheetsChanged(), so reading sheets
// that are all approved already shows the closing card and does not lead away by this call.
void OnboardingPlanSheetPage::maybeReturnIfAllApproved()
{
    if (!allApproved())
        return;
    returnToWalker();
}

// --- drawing ---

void OnboardingPlanSheetPage::render()
{
    // A Qt widget deletes its children along with itself. The fields were given to cards by the
    // last drawing, so they go back to the page first; otherwise clearing the column would take
    // them, and what was typed, with it.
    for (const QHash<QString, QLineEdit *> &fields : std::as_const(m_amountFields)) {
        for (QLineEdit *field : fields) {
            field->hide();
            field->setParent(this);
        }
    }
    for (QLineEdit *field : std::as_const(m_thresholdFields)) {
        field->hide();
        field->setParent(this);
    }
    // Both lists point to widgets in the column about to be cleared, so they are emptied together
    // with it.
    m_approveButtons.clear();
    m_rowEditors.clear();
    clearPlanColumn(frame().column);
    QVBoxLayout *body = frame().column;

    switch (view()) {
    case View::Loading:
        body->addWidget(planpage::shimmerBar(0, 40));
        body->addWidget(planpage::shimmerBar(200, 40), 0, Qt::AlignLeft);
        if (generating())
            body->addWidget(planpage::paragraph(QStringLiteral("Working out your plans. This takes a minute.")));
        body->addWidget(planpage::shimmerCard({ 0, 200, 200 }));
        body->addWidget(planpage::shimmerCard({ 0, 200, 200 }));
        break;
    case View::NoGoals:
        body->addWidget(planpage::messageCard(QStringLiteral("Pick your goals first"),
            QStringLiteral("Once you have chosen your goals, I can show you how I plan to work each one.")));
        break;
    case View::LoadError:
        body->addWidget(planpage::messageCard(QStringLiteral("I had trouble loading your plans."),
            QStringLiteral("Check your connection and try again."), QStringLiteral("Try again"), [this] { retry(); }));
        break;
    case View::Plan:
        body->addWidget(planpage::heading(QStringLiteral("My plans")));
        body->addWidget(planpage::paragraph(QStringLiteral("Some of your goals need me to act, not just watch. Here's "
                                                           "how I plan to work each one. Change any number, then "
                                                           "approve.")));
        if (m_degraded)
            body->addWidget(new ElegantAdvisoryCard(QStringLiteral("Note"),
                QStringLiteral("I could not fully personalize these plans just now; the numbers are sensible "
                               "defaults you can edit."),
                ElegantTone::Warning));
        if (m_sheets.isEmpty()) {
            body->addWidget(planpage::messageCard(QStringLiteral("Nothing needs a plan from me right now."),
                QStringLiteral("Your goals are covered by the watching you have already set up. You can keep going.")));
            // Leaves the switch early, so an empty plan shows its own message and not the list
            // below.
            break;
        }
        for (int i = 0; i < m_sheets.size(); ++i) {
            // A place is added for every sheet, approved ones included, so that positions here
            // match those in m_sheets. It must come before the card is built, because
            // buildSheetCard() and buildRow() write into these places by index.
            m_approveButtons.append(static_cast<OnboardingBusyButton *>(nullptr));
            m_rowEditors.append(QHash<QString, RowEditAffordance *>());
            body->addWidget(m_sheets.at(i).sheet.approved ? buildApprovedCard(i) : buildSheetCard(i));
        }
        if (allApproved()) {
            body->addSpacing(16);
            body->addWidget(planpage::successCard(
                QStringLiteral("All plans approved. Everything starts working when you finish setup.")));
        }
        break;
    }
    body->addStretch(1);
}

// Gives null when there is nothing to show, and callers then add no empty line. Ids whose name is
// not known are skipped, whether the names are still on their way or lack that goal.
QWidget *OnboardingPlanSheetPage::goalChips(const QStringList &ids, const QString &exceptName)
{
    QStringList names;
    for (const QString &id : ids) {
        const auto found = goalNames().constFind(id);
        if (found == goalNames().constEnd())
            continue;
        // Leaves out the goal that is named like exceptName, so a card titled "Get paid faster"
        // does not repeat that as a chip. Blanks at the ends and case do not matter.
        if (!exceptName.isNull() && found->trimmed().compare(exceptName.trimmed(), Qt::CaseInsensitive) == 0)
            continue;
        names.append(*found);
    }
    if (names.isEmpty())
        return nullptr;
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 4, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &name : names)
        flow->addWidget(new ElegantToneChip(name, ElegantTone::Neutral, false));
    return chips;
}

QWidget *OnboardingPlanSheetPage::buildApprovedCard(int sheet)
{
    const SheetState &state = m_sheets.at(sheet);
    // An approval found to have happened earlier comes without a date from the call, so it has a
    // sentence of its own instead of the "Locked in" line.
    return planpage::successCard(state.approvedEarlier
            ? QStringLiteral("Already approved earlier. Nothing more to do here.")
            : lockedInLine(state.sheet.approvedAt),
        state.sheet.title);
}

// Builds the card of an open sheet: title, goals, rows, questions, the last error and the approve
// button. It reads the state as it is now, so a change that affects more than one row needs a new
// render().
QWidget *OnboardingPlanSheetPage::buildSheetCard(int sheet)
{
    const SheetState &state = m_sheets.at(sheet);
    auto *card = new ElegantCard;
    card->setPadding(QMargins(20, 20, 20, 16));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(8);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    if (state.sheet.isContentPlan())
        title->addWidget(new OnboardingGlyph(
            onboardingglyph::kArticle, [] { return AppTheme::accent(); }, 18));
    title->addWidget(kit::text(
                         TextRole::HeadlineSmall, state.sheet.title, [] { return AppTheme::txtPrimary(); }, 400),
        1);
    column->addLayout(title);
    if (QWidget *chips = goalChips(state.sheet.goalIds, state.sheet.title))
        column->addWidget(chips);

    for (int r = 0; r < state.sheet.rows.size(); ++r) {
        if (r > 0)
            column->addWidget(new ElegantDivider);
        column->addWidget(buildRow(sheet, r));
        if (state.sheet.isContentPlan() && state.sheet.rows.at(r).key == QLatin1String("voice")) {
            auto *hint = new QHBoxLayout;
            hint->setSpacing(6);
            hint->addWidget(new OnboardingGlyph(
                onboardingglyph::kSparkles, [] { return AppTheme::txtTertiary(); }, 12));
            ElegantLabel *text = kit::text(
                TextRole::BodySmall, QStringLiteral("Add your brand kit later in setup for tighter drafts."),
                [] { return AppTheme::txtTertiary(); }, 400);
            text->setItalic(true);
            hint->addWidget(text, 1);
            column->addLayout(hint);
        }
    }

    if (!state.sheet.questions.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(
            makeElegantSectionLabel(state.sheet.questions.size() == 1 ? QStringLiteral("One quick question")
                                                                      : QStringLiteral("A couple of questions")));
        for (int q = 0; q < state.sheet.questions.size(); ++q) {
            if (q > 0)
                column->addSpacing(12);
            column->addWidget(buildQuestion(sheet, q));
        }
    }
    if (state.error)
        column->addWidget(new ElegantAdvisoryCard(QStringLiteral("Error"), *state.error, ElegantTone::Critical));

    // While the sheet is being sent, or a question is open, the button gets an empty action and so
    // cannot start an approval. Since it is made anew at each render(), answering the last
    // question is what gives it its action.
    auto *button = new OnboardingBusyButton(QStringLiteral("Approve plan"));
    button->setBusy(state.submitting);
    const QString sheetId = state.sheet.sheetId;
    if (!state.submitting && allQuestionsAnswered(sheet))
        button->setAction([this, sheetId] { approve(indexOf(sheetId)); });
    else
        button->setAction({});
    m_approveButtons[sheet] = button;
    column->addWidget(button, 0, Qt::AlignRight);
    return card;
}

QWidget *OnboardingPlanSheetPage::buildQuestion(int sheet, int index)
{
    const SheetState &state = m_sheets.at(sheet);
    const PlanSheetQuestion &question = state.sheet.questions.at(index);
    const QString sheetId = state.sheet.sheetId;
    const QString key = question.key;
    auto [holder, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
    column->addWidget(kit::text(
        TextRole::BodyMedium, question.label, [] { return AppTheme::txtPrimary(); }, 500));
    if (question.kind == QLatin1String("budget")) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        // An optional tells "not answered yet" from "no". An empty optional equals neither true
        // nor false, so before the first tap neither of the two chips below is chosen.
        const std::optional<bool> answer
            = state.budgetAnswers.contains(key) ? std::optional<bool>(state.budgetAnswers.value(key)) : std::nullopt;
        line->addWidget(
            new SheetChip(QStringLiteral("Yes"), answer == true, tweens(), chipKey(sheetId, key, QStringLiteral("Yes")),
                [this, sheetId, key] { setBudgetAnswer(indexOf(sheetId), key, true); }));
        line->addWidget(new SheetChip(QStringLiteral("Not for now"), answer == false, tweens(),
            chipKey(sheetId, key, QStringLiteral("Not for now")),
            [this, sheetId, key] { setBudgetAnswer(indexOf(sheetId), key, false); }));
        if (answer == true) {
            ElegantLabel *sign = kit::text(
                TextRole::BodyMedium, QString(), [] { return AppTheme::txtPrimary(); }, 600);
            sign->setText(rupeeSign(AppTheme::textStyle(TextRole::BodyMedium).font()));
            sign->setObjectName(QStringLiteral("rupeeSign"));
            line->addSpacing(8);
            line->addWidget(sign);
            if (QLineEdit *field = m_amountFields.value(sheetId).value(key)) {
                // Lends the page's field to this card until the next render() takes it back.
                // setParent() hides a widget, so the show() after it is needed.
                field->setParent(holder);
                line->addWidget(field);
                field->show();
            }
            line->addWidget(kit::text(
                TextRole::BodyMedium, QStringLiteral("per month"), [] { return AppTheme::txtSecondary(); }, 400));
        }
        line->addStretch(1);
        column->addLayout(line);
        return holder;
    }
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &option : question.options) {
        // The answer is an optional too: without one, no option matches and no chip is chosen. An
        // answer that is not among the options also leaves them all unchosen.
        flow->addWidget(new SheetChip(option, question.answer == option, tweens(), chipKey(sheetId, key, option),
            [this, sheetId, key, option] { setChoiceAnswer(indexOf(sheetId), key, option); }));
    }
    column->addWidget(chips);
    return holder;
}

// Wraps the row's view in its edit control and registers that control under the row key, which is
// how refreshRow() finds it later. The place for this sheet in m_rowEditors must already be there.
QWidget *OnboardingPlanSheetPage::buildRow(int sheet, int rowIndex)
{
    const SheetState &state = m_sheets.at(sheet);
    const PlanSheetRow &row = state.sheet.rows.at(rowIndex);
    const QString sheetId = state.sheet.sheetId;
    const QString key = row.key;
    RowEditParams params;
    params.surface = QStringLiteral("plan-sheet");
    params.sheetId = sheetId;
    params.rowKey = key;
    params.locked = state.sheet.approved;
    // The edit control calls back when the service has answered, and the page may be gone by then,
    // so the callbacks hold a guarded pointer and look the sheet up by id.
    QPointer<OnboardingPlanSheetPage> self(this);
    params.onPatched = [self, sheetId, key](const RowPatchResult &result) {
        if (self)
            self->applyPatch(self->indexOf(sheetId), key, result);
    };
    params.onConflict = [self] {
        if (self)
            self->reloadAfterConflict();
    };
    auto *editor = new RowEditAffordance(buildRowView(sheet, rowIndex), std::move(params));
    m_rowEditors[sheet].insert(key, editor);
    return editor;
}

void OnboardingPlanSheetPage::refreshRow(int sheet, const QString &rowKey)
{
    if (sheet < 0 || sheet >= m_rowEditors.size())
        return;
    // Approved sheets have a place in the list but no editors, so a refresh of one of their rows
    // ends here.
    RowEditAffordance *editor = m_rowEditors.at(sheet).value(rowKey);
    if (!editor)
        return;
    const QList<PlanSheetRow> &rows = m_sheets.at(sheet).sheet.rows;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).key == rowKey) {
            // Only the row's own content is drawn again: its edit control,
            // with whatever it shows, stays. The threshold field outlives it.
            if (QLineEdit *field = m_thresholdFields.value(m_sheets.at(sheet).sheet.sheetId)) {
                // setChild() replaces the view the field may be sitting in, so the field goes back
                // to the page first. If the row is still being edited, buildRowView() takes it up
                // again.
                field->hide();
                field->setParent(this);
            }
            editor->setChild(buildRowView(sheet, r));
            return;
        }
    }
}

// Draws a row by its type: threshold, ladder, choice, binding or routine. A type it does not know
// is shown as plain text, so a new kind from the service still appears. The view holds no state;
// what is edited or chosen is read from m_sheets.
QWidget *OnboardingPlanSheetPage::buildRowView(int sheet, int rowIndex)
{
    const SheetState &state = m_sheets.at(sheet);
    const PlanSheetRow &row = state.sheet.rows.at(rowIndex);
    const QString sheetId = state.sheet.sheetId;
    const QString key = row.key;
    const bool contentPlan = state.sheet.isContentPlan();
    auto [holder, column] = kit::columnBox(QString(), { 0, 16, 0, 16 }, 6);
    const auto primary = [] { return AppTheme::txtPrimary(); };

    if (row.type == QLatin1String("threshold")) {
        QWidget *content = nullptr;
        // editingKey is an optional, so without an open edit it matches no key and the row shows
        // its number and, if it may be changed, the edit glyph.
        if (state.editingKey == key) {
            QLineEdit *field = m_thresholdFields.value(sheetId);
            content = new QWidget;
            auto *line = new QHBoxLayout(content);
            line->setContentsMargins(0, 0, 0, 0);
            if (field) {
                field->setParent(content);
                line->addWidget(field);
                field->show();
                field->setFocus();
            }
            line->addStretch(1);
        } else {
            content = new QWidget;
            auto *line = new QHBoxLayout(content);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            const QString value = valueText(row);
            line->addWidget(
                kit::text(TextRole::BodyMedium, value.isEmpty() ? QStringLiteral("0") : value, primary, 700));
            if (row.valueEditable()) {
                auto *edit = new SheetEditGlyph([this, sheetId, key] { startEdit(indexOf(sheetId), key); });
                edit->setObjectName(QStringLiteral("thresholdEdit"));
                line->addWidget(edit);
            }
            line->addStretch(1);
        }
        column->addWidget(sheetLabelledLine(row.label, content));
    } else if (row.type == QLatin1String("ladder")) {
        column->addWidget(kit::text(
            TextRole::BodyMedium, row.label, [] { return AppTheme::txtSecondary(); }, 400));
        for (const QString &step : ladderLines(row))
            column->addWidget(kit::text(TextRole::BodyMedium, step, primary, 400));
        column->addWidget(kit::text(
            TextRole::BodySmall, QStringLiteral("Nothing goes out without your approval."),
            [] { return AppTheme::txtTertiary(); }, 400));
    } else if (row.type == QLatin1String("choice")) {
        column->addWidget(kit::text(
            TextRole::BodyMedium, row.label, [] { return AppTheme::txtSecondary(); }, 400));
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        const QString current = valueText(row);
        for (const QString &chip : choiceChips(row)) {
            // Stays empty for the chosen chip and for rows that may not be changed. SheetChip then
            // shows the arrow cursor and ignores taps.
            std::function<void()> tap;
            if (row.valueEditable() && chip != current)
                tap = [this, sheetId, key, chip] { chooseRowValue(indexOf(sheetId), key, chip); };
            flow->addWidget(
                new SheetChip(chip, chip == current, tweens(), chipKey(sheetId, key, chip), std::move(tap)));
        }
        column->addWidget(chips);
    } else if (row.type == QLatin1String("binding")) {
        auto [content, line] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 6);
        const bool bound = isBound(row);
        if (bound)
            line->addWidget(new OnboardingGlyph(
                onboardingglyph::kCheck, [] { return AppTheme::successClr(); }, 14));
        // Both lambdas are wrapped in std::function because the two sides of the conditional need
        // a common type, and each lambda has a type of its own.
        line->addWidget(kit::text(TextRole::BodyMedium, valueText(row),
                            bound ? std::function<QColor()>(primary)
                                  : std::function<QColor()>([] { return AppTheme::txtSecondary(); }),
                            400),
            1);
        column->addWidget(sheetLabelledLine(row.label, content));
    } else if (row.type == QLatin1String("routine")) {
        column->addWidget(
            sheetLabelledLine(row.label, kit::text(TextRole::BodyMedium, routineText(row, contentPlan), primary, 400)));
    } else {
        // The ids returned here are the goals that the sheet's own chips do not cover. For most
        // rows the list is empty, goalChips() then gives null, and the text stands alone.
        const auto [text, ids] = textRowContent(row, contentPlan, state.sheet.goalIds);
        auto [content, inner] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 4);
        inner->addWidget(kit::text(TextRole::BodyMedium, text, primary, 400));
        if (QWidget *chips = goalChips(ids))
            inner->addWidget(chips);
        column->addWidget(sheetLabelledLine(row.label, content));
    }
    return holder;
}
