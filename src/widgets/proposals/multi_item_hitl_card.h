#pragma once

#include "widgets/proposals/multi_item_decisions.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class PrimaryButton;

namespace proposal_fields {
class ChoiceChips;
class ProposalTextField;
} // namespace proposal_fields

// One decision per item of a batch the assistant wants to run: approve,
// decline or send back for rework with a note; "Submit decisions" hands the
// decisions as one JSON text to the caller, who answers the interrupt with it.
class MultiItemHitlCard : public QWidget
{
    Q_OBJECT
public:
    using Submit = std::function<void(const QString &interruptId, const QString &json)>;

    MultiItemHitlCard(QString interruptId, QList<QJsonObject> items, QString header,
        std::optional<QJsonObject> ruleContext, Submit submit, QWidget *parent = nullptr);

    static QString headerLine(qsizetype count);

    const MultiItemDecisions &decisions() const { return m_decisions; }
    void setDecision(const QString &key, const QString &word);
    void setBlanket(const QString &word);
    QString decisionsJson() const;
    void submit();

    PrimaryButton *submitButton() const { return m_submit; }
    proposal_fields::ProposalTextField *feedbackField(const QString &key) const { return m_feedback.value(key); }
    proposal_fields::ChoiceChips *pills(int index) const { return m_pills.value(index); }
    bool hasBlanketPills() const { return m_hasBlanket; }
    bool showsRuleLine() const { return m_hasRule; }
    bool showsHeaderMarkdown() const { return m_hasHeader; }

private:
    void refresh();

    QString m_interruptId;
    QList<QJsonObject> m_items;
    Submit m_onSubmit;
    MultiItemDecisions m_decisions;
    QHash<QString, proposal_fields::ProposalTextField *> m_feedback;
    QList<proposal_fields::ChoiceChips *> m_pills;
    QList<QString> m_itemKeys;
    PrimaryButton *m_submit;
    bool m_hasBlanket = false;
    bool m_hasRule = false;
    bool m_hasHeader = false;
};
