#pragma once

#include "theme/ui/press_tile.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

struct IconGridItem
{
    // A bundled icon, "assets/icons/" + name + ".svg"; wins over the glyph.
    std::optional<QString> icon;
    std::optional<char32_t> iconData;
    QString label;
    std::function<void()> onTap;
    // The orange dot that calls for attention.
    bool highlighted = false;
};

struct IconGridOptions
{
    int columns = 4;
    qreal iconSize = 24;
    qreal spacing = 16;
    qreal runSpacing = 20;
    qreal iconOpacity = 0.8;
};

namespace IconGridLayout {
// Each tile's width: (W − (columns − 1) · spacing) / columns, never below
// zero; a column count below one counts as one.
qreal tileWidth(qreal width, int columns, qreal spacing);
// The asset of an icon name; nothing for a name that could leave the icon
// folder (only letters, digits, "-" and "_" are taken).
std::optional<QString> assetFor(const QString &name);
} // namespace IconGridLayout

// Shortcuts as a grid of tappable tiles: an icon over a one-line label.
class IconGrid : public QWidget
{
    Q_OBJECT
public:
    explicit IconGrid(QList<IconGridItem> items, IconGridOptions options = {}, QWidget *parent = nullptr);

    QList<QWidget *> tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int columns() const;
    int tileHeight() const;

    IconGridOptions m_options;
    QList<QWidget *> m_tiles;
};

// One tile; public for the tests.
class IconGridTile : public PressTile
{
    Q_OBJECT
public:
    IconGridTile(IconGridItem item, IconGridOptions options, QWidget *parent = nullptr);

    QString iconKind() const;
    // Where the icon and, when highlighted, the dot are drawn.
    QRectF iconRect() const;
    QRectF dotRect() const;
    static int heightFor(const IconGridOptions &options);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconGridItem m_item;
    IconGridOptions m_options;
    std::optional<QString> m_asset;
};
