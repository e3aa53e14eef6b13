#pragma once

#include "theme/ui/button.h"

class QVariantAnimation;

// One option of a question card. The option pill (multi-select) fills with
// the adapted indigo when picked; the radio pill only tints with it.
class QuestionPill : public KitButtonBase
{
    Q_OBJECT
public:
    enum class Style { Option, Radio };

    QuestionPill(Style style, QString label, std::function<void()> onTap, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isPicked() const { return m_picked; }
    void setPicked(bool picked);

    // The colours of the state the pill is in (or moving to).
    QColor fillColor() const;
    QColor borderColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal focusRingRadius() const override { return 8; }

private:
    QColor blend(const QColor &rest, const QColor &picked) const;

    Style m_style;
    QString m_label;
    bool m_picked = false;
    // 0 = not picked, 1 = picked; animates in between.
    qreal m_progress = 0;
    QVariantAnimation *m_fade;
};
