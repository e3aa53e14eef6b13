#pragma once

#include "services/documents/deck_artifact.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class ArtifactPanelController;
class DeckExportMenu;
class DioClient;
class PanelIconButton;
class ViewerActionButton;

// What the panel header offers for a deck beside its glyph: the full-page
// editor, an export through the service (PowerPoint, PDF or the slides as
// images), a copy of the deck page itself, and its version history. A
// download and an export each have their own busy state, so both can run.
// Files land in the downloads folder beside any of the same name.
class DeckHeaderActions : public QWidget
{
    Q_OBJECT

public:
    // The downloads, exports and versions go over `http`.
    DeckHeaderActions(DioClient &http, std::shared_ptr<DeckArtifact> deck, std::optional<QString> title,
        QPointer<ArtifactPanelController> controller, QWidget *parent = nullptr);
    ~DeckHeaderActions() override;

    ViewerActionButton *editorButton() const { return m_editor; }
    ViewerActionButton *exportButton() const { return m_export; }
    ViewerActionButton *downloadButton() const { return m_download; }
    PanelIconButton *historyButton() const { return m_history; }
    bool isExporting() const { return m_exporting; }
    bool isDownloading() const { return m_downloading; }
    bool isExportMenuOpen() const;

    // "/documents/deck/<id>/editor", the id as one segment.
    QString editorLocation() const;
    // The name offered for an export: the service's, reduced to a plain file
    // name, else one made from the title.
    static QString exportFileName(
        const QString &serviceName, const QString &title, const QString &format, std::optional<int> scale);

    void openEditor();
    void toggleExportMenu();
    void download();
    // "pptx", "pdf" or "png" (with its scale).
    void exportAs(const QString &format, std::optional<int> scale = std::nullopt);
    void openVersionHistory();

signals:
    // The path written, empty when it failed.
    void downloadFinished(const QString &path);
    void exportFinished(const QString &path);

private:
    QCoro::Task<void> runDownload();
    QCoro::Task<void> runExport(QString format, std::optional<int> scale);
    QCoro::Task<void> askScaleAndExport();
    void refresh();
    QString titleText() const;

    DioClient &m_http;
    std::shared_ptr<DeckArtifact> m_deck;
    std::optional<QString> m_title;
    QPointer<ArtifactPanelController> m_controller;
    bool m_exporting = false;
    bool m_downloading = false;
    std::unique_ptr<DeckExportMenu> m_menu;
    ViewerActionButton *m_editor = nullptr;
    ViewerActionButton *m_export = nullptr;
    ViewerActionButton *m_download = nullptr;
    PanelIconButton *m_history = nullptr;
};

// Asks for the scale of an image export: 1x, 2x or 3x; none when dismissed.
class DeckPngScaleDialog : public QWidget
{
    Q_OBJECT

public:
    explicit DeckPngScaleDialog(QWidget *parent = nullptr);

    static QCoro::Task<std::optional<int>> ask(QWidget *context);
    int scale() const { return m_scale; }
    void setScale(int scale) { m_scale = scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_scale = 1;
};
