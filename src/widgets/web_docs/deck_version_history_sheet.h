#pragma once

#include "services/documents/deck_artifact.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class ArtifactPanelController;
class DioClient;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class TextActionButton;

// Every stored version of a deck, newest first, in a centred dialog. "Open"
// shows a version in the panel; "Revert to this" has the service store that
// version again as the latest, and the panel then shows the result. A revert
// deletes nothing, so it asks nothing first. Toasts go to the control that
// opened the dialog, which outlives it.
class DeckVersionHistorySheet : public QWidget
{
    Q_OBJECT

public:
    enum class LoadState { Loading, Loaded, Empty, Error };

    // The versions are read and reverted over `http`.
    DeckVersionHistorySheet(DioClient &http, std::shared_ptr<DeckArtifact> deck, std::optional<QString> title,
        QPointer<QWidget> host, QPointer<ArtifactPanelController> controller, QWidget *parent = nullptr);

    // Opens the dialog over the host's window; done when it closes.
    static QCoro::Task<void> show(DioClient &http, std::shared_ptr<DeckArtifact> deck, QPointer<QWidget> host,
        std::optional<QString> title, QPointer<ArtifactPanelController> controller);

    LoadState loadState() const { return m_state; }
    // Newest first: the reverse of the service's order.
    const QList<DeckVersion> &versions() const { return m_versions; }
    QString errorText() const { return m_error; }
    const std::optional<QString> &revertingId() const { return m_reverting; }
    // What each row offers, for row i: Open, and Revert unless current.
    TextActionButton *openButton(int row) const;
    TextActionButton *revertButton(int row) const;

    void fetch();
    void openVersion(int row);
    void revertTo(int row);

signals:
    void stateChanged();

private:
    QCoro::Task<void> runFetch();
    QCoro::Task<void> runRevert(DeckVersion version);
    void setLoadState(LoadState state);
    void rebuildRows();
    void close();

    DioClient &m_http;
    std::shared_ptr<DeckArtifact> m_deck;
    std::optional<QString> m_title;
    QPointer<QWidget> m_host;
    QPointer<ArtifactPanelController> m_controller;
    LoadState m_state = LoadState::Loading;
    QList<DeckVersion> m_versions;
    QString m_error;
    std::optional<QString> m_reverting;
    QStackedLayout *m_body = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_message = nullptr;
    QList<TextActionButton *> m_open;
    QList<TextActionButton *> m_revert;
    quint64 m_fetches = 0;
};
