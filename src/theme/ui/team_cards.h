#pragma once

#include "models/session_context.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/hover_tracked.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
class QFrame;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

// Pieces shared by the team switchers and the team selector.
namespace TeamLook {
inline QColor gradientStart()
{
    return QColor::fromRgba(0xFF3D4A94);
}
inline QColor gradientEnd()
{
    return QColor::fromRgba(0xFF6A3D94);
}
inline QColor currentGreen()
{
    return QColor::fromRgba(0xFF0F7B0F);
}
inline QColor personalBlue()
{
    return QColor::fromRgba(0xFF0078D4);
}

// Icon-font glyphs.
inline constexpr char32_t kPersonGlyph = 0xE19F;
inline constexpr char32_t kChevronDownGlyph = 0xE06D;
inline constexpr char32_t kCheckGlyph = 0xE07C;
inline constexpr char32_t kArrowRightGlyph = 0xE049;
inline constexpr char32_t kSignOutGlyph = 0xE10E;
inline constexpr char32_t kChevronRightGlyph = 0xE06F;
inline constexpr char32_t kTeamsGlyph = 0xE1A4;

// Opens the switching page for a team, or for the own workspace, through
// the one guarded switch; the caller has already closed itself, so nothing
// here depends on it.
void startSwitch(std::optional<SessionTeamMembership> team);

// Lays out `row` with the team's role badge and its permission count
// ("3 perms", "3 permissions": `unit` is the word); the caller adds what
// follows and the stretch.
QHBoxLayout *addRoleBadges(QWidget *row, const SessionTeamMembership &team, const QString &unit);

// The 1 px line between a team list's parts.
QFrame *divider(QWidget *parent);

// The frameless, see-through, vertically scrolling frame of a team list.
QScrollArea *listScroll(QWidget *parent);

// "No teams match your search", centred under the search field.
ElegantLabel *noMatchLabel(QWidget *parent);

// Empties a list that is rebuilt on every search keystroke.
void clearList(QVBoxLayout *list);
} // namespace TeamLook

// A leader's letter (or a glyph) in a rounded square or circle: filled with
// the accent gradient and a white letter when highlighted, tinted otherwise.
class TeamLetterTile : public QWidget
{
    Q_OBJECT

public:
    enum class Fill { Gradient, Tint, Neutral };

    TeamLetterTile(const QString &letter, int size, QWidget *parent = nullptr);

    void setFill(Fill fill, QColor tint = TeamLook::gradientStart());
    void setGlyph(char32_t glyph)
    {
        m_glyph = glyph;
        update();
    }
    void setRadius(qreal radius)
    {
        m_radius = radius;
        update();
    }
    QString letter() const { return m_letter; }
    Fill fill() const { return m_fill; }

    QSize sizeHint() const override { return { m_size, m_size }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letter;
    int m_size;
    qreal m_radius;
    Fill m_fill = Fill::Neutral;
    QColor m_tint;
    char32_t m_glyph = 0;
};

// A small rounded label whose background is its colour at 10 %.
class TintBadge : public QWidget
{
    Q_OBJECT

public:
    TintBadge(const QString &text, QColor color, QWidget *parent = nullptr);
    // With a leading glyph ("Current").
    void setGlyph(char32_t glyph)
    {
        m_glyph = glyph;
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    char32_t m_glyph = 0;
};

// One choice of a team list: a rounded card with a leading tile, a title and
// a subtitle (both elided to one line), an optional row below them and an
// optional trailing widget. Tapping runs onTap unless the card is inert.
class TeamChoiceCard : public HoverTracked<QWidget>
{
    Q_OBJECT

public:
    struct Look
    {
        // Border and background take a tint of this colour (current team,
        // personal account); unset gives the plain card.
        std::optional<QColor> tint;
        qreal radius = 10;
        QMargins padding { 12, 10, 12, 10 };
        int tileGap = 12;
        bool plainBorder = true;
    };

    TeamChoiceCard(QWidget *tile, const QString &title, const QString &subtitle, Look look, QWidget *parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    // Inert cards ignore taps and show no hover.
    bool isInert() const { return !m_onTap; }
    void addBelow(QWidget *row);
    void setTrailing(QWidget *trailing);
    QString title() const { return m_title; }
    // Runs what a tap runs (tests and keyboard activation).
    void activate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Look m_look;
    QString m_title;
    std::function<void()> m_onTap;
    QVBoxLayout *m_text = nullptr;
    QHBoxLayout *m_row = nullptr;
};
