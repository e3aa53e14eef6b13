#pragma once

#include "platform/ui/embedded_web_view.h"
#include "services/documents/deck_artifact.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class DioClient;
class QTimer;

// The deck editor's document work apart from its widgets: the baseline read
// after a load, the dirty poll, and the save. A save the service refuses as
// stale keeps the page dirty and keeps the text it tried to send, so the
// user's edits can be taken back after a reload from the server. A deck
// whose hash is unknown is never sent: its save is refused the same way,
// so the reload learns the hash of what it shows.
class DeckEditorSession : public QObject
{
    Q_OBJECT

public:
    enum class SaveOutcome { Saved, Stale, Failed, Ignored };

    // The deck's record is read over `http`.
    DeckEditorSession(DeckArtifact *deck, EmbeddedWebView *view, DioClient &http, QObject *parent = nullptr);

    bool isDirty() const { return m_dirty; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &baseline() const { return m_baseline; }
    // The text of the last save refused as stale, until a save succeeds.
    const std::optional<QString> &rejectedText() const { return m_rejected; }
    // The failure's words: the stale message, or why the save failed.
    QString lastMessage() const { return m_message; }

    // After every completed load: a new baseline, then the poll.
    QCoro::Task<void> onLoaded();
    QCoro::Task<void> checkDirty();
    QCoro::Task<SaveOutcome> save();
    // Drops the page's edits and loads the latest version. The deck keeps
    // the hash it knew until the service's record names the one it holds
    // now, so no save after a reload goes out without an expected hash.
    QCoro::Task<void> reloadFromServer();

    static void setPollIntervalForTesting(int ms);

signals:
    void changed();

private:
    QPointer<DeckArtifact> m_deck;
    EmbeddedWebView *m_view;
    DioClient &m_http;
    QTimer *m_poll;
    std::optional<QString> m_baseline;
    std::optional<QString> m_rejected;
    QString m_message;
    bool m_dirty = false;
    bool m_saving = false;
};
