#pragma once

#include "widgets/proposals/proposal_card_body.h"

#include <QJsonObject>
#include <QJsonValue>
#include <optional>

class ElegantToneChip;
class QComboBox;

namespace proposal_fields {
class ProposalTextField;
}

// Before a plan can work the assistant wants to add a subject: the user can
// correct its name and pick its kind. The payload is read leniently (a key
// of the wrong type takes its default), so no payload can throw out of here.
class SubjectCreatePrerequisiteCard : public QWidget, public PrerequisiteProposal
{
    Q_OBJECT
public:
    explicit SubjectCreatePrerequisiteCard(const QJsonValue &payload, QWidget *parent = nullptr);

    static QString unreadableText();
    static const QStringList &categoryWords();
    static QString categoryLabel(const QString &word);
    // A hint value as text: numbers without a needless fraction, lists and
    // maps as compact JSON, none as "—".
    static QString hintText(const QJsonValue &value);

    OrderedJson composeEditedPayload() const override;
    bool canApprove() const override { return m_readable; }

    QString category() const { return m_category; }
    // What the kind picker does when the user picks an entry.
    void chooseCategory(int index);
    QString chipText() const;
    proposal_fields::ProposalTextField *nameField() const { return m_name; }
    QComboBox *picker() const { return m_picker; }
    bool showsHints() const { return m_showsHints; }

private:
    bool m_readable = false;
    QString m_category = QStringLiteral("OTHER");
    std::optional<QJsonObject> m_hints;
    bool m_showsHints = false;
    proposal_fields::ProposalTextField *m_name = nullptr;
    QComboBox *m_picker = nullptr;
    QWidget *m_chipSlot = nullptr;
    ElegantToneChip *m_chip = nullptr;
};
