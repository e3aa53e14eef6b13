#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <limits>
#include <optional>

class CircularLoader;
class QPainter;
class QVariantAnimation;

// The ring a control draws while the keyboard has its focus: 2 px in the
// accent colour, inside `box`, with the given corner radius. Kit buttons draw
// it themselves; a stock widget that paints its own face calls this.
void paintKitFocusRing(QPainter &painter, const QRectF &box, qreal radius);

// What the kit's buttons share: an action that, when absent, makes the
// button inert. Inert is our own flag, not QWidget::setEnabled(false): a
// disabled widget gets no pointer events, and an inert button still shows
// the forbidden cursor and its remaining hover and press tints.
class KitButtonBase : public QWidget
{
    Q_OBJECT
public:
    explicit KitButtonBase(QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    bool isInert() const { return !isActionable(); }
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    // What a click on the button does, after the events already posted: the
    // action runs, as on a mouse release, unless the button, or a parent of
    // it, is disabled or hidden, or it is inert. (Whether its window is shown
    // does not count, so a page built but not shown can be pressed.)
    void press();
    // The same, at once, for code that is itself handling an event (Enter in
    // a form, a sheet's key): nothing posted is delivered under it.
    void activateAsClick();
    // Runs the action for a control that stands in for this button, such as a
    // menu row naming a button folded out of sight: nothing while it is
    // disabled or inert.
    void runAction();
    // Drawn while the focus came from the keyboard (Tab, Space, Enter), not
    // after a click, so pointer users see no ring.
    bool showsFocusRing() const { return m_focusRing && hasFocus(); }

signals:
    // Emitted after the action ran.
    void activated();

protected:
    virtual bool isActionable() const { return bool(m_onPressed); }
    virtual void stateChanged() { update(); }
    // Whether an inert button still records hover and press.
    virtual bool tracksWhileInert() const { return false; }
    void refreshCursor();
    void trigger();
    // Where the focus ring goes: the button's painted box and its radius.
    virtual QRectF focusRingRect() const;
    virtual qreal focusRingRadius() const { return 6; }

    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    std::function<void()> m_onPressed;
    bool m_hovered = false;
    bool m_pressed = false;

private:
    void paintFocusRing();

    bool m_focusRing = false;
};

// The face of a white glyph button laid over a photo or a video: a white disc
// (hoverAlpha while hovered, pressAlpha while pressed) behind a glyphPx glyph
// centred in the button, at 40 % while the button is inert.
struct OverlayGlyphLook
{
    qreal glyphPx;
    int hoverAlpha;
    int pressAlpha;
};
void paintOverlayGlyphButton(QPainter &painter, const KitButtonBase &button, char32_t glyph, OverlayGlyphLook look);

// The main call to action: the kit gradient, white 14 px semibold text, a
// dark overlay while hovered (8 %) or pressed (18 %), grey when inert.
class PrimaryButton : public KitButtonBase
{
    Q_OBJECT
public:
    static constexpr qreal fullWidth = std::numeric_limits<qreal>::infinity();

