#pragma once

#include "theme/ui/press_tile.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

struct ElegantListRow
{
    // A bundled asset path ("assets/icons/" + name + ".svg"); wins over icon.
    std::optional<QString> svgAsset;
    std::optional<char32_t> icon;
    QString title;
    // Shown after the title (a count, a status); the card takes ownership.
    QWidget *trailing = nullptr;
    // An orange dot before the trailing part.
    bool marked = false;
    // Without one the row takes no taps.
    std::function<void()> onTap;
    // A smaller line under the title (what the row leads to, a current value).
    std::optional<QString> subtitle;
};

// A settings-style group: a small title above a card of tappable rows with
// hairlines between them.
class ElegantListSectionCard : public QWidget
{
    Q_OBJECT
public:
    ElegantListSectionCard(const QString &title, QList<ElegantListRow> rows, QWidget *parent = nullptr);

    QList<QWidget *> rowTiles() const { return m_tiles; }
    int dividerCount() const { return m_dividers; }

private:
    QList<QWidget *> m_tiles;
    int m_dividers = 0;
};

// One row of a section card, exposed for the tests and the gallery.
class ElegantListRowTile : public PressTile
{
    Q_OBJECT
public:
    explicit ElegantListRowTile(ElegantListRow row, QWidget *parent = nullptr);

    // What the leading slot draws: "svg", "glyph" or "blank".
    QString leadingKind() const;
    QWidget *titleLabel() const { return m_title; }
    QWidget *subtitleLabel() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElegantListRow m_row;
    QWidget *m_title = nullptr;
    QWidget *m_subtitle = nullptr;
};
