/*
 * Builds the chat card for one proposed subject, keeping the proposal as it arrived beside a spec
 * that collects the edits. The kind is written into that spec as soon as a chip is picked, while
 * the name and aliases stay in their text fields until composeEditedSpec() reads them. content()
 * lays out the same data for reading or for editing, choosing between paired widgets that the
 * constructor creates once and keeps hidden. The reference line and the badge exist only when the
 * proposal calls for them, so code that uses them must allow for null.
 */
#include "widgets/proposals/subject_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "widgets/proposals/proposal_field_components.h"

using namespace proposal_fields;

namespace {
// The position in this list is the category's integer value: the picker casts a chip's index to
// SubjectSpecCategory, and subjectKindLabel() casts back. A new kind must therefore take the same
// place here as in the enum.
const QStringList kKindLabels { QStringLiteral("Person"), QStringLiteral("Organisation"),
    QStringLiteral("Ongoing situation"), QStringLiteral("Event"), QStringLiteral("Place / region"),
    QStringLiteral("Topic"), QStringLiteral("Publication"), QStringLiteral("You / your org"),
    QStringLiteral("Workflow"), QStringLiteral("Cohort"), QStringLiteral("Other") };
} // namespace

QString subjectKindLabel(SubjectSpecCategory category)
{
    // value() gives an empty string for a category outside the list, where operator[] would assert
    // or read out of range.
    return kKindLabels.value(int(category));
}

// The members are initialised in the order the class declares them, so m_proposal is filled first
// and m_editedSpec copies from it. The parameter has been moved from by then and must not be read
// again.
SubjectProposalCard::SubjectProposalCard(SubjectProposal proposal, QWidget *parent)
    : ProposalCardBody(parent)
    , m_proposal(std::move(proposal))
    , m_editedSpec(m_proposal.spec)
    , m_name(new ProposalTextField(m_editedSpec.name, { QStringLiteral("e.g. \"FernwickCo\"") }, this))
    , m_aliases(new ProposalTextField(m_editedSpec.aliases.join(QStringLiteral(", ")),
          { QStringLiteral("e.g. \"@fernwickco, Fernwick Co\"") }, this))
    , m_categoryPicker(new ChoiceChips(
          kKindLabels, [this](int i) { chooseCategory(SubjectSpecCategory(i)); }, this))
    , m_categoryChip(new ToneChipStrip(QString(), this))
    , m_aliasesStrip(new ToneChipStrip(QStringLiteral("—"), this))
{
    setObjectName(QStringLiteral("subjectProposalCard"));
    const QString canonical = m_editedSpec.canonicalId.value_or(QString());
    if (!canonical.trimmed().isEmpty()) {
        m_reference = new ElegantLabel(QStringLiteral("matched: ") + canonical, this);
        m_reference->setObjectName(QStringLiteral("canonicalId"));
        m_reference->setStyle(TextStyle { 13, 400, 0, 1.4, {} });
        m_reference->setMonospace(true);
        m_reference->setColorFunction([] { return AppTheme::txtTertiary(); });
    }
    if (m_proposal.disposition == SubjectProposalDisposition::MatchExisting)
        m_badge
            = new NoticeLine(toneColor(ElegantTone::Info), matchSentence(m_proposal.matchesExistingSubjectName), this);
    // These children belong to the card but to no layout yet, so any not placed by content() would
    // appear on top of the card when it is shown. The null check is for m_reference and m_badge,
    // which may not have been made.
    for (QWidget *hidden : std::initializer_list<QWidget *> {
             m_name, m_aliases, m_categoryPicker, m_categoryChip, m_aliasesStrip, m_reference, m_badge })
        if (hidden)
            hidden->hide();
    finishSetup();
}

