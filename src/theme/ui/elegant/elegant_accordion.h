#pragma once

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

struct ElegantAccordionOptions
{
    QWidget *header = nullptr;
    QWidget *body = nullptr;
    // The open state at creation when expanded is absent.
    bool initiallyExpanded = false;
    // Present: the caller owns the open state and taps only report.
    std::optional<bool> expanded;
    QMargins headerPadding { 16, 16, 16, 16 };
    QMargins bodyPadding { 16, 16, 16, 16 };
    QWidget *leading = nullptr;
    QWidget *trailing = nullptr;
    std::function<void(bool)> onExpansionChanged;
};

// An expandable card: a header row that opens or closes the body below it
// over 220 ms while the chevron turns. A tap in mid-animation reverses from
// where it is.
class ElegantAccordion : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantAccordion(ElegantAccordionOptions options, QWidget *parent = nullptr);

    // A caller-controlled state changed: a value different from the last
    // one given (none given counts as different) animates there, unreported.
    void setExpanded(std::optional<bool> expanded);

    bool isExpanded() const { return m_expanded; }
    // 0 closed … 1 open, before easing.
    qreal progress() const { return m_progress; }
    // The chevron's rotation in turns: 0 closed, 0.5 open.
    qreal chevronTurns() const;
    // The height the body shows now.
    int visibleBodyHeight() const;
    QWidget *headerArea() const { return m_headerArea; }
    bool isAnimating() const;

    // Tapping the header.
    void toggle();

private:
    void animateTo(bool open);
    void setProgress(qreal value);

    ElegantAccordionOptions m_options;
    std::optional<bool> m_controlled;
    bool m_expanded = false;
    qreal m_progress = 0;
    QVariantAnimation *m_animation;
    QWidget *m_headerArea = nullptr;
    QWidget *m_chevron = nullptr;
    QWidget *m_clip = nullptr;
};
