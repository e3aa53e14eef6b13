#pragma once

#include "models/bound_artifact.h"

#include <QWidget>

class QVariantAnimation;

// One document the assistant produced or referenced in a turn: its kind, its
// title, a note when its link is a temporary signed one. It marks itself
// while the side panel shows that document and opens it there when clicked.
class ArtifactMessageCard : public QWidget
{
    Q_OBJECT
public:
    explicit ArtifactMessageCard(BoundArtifact artifact, QWidget *parent = nullptr);

    static QString kindLabel(const QString &kind);
    static QString prettifyFileName(const QString &fileName);
    static QString primaryTitle(const BoundArtifact &artifact);
    static bool showsTemporaryNote(const BoundArtifact &artifact);
    // The panel is shown with this document open in it.
    static bool isOpenInPanel(const BoundArtifact &artifact);

    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    // What a click does.
    void open();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refreshSelected();

    BoundArtifact m_artifact;
    bool m_selected = false;
    bool m_hovered = false;
    qreal m_hover = 0; // 0..1, animated
    QVariantAnimation *m_animation;
};
