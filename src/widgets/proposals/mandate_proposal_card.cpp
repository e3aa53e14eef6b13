/*
 * Builds the chat card for one proposed rule from two sources kept apart: chip choices live in
 * m_editedSpec, typed texts live in their input fields. composeEditedSpec() joins the two, and
 * both the display and the outgoing JSON are taken from that joined result. The constructor
 * creates the editing and reading widgets once and hides them, and content() then picks which of
 * them a build receives. A chip choice updates the held spec first and calls rebuild() afterwards.
 * The static helpers turn channel keys and action texts into short labels and need no card.
 */
#include "widgets/proposals/mandate_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QRegularExpression>

using namespace proposal_fields;

namespace {

// The position in this list is the numeric value of MandateSpecPriority: the picker's index is
// cast to the enum, and the enum is cast back to look up the label. A reordered entry would store
// a different priority from the one shown.
const QStringList kPriorityLabels { QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"),
    QStringLiteral("urgent") };
// Runs parallel to kPriorityLabels and is indexed directly by the priority, without the range
// check that value() gives the label list. A new priority needs an entry in both.
const ElegantTone kPriorityTones[] { ElegantTone::Info, ElegantTone::Neutral, ElegantTone::Warning,
    ElegantTone::Critical };
// Ordered by the numeric value of MandateActionType, under the same index rule as the priorities.
const QStringList kActionTypeLabels { QStringLiteral("Observe only"), QStringLiteral("Notify me"),
    QStringLiteral("Alert me"), QStringLiteral("Draft a reply"), QStringLiteral("Take action"),
    QStringLiteral("Escalate to a human") };
// Index 1 stands for "approval required": the picker's callback tests for i == 1, and content()
// maps true back to 1.
const QStringList kApprovalLabels { QStringLiteral("Auto"), QStringLiteral("Ask first") };

// The extension notice: the sentence, and one info chip per added key.
QWidget *extendBadge(const QString &sentence, const QStringList &addedKeys, QWidget *parent)
{
    auto *badge = new QWidget(parent);
    badge->setObjectName(QStringLiteral("extendBadge"));
    auto *column = kit::columnLayout(badge, { 0, 0, 0, 0 }, 8);
    column->addWidget(new NoticeLine(toneColor(ElegantTone::Info), sentence, badge));
    // Without added keys no chip strip is created, so the column holds the sentence alone.
    if (!addedKeys.isEmpty()) {
        auto *chips = new ToneChipStrip(QString(), badge);
        QList<ToneChipSpec> specs;
        for (const QString &key : addedKeys)
            specs << ToneChipSpec { MandateProposalCard::humanReadableBoundTo(key), ElegantTone::Info };
        chips->setChips(specs);
        column->addWidget(chips);
    }
    return badge;
}

} // namespace