    explicit PrimaryButton(const QString &text, std::function<void()> onPressed = {}, QWidget *parent = nullptr);
    // The compact button of page top bars: 14 × 7 padding, radius 6, 34 high.
    static PrimaryButton *topBar(const QString &text, std::function<void()> onPressed, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // A Lucide icon before the text (file name without ".svg").
    void setIcon(const QString &iconName);
    void setPadding(const QMargins &padding);
    void setBorderRadius(qreal radius);
    // Absent: as wide as the content; fullWidth: fills the parent.
    void setWidth(std::optional<qreal> width);
    void setHeight(qreal height);
    void setDisabledColor(const QColor &color);
    // While busy (a save runs) a small white spinner stands in place of the
    // label and icon, the button keeps its size and cannot be pressed.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The busy spinner; none before the button was first busy.
    CircularLoader *spinner() const { return m_spinner; }

    // The overlay alpha the current state asks for (0, 20 or 46).
    int targetOverlayAlpha() const;
    // The inert background with its remaining hover/press opacity applied.
    QColor inertBackground() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool isActionable() const override { return bool(m_onPressed) && !m_busy; }
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void stateChanged() override;
    bool tracksWhileInert() const override { return true; }
    qreal focusRingRadius() const override;

private:
    void placeSpinner();

    QString m_text;
    QString m_icon;
    QMargins m_padding { 24, 12, 24, 12 };
    qreal m_radius = 8;
    std::optional<qreal> m_width;
    qreal m_height = 44;
    QColor m_disabledColor = QColor::fromRgba(0xFFCCCCCC);
    qreal m_overlayAlpha = 0;
    QVariantAnimation *m_overlay;
    bool m_busy = false;
    CircularLoader *m_spinner = nullptr;
};

// The low-emphasis companion of a primary button ("Cancel", "Back").
class TextActionButton : public KitButtonBase
{
    Q_OBJECT
public:
    explicit TextActionButton(const QString &text, std::function<void()> onPressed = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setPadding(const QMargins &padding);
    void setTextStyleColor(std::function<QColor()> color);
    void setPressedColor(const QColor &color);
    void setHoverColor(const QColor &color);
    void setBorderRadius(qreal radius);
    void setFontPx(qreal px, int weight);
    // A Lucide icon before the text, at the text's size and in its colour.
    void setIcon(const QString &name);
    QString icon() const { return m_icon; }

    QColor color() const { return m_color(); }
    QColor backgroundColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal focusRingRadius() const override;

private:
    QFont font() const;
    qreal iconRoom() const;

    QString m_text;
    QString m_icon;
    QMargins m_padding { 16, 8, 16, 8 };
    QColor m_pressedColor = QColor::fromRgba(qRgba(0x6A, 0x3D, 0x94, 38));
    QColor m_hoverColor = QColor::fromRgba(qRgba(0x3D, 0x4A, 0x94, 26));
    std::function<QColor()> m_color;
    qreal m_radius = 4;
    qreal m_fontPx = 14;
    int m_fontWeight = 600;
};

// A small glyph-only action (a row's remove cross): the Lucide glyph at its
// own size in its colour, a round hover and press tint, and a square of at
// least 24 × 24 px to aim at. Its name is its tooltip and what a screen
// reader says.
class IconActionButton : public KitButtonBase
{
    Q_OBJECT
public:
    IconActionButton(
        char32_t glyph, const QString &name, std::function<void()> onPressed = {}, QWidget *parent = nullptr);

    void setGlyphPx(qreal px);
    qreal glyphPx() const { return m_glyphPx; }
    // Read on every paint (the secondary text colour unless set).
    void setColor(std::function<QColor()> color);
    QColor color() const;
    char32_t glyph() const { return m_glyph; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal focusRingRadius() const override;

private:
    char32_t m_glyph;
    qreal m_glyphPx = 14;
    std::function<QColor()> m_color;
};

enum class CleanButtonVariant { Primary, Secondary, Outline, Ghost };

// The variant-driven button with a built-in spinner; inert (38 % opacity)
// without an action or while loading.
class CleanButton : public KitButtonBase
{
    Q_OBJECT
public:
    CleanButton(
        const QString &text, CleanButtonVariant variant, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    void setPadding(const QMargins &padding);
    void setRadius(qreal radius);
    // The label's size and weight (14 px semibold unless set).
    void setLabelFont(qreal px, int weight);
    // Overrides the variant's label colour; read on every paint.
    void setLabelColor(std::function<QColor()> color);
    // Overrides the outline variant's border colour; read on every paint.
    void setOutlineColor(std::function<QColor()> color);
    QString text() const { return m_text; }

    QColor contentColor() const;
    qreal targetOpacity() const { return isActionable() ? 1.0 : 0.38; }
    qreal opacity() const { return m_opacity; }
    CircularLoader *spinner() const { return m_spinner; }

    QSize sizeHint() const override;

protected:
    bool isActionable() const override { return bool(m_onPressed) && !m_loading; }
    void stateChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    QRectF focusRingRect() const override { return boxRect(); }
    qreal focusRingRadius() const override;

private:
    void refreshOpacity();
    QRectF boxRect() const;

    QString m_text;
    CleanButtonVariant m_variant;
    bool m_loading = false;
    QMargins m_padding { 24, 16, 24, 16 };
    qreal m_radius = 6;
    qreal m_labelPx = 14;
    int m_labelWeight = 600;
    std::function<QColor()> m_labelColor;
    std::function<QColor()> m_outlineColor;
    qreal m_opacity = 1;
    CircularLoader *m_spinner;
    QVariantAnimation *m_fade;
};
