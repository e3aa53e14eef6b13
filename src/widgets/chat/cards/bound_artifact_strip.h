#pragma once

#include "models/bound_artifact.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ArtifactPanelController;
class QHBoxLayout;
class QVBoxLayout;
class ModalOverlay;

// Opening and detaching a bound document, shared by the strip's chips and
// the sheet's rows. A document without a link is looked up in the document
// service (tests put their own lookup in its place).
namespace bound_artifacts {

struct DocumentRecord
{
    QString fileName;
    QString documentUrl;
};
using DocumentLookup = std::function<QCoro::Task<std::optional<DocumentRecord>>(QString artifactId)>;
void setDocumentLookup(DocumentLookup lookup);

inline constexpr int kMaxChips = 4;
inline const char *kStillProcessing = "This document is still processing. Try again in a moment.";

// Starts the open in `panel` (none: nothing opens); the panel leaves its
// loading state whatever happens, and an older open's failure never
// overwrites a newer one.
void open(ArtifactPanelController *panel, const QString &conversationId, const BoundArtifact &artifact);
void detach(ArtifactPanelController *panel, const QString &conversationId, const BoundArtifact &artifact);

QCoro::Task<void> openWithoutUrl(
    QPointer<ArtifactPanelController> panel, QString conversationId, BoundArtifact artifact);

} // namespace bound_artifacts

// The documents `panel` holds bound to the conversation, as chips above the
// composer: at most four, then "+<n> more", which opens the sheet. Empty: no
// space.
class BoundArtifactChipStrip : public QWidget
{
    Q_OBJECT
public:
    BoundArtifactChipStrip(ArtifactPanelController *panel, QString conversationId, QWidget *parent = nullptr);

    QStringList chipNames() const;
    QString moreLabel() const;
    void openSheet();

private:
    void rebuild();

    QPointer<ArtifactPanelController> m_panel;
    QString m_conversationId;
    QHBoxLayout *m_row = nullptr;
    class QScrollArea *m_scroll = nullptr;
};

// The sheet that lists every bound document with the same two actions.
class BoundArtifactsSheet : public QWidget
{
    Q_OBJECT
public:
    BoundArtifactsSheet(ArtifactPanelController *panel, QString conversationId, QWidget *parent = nullptr);

    // Opens the sheet in the window's modal host; completes when dismissed.
    static QCoro::Task<void> show(QWidget *context, ArtifactPanelController *panel, QString conversationId);

    QString countLine() const;
    QStringList rowLines() const;
    // A row's "Open": dismiss, then open.
    void openRow(int index);
    void detachRow(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QPointer<ArtifactPanelController> m_panel;
    QString m_conversationId;
    QVBoxLayout *m_list;
    class CardLabel *m_count;
};
