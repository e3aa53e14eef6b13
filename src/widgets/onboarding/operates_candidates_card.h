#pragma once

#include "models/operates_candidates.h"
#include "theme/ui/elegant/surfaces.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <functional>
#include <optional>

class ElegantLabel;
class PrimaryButton;
class ScopeContextViewModel;
class TextActionButton;

namespace proposal_fields {
class ChoiceChip;
}

// The places (or, for a political user, the constituencies) research found:
// the user keeps or drops each and has the assistant track the kept ones as
// subjects they operate in, or decides later.
class OperatesCandidatesCard : public ElegantCard
{
    Q_OBJECT
public:
    // Adds one subject: by canonical id when there is one, else by name with
    // the envelope's category hint. Throws on failure.
    using AddOperates = std::function<QCoro::Task<void>(OperatesCandidate candidate, QString categoryHint)>;

    OperatesCandidatesCard(OperatesCandidates candidates, AddOperates addOperates, std::function<void()> onDone,
        std::function<void()> onDismiss, QWidget *parent = nullptr);

    // The adder over the subjects view model (posts, then reloads the list).
    static AddOperates addingTo(ScopeContextViewModel &scope);

    QString heading() const;
    // Positions in the order they were (re)selected.
    QList<int> selected() const { return m_selected; }
    std::optional<QString> errorText() const { return m_error; }
    bool isSaving() const { return m_saving; }
    proposal_fields::ChoiceChip *chip(int index) const { return m_chips.value(index); }

    void toggle(int index);
    void commit();
    void dismiss();

private:
    QString noun() const;
    QString singularNoun() const;
    QCoro::Task<void> addSelected();
    void refresh();

    OperatesCandidates m_candidates;
    AddOperates m_addOperates;
    std::function<void()> m_onDone;
    std::function<void()> m_onDismiss;
    QList<int> m_selected;
    // Positions already added in an earlier press: a retry after a failure
    // part-way sends only the rest, so nothing is added twice.
    QSet<int> m_added;
    bool m_saving = false;
    std::optional<QString> m_error;
    QList<proposal_fields::ChoiceChip *> m_chips;
    ElegantLabel *m_errorLine;
    TextActionButton *m_later;
    PrimaryButton *m_track;
};
