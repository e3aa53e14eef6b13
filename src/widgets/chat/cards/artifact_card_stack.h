#pragma once

#include "models/bound_artifact.h"

#include <QList>
#include <QWidget>

class ArtifactMessageCard;
class QGraphicsOpacityEffect;
class QVariantAnimation;

// The documents of one assistant turn, under its text: one card alone, or a
// column of cards 8 px apart, indented 12 px behind a hairline rule. It
// comes in fading and sliding up from 1.5 % of its height (220 ms, ease-out,
// through KitMotion, so tests and screenshot runs see the end at once).
class ArtifactCardStack : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGap = 8;
    static constexpr int kIndent = 12;
    static constexpr int kEntranceMs = 220;

    explicit ArtifactCardStack(QList<BoundArtifact> artifacts, QWidget *parent = nullptr);

    // A newer revision of the message: the cards are made again only when
    // the documents changed.
    void setArtifacts(QList<BoundArtifact> artifacts);
    QList<ArtifactMessageCard *> cards() const { return m_cards; }
    bool showsRule() const { return m_cards.size() > 1; }

    void playEntrance();
    bool isEntering() const;
    // 0 at the start of the entrance, 1 at rest.
    qreal entranceProgress() const { return m_progress; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeCards();
    void setProgress(qreal progress);

    QList<BoundArtifact> m_artifacts;
    QList<ArtifactMessageCard *> m_cards;
    QVariantAnimation *m_entrance = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    qreal m_progress = 1;
};
