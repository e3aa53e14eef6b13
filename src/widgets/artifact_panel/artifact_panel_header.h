#pragma once

#include "models/bound_artifact.h"
#include "services/documents/markdown_buffer.h"
#include "widgets/artifact_panel/artifact_panel.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class ArtifactPanel;
class ArtifactPanelController;
class DioClient;
class ElegantLabel;
class MarkdownBuffer;
class PanelBusyIndicator;
class PanelChromeDivider;
class PanelIconButton;
class QTimer;
struct OpenArtifact;
class ElegantPopupHandle;
class ImageHeaderActions;

// The 48 px bar over the panel: the document's identity, its unsaved mark,
// and every action on it. Which controls show follows from the controller at
// each refresh; the controls themselves stay, so a keystroke never rebuilds
// them and the versions list is read once per document.
class ArtifactPanelHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ArtifactPanelHeader(ArtifactPanel *panel, QWidget *parent = nullptr);
    ~ArtifactPanelHeader() override;

    void refresh();

    // What the save button's tooltip says.
    QString saveLabel() const;
    bool canSave() const;
    // The versions read for the open document, in the server's order.
    const QList<BoundArtifact> &versions() const { return m_versions; }
    // The rows of the versions menu, highest number first.
    QStringList versionLabels() const;
    QString titleText() const;
    // The rows of the More menu as it last opened.
    QStringList moreMenuLabels() const { return m_moreLabels; }

    PanelIconButton *button(const QString &name) const;
    // The open deck's actions, when a deck is open.
    QWidget *deckActions() const { return m_deckActions; }
    bool isShown(const QString &name) const;
    // An image's Edit and Download beside its title; null for other documents.
    ImageHeaderActions *imageActions() const;

    // "q3_sales-report.csv" -> "Q3 sales report".
    static QString prettifyFileName(const QString &name);
    // An active conversation, an editable document not opened from it and
    // not yet bound to it.
    static bool shouldOfferAddToConversation(const ArtifactPanelController &controller);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PanelIconButton *add(const QString &name, const QString &tooltip, char32_t glyph);
    void loadVersions(std::optional<QString> backendId);
    void showDeckActions(const OpenArtifact *open);
    static QCoro::Task<void> fetchVersions(
        DioClient *http, QPointer<ArtifactPanelHeader> self, QString id, quint64 request);
    static QCoro::Task<void> readManuscriptStamp(
        DioClient *http, QPointer<ArtifactPanelHeader> self, QPointer<MarkdownBuffer> buffer, QString id);
    static QCoro::Task<void> runDownload(QPointer<ArtifactPanelHeader> self, QPointer<ArtifactPanel> panel,
        ArtifactPanel::DownloadTarget target, bool converted);
    static QCoro::Task<void> sendConvert(QPointer<ArtifactPanelHeader> self, PanelChatSender sender, QString id,
        std::function<QString()> fingerprint, QString text);
    static QCoro::Task<void> sendPublish(QPointer<ArtifactPanelHeader> self, PanelChatSender sender, QString id,
        std::function<QString()> fingerprint, PublishArtifactKind kind,
        std::function<QCoro::Task<QHash<QString, bool>>()> connections);
    // A document without a library id is uploaded as a snapshot first, after
    // the user agreed.
    static QCoro::Task<void> addToConversation(
        QPointer<ArtifactPanelHeader> self, QPointer<ArtifactPanelController> controller);
    void resolveManuscript(MarkdownBuffer *buffer, std::optional<QString> backendId);
    void placeImageActions(const OpenArtifact *open);
    // The panel's controller while it has a document open; none otherwise.
    ArtifactPanelController *documentController() const;
    // A second press on a menu's button closes the menu it opened.
    bool closeOpenMenu();
    void showVersionsMenu();
    void showDownloadMenu();
    void showMoreMenu();
    void copyText();
    void copyLink();
    void openStudio();
    void runConvert();
    void runPublish();

    QPointer<ArtifactPanel> m_panel;
    ElegantLabel *m_placeholderTitle = nullptr;
    QWidget *m_dirtyDot = nullptr;
    QList<QWidget *> m_dividers;
    PanelBusyIndicator *m_saveBusy = nullptr;
    PanelBusyIndicator *m_exportBusy = nullptr;
    PanelBusyIndicator *m_chatBusy = nullptr;
    QHash<QString, PanelIconButton *> m_buttons;
    std::optional<QString> m_versionsFor;
    bool m_versionsLoaded = false;
    quint64 m_versionsRequest = 0;
    QList<BoundArtifact> m_versions;
    QPointer<MarkdownBuffer> m_lookedUpBuffer;
    QString m_shownId;
    QTimer *m_copiedReset = nullptr;
    bool m_copied = false;
    // Raised for the whole add-to-conversation run, snapshot included.
    bool m_moreBusy = false;
    QStringList m_moreLabels;
    bool m_sending = false;
    std::unique_ptr<ElegantPopupHandle> m_menu;
    QPointer<ImageHeaderActions> m_imageActions;
    // The open document they were made for: remade only for another one.
    QString m_imageActionsFor;
    // A deck's own actions beside its glyph, made for each deck object.
    QPointer<QWidget> m_deckActions;
    const void *m_deckActionsFor = nullptr;
};
