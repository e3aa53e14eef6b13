/*
 * Stands in for a document being edited: it keeps a dirty flag and plays out one scripted save. A
 * test sets result and holdSave, then calls save(), which with holdSave set stays suspended until
 * release(). Success clears the flag through setDirty(); the two throwing outcomes leave the
 * document dirty.
 */
#pragma once

#include "services/documents/editor_session_contract.h"

#include <QCoroSignal>
#include <stdexcept>

// An edit session whose save is scripted: it succeeds (and reports clean),
// fails, or is refused as stale, optionally only after release().
class FakeEditorSession : public EditorSessionContract
{
    Q_OBJECT

public:
    enum class SaveResult { Ok, Error, Stale };

    explicit FakeEditorSession(bool dirty = false)
        : m_dirty(dirty)
    { }

    bool isDirty() const override { return m_dirty; }
    void setDirty(bool dirty)
    {
        m_dirty = dirty;
        emit dirtyChanged(dirty);
    }

    QCoro::Task<void> save() override
    {
        ++saveCalls;
        if (holdSave)
            co_await qCoro(this, &FakeEditorSession::released);
        // Read after the hold, so a test can still choose the outcome while the save waits.
        switch (result) {
        case SaveResult::Ok:
            setDirty(false);
            co_return;
        case SaveResult::Error:
            throw std::runtime_error("disk full");
        case SaveResult::Stale:
            throw StaleDocumentException(QStringLiteral("Someone saved a newer version of this document."));
        }
    }

    void release() { emit released(); }

    SaveResult result = SaveResult::Ok;
    bool holdSave = false;
    int saveCalls = 0;

signals:
    void released();

private:
    bool m_dirty;
};
