/*
 * Turns proposals into plain display data for the batch table: for each kind, one function names
 * the table and another flattens a proposal into a BatchProposalRow. They keep no state, so the
 * order of calls does not matter. Empty cadence, brief and alias texts become nullopt, and the
 * table then draws no subtitle. Detail lines are filled only for a subject with a canonical id,
 * and they are what gives a row its chevron.
 */
#include "widgets/proposals/batch_proposal_rows.h"

#include "widgets/proposals/input_stream_proposal_card.h"
#include "widgets/proposals/subject_proposal_card.h"

namespace batch_rows {

namespace {
std::optional<QString> unlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

// One proposal with another schedule switches the title for the whole batch, so a mix of watched
// dates and check-ins is announced as check-ins. An empty list gets the dates title.
QString routineTitle(const QList<RoutineProposalPayloadV1> &proposals)
{
    // Yearly on 1 January at midnight is how the assistant files a date to watch.
    for (const RoutineProposalPayloadV1 &proposal : proposals)
        if (proposal.spec.clockCron != QLatin1String("0 0 1 1 *"))
            return QStringLiteral("Check-ins I'd schedule");
    return QStringLiteral("Dates I'll keep an eye on");
}

BatchProposalRow routineRow(const RoutineProposalPayloadV1 &proposal)
{
    return { proposal.spec.name, std::nullopt, unlessEmpty(proposal.spec.cadenceLabel), {}, {} };
}

QString sequenceTitle(const QList<SequenceProposalPayloadV1> &)
{
    return QStringLiteral("Plans I'd set up for you");
}

BatchProposalRow sequenceRow(const SequenceProposalPayloadV1 &proposal)
{
    const qsizetype steps = proposal.spec.steps.size();
    std::optional<QString> subtitle = proposal.spec.description;
    // The step count replaces the description: one step gives "1 step", three give "3 steps", and
    // with none the description stands.
    if (steps > 0)
        subtitle = QStringLiteral("%1 %2").arg(steps).arg(steps == 1 ? "step" : "steps");
    return { proposal.spec.name, std::nullopt, subtitle, {}, {} };
}

QString projectTitle(const QList<ProjectProposalPayloadV1> &)
{
    return QStringLiteral("Projects I'd start for you");
}

BatchProposalRow projectRow(const ProjectProposalPayloadV1 &proposal)
{
    QString brief = proposal.spec.brief.value_or(QString());
    // A brief of 80 characters stays whole; one of 81 is cut to 77 plus three dots, so no subtitle
    // here exceeds 80.
    if (brief.size() > 80)
        brief = brief.left(77) + QStringLiteral("...");
    return { proposal.spec.name, std::nullopt, unlessEmpty(brief), {}, {} };
}

QString subjectTitle(const QList<SubjectProposal> &)
{
    return QStringLiteral("Who and what I'll watch for you");
}

BatchProposalRow subjectRow(const SubjectProposal &proposal)
{
    const SubjectSpec &spec = proposal.spec;
    QStringList details;
    // Trimming serves the blank test alone; the id is shown as it came.
    if (spec.canonicalId && !spec.canonicalId->trimmed().isEmpty())
        details << QStringLiteral("matched: ") + *spec.canonicalId;
    return { spec.name, subjectKindLabel(spec.category), unlessEmpty(spec.aliases.join(QStringLiteral(" · "))), details,
        proposal.watchOnPlatforms };
}

QString inputStreamTitle(const QList<InputStreamProposal> &)
{
    return QStringLiteral("Where I'll check");
}

BatchProposalRow inputStreamRow(const InputStreamProposal &proposal)
{
    const InputStreamSpec &spec = proposal.spec;
    QString subtitle = InputStreamProposalCard::providerChipLabel(spec.provider);
    // A blank source drops out together with its separator, leaving the label and the cadence
    // joined by the dash.
    if (const QString source = spec.source.trimmed(); !source.isEmpty())
        subtitle += QStringLiteral(" · ") + source;
    subtitle += QStringLiteral(" — ") + describeWithCadence(spec.kind, spec.cadenceMinutes);
    return { spec.name, std::nullopt, subtitle, {}, {} };
}

} // namespace batch_rows
