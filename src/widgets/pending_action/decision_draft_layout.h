#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class PendingReviewController;
class QWidget;
struct ReviewLayoutActions;

// A message a standing rule drafted. First the channel to reach out on (or
// an account to connect), then the draft itself with any open question to
// answer before approving, and links to the rules behind it.
QWidget *buildDecisionDraftContent(const PendingReviewController &review, const ReviewLayoutActions &actions);

struct DecisionRuleLink
{
    QString id;
    QString label;
};
// The primary rule, then the contributing ones, each once; labelled from
// the record's decisionLabels or by a short id.
QList<DecisionRuleLink> decisionRuleLinks(const QJsonObject &record);
