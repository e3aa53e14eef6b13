/*
 * Declares a pair of functions per proposal type that supply the text a BatchProposalTable paints.
 * Rows have to be built in the order of the proposals, because the table reports dropped rows by
 * index alone.
 */
#pragma once

#include "models/chat_substrate_contract/input_stream_proposal.h"
#include "models/chat_substrate_contract/project_routine_sequence_proposals.h"
#include "models/chat_substrate_contract/subject_proposal.h"
#include "widgets/proposals/batch_proposal_table.h"

// What each batchable kind puts in the batch table: its title and one row
// per proposal.
namespace batch_rows {

// Depends on what the list holds; the other titles are fixed and ignore their argument.
QString routineTitle(const QList<RoutineProposalPayloadV1> &proposals);
BatchProposalRow routineRow(const RoutineProposalPayloadV1 &proposal);
QString sequenceTitle(const QList<SequenceProposalPayloadV1> &proposals);
BatchProposalRow sequenceRow(const SequenceProposalPayloadV1 &proposal);
QString projectTitle(const QList<ProjectProposalPayloadV1> &proposals);
BatchProposalRow projectRow(const ProjectProposalPayloadV1 &proposal);
QString subjectTitle(const QList<SubjectProposal> &proposals);
BatchProposalRow subjectRow(const SubjectProposal &proposal);
QString inputStreamTitle(const QList<InputStreamProposal> &proposals);
BatchProposalRow inputStreamRow(const InputStreamProposal &proposal);

} // namespace batch_rows
