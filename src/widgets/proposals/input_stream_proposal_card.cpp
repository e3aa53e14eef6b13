/*
 * Shows one drafted input stream for reading or editing and produces the spec to approve. The
 * proposal itself stays as received: edits live in the name, source and cadence fields, and
 * composeEditedSpec() combines them with it on demand. content() runs for each rebuild, refreshes
 * the source line and the kind chip from the fields, then chooses the rows by mode and stream
 * kind. Provider, aggregation and subject are display only, so their texts are set once in the
 * constructor.
 */
#include "widgets/proposals/input_stream_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {

// Two wordings for one provider: chip names it beside the source, help explains the source field
// while editing.
struct ProviderTexts
{
    const char *chip;
    const char *help;
};

// Indexed by the numeric value of InputStreamProvider, so the rows must follow the order of the
// enum and a new provider needs its row at the matching position.
const ProviderTexts kProviderTexts[] = {
    { "Twitter", "Twitter feed" },
    { "YouTube", "YouTube channel" },
    { "LinkedIn", "LinkedIn profile" },
    { "Reddit", "Reddit community" },
    { "Instagram", "Instagram account" },
    { "Facebook", "Facebook page" },
    { "Meta Ads", "Meta Ads account" },
    { "News", "News topic" },
    { "RTSP camera", "RTSP camera" },
    { "Email", "mailbox" },
    { "Connected source", "connected source" },
    { "CSV upload", "CSV upload" },
    { "Webhook", "webhook endpoint" },
};

ElegantLabel *quietLine(QWidget *parent)
{
    auto *label = new ElegantLabel(
        QString(), TextStyle { 13, 400, 0.1, 1.4, {} }, [] { return AppTheme::txtTertiary(); }, parent);
    return label;
}

// A neutral chip whose label follows the card's state.
class ChipLabel : public QWidget
{
public:
    // The stretch takes up the spare width, so the chip keeps its natural size at the left.
    explicit ChipLabel(QWidget *parent)
        : QWidget(parent)
        , m_row(new QHBoxLayout(this))
    {
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->addStretch(1);
    }
    // The chip is replaced rather than changed. An equal text returns early, so a rebuild that
    // changes nothing keeps the same widget.
    void setText(const QString &text)
    {
        if (m_chip && m_chip->label() == text)
            return;
        // On the first call this deletes null, which does nothing. Later, destroying the chip also
        // takes it out of the row, and index 0 puts the new one before the stretch again.
        delete m_chip;
        m_chip = new ElegantToneChip(text, ElegantTone::Neutral, false, this);
        m_row->insertWidget(0, m_chip);
    }

private:
    QHBoxLayout *m_row;
    ElegantToneChip *m_chip = nullptr;
};

} // namespace

// The proposal is moved into m_proposal first, and the fields are filled from the member. A stream
// without a cadence starts with an empty field instead of a made-up number.
InputStreamProposalCard::InputStreamProposalCard(InputStreamProposal proposal, QWidget *parent)
    : ProposalCardBody(parent)
    , m_proposal(std::move(proposal))
    , m_name(new ProposalTextField(m_proposal.spec.name, { QStringLiteral("e.g. \"@quillmoth on Twitter\"") }, this))
    , m_source(
          new ProposalTextField(m_proposal.spec.source, { QStringLiteral("e.g. quillmoth (Twitter handle)") }, this))
    , m_cadence(new ProposalTextField(
          m_proposal.spec.cadenceMinutes ? QString::number(*m_proposal.spec.cadenceMinutes) : QString(),
          { QStringLiteral("60"), 1, TextInput::Integer }, this))
    , m_sourceRead(new QWidget(this))
    , m_sourceText(new ElegantLabel(QString(), m_sourceRead))
    , m_kindRow(new ChipLabel(this))
    , m_aggregation(quietLine(this))
    , m_subject(quietLine(this))
{
    setObjectName(QStringLiteral("inputStreamProposalCard"));
    auto *sourceRow = kit::rowLayout(m_sourceRead, { 0, 0, 0, 0 }, 8);
    sourceRow->addWidget(
        new ElegantToneChip(providerChipLabel(m_proposal.spec.provider), ElegantTone::Neutral, false, m_sourceRead), 0,
        Qt::AlignVCenter);
    m_sourceText->setObjectName(QStringLiteral("sourceText"));
    m_sourceText->setStyle(TextStyle { 15, 500, 0.1, 1.4, {} });
    sourceRow->addWidget(m_sourceText, 1);
    m_aggregation->setText(aggregationText(m_proposal.spec.webhookMode, m_proposal.spec.aggregationWindowMinutes));
    m_subject->setText(QStringLiteral("Not yet tied to a subject"));
    if (m_proposal.disposition == InputStreamProposalDisposition::Update)
        m_badge
            = new UpdateBadge(m_proposal.existingStreamName, QStringLiteral("stream"), QStringLiteral("update"), this);
    // Hidden until content() places them. m_sourceText is not listed because it sits inside
    // m_sourceRead and hides with it; m_badge is null unless the proposal is an update, hence the
    // test.
    for (QWidget *hidden : { static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_source),
             static_cast<QWidget *>(m_cadence), m_sourceRead, m_kindRow, static_cast<QWidget *>(m_aggregation),
             static_cast<QWidget *>(m_subject), m_badge })
        if (hidden)
            hidden->hide();
    finishSetup();
}

