/*
 * Turns one goal draft into an editable chat card and back into the spec that approval sends. The
 * draft lives in two places: a chip choice goes into m_editedSpec and calls rebuild(), while typed
 * text stays in the fields until composeEditedSpec() lays it over m_editedSpec. content() draws
 * its summaries from that composed spec and editedEntries() returns it, so the card and the
 * payload agree. The three summary functions work only on the spec they are given and return an
 * empty string when it has nothing to show.
 */
#include "widgets/proposals/goal_proposal_card.h"

#include "theme/ui/laid_box.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <charconv>
#include <cmath>

using namespace proposal_fields;

namespace {

// Called without a precision, std::to_chars writes the fewest characters that read back as the
// same double, with a dot whatever the locale: 0.1 gives "0.1". Such a text has at most 24
// characters, so the buffer cannot run out and result.ec needs no test.
QString shortestDecimal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString groupedWhole(double value)
{
    // Beyond 2^53 a double holds no exact whole number of more digits; its
    // shortest form is the honest text there.
    if (std::fabs(value) >= 9.007199254740992e15)
        return shortestDecimal(value);
    // The range check above also keeps this cast defined, infinities included.
    const auto whole = static_cast<qint64>(value);
    // The sign comes off first because the loop counts characters from the right: "-123456" would
    // turn into "-,123,456". Stopping at i > 0 keeps a three-digit number free of a leading comma.
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

// One side of a window. A missing date reads "?" so that a window with a single date still prints
// both sides, and only a start date can read "Today".
QString horizonDateText(const std::optional<GoalHorizonDate> &date, const QDateTime &now, bool isStart)
{
    if (!date)
        return QStringLiteral("?");
    if (isStart) {
        const QDateTime midnight = now.date().startOfDay();
        if (date->moment > midnight.addDays(-8) && date->moment < midnight.addDays(1))
            return QStringLiteral("Today");
    }
    return formatDayMonYear(date->moment.date());
}

// Adding the children to the layout also makes them children of the block, so showing, hiding or
// moving the block takes them along.
QWidget *column(QWidget *parent, std::initializer_list<QWidget *> children)
{
    auto *block = new QWidget(parent);
    auto *layout = kit::columnLayout(block, { 0, 0, 0, 0 }, 8);
    for (QWidget *child : children)
        layout->addWidget(child);
    return block;
}

// The position of a label is the enum value: the chip callbacks cast the index to the enum and
// content() casts it back for setChosen(). Reordering a list, or its enum, without the other makes
// a chip select the wrong choice.
const QStringList kDirectionLabels { QStringLiteral("higher is better"), QStringLiteral("lower is better") };
const QStringList kKindLabels { QStringLiteral("Numeric"), QStringLiteral("Qualitative") };
const QStringList kHorizonLabels { QStringLiteral("Window"), QStringLiteral("Ongoing"),
    QStringLiteral("Lifespan of anchor") };

} // namespace

// The spec is moved into m_editedSpec first, so the later initialisers read the member and not the
// emptied argument. Without a clock the card uses the system time; passing one fixes what "Today"
// means.
GoalProposalCard::GoalProposalCard(
    GoalSpec spec, std::optional<QString> existingGoalName, std::function<QDateTime()> now, QWidget *parent)
    : ProposalCardBody(parent)
    , m_editedSpec(std::move(spec))
    , m_existingGoalName(std::move(existingGoalName))
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); })
    , m_name(new ProposalTextField(m_editedSpec.name, { QStringLiteral("e.g. \"168 eggs per bird this FY\"") }, this))
    , m_metricName(new ProposalTextField(m_editedSpec.metricName, { QStringLiteral("Metric name") }, this))
    , m_unit(new ProposalTextField(m_editedSpec.metricUnit.value_or(QString()), { QStringLiteral("Unit") }, this))
    , m_targetValue(
          new ProposalTextField(m_editedSpec.targetValue ? targetEditText(*m_editedSpec.targetValue) : QString(),
              { QStringLiteral("e.g. 168"), 1, TextInput::Decimal }, this))
    , m_targetDescription(new ProposalTextField(
          m_editedSpec.targetDescription.value_or(QString()), { QStringLiteral("Describe the outcome"), 3 }, this))
    , m_directionChips(new ChoiceChips(
          kDirectionLabels, [this](int i) { chooseDirection(GoalMetricDirection(i)); }, this))
    , m_kindChips(new ChoiceChips(
          kKindLabels, [this](int i) { chooseTargetKind(GoalTargetKind(i)); }, this))
    , m_horizonChips(new ChoiceChips(
          kHorizonLabels, [this](int i) { chooseHorizonKind(GoalHorizonKind(i)); }, this))
    , m_metricRead(new ReadOnlyValue(ReadOnlyForm::MultiLine, this))
    , m_targetRead(new ReadOnlyValue(ReadOnlyForm::MultiLine, this))
    , m_horizonRead(new ReadOnlyValue(ReadOnlyForm::MultiLine, this))
{
    setObjectName(QStringLiteral("goalProposalCard"));
    auto *metricRow = new QWidget(this);
    auto *rowLayout = kit::rowLayout(metricRow, { 0, 0, 0, 0 }, 8);
    rowLayout->addWidget(m_metricName, 1);
    m_unit->setFixedWidth(110);
    rowLayout->addWidget(m_unit);
    m_metricBlock = column(this, { metricRow, m_directionChips });
    m_targetBlock = column(this, { m_kindChips, m_targetValue, m_targetDescription });
    m_horizonBlock = column(this, { m_horizonChips });
    if (m_editedSpec.isUpdate())
        m_badge = new UpdateBadge(m_existingGoalName, QStringLiteral("goal"), QStringLiteral("update"), this);
    // Each part starts hidden because content() places just those the current mode needs; a
    // visible child outside a layout would be painted over the card's corner. The badge is tested
    // apart, as it exists only for an update.
    for (QWidget *hidden : { static_cast<QWidget *>(m_name), m_metricBlock, m_targetBlock, m_horizonBlock,
             static_cast<QWidget *>(m_metricRead), static_cast<QWidget *>(m_targetRead),
             static_cast<QWidget *>(m_horizonRead) })
        hidden->hide();
    if (m_badge)
        m_badge->hide();
    // Last, so that the blocks and the badge are set before content() can read them.
    finishSetup();
}

