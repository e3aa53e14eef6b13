#pragma once

#include "models/bound_artifact.h"
#include "theme/ui/elegant_popup_menu.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

class ArtifactPanelController;
class DioClient;

// What the icon knows of its conversation's documents.
struct ConversationFilesState
{
    bool loading = true;
    std::optional<QString> error;
    QList<BoundArtifact> artifacts;
};

// The button that counts the documents bound to a conversation and lists
// them in a popup; choosing one opens it in the side panel. Hidden while the
// conversation has none. The list comes from the service, and is read again
// whenever the side panel says this conversation's documents changed.
//
// Callers make a new icon for another conversation (keyed by its id).
class ConversationFilesIcon : public QWidget
{
    Q_OBJECT

public:
    // The list is read over `http`.
    ConversationFilesIcon(QString conversationId, int menuWidth, DioClient &http, QWidget *parent = nullptr);
    ~ConversationFilesIcon() override;

    const ConversationFilesState &state() const { return m_state; }
    QString conversationId() const { return m_conversationId; }
    bool isPopupOpen() const { return !m_popup.isDismissed(); }
    // The popup's width from the next opening on (a page that resizes).
    void setMenuWidth(int width) { m_menuWidth = width; }
    void openPopup();
    // Reads the list again; only the newest read's answer is kept.
    void reload();

    QSize sizeHint() const override;

signals:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> load(int generation);
    void publish(ConversationFilesState state);
    void choose(const BoundArtifact &artifact);
    // Follows the panel the window has installed now, leaving the old one.
    void watchPanel();
    void onPanelChanged();

    QString m_conversationId;
    DioClient &m_http;
    int m_menuWidth;
    ConversationFilesState m_state;
    int m_generation = 0;
    ElegantPopupHandle m_popup;
    QPointer<ArtifactPanelController> m_panel;
    QMetaObject::Connection m_panelConnection;
    int m_seenTick = 0;
    QTimer m_tooltipDelay;
};