// Empty pieces are dropped, while order and duplicates are kept: " @fern, , Fernwick Co " gives
// "@fern" and "Fernwick Co". The chips on the card and the composed spec both go through here, so
// they list the same names.
QStringList SubjectProposalCard::readAliases(const QString &text)
{
    QStringList out;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return out;
    for (const QString &piece : trimmed.split(QLatin1Char(',')))
        if (const QString name = piece.trimmed(); !name.isEmpty())
            out << name;
    return out;
}

QString SubjectProposalCard::matchSentence(const std::optional<QString> &matchedName)
{
    const QString name = matchedName.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return QStringLiteral("I already know \"%1\" — using the existing entry. Confirm to proceed.").arg(name);
    return QStringLiteral("I already know this — using the existing entry. Confirm to proceed.");
}

void SubjectProposalCard::chooseCategory(SubjectSpecCategory category)
{
    // Only the kind is passed, because the name and aliases being typed are held by their fields
    // and not by this spec.
    m_editedSpec = m_editedSpec.copyWith(std::nullopt, std::nullopt, category);
    rebuild();
}

SubjectSpec SubjectProposalCard::composeEditedSpec() const
{
    // The kind is passed as nullopt since chooseCategory() has already stored it in m_editedSpec.
    return m_editedSpec.copyWith(m_name->text().trimmed(), readAliases(m_aliases->text()), std::nullopt);
}

std::vector<OrderedJson> SubjectProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

QStringList SubjectProposalCard::aliasesShown() const
{
    return m_aliasesStrip->shownLabels();
}

QString SubjectProposalCard::categoryShown() const
{
    // Each mode is read from the widget it displays. In read mode an empty strip yields an empty
    // string through value(0).
    return isEditing() ? kKindLabels.value(m_categoryPicker->chosen()) : m_categoryChip->shownLabels().value(0);
}

QString SubjectProposalCard::referenceShown() const
{
    return m_reference ? m_reference->text() : QString();
}

QString SubjectProposalCard::badgeText() const
{
    // The cast relies on the constructor, which puts nothing but a NoticeLine in m_badge.
    return m_badge ? static_cast<NoticeLine *>(m_badge)->text() : QString();
}

ProposalCardContent SubjectProposalCard::content()
{
    const bool editing = isEditing();
    ProposalCardContent c = namedOpening(m_proposal.disposition == SubjectProposalDisposition::MatchExisting
            ? QStringLiteral("I already track this — confirm to keep using it")
            : QStringLiteral("Here's the entity I'm setting up to watch"),
        m_name->text());
    c.badge = m_badge;

    // Both forms of the kind are refreshed whatever the mode, so switching modes finds the other
    // one up to date.
    m_categoryPicker->setChosen(int(m_editedSpec.category));
    m_categoryChip->setChip(subjectKindLabel(m_editedSpec.category));
    QList<ToneChipSpec> names;
    // Taken from the text field, not from m_editedSpec.aliases, so names typed a moment ago show
    // as chips once editing ends.
    for (const QString &alias : readAliases(m_aliases->text()))
        names << ToneChipSpec { alias, ElegantTone::Neutral };
    m_aliasesStrip->setChips(names);

    const auto help = [editing](const char *text) {
        return editing ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
    };
    // In read mode the name has no row of its own; the opening above already received it.
    if (editing)
        c.fields << ProposalFieldSchema { QStringLiteral("name"), QStringLiteral("Who or what"),
            help("The entity I will watch."), m_name };
    c.fields << ProposalFieldSchema { QStringLiteral("category"), QStringLiteral("Kind"), std::nullopt,
        editing ? static_cast<QWidget *>(m_categoryPicker) : m_categoryChip };
    c.fields << ProposalFieldSchema { QStringLiteral("aliases"), QStringLiteral("Also known as"),
        help("Comma-separated."), editing ? static_cast<QWidget *>(m_aliases) : m_aliasesStrip };
    if (m_reference)
        c.fields << ProposalFieldSchema { QStringLiteral("canonicalId"), QStringLiteral("Reference"), std::nullopt,
            m_reference };
    return c;
}
