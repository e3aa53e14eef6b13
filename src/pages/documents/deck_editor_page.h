#pragma once

#include "platform/ui/embedded_web_view.h"
#include "services/documents/deck_artifact.h"
#include "theme/ui/chrome/leave_guard.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class DeckEditorSession;
class DioClient;
class DeckExportMenu;
class PageTopBar;
class PanelBusyIndicator;
class PanelIconButton;
class PrimaryButton;
class QStackedLayout;
class ViewerMessage;

// The full-page editor of a deck ("/documents/deck/:fileId/editor"): the
// deck's page without its presenter fragment, so the page opens its own
// editor. Edits are found by reading the page's document every 2 s; Save
// sends it with the hash the deck was loaded with, and a save the service
// refuses as stale asks before reloading (the refused text stays with the
// session). Export renders the deck as stored; leaving with unsaved edits
// asks first.
class DeckEditorPage : public QWidget, public LeaveGuard
{
    Q_OBJECT

public:
    enum class State { Loading, Editing, Failed };

    // The deck's record is read over `http`.
    DeckEditorPage(std::shared_ptr<DeckArtifact> deck, DioClient &http, QWidget *parent = nullptr);
    ~DeckEditorPage() override;

    // "Couldn't open this presentation. Go back and try again." with the bar.
    static QWidget *missingDeckPage();

    State state() const { return m_state; }
    bool isDirty() const;
    bool isSaving() const;
    bool isExporting() const { return m_exporting; }
    DeckEditorSession *session() const { return m_session; }
    EmbeddedWebView *webView() const { return m_view.get(); }
    PrimaryButton *saveButton() const { return m_save; }
    PanelIconButton *exportButton() const { return m_export; }
    PageTopBar *topBar() const { return m_bar; }
    DeckArtifact *deck() const { return m_deck.get(); }
    QString messageText() const;

    QCoro::Task<void> save();
    void exportAs(const QString &format);
    void openExportMenu();
    void retry();

    bool canLeave() const override;
    QCoro::Task<bool> confirmLeave() override;

signals:
    void stateChanged();

private:
    void createView();
    void dropView();
    void setState(State state);
    void refreshBar();
    void reloadFromServer();
    QCoro::Task<void> runExport(QString format);
    QCoro::Task<void> handleBack();

    std::shared_ptr<DeckArtifact> m_deck;
    DioClient &m_http;
    State m_state = State::Loading;
    bool m_exporting = false;
    bool m_leaving = false;
    std::unique_ptr<EmbeddedWebView> m_view;
    DeckEditorSession *m_session = nullptr;
    PageTopBar *m_bar = nullptr;
    PrimaryButton *m_save = nullptr;
    PanelIconButton *m_export = nullptr;
    PanelBusyIndicator *m_exportBusy = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QPointer<ViewerMessage> m_message;
    std::unique_ptr<DeckExportMenu> m_menu;
};