// The proposal is moved into m_proposal first, so the later initialisers read the members and not
// the emptied parameter. This relies on the declaration order in the header: m_proposal, then
// m_editedSpec, then the widgets that take their starting texts from it.
MandateProposalCard::MandateProposalCard(MandateProposal proposal, QWidget *parent)
    : ProposalCardBody(parent)
    , m_proposal(std::move(proposal))
    , m_editedSpec(m_proposal.spec)
    , m_name(new ProposalTextField(
          m_editedSpec.name, { QStringLiteral("e.g. \"Alert me on competitor launches\"") }, this))
    , m_condition(new ProposalTextField(m_editedSpec.condition, { QStringLiteral("Describe the trigger"), 3 }, this))
    , m_action(new ProposalTextField(
          m_editedSpec.action, { QStringLiteral("Describe the action — leave blank to observe only"), 3 }, this))
    , m_conditionRead(new ReadOnlyValue(ReadOnlyForm::SingleText, this))
    , m_actionRead(new ElegantLabel(QString(), this))
    , m_boundTo(new ToneChipStrip(QStringLiteral("Anywhere"), this))
    , m_priorityPicker(new ChoiceChips(
          kPriorityLabels, [this](int i) { choosePriority(MandateSpecPriority(i)); }, this))
    , m_priorityChip(new ToneChipStrip(QString(), this))
    , m_actionTypePicker(new ChoiceChips(
          kActionTypeLabels, [this](int i) { chooseActionType(MandateActionType(i)); }, this))
    , m_actionTypeChip(new ToneChipStrip(QString(), this))
    , m_approvalPicker(new ChoiceChips(
          kApprovalLabels, [this](int i) { chooseRequiresApproval(i == 1); }, this))
    , m_approvalChip(new ToneChipStrip(QString(), this))
{
    setObjectName(QStringLiteral("mandateProposalCard"));
    m_actionRead->setObjectName(QStringLiteral("actionRead"));
    // The places are filled in once, here. The card offers no way to edit them, and content()
    // hands over this same strip in both modes.
    QList<ToneChipSpec> where;
    for (const QString &key : m_editedSpec.boundTo)
        where << ToneChipSpec { humanReadableBoundTo(key), ElegantTone::Neutral };
    m_boundTo->setChips(where);
    // A Create proposal has no badge: m_badge stays null and m_badgeText empty, which is why the
    // loop below checks for null.
    switch (m_proposal.disposition) {
    case MandateProposalDisposition::Update:
        m_badgeText = updateBadgeText(m_proposal.existingMandateName, QStringLiteral("rule"));
        m_badge
            = new UpdateBadge(m_proposal.existingMandateName, QStringLiteral("rule"), QStringLiteral("update"), this);
        break;
    case MandateProposalDisposition::Extend:
        m_badgeText = extendSentence(m_proposal.extendsMandateName, m_proposal.boundToAddenda);
        m_badge = extendBadge(m_badgeText, m_proposal.boundToAddenda, this);
        break;
    case MandateProposalDisposition::Create:
        break;
    }
    // All of these are children of the card, and a build uses only one widget of each edit/read
    // pair. Qt would show the unused one together with its parent, outside any layout, if it were
    // not hidden explicitly.
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_name, m_condition, m_action, m_conditionRead,
             m_actionRead, m_boundTo, m_priorityPicker, m_priorityChip, m_actionTypePicker, m_actionTypeChip,
             m_approvalPicker, m_approvalChip, m_badge })
        if (hidden)
            hidden->hide();
    // Stays last, when the widgets and the badge that content() uses exist. During the base
    // class's constructor a virtual call would not yet reach this class's content().
    finishSetup();
}

// Only the first two dot-separated pieces count, and both are lower-cased: "News.Layer2" gives
// "News (filter out)", "blog.custom.x" gives "Blog (custom)", and "news" alone gives "News". A
// blank key gives an empty string, which extendSentence() uses to skip it.
QString MandateProposalCard::humanReadableBoundTo(const QString &key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QStringList pieces = trimmed.split(QLatin1Char('.'));
    const QString pipeline = pieces.first().toLower();
    const QString layer = pieces.size() >= 2 ? pieces[1].toLower() : QString();
    // A key that starts with a dot, such as ".layer3", has no channel to name and is returned
    // exactly as it came in.
    if (pipeline.isEmpty())
        return key;
    static const QHash<QString, QString> named { { "twitter", "Twitter" }, { "news", "News" }, { "youtube", "YouTube" },
        { "linkedin", "LinkedIn" }, { "instagram", "Instagram" }, { "facebook", "Facebook" } };
    // The table is needed for names with inner capitals: the fallback only raises the first letter
    // and would turn "youtube" into "Youtube".
    QString label = named.value(pipeline, pipeline.left(1).toUpper() + pipeline.mid(1));
    if (layer.isEmpty())
        return label;
    const QString layerText = layer == QLatin1String("layer2") ? QStringLiteral("filter out")
        : layer == QLatin1String("layer3")                     ? QStringLiteral("alerts")
                                                               : layer;
    return label + QStringLiteral(" (") + layerText + QLatin1Char(')');
}

QString MandateProposalCard::actionTypeLabel(MandateActionType type)
{
    return kActionTypeLabels.value(int(type));
}

