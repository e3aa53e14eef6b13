#pragma once

#include "models/bound_artifact.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/unsaved_changes_guard.h"
#include "utils/document_format_detector.h"
#include "widgets/artifact_panel/panel_chat_actions.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class ArtifactPanelController;
class ArtifactPanelHeader;
class ArtifactViewModeController;
class Artifact;
class ElegantLabel;
class FloatingComposerSession;
class CleanButton;
class QStackedWidget;
class QVBoxLayout;
struct OpenArtifact;

// The document side panel: it draws what the app-wide
// ArtifactPanelController holds (an open in progress, its error, or the
// open document with its header, banners and format view) and hides itself
// while the controller says it is not shown. The view comes from
// FormatEditorRegistry, built once per artifact object. Redraws run after
// the event in which the controller changed, however many changes came.
// Anything that makes the open document go (Close, another version) asks
// first when it has unsaved changes.
class ArtifactPanel : public QWidget
{
    Q_OBJECT

public:
    enum class State { Hidden, Loading, Error, Document };
    enum class DownloadTarget { Native, Markdown, Pdf, Docx };

    explicit ArtifactPanel(ArtifactPanelController *controller, QWidget *parent = nullptr);
    ~ArtifactPanel() override;

    ArtifactPanelController *controller() const { return m_controller; }
    ArtifactViewModeController *viewMode() const { return m_viewMode; }
    ArtifactPanelHeader *header() const { return m_header; }
    State state() const { return m_state; }
    // The width the shell gives; the controller's stored width until then.
    void setPanelWidth(int width);
    // The open document's view, or the "can't show this here" card.
    QWidget *body() const { return m_body; }
    bool showsUnsupportedCard() const { return m_unsupported; }
    QString lockBannerText() const;
    bool showsReadOnlyBanner() const;
    // The error, or, after a reload over unsaved text, the note that it is kept.
    QString errorBannerText() const;
    QString placeholderText() const;

    // The question asked before unsaved edits go; a dialog unless set.
    void setUnsavedAsk(UnsavedChangesGuard::Ask ask) { m_ask = std::move(ask); }
    // How Convert and Publish send their turn; the floating composer's chat
    // unless set.
    void setChatSender(PanelChatSender sender) { m_sender = std::move(sender); }
    PanelChatSender chatSender() const;
    // The composer whose chat Convert and Publish send into by default.
    void setComposerSession(FloatingComposerSession *composer);
    // Which accounts Publish may use; the connections service unless set.
    void setConnectionsSource(std::function<QCoro::Task<QHash<QString, bool>>()> source)
    {
        m_connections = std::move(source);
    }
    std::function<QCoro::Task<QHash<QString, bool>>()> connectionsSource() const;
    // The folder the save dialog opens in (the user's downloads folder
    // unless set).
    void setDownloadFolder(QString folder) { m_downloadFolder = std::move(folder); }
    QString downloadFolder() const;

    // True when the open document may go: clean, or the user's answer was
    // carried out (a failing save keeps it open and answers false).
    QCoro::Task<bool> confirmLeave();
    QCoro::Task<void> requestClose();
    QCoro::Task<void> openVersion(BoundArtifact version);
    // Saves to the source; a stale save and other failures are told, not
    // thrown.
    QCoro::Task<void> save();
    // Offers the document (or its conversion) through the save dialog and
    // answers the path written, or nothing after a cancel or a failure (told
    // as a toast).
    QCoro::Task<std::optional<QString>> download(DownloadTarget target);
    // Loads the newer version over a conflict; unsaved text is replaced
    // only once the user agreed, and stays offered in the bar afterwards.
    QCoro::Task<void> reloadAfterConflict();
    // Puts the user's text on the clipboard: the unsaved edit during a
    // conflict, else the text a reload replaced.
    void copyUsersText();

    // A document with no save address keeps its changes here until saved
    // elsewhere.
    static QString readOnlyBannerText();
    // After a reload over unsaved text: that text is still to be had.
    static QString keptTextBannerText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    void syncViewMode();
    void showBody(const OpenArtifact &open);

    QPointer<ArtifactPanelController> m_controller;
    ArtifactViewModeController *m_viewMode;
    ArtifactPanelHeader *m_header = nullptr;
    State m_state = State::Hidden;
    bool m_refreshQueued = false;
    std::optional<int> m_panelWidth;
    std::optional<QString> m_syncedId;
    bool m_synced = false;
    QWidget *m_lockBanner = nullptr;
    ElegantLabel *m_lockText = nullptr;
    QWidget *m_readOnlyBanner = nullptr;
    QWidget *m_errorBanner = nullptr;
    ElegantLabel *m_errorText = nullptr;
    CleanButton *m_reload = nullptr;
    CleanButton *m_copyMine = nullptr;
    CleanButton *m_dismissKept = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_placeholder = nullptr;
    ElegantLabel *m_placeholderText = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_documentPage = nullptr;
    QVBoxLayout *m_documentLayout = nullptr;
    QWidget *m_body = nullptr;
    const Artifact *m_bodyArtifact = nullptr;
    QString m_bodyDocumentId;
    bool m_unsupported = false;
    UnsavedChangesGuard::Ask m_ask;
    PanelChatSender m_sender;
    QPointer<FloatingComposerSession> m_composer;
    std::function<QCoro::Task<QHash<QString, bool>>()> m_connections;
    QString m_downloadFolder;
};
