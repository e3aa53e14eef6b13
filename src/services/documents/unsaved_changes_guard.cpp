/*
 * Settles what happens to unsaved edits before the caller moves on, looking at the panel and its
 * document afresh after the question and after the save, since either may be gone by then.
 */
#include "services/documents/unsaved_changes_guard.h"

#include "services/documents/artifact_panel_controller.h"

#include <QDebug>

UnsavedChangesGuard::UnsavedChangesGuard(Ask ask)
    : m_ask(std::move(ask))
{ }

QCoro::Task<bool> UnsavedChangesGuard::confirm(QPointer<ArtifactPanelController> panel) const
{
    if (!panel || !panel->openDocument() || !panel->openDocument()->isDirty())
        co_return true;
    // Without a question to ask, the answer counts as Cancel, so edits are never dropped unasked.
    const UnsavedChoice choice = m_ask ? m_ask(panel->openDocument()->title) : UnsavedChoice::Cancel;
    if (!panel || !panel->openDocument())
        co_return true;
    switch (choice) {
    case UnsavedChoice::Cancel:
        co_return false;
    case UnsavedChoice::Discard:
        panel->discardChanges();
        co_return true;
    case UnsavedChoice::Save:
        break;
    }
    if (!panel->openDocument()->canSaveToSource())
        co_return false;
    try {
        QCoro::Task<void> saving = panel->saveToSource();
        co_await std::move(saving);
    } catch (const std::exception &error) {
        // The panel shows the failure; the document stays as it was.
        qDebug().noquote() << "[ArtifactPanel] save before leaving failed:" << error.what();
        co_return false;
    }
    // Edits typed while the save ran leave the document dirty again, which gives false.
    co_return panel && panel->openDocument() && !panel->openDocument()->isDirty();
}