// Shortens the action text to its first clause, drops a leading joining word, capitalises the rest
// and limits its length. "and alert me, then wait" is cut at the comma to "and alert me", loses
// "and " and ends as "Alert me".
QString MandateProposalCard::deriveActionLabel(const QString &actionText, MandateActionType type)
{
    QString text = actionText.trimmed();
    if (text.isEmpty())
        return actionTypeLabel(type);
    // Unicode white space, as the sentence breaks of other scripts use it.
    static const QRegularExpression clauseEnd(
        QStringLiteral("[.,;]\\s"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression leadingJoin(QStringLiteral("^(and|but|or)\\s+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // A mark counts only when white space follows it, so "2.5" is not split. The text is already
    // trimmed, so a full stop at its very end stays in the label.
    if (const QRegularExpressionMatch end = clauseEnd.match(text); end.hasMatch())
        text = text.left(end.capturedStart()).trimmed();
    text.remove(leadingJoin);
    if (!text.isEmpty() && !text.front().isUpper())
        text.front() = text.front().toUpper();
    if (text.size() > 40) {
        // Never half a surrogate pair.
        text.truncate(text.at(39).isHighSurrogate() ? 39 : 40);
        // Steps back to the last space so that the label does not end inside a word. A single long
        // word has no such space and keeps its 39 or 40 UTF-16 units.
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        if (space > 0)
            text.truncate(space);
    }
    // The clean-up can use up the whole text: ", then wait" is cut at position 0. The type's label
    // then stands in, as it does for a blank action.
    return text.isEmpty() ? actionTypeLabel(type) : text;
}

// Blank keys are dropped before the labels are counted, because the count decides the wording:
// none gives "a new channel", one stands alone, and three read "News, Twitter and YouTube".
QString MandateProposalCard::extendSentence(const std::optional<QString> &extendedName, const QStringList &addedKeys)
{
    QStringList labels;
    for (const QString &key : addedKeys)
        if (const QString label = humanReadableBoundTo(key); !label.isEmpty())
            labels << label;
    QString phrase;
    if (labels.isEmpty())
        phrase = QStringLiteral("a new channel");
    else if (labels.size() == 1)
        phrase = labels.first();
    else
        phrase = labels.mid(0, labels.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + labels.last();
    const QString name = extendedName.value_or(QString()).trimmed();
    // Both values go into one arg() call, which fills the places in a single pass. With two
    // chained calls, a rule name containing "%2" would itself be taken as a place to fill.
    if (!name.isEmpty())
        return QStringLiteral("I'm extending \"%1\" — adding %2.").arg(name, phrase);
    return QStringLiteral("I'm extending this rule — adding %1.").arg(phrase);
}

// Changes only the held spec; the picker's mark and the chip are brought in line by content().
// Typed texts are not touched, since they stay in their fields until composeEditedSpec() reads
// them.
void MandateProposalCard::choosePriority(MandateSpecPriority priority)
{
    m_editedSpec = m_editedSpec.copyWith({ .priority = priority });
    rebuild();
}

void MandateProposalCard::chooseActionType(MandateActionType type)
{
    m_editedSpec = m_editedSpec.copyWith({ .actionType = type });
    rebuild();
}

void MandateProposalCard::chooseRequiresApproval(bool requiresApproval)
{
    m_editedSpec = m_editedSpec.copyWith({ .requiresApproval = requiresApproval });
    rebuild();
}

// Read the rule through this method and not from m_editedSpec: the three texts held there are the
// proposal's and do not follow what is typed.
MandateSpec MandateProposalCard::composeEditedSpec() const
{
    return m_editedSpec.copyWith({ .name = m_name->text().trimmed(),
        .condition = m_condition->text().trimmed(),
        .action = m_action->text().trimmed() });
}

std::vector<OrderedJson> MandateProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

// Returns what content() last put into the label, so it can be the "(observe only)" placeholder,
// and newly typed text appears here only after another build.
QString MandateProposalCard::actionShown() const
{
    return m_actionRead->text();
}

QStringList MandateProposalCard::boundToShown() const
{
    return m_boundTo->shownLabels();
}

// Asks the widget that the current mode uses. value() gives an empty string when the picker's
// index is outside the list or the strip has no chip.
QString MandateProposalCard::priorityShown() const
{
    return isEditing() ? kPriorityLabels.value(m_priorityPicker->chosen()) : m_priorityChip->shownLabels().value(0);
}

QString MandateProposalCard::actionTypeShown() const
{
    return isEditing() ? kActionTypeLabels.value(m_actionTypePicker->chosen())
                       : m_actionTypeChip->shownLabels().value(0);
}

QString MandateProposalCard::approvalShown() const
{
    return isEditing() ? kApprovalLabels.value(m_approvalPicker->chosen()) : m_approvalChip->shownLabels().value(0);
}

QString MandateProposalCard::badgeText() const
{
    return m_badgeText;
}

// Refreshes the reading and the editing widgets in both modes, so either set matches the current
// rule when the mode changes. The order in which fields are appended is their order in the
// content.
ProposalCardContent MandateProposalCard::content()
{
    const bool editing = isEditing();
    // Indexed by the numeric value of the disposition, so the headings must keep the order of that
    // enum.
    static const QString headings[] { QStringLiteral("Here's the rule I drafted"),
        QStringLiteral("Here's the update I drafted"), QStringLiteral("Here's what I'd add to the rule") };
    ProposalCardContent c = namedOpening(headings[int(m_proposal.disposition)], m_name->text());
    c.badge = m_badge;

    const MandateSpec shown = composeEditedSpec();
    m_conditionRead->setText(shown.condition);
    // The texts are trimmed by now, so an action of spaces alone also counts as observing only and
    // gets the italic placeholder in the fainter colour.
    const bool observeOnly = shown.action.isEmpty();
    m_actionRead->setText(observeOnly ? QStringLiteral("(observe only)") : shown.action);
    m_actionRead->setItalic(observeOnly);
    m_actionRead->setStyle(TextStyle { 15, 400, 0.1, 1.45, {} });
    m_actionRead->setColorFunction(observeOnly ? std::function<QColor()>([] { return AppTheme::txtTertiary(); })
                                               : std::function<QColor()>([] { return AppTheme::txtPrimary(); }));
    m_priorityPicker->setChosen(int(shown.priority));
    m_priorityChip->setChip(kPriorityLabels.value(int(shown.priority)), kPriorityTones[int(shown.priority)]);
    m_actionTypePicker->setChosen(int(shown.actionType));
    // The reading chip is worded from the action text while the picker marks the type. With "Email
    // me, then wait" and a type labelled "Notify me", reading shows "Email me" and editing marks
    // "Notify me".
    m_actionTypeChip->setChip(deriveActionLabel(shown.action, shown.actionType));
    m_approvalPicker->setChosen(shown.requiresApproval ? 1 : 0);
    if (shown.requiresApproval)
        m_approvalChip->setChip(QStringLiteral("Ask first"), ElegantTone::Warning);
    else
        m_approvalChip->setChip(QStringLiteral("Auto"), ElegantTone::Success);

    // Reading mode has no name field, because the name is already passed to the opening above.
    if (editing)
        c.fields << ProposalFieldSchema { QStringLiteral("name"), QStringLiteral("Rule name"),
            QStringLiteral("A short, memorable label."), m_name };
    // The cast gives both branches of the conditional a common type; two unrelated widget pointer
    // types would not compile. The other paired fields do the same.
    c.fields << ProposalFieldSchema { QStringLiteral("condition"), QStringLiteral("What I will watch for"),
        std::nullopt, editing ? static_cast<QWidget *>(m_condition) : m_conditionRead };
    c.fields << ProposalFieldSchema { QStringLiteral("action"), QStringLiteral("What I will do"), std::nullopt,
        editing ? static_cast<QWidget *>(m_action) : m_actionRead };
    c.fields << ProposalFieldSchema { QStringLiteral("boundTo"), QStringLiteral("Where"), std::nullopt, m_boundTo };
    c.fields << ProposalFieldSchema { QStringLiteral("priority"), QStringLiteral("How urgent"), std::nullopt,
        editing ? static_cast<QWidget *>(m_priorityPicker) : m_priorityChip };
    c.fields << ProposalFieldSchema { QStringLiteral("actionType"), QStringLiteral("How I should act"), std::nullopt,
        editing ? static_cast<QWidget *>(m_actionTypePicker) : m_actionTypeChip };
    c.fields << ProposalFieldSchema { QStringLiteral("requiresApproval"), QStringLiteral("Ask before acting?"),
        std::nullopt, editing ? static_cast<QWidget *>(m_approvalPicker) : m_approvalChip };
    return c;
}
