#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>

class ArtifactPanelController;

// What the user answers when unsaved edits are about to go.
enum class UnsavedChoice { Cancel, Discard, Save };

// The decision asked before the open document goes away: closing the panel,
// leaving the studio, opening another document. The UI supplies the
// question (a dialog); the guard does what the answer means.
class UnsavedChangesGuard
{
public:
    // Asked with the document's title; only when there are unsaved edits.
    using Ask = std::function<UnsavedChoice(const QString &title)>;

    explicit UnsavedChangesGuard(Ask ask);

    // True when the caller may go on. Cancel: false. Discard: the edits are
    // dropped, true. Save: true once the save went through; a failing save
    // keeps the document open and dirty, with the panel's error set, and
    // gives false. A document that cannot be saved in place offers no Save:
    // the answer Save then counts as Cancel.
    QCoro::Task<bool> confirm(QPointer<ArtifactPanelController> panel) const;

private:
    Ask m_ask;
};
