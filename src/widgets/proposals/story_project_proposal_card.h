#pragma once

#include "models/chat_substrate_contract/story_project_proposal.h"
#include "widgets/proposals/proposal_card_body.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <functional>

class ElegantLabel;
class KitButtonBase;
class QVBoxLayout;

namespace proposal_fields {
class ProposalTextField;
class ReadOnlyValue;
class SupportingValue;
} // namespace proposal_fields

// The chat's card for a proposed story, book, comic or course: every text can
// be edited, chapters added and removed, and the target date picked.
class StoryProjectProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    // Asks for a date between first and last, starting at initial; none when
    // dismissed. The default is an in-window sheet with a calendar.
    using DatePicker
        = std::function<QCoro::Task<std::optional<QDate>>(QWidget *, QDate first, QDate initial, QDate last)>;

    StoryProjectProposalCard(StoryProjectProposalPayloadV1 payload, DatePicker picker = {},
        std::function<QDateTime()> now = {}, QWidget *parent = nullptr);

    StoryProjectProposalPayloadV1 composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    // "7 Mar 2026"; blank gives ""; a text that is no date comes back unchanged.
    static QString formatDate(const std::optional<QString> &text);

    void addChapter();
    // The remove button of a row removes that row, wherever it now stands.
    void removeChapterRow(QWidget *row);
    QCoro::Task<void> pickTargetDate();

    qsizetype chapterCount() const { return m_chapters.size(); }
    proposal_fields::ProposalTextField *chapterField(qsizetype index) const { return m_chapters.value(index).field; }
    KitButtonBase *removeButton(qsizetype index) const { return m_chapters.value(index).remove; }
    proposal_fields::ProposalTextField *titleField() const { return m_title; }
    QStringList shownChapters() const;

protected:
    ProposalCardContent content() override;

private:
    struct ChapterRow
    {
        QWidget *row = nullptr;
        proposal_fields::ProposalTextField *field = nullptr;
        KitButtonBase *remove = nullptr;
    };
    void appendChapterRow(const QString &text);
    void renumberChapters();

    StoryProjectProposalPayloadV1 m_payload;
    DatePicker m_picker;
    std::function<QDateTime()> m_now;
    std::optional<QString> m_targetDate;
    bool m_picking = false;

    proposal_fields::ProposalTextField *m_title;
    proposal_fields::ProposalTextField *m_premise;
    proposal_fields::ProposalTextField *m_characters;
    proposal_fields::ProposalTextField *m_setting;
    proposal_fields::ProposalTextField *m_visualStyle;
    proposal_fields::ProposalTextField *m_cadence;
    proposal_fields::SupportingValue *m_premiseRead;
    proposal_fields::SupportingValue *m_charactersRead;
    proposal_fields::SupportingValue *m_settingRead;
    proposal_fields::SupportingValue *m_visualStyleRead;
    proposal_fields::ReadOnlyValue *m_cadenceRead;
    proposal_fields::ReadOnlyValue *m_dateRead;
    QWidget *m_chapterEditor;
    QVBoxLayout *m_chapterRows;
    QWidget *m_chapterRead;
    QVBoxLayout *m_chapterReadRows;
    KitButtonBase *m_dateField;
    ElegantLabel *m_dateText;
    QList<ChapterRow> m_chapters;
};
