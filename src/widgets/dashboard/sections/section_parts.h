#pragma once

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/tap_area.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class ElegantLabel;
class ProgressRingSpin;
class QPainter;

// The small painted pieces the dashboard's queue and review sections share.

enum class SectionGlyph {
    chevronDown,
    chevronRight,
    check,
    forward,
    edit,
    cancel,
    email,
    voice,
    whatsapp,
    general,
    play,
    pause
};

void paintSectionGlyph(QPainter &painter, SectionGlyph glyph, const QRectF &box, const QColor &color);
// The glyph of a channel word: "email", "whatsapp", "voice", else general.
SectionGlyph channelGlyph(const QString &channel);

// Text in a theme style and colour, plain, elided after maxLines.
ElegantLabel *sectionLabel(const QString &text, const TextStyle &style, std::function<QColor()> color, int maxLines = 1,
    QWidget *parent = nullptr);

// A glyph on its own, optionally on a faint accent circle.
class GlyphMark : public QWidget
{
    Q_OBJECT
public:
    GlyphMark(SectionGlyph glyph, std::function<QColor()> color, int size, QWidget *parent = nullptr);
    void setGlyph(SectionGlyph glyph);
    SectionGlyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SectionGlyph m_glyph;
    std::function<QColor()> m_color;
};

// A small indeterminate ring.
class SpinnerMark : public QWidget
{
    Q_OBJECT
public:
    SpinnerMark(QColor color, int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    ProgressRingSpin *m_spin;
};

// A round dot: the accent, or green once sent.
class StatusDot : public QWidget
{
    Q_OBJECT
public:
    StatusDot(QColor color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

// A short semibold label on its own colour at 14 %.
class MiniBadge : public QWidget
{
    Q_OBJECT
public:
    MiniBadge(QString text, std::function<QColor()> color, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    std::function<QColor()> m_color;
};

// The accent action (white label and a forward glyph on the accent) or the
// ghost action (a glyph and a label in the secondary text colour).
class SectionAction : public KitButtonBase
{
    Q_OBJECT
public:
    enum class Look { accent, ghost };
    SectionAction(Look look, QString label, QColor accent, std::function<void()> onPressed,
        std::optional<SectionGlyph> glyph = std::nullopt, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QString m_label;
    QColor m_accent;
    std::optional<SectionGlyph> m_glyph;
};
