#pragma once

#include "pages/studio/studio_rails.h"
#include "services/documents/manuscript_editor_session.h"
#include "services/documents/unsaved_changes_guard.h"
#include "widgets/artifact_panel/panel_chat_actions.h"
#include "widgets/studio/studio_scaffold.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ArtifactPanelController;
class DioClient;
class FloatingComposerSession;
class MarkdownBuffer;
class QStackedWidget;

// The full-window studio for one markdown document (a manuscript, usually).
// It holds no document of its own: it edits the side panel's open buffer
// through a ManuscriptEditorSession, opening the document in the panel
// first when the panel does not show it, and closing it again on leaving
// when it opened it itself.
class StudioWorkspacePage : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Error, Ready };
    static constexpr int kRailMinWidth = 720;
    static constexpr int kChatActionsMinWidth = 560;

    // Asked before a dirty panel document is replaced; none for a tap outside.
    using AskUnsaved = std::function<QCoro::Task<std::optional<UnsavedChoice>>(QWidget *context, QString message)>;
    static void setAskUnsavedForTesting(AskUnsaved ask);

    // What the app hands the studio: the floating composer, whose chat the
    // ask dock, Convert and Publish send into; a sender that replaces it;
    // the folder downloads go into (the user's downloads unless set).
    struct Deps
    {
        QPointer<FloatingComposerSession> composer;
        PanelChatSender chatSender;
        std::function<QCoro::Task<QHash<QString, bool>>()> connections;
        QString downloadFolder;
    };

    // The document's record and the project's context are read over `http`.
    StudioWorkspacePage(
        DioClient &http, QString fileId, ManuscriptOpenPayload payload, Deps deps = {}, QWidget *parent = nullptr);
    ~StudioWorkspacePage() override;

    State state() const { return m_state; }
    QString errorMessage() const { return m_error.value_or(QString()); }
    QString title() const { return m_title; }
    bool isManuscript() const { return m_manuscript; }
    bool isEditing() const { return m_editing; }
    bool isColdStarted() const { return m_coldStarted; }
    ManuscriptEditorSession *session() const { return m_session.get(); }
    StudioScaffold *scaffold() const { return m_scaffold; }
    void toggleViewMode();
    // The action row's parts while the studio is shown; null otherwise.
    QWidget *action(const QString &name) const;
    StudioDownloadAsButton *downloadButton() const { return m_download; }
    StudioManuscriptKebabMenu *kebabMenu() const { return m_kebab; }
    AboutThisWorkRail *aboutRail() const { return m_rail; }
    AskTavoDock *askDock() const { return m_dock; }
    // The conversation Convert, Publish and the dock speak into.
    std::optional<QString> conversationId() const;

signals:
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<bool> guardAgainstClobberingDirtyDoc();
    QCoro::Task<void> coldStart();
    QCoro::Task<void> checkManuscriptStamp(QString backendId);
    QCoro::Task<void> reload();
    void finishBootstrap();
    void resyncSession();
    void onControllerChanged();
    void fail(const QString &message);
    void render();
    void leave();
    MarkdownBuffer *sessionBuffer() const;
    PanelChatSender chatSender() const;
    // A chat to send into and a stored document to name.
    bool wantsDock() const;
    void fitToWidth();
    QList<QWidget *> buildActions();
    QCoro::Task<void> runChatAction(bool publish);
    QCoro::Task<bool> confirmReplacingDirtyDocument(QPointer<ArtifactPanelController> controller);

    DioClient &m_http;
    QString m_fileId;
    ManuscriptOpenPayload m_payload;
    QPointer<ArtifactPanelController> m_controller;
    std::unique_ptr<ManuscriptEditorSession> m_session;
    QPointer<MarkdownBuffer> m_buffer;
    State m_state = State::Loading;
    std::optional<QString> m_error;
    QString m_title = QStringLiteral("Document");
    bool m_editing = true;
    bool m_manuscript = false;
    bool m_coldStarted = false;
    QStackedWidget *m_pages = nullptr;
    QPointer<StudioScaffold> m_scaffold;
    QPointer<QWidget> m_errorPage;
    Deps m_deps;
    bool m_dockShown = false;
    bool m_chatSending = false;
    QHash<QString, QPointer<QWidget>> m_actions;
    QPointer<StudioDownloadAsButton> m_download;
    QPointer<StudioManuscriptKebabMenu> m_kebab;
    QPointer<AboutThisWorkRail> m_rail;
    QPointer<AskTavoDock> m_dock;
};