// Stores the choice at once, unlike typed text, and rebuilds so that the chips and summaries
// follow. The fields are not written to, so unsaved typing survives the click. The other two
// choose methods work the same way.
void GoalProposalCard::chooseDirection(GoalMetricDirection direction)
{
    m_editedSpec = m_editedSpec.copyWith({ .metricDirection = direction });
    rebuild();
}

void GoalProposalCard::chooseTargetKind(GoalTargetKind kind)
{
    m_editedSpec = m_editedSpec.copyWith({ .targetKind = kind });
    rebuild();
}

void GoalProposalCard::chooseHorizonKind(GoalHorizonKind kind)
{
    m_editedSpec = m_editedSpec.copyWith({ .horizonKind = kind });
    rebuild();
}

// Blank optional texts are passed as no value, not as an empty string, and surrounding blanks are
// trimmed.
GoalSpec GoalProposalCard::composeEditedSpec() const
{
    auto nonEmpty = [](const QString &text) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    GoalSpec::Changes changes;
    // The name is passed even when empty; content() then leaves out the hero title.
    changes.name = m_name->text().trimmed();
    changes.metricName = nonEmpty(m_metricName->text());
    changes.metricUnit = nonEmpty(m_unit->text());
    // Both target forms are read whichever kind is chosen, since the hidden field keeps its text.
    // Switching from Numeric to Qualitative and back therefore brings the typed number back.
    changes.targetValue = parseFiniteDecimal(m_targetValue->text());
    changes.targetDescription = nonEmpty(m_targetDescription->text());
    return m_editedSpec.copyWith(changes);
}

// A list of one, as the card holds a single goal. GoalProposalStack builds its own list from the
// composeEditedSpec() of its cards.
std::vector<OrderedJson> GoalProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

