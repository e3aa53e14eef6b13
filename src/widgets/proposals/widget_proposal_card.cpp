/*
 * Reads a widget proposal from JSON and builds the chat card that shows it and lets the user edit
 * it. The card keeps the proposal as received and a second spec for edits: a picked size goes into
 * that spec at once, while the focus and policy texts stay in their fields until
 * composeEditedSpec() merges them. content() fills the read-only widgets from the live fields and
 * then chooses the editable or read-only one of each pair. All the widgets but the size chip are
 * made once in the constructor.
 */
#include "widgets/proposals/widget_proposal_card.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {
// The chip index is cast to WidgetSize and the size is cast back to an index, so this order has to
// match the enum's.
const QStringList kSizes { QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large") };

QWidget *chipRow(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = kit::rowLayout(row, { 0, 0, 0, 0 });
    layout->addWidget(new ElegantToneChip(text, ElegantTone::Neutral, false, row));
    // The stretch takes up the spare width, so the chip keeps its own size at the left instead of
    // filling the row.
    layout->addStretch(1);
    return row;
}

// A missing key, a null or a number all give nullopt, but an empty string comes back as a present,
// empty value. That is why the card trims the headline and tests it for emptiness rather than only
// checking that it exists.
std::optional<QString> textOrNone(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}
} // namespace

std::optional<WidgetProposal> WidgetProposal::fromJson(const QJsonObject &json)
{
    const std::optional<QJsonObject> spec = chat_payload::object(json, QStringLiteral("spec"));
    if (!spec)
        return std::nullopt;
    WidgetProposal out;
    out.spec = WidgetSpec::fromJson(*spec);
    out.disposition = widgetProposalDispositionFromWire(textOrNone(json, "disposition"));
    out.headline = textOrNone(json, "headline");
    out.existingWidgetName = textOrNone(json, "existingWidgetName");
    return out;
}

// m_proposal and m_editedSpec are declared before the widgets and so are initialised first, which
// lets the fields and the shape chip start from the spec. m_subject is filled in the body, where
// the headline decides its kind.
WidgetProposalCard::WidgetProposalCard(WidgetProposal proposal, QWidget *parent)
    : ProposalCardBody(parent)
    , m_proposal(std::move(proposal))
    , m_editedSpec(m_proposal.spec)
    , m_focus(new ProposalTextField(m_editedSpec.synthesisFocus,
          { QStringLiteral("e.g. \"Pay attention to pricing announcements and PR moves.\""), 3 }, this))
    , m_policy(new ProposalTextField(m_editedSpec.actionPolicy,
          { QStringLiteral("e.g. \"Recommend pricing-response moves; never suggest marketing pivots.\""), 3 }, this))
    , m_focusRead(new ReadOnlyValue(ReadOnlyForm::SingleText, this))
    , m_policyRead(new ReadOnlyValue(ReadOnlyForm::SingleText, this))
    , m_subject(nullptr)
    , m_shape(chipRow(shapeLabel(m_editedSpec.shapeId), this))
    , m_sizes(new ChoiceChips(
          kSizes, [this](int i) { chooseSize(WidgetSize(i)); }, this))
    , m_sizeRead(new QWidget(this))
{
    setObjectName(QStringLiteral("widgetProposalCard"));
    const QString headline = m_proposal.headline.value_or(QString()).trimmed();
    if (!headline.isEmpty()) {
        m_subject = chipRow(headline, this);
    } else {
        auto *placeholder = new ElegantLabel(
            subjectStripText(), TextStyle { 13, 400, 0.1, 1.4, {} }, [] { return AppTheme::txtTertiary(); }, this);
        m_subject = placeholder;
    }
    // The row starts with only a stretch; content() inserts the size chip in front of it.
    auto *sizeRow = kit::rowLayout(m_sizeRead, { 0, 0, 0, 0 });
    sizeRow->addStretch(1);
    if (m_proposal.disposition == WidgetProposalDisposition::update)
        m_badge
            = new UpdateBadge(m_proposal.existingWidgetName, QStringLiteral("widget"), QStringLiteral("refresh"), this);
    // A child that content() leaves out of the layout would otherwise show up over the card's
    // other widgets, so all of them start hidden.
    for (QWidget *hidden : std::initializer_list<QWidget *> {
             m_focus, m_policy, m_focusRead, m_policyRead, m_subject, m_shape, m_sizes, m_sizeRead })
        hidden->hide();
    if (m_badge)
        m_badge->hide();
    // Kept last because content() uses every widget built above. It also has to be called from
    // this constructor: during the base class's constructor a virtual call would not reach this
    // class's content().
    finishSetup();
}

