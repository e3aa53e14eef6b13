#pragma once

#include "models/dashboard/home_widget.h"
#include "models/dashboard/home_widget_preview.h"
#include "widgets/dashboard/tile/tile_rules.h"
#include "widgets/dashboard/tile/widget_settings_sheet.h"
#include "widgets/dashboard/tile/widget_tile_audio_state.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class RichTileSectionFactory;
class TileStateStore;
class KeyedColumn;
class QVBoxLayout;
class QGraphicsOpacityEffect;

// How the page wants a tile drawn and where its actions go. A tile holds no
// data: every action is a callback, and everything it shows is read from the
// widget. Absent callbacks leave their controls out.
struct WidgetTileOptions
{
    WidgetTileSize size = WidgetTileSize::medium;
    bool isRefreshing = false;
    bool dimmed = false;
    bool fillHeight = false;
    bool sectioned = false;
    std::function<void()> onTap;
    std::function<void(bool persistent)> onDismiss;
    std::function<void(WidgetTileSize)> onSizeChanged;
    std::function<void()> onRefresh;
    QPointer<QWidget> dragHandle;
    std::function<void()> onReorder;
    std::function<void(const HomeWidgetPreviewItem &)> onItemTap;
    std::function<void(const QString &routeOrLink)> onOpenRoute;
    std::optional<WidgetTileAudioState> audio;
    std::optional<int> maxItems;
};

// What the tile is built over, shared by all tiles of a page.
struct WidgetTileServices
{
    TileStateStore *state = nullptr; // required
    RichTileSectionFactory *sections = nullptr; // none: plain rows stand in
    WidgetInstanceSettingsApi *settingsApi = nullptr; // none: no settings button
};

// One dashboard widget as a card: the plain small face or the rich face,
// chosen from its size and what its preview carries. Feeding it new data
// rebuilds only the parts whose data changed; the body stays while its kind
// does, and its chart moves to the new values.
class WidgetTile : public QWidget
{
    Q_OBJECT
public:
    WidgetTile(WidgetTileServices services, QWidget *parent = nullptr);
    ~WidgetTile() override;

    // Returns the number of child views built (0 when nothing changed).
    int setWidget(const HomeWidget &widget, const WidgetTileOptions &options);
    const HomeWidget &widget() const { return m_widget; }
    // Faded out: the card is on its way off the dashboard.
    bool isDimmed() const { return m_options.dimmed; }

    bool isRich() const { return m_rich; }
    bool showsFallback() const { return m_fallback; }
    // A child of the rich body by its identity key ("row-" + id, "visual",
    // "analysis", "action-queue-…", "suggestions-…", "footer", …).
    QWidget *childForKey(const QString &key) const;
    QStringList childKeys() const;
    // The sectioned layout's section titles and the open one.
    QStringList sectionTitles() const;
    int openSection() const;
    void tapSection(int index);
    // The more menu's entries, in order.
    QStringList moreMenuLabels() const;
    void chooseMoreMenuEntry(const QString &label);
    bool hasControls() const;
    bool hasSettingsButton() const;
    void pressSettings();
    // Picks a size in the more menu's size header.
    void pickSize(WidgetTileSize size);

    // The room the tile leaves around its card for the card's shadow: the
    // theme's shadow, cut to 12 px a side, so that tiles laid out 24 px apart
    // show exactly that gap between their cards and never overlap. The
    // shadow's faint outer reach beyond that is not drawn.
    static QMargins cardRoom();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildAll();
    void rebuildHeader();
    void applyCardRoom();
    int syncRich();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildControls(QWidget *parent);
    QWidget *buildAnalysis(const HomeWidgetAnalysis &analysis, bool showLabel, QWidget *parent) const;
    QWidget *buildSuggestions(const QList<SuggestedAction> &actions, QWidget *parent);
    QWidget *fallbackRow(const QString &text, QWidget *parent) const;
    void rebuildSections();
    void openMoreMenu();
    QColor accent() const;
    QColor rowColor() const;
    struct Parts;

    WidgetTileServices m_services;
    HomeWidget m_widget;
    WidgetTileOptions m_options;
    bool m_hasWidget = false;
    bool m_rich = false;
    bool m_fallback = false;
    tilerules::BodyChoice m_choice;
    QByteArray m_bodyKind;
    QByteArray m_headerFingerprint;
    QByteArray m_optionsSignature;
    std::unique_ptr<Parts> m_parts;
    QList<std::optional<QString>> m_sectionSummaries;
    QList<QColor> m_sectionTints;
    QList<QWidget *> m_sectionBodies;
    QVBoxLayout *m_root;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QMargins m_appliedRoom;
};

// Keeps one tile per widget id for a page: every tile is handed its widget,
// only what changed in it is rebuilt, and tiles of widgets that went away
// are deleted. Without a section factory in the services its tiles show
// plain rows where the sections would be.
class WidgetTileSet
{
public:
    using OptionsFor = std::function<WidgetTileOptions(const HomeWidget &)>;
    WidgetTileSet(WidgetTileServices services, QWidget *parent, OptionsFor optionsFor);

    // The tiles in the widgets' order; returns the views built in all tiles.
    int sync(const QList<HomeWidget> &widgets);
    QList<WidgetTile *> tiles() const;
    WidgetTile *tileFor(const QString &widgetId) const;

private:
    WidgetTileServices m_services;
    QPointer<QWidget> m_parent;
    OptionsFor m_optionsFor;
    QHash<QString, QPointer<WidgetTile>> m_tiles;
    QStringList m_order;
};