// Brings the widgets up to date first, then picks for each field the editor or the read-only text.
ProposalCardContent GoalProposalCard::content()
{
    const bool editing = isEditing();
    const GoalSpec shown = composeEditedSpec();
    ProposalCardContent c;
    c.heading = m_editedSpec.isUpdate() ? QStringLiteral("Here's the update I drafted")
                                        : QStringLiteral("Here's what I drafted for you");
    c.headerTrailing = editToggle();
    c.badge = m_badge;

    // Chips and target visibility come from m_editedSpec, where the choices are stored; the
    // summaries below come from the composed spec, so they include text typed since the last
    // rebuild.
    m_directionChips->setChosen(int(m_editedSpec.metricDirection));
    m_kindChips->setChosen(int(m_editedSpec.targetKind));
    m_horizonChips->setChosen(int(m_editedSpec.horizonKind));
    const bool numeric = m_editedSpec.targetKind == GoalTargetKind::Numeric;
    m_targetValue->setVisible(numeric);
    m_targetDescription->setVisible(!numeric);
    m_metricRead->setText(metricSummary(shown));
    m_targetRead->setText(targetSummary(shown));
    // The clock is asked on each call, so a card left open past midnight is right again after its
    // next rebuild.
    m_horizonRead->setText(horizonSummary(shown, m_now()));

    // The name has a field only while editing. When reading it becomes the hero title, and an
    // empty name shows neither.
    if (editing) {
        c.fields << ProposalFieldSchema { QStringLiteral("name"), QStringLiteral("Goal name"),
            QStringLiteral("A short, memorable label."), m_name };
    } else if (!shown.name.isEmpty()) {
        c.heroTitle = shown.name;
    }
    // The key is the same in both modes. InteractiveProposalCard keeps one block per key, so
    // switching modes swaps the body inside the block.
    c.fields << ProposalFieldSchema { QStringLiteral("metric"), QStringLiteral("What I will measure"), std::nullopt,
        editing ? m_metricBlock : static_cast<QWidget *>(m_metricRead) };
    c.fields << ProposalFieldSchema { QStringLiteral("target"), QStringLiteral("Where we want to land"), std::nullopt,
        editing ? m_targetBlock : static_cast<QWidget *>(m_targetRead) };
    c.fields << ProposalFieldSchema { QStringLiteral("horizon"), QStringLiteral("Over what time"), std::nullopt,
        editing ? m_horizonBlock : static_cast<QWidget *>(m_horizonRead) };
    return c;
}

// The unit stands in for a missing name: no name and "eggs" gives "eggs" above the direction line.
// With neither, the direction is dropped too, since it would describe nothing.
QString GoalProposalCard::metricSummary(const GoalSpec &spec)
{
    const QString name = spec.metricName.trimmed();
    const QString unit = spec.metricUnit.value_or(QString()).trimmed();
    if (name.isEmpty() && unit.isEmpty())
        return {};
    return (name.isEmpty() ? unit : name) + QLatin1Char('\n')
        + (spec.metricDirection == GoalMetricDirection::LowerIsBetter ? QStringLiteral("Lower is better")
                                                                      : QStringLiteral("Higher is better"));
}

// The kind decides which target counts, even if the spec carries both. A numeric 168 with the unit
// "eggs" reads "168 eggs"; a unit without a value reads as nothing.
QString GoalProposalCard::targetSummary(const GoalSpec &spec)
{
    if (spec.targetKind == GoalTargetKind::Qualitative)
        return spec.targetDescription.value_or(QString()).trimmed();
    if (!spec.targetValue)
        return {};
    const QString unit = spec.metricUnit.value_or(QString()).trimmed();
    const QString value = formatTargetValue(*spec.targetValue);
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

// Dates matter only for a window; the other kinds ignore any the spec still holds. With just an
// end date the text starts with "?".
QString GoalProposalCard::horizonSummary(const GoalSpec &spec, const QDateTime &now)
{
    switch (spec.horizonKind) {
    case GoalHorizonKind::LifespanOfAnchor:
        return QStringLiteral("For this anchor's lifespan");
    case GoalHorizonKind::Ongoing:
        return QStringLiteral("Ongoing");
    case GoalHorizonKind::Window:
        break;
    }
    if (!spec.horizonStart && !spec.horizonEnd)
        return {};
    return horizonDateText(spec.horizonStart, now, true) + QStringLiteral("  →  ")
        + horizonDateText(spec.horizonEnd, now, false);
}

// NaN differs from itself and so takes the first branch; infinity equals its truncation and is
// caught by the size check in groupedWhole().
QString GoalProposalCard::formatTargetValue(double value)
{
    if (std::trunc(value) != value)
        return shortestDecimal(value);
    return groupedWhole(value);
}

// A text with an exponent, such as "1e+16", is left alone, because ".0" after the exponent would
// no longer be a number.
QString GoalProposalCard::targetEditText(double value)
{
    QString text = shortestDecimal(value);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}