QString WidgetProposalCard::shapeLabel(const QString &shapeId)
{
    static const QHash<QString, QString> labels {
        { "generic.subject-pulse", "Subject pulse" },
        { "restaurant.floor-pulse", "Restaurant floor pulse" },
        { "poultry.shed-pulse", "Poultry shed pulse" },
        { "retail.floor-pulse", "Retail floor pulse" },
        { "common.competitors", "Competitor watch" },
        { "common.mentions-dossier", "Mentions dossier" },
        { "marketing.signal", "Marketing signal" },
    };
    // An id that is not in the table is shown as it is, so "marketing.signal" reads "Marketing
    // signal" while an unlisted "x.y" stays "x.y".
    return labels.value(shapeId, shapeId);
}

QString WidgetProposalCard::subjectStripText() const
{
    QString headline = m_proposal.headline.value_or(QString()).trimmed();
    if (!headline.isEmpty())
        return headline;
    // Without a headline, an empty subject id means the subject is yet to be created; an id that
    // is present means it exists but its name was not supplied.
    return m_editedSpec.subjectId.isEmpty() ? QStringLiteral("(new — will create on confirm)")
                                            : QStringLiteral("(unknown Subject)");
}

void WidgetProposalCard::chooseSize(WidgetSize size)
{
    m_editedSpec = m_editedSpec.copyWith({ .size = size });
    rebuild();
}

WidgetSpec WidgetProposalCard::composeEditedSpec() const
{
    // The copy already carries any picked size, so only the two texts still have to be brought in.
    // Working on a copy leaves the card's state alone, and the call can be repeated.
    WidgetSpec out = m_editedSpec;
    out.synthesisFocus = m_focus->text().trimmed();
    out.actionPolicy = m_policy->text().trimmed();
    return out;
}

std::vector<OrderedJson> WidgetProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

ProposalCardContent WidgetProposalCard::content()
{
    const bool editing = isEditing();
    ProposalCardContent c;
    c.heading = m_proposal.disposition == WidgetProposalDisposition::update
        ? QStringLiteral("Here's the refresh I drafted")
        : QStringLiteral("Here's the widget I drafted");
    c.headerTrailing = editToggle();
    c.badge = m_badge;
    const QString headline = m_proposal.headline.value_or(QString()).trimmed();
    const QString existing = m_proposal.existingWidgetName.value_or(QString()).trimmed();
    // The title appears only in read mode: the headline if it has visible text, otherwise the
    // existing widget's name, otherwise none.
    if (!editing && !headline.isEmpty())
        c.heroTitle = headline;
    else if (!editing && !existing.isEmpty())
        c.heroTitle = existing;

    // The fallback is for display only. Writing it into m_editedSpec would make
    // composeEditedSpec() send a size the user never chose.
    const WidgetSize size = m_editedSpec.size.value_or(WidgetSize::medium);
    m_sizes->setChosen(int(size));
    // The chip is replaced only when its label changes. Deleting the old one also takes it out of
    // the row's layout, and on the first pass the pointer is null, which delete accepts. Index 0
    // puts the new chip before the stretch.
    if (!m_sizeChip || m_sizeChip->label() != toWire(size)) {
        delete m_sizeChip;
        m_sizeChip = new ElegantToneChip(toWire(size), ElegantTone::Neutral, false, m_sizeRead);
        static_cast<QHBoxLayout *>(m_sizeRead->layout())->insertWidget(0, m_sizeChip);
    }
    // Copied from the fields rather than the spec, so leaving edit mode shows what was just typed.
    m_focusRead->setText(m_focus->text());
    m_policyRead->setText(m_policy->text());

    const auto help = [editing](const QString &text) { return editing ? std::optional<QString>(text) : std::nullopt; };
    // The subject and the shape use one widget in both modes, as the card does not let either be
    // edited.
    c.fields << ProposalFieldSchema { QStringLiteral("subjectId"), QStringLiteral("What I'll watch"), std::nullopt,
        m_subject };
    c.fields << ProposalFieldSchema { QStringLiteral("synthesisFocus"), QStringLiteral("What to pay attention to"),
        help(QStringLiteral("Keep it concise — the EA reads this as your editorial brief.")),
        editing ? static_cast<QWidget *>(m_focus) : static_cast<QWidget *>(m_focusRead) };
    c.fields << ProposalFieldSchema { QStringLiteral("actionPolicy"), QStringLiteral("How I should advise"),
        help(QStringLiteral("What kinds of recommendations to surface — and which to suppress.")),
        editing ? static_cast<QWidget *>(m_policy) : static_cast<QWidget *>(m_policyRead) };
    c.fields << ProposalFieldSchema { QStringLiteral("shapeId"), QStringLiteral("Tile shape"), std::nullopt, m_shape };
    c.fields << ProposalFieldSchema { QStringLiteral("size"), QStringLiteral("Tile size"), std::nullopt,
        editing ? static_cast<QWidget *>(m_sizes) : m_sizeRead };
    return c;
}
