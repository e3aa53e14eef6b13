#pragma once

#include "widgets/onboarding/content_host.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// A place in a page's column whose content switches by key. A new key
// cross-fades: the old content fades out as a picture of itself while the
// new one fades in, sliding up into place from a share of its own height
// below. The same key swaps the widget at once (a rebuild of the same
// content). The new content takes input from the first frame, so the motion
// delays nothing; a switch met midway starts from what is shown then. The
// duration passes through KitMotion: with motion off a switch is immediate.
class CrossFadeSlot : public ContentHost
{
    Q_OBJECT

public:
    struct Motion
    {
        int durationMs = 200;
        // How far below its place the new content starts, as a share of its height.
        qreal slideShare = 0;
    };

    explicit CrossFadeSlot(Motion motion, QWidget *parent = nullptr);
    ~CrossFadeSlot() override;

    // Takes `content` (none leaves the slot empty) under `key`.
    void setContent(const QString &key, QWidget *content);
    // The same, with the content built only after the slot has taken its
    // picture of the old one, for content that borrows widgets from it.
    void switchTo(const QString &key, const std::function<QWidget *()> &build);
    QString key() const { return m_key; }
    bool isSwitching() const;
    // 0 at the start of a switch, 1 once it is over.
    qreal progress() const { return m_progress; }
    // The running switch, so a test can drive its clock.
    QVariantAnimation *animation() const;
    // How far below its place the content is drawn now.
    int slideOffset() const;

    int heightForWidth(int width) const override;

protected:
    int contentTop() const override { return slideOffset(); }
    void paintEvent(QPaintEvent *event) override;

private:
    void setProgress(qreal progress);
    void finishSwitch();

    Motion m_motion;
    QString m_key;
    bool m_keyed = false;
    QPointer<QGraphicsOpacityEffect> m_fade;
    QPixmap m_outgoing;
    int m_outgoingHeight = 0;
    qreal m_progress = 1;
    QVariantAnimation *m_animation;
};
