#pragma once

#include "models/bound_artifact.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class Artifact;
class ArtifactPanelController;
class DioClient;
class ElegantPopupHandle;
class PanelIconButton;

// Actions on the open document that the panel header and the studio both
// offer, so each has one implementation.
namespace PanelDocumentActions {
// The text Copy puts on the clipboard: the markdown as typed, or the CSV
// as it would be saved; none for other kinds.
std::optional<QString> sourceText(const Artifact *artifact);
// Copies it and says "Copied" while the context is still shown.
void copySource(QWidget *context, const Artifact *artifact);
// Saves the open document as a new one in the library and says how it went
// while the context is still shown.
QCoro::Task<void> saveAsNew(QPointer<QWidget> context, QPointer<ArtifactPanelController> controller);
// "Version 3", "Version 2 (current)", ...: highest number first.
QStringList versionLabels(const QList<BoundArtifact> &versions, const std::optional<QString> &currentId);
} // namespace PanelDocumentActions

// "Previous versions" for one stored document: reads its versions once and,
// from two on, shows the icon; a tap opens the list (a second tap closes
// it), and a pick opens that version in the panel after `confirm` agreed.
class PreviousVersionsButton : public QWidget
{
    Q_OBJECT

public:
    using Confirm = std::function<QCoro::Task<bool>(QPointer<ArtifactPanelController>)>;

    PreviousVersionsButton(ArtifactPanelController *controller, QString backendArtifactId,
        std::optional<QString> conversationId, Confirm confirm, QWidget *parent = nullptr);
    ~PreviousVersionsButton() override;

    const QList<BoundArtifact> &versions() const { return m_versions; }
    bool isLoaded() const { return m_loaded; }
    QStringList labels() const;
    bool isMenuOpen() const;
    PanelIconButton *button() const { return m_button; }
    void toggleMenu();
    QCoro::Task<void> openVersion(BoundArtifact version);

signals:
    void versionsLoaded();

private:
    static QCoro::Task<void> load(DioClient *http, QPointer<PreviousVersionsButton> self, QString id);

    QPointer<ArtifactPanelController> m_controller;
    QString m_backendId;
    std::optional<QString> m_conversationId;
    Confirm m_confirm;
    PanelIconButton *m_button = nullptr;
    QList<BoundArtifact> m_versions;
    bool m_loaded = false;
    std::unique_ptr<ElegantPopupHandle> m_menu;
};