QString InputStreamProposalCard::providerChipLabel(InputStreamProvider provider)
{
    return QLatin1String(kProviderTexts[int(provider)].chip);
}

QString InputStreamProposalCard::providerHelpText(InputStreamProvider provider)
{
    return QLatin1String(kProviderTexts[int(provider)].help);
}

// Realtime wins over any window. Otherwise a missing mode counts as batched and a missing window
// as 10, so no window and an explicit 10 read the same, while 15 gives "Batched every 15 min."
QString InputStreamProposalCard::aggregationText(
    std::optional<InputStreamWebhookMode> mode, std::optional<qint64> window)
{
    if (mode == InputStreamWebhookMode::Realtime)
        return QStringLiteral("Real-time — every event evaluated the moment it lands.");
    const qint64 minutes = window.value_or(10);
    if (minutes == 10)
        return QStringLiteral("Batched every 10 min (Tavo default).");
    return QStringLiteral("Batched every %1 min.").arg(minutes);
}

// The pattern rejects text such as "1.5" or "60 min" before the conversion. A sign passes it, so
// "+15" gives 15 and "-5" falls to the range test.
std::optional<qint64> InputStreamProposalCard::typedCadence(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[-+]?\\d+$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    // A run of digits too long for a qint64 matches the pattern but fails here, and counts as no
    // cadence.
    bool ok = false;
    const qint64 minutes = trimmed.toLongLong(&ok);
    if (!ok || minutes <= 0)
        return std::nullopt;
    return minutes;
}

// The cadence field is read only for a polled stream, the one kind for which content() offers it.
// For other kinds copyWith() gets no cadence, whatever the hidden field holds.
InputStreamSpec InputStreamProposalCard::composeEditedSpec() const
{
    const std::optional<qint64> cadence
        = m_proposal.spec.kind == InputStreamKind::Poll ? typedCadence(m_cadence->text()) : std::nullopt;
    return m_proposal.spec.copyWith(cadence, m_name->text().trimmed(), m_source->text().trimmed());
}

std::vector<OrderedJson> InputStreamProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

// Reads the field through composeEditedSpec() rather than the held proposal. The visible chip
// takes this text in content(), so typing reaches it at the next rebuild.
QString InputStreamProposalCard::kindChipText() const
{
    const InputStreamSpec sent = composeEditedSpec();
    return describeWithCadence(sent.kind, sent.cadenceMinutes);
}

ProposalCardContent InputStreamProposalCard::content()
{
    const bool editing = isEditing();
    const InputStreamSpec &held = m_proposal.spec;
    ProposalCardContent c = namedOpening(m_proposal.disposition == InputStreamProposalDisposition::Update
            ? QStringLiteral("Here's the update I drafted")
            : QStringLiteral("Here's the stream I drafted"),
        m_name->text());
    c.badge = m_badge;

    // An empty source shows a dash in the fainter colour, so the row keeps its place and reads as
    // unfilled.
    const QString source = m_source->text().trimmed();
    m_sourceText->setText(source.isEmpty() ? QStringLiteral("—") : source);
    // Two lambdas have different types, so both are wrapped in the same std::function type for the
    // conditional to compile.
    m_sourceText->setColorFunction(source.isEmpty() ? std::function<QColor()>([] { return AppTheme::txtTertiary(); })
                                                    : std::function<QColor()>([] { return AppTheme::txtPrimary(); }));
    // The member is a plain QWidget because ChipLabel is local to this file; the constructor puts
    // nothing else there, which makes the cast valid.
    static_cast<ChipLabel *>(m_kindRow)->setText(kindChipText());

    if (editing)
        c.fields << ProposalFieldSchema { QStringLiteral("name"), QStringLiteral("Stream name"),
            QStringLiteral("A short, memorable label."), m_name };
    // The help text belongs to the editor; when reading, the provider chip beside the source tells
    // the same.
    c.fields << ProposalFieldSchema { QStringLiteral("source"), QStringLiteral("What I will watch"),
        editing ? std::optional<QString>(providerHelpText(held.provider)) : std::nullopt,
        editing ? static_cast<QWidget *>(m_source) : m_sourceRead };
    // The same chip serves both modes, as the kind cannot be edited here.
    c.fields << ProposalFieldSchema { QStringLiteral("kind"), QStringLiteral("How I will get it"), std::nullopt,
        m_kindRow };
    if (editing && held.kind == InputStreamKind::Poll)
        c.fields << ProposalFieldSchema { QStringLiteral("cadenceMinutes"), QStringLiteral("How often"),
            QStringLiteral("Minutes between checks (5–1440)."), m_cadence };
    // Only webhook streams receive bursts, so the line stays out for the other kinds.
    if (held.kind == InputStreamKind::Webhook)
        c.fields << ProposalFieldSchema { QStringLiteral("aggregation"), QStringLiteral("How I will handle bursts"),
            std::nullopt, m_aggregation };
    // Shown only while the subject is missing; an empty id counts as missing.
    if (!held.subjectId || held.subjectId->isEmpty())
        c.fields << ProposalFieldSchema { QStringLiteral("subjectId"), QStringLiteral("What it tracks"), std::nullopt,
            m_subject };
    return c;
}
