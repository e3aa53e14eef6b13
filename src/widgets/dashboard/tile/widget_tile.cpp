/*
 * Draws a dashboard widget as a card and keeps it current with little rebuilding. Data enters
 * through setWidget, which rebuilds the whole body, or the header alone, or neither, and on a rich
 * tile lets syncRich hand keyed, fingerprinted entries to three KeyedColumns. In the sectioned
 * layout rebuildSections moves the columns' boxes into an accordion, and must take them out of the
 * old one before deleting it. What the user opened lives in TileStateStore under the widget's id
 * and so outlasts the child widgets. WidgetTileSet matches a list of widgets to tiles by id.
 */
#include "widgets/dashboard/tile/widget_tile.h"

#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/keyed_column.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/plain_scroll_area.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/dashboard/tile/preview_item_row.h"
#include "widgets/dashboard/tile/rich_tile_section_factory.h"
#include "widgets/dashboard/tile/rich_visual.h"
#include "widgets/dashboard/tile/tile_parts.h"
#include "widgets/dashboard/tile/tile_state_store.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QSet>
#include <QUrl>
#include <QVariantAnimation>
#include <nlohmann/json.hpp>

namespace {

using tileparts::Glyph;

// Gives a value as bytes that can be compared. QJsonObject keeps its keys sorted, so the order in
// which they were sent does not matter.
QByteArray fingerprintOf(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A QJsonDocument holds an object or an array, so a plain value is wrapped: "a" prints as
    // ["a"]. A missing key prints as [null], the same as an explicit null.
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
}

QJsonValue metaValue(const HomeWidget &widget, const char *key)
{
    return widget.metadata ? widget.metadata->value(QLatin1String(key)) : QJsonValue();
}

// "-" stands for no audio at all, which differs from a snapshot without an active id. Id a, not
// loading, playing, duration 90 and position 12 print as a|0|1|90|12. The position is part of it,
// so the print changes as playback moves on.
QByteArray audioFingerprint(const std::optional<WidgetTileAudioState> &audio)
{
    if (!audio)
        return QByteArrayLiteral("-");
    return audio->activeId.value_or(QString()).toUtf8() + '|' + QByteArray::number(audio->loading) + '|'
        + QByteArray::number(audio->playing) + '|' + QByteArray::number(qint64(audio->duration.count())) + '|'
        + QByteArray::number(qint64(audio->position.count()));
}

ElegantLabel *plainText(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(text, style, std::move(color), parent);
}

// A background behind a part (analysis, suggestions, section headers).
class TintedBox : public QWidget
{
public:
    TintedBox(QColor tint, QWidget *parent)
        : QWidget(parent)
        , m_tint(tint)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An invalid colour means no tint; the header of the data section is made that way.
        if (!m_tint.isValid())
            return;
        SmoothPainter p(this);
        paintFilledRoundedRect(p, QRectF(rect()), m_tint, 8);
    }

private:
    QColor m_tint;
};

// The pulsing shade over a tile that is being refreshed.
class RefreshingShade : public QWidget
{
public:
    explicit RefreshingShade(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("refreshingShade"));
        // The shade takes the mouse itself, and the empty handlers below accept the events. The
        // default handlers would ignore them and pass them on to the tile underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_pulse = new QVariantAnimation(this);
        m_pulse->setStartValue(0.04);
        m_pulse->setEndValue(0.12);
        m_pulse->setDuration(KitMotion::duration(900));
        m_pulse->setEasingCurve(QEasingCurve::InOutSine);
        connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_opacity = v.toReal();
            update();
        });
        // Endless pulse: each run ends by turning the direction round and starting again, so the
        // opacity goes 0.04 to 0.12 and back.
        connect(m_pulse, &QVariantAnimation::finished, this, [this] {
            m_pulse->setDirection(m_pulse->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                      : QAbstractAnimation::Forward);
            m_pulse->start();
        });
        // Not started when animations are off, since a run of no length would finish at once and
        // restart itself. The shade then keeps the 0.08 it begins with.
        if (KitMotion::animationsEnabled())
            m_pulse->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintFilledRoundedRect(p, QRectF(rect()), AppTheme::withOpacity(AppTheme::txtSecondary(), m_opacity), 8);
    }
    void mousePressEvent(QMouseEvent *) override { }
    void mouseReleaseEvent(QMouseEvent *) override { }

private:
    QVariantAnimation *m_pulse;
    // In use until the pulse reports its first value, and for good when it does not run.
    qreal m_opacity = 0.08;
};

// The selection pill slides from the old segment to the new one over 160 ms.
class SizeSegments : public QWidget
{
public:
    // The enum's integer value is the index of the segment, so the order of WidgetTileSize has to
    // match the names drawn in paintEvent.
    SizeSegments(WidgetTileSize selected, std::function<void(WidgetTileSize)> onPick, QWidget *parent)
        : QWidget(parent)
        , m_selected(selected)
        , m_pill(int(selected))
        , m_onPick(std::move(onPick))
        , m_slide(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("sizeHeader"));
        setFixedHeight(58);
        setCursor(Qt::PointingHandCursor);
        m_slide->setEasingCurve(KitMotion::easeOutCubic());
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_pill = value.toReal();
            update();
        });
    }
    // Picking the size already selected does nothing and does not call back.
    void pick(WidgetTileSize size)
    {
        if (size == m_selected)
            return;
        m_selected = size;
        m_slide->stop();
        m_slide->setDuration(KitMotion::duration(160));
        // Starts from where the pill stands now, not from the old segment, so a pick in the middle
        // of a slide goes on without a jump.
        m_slide->setStartValue(m_pill);
        m_slide->setEndValue(qreal(int(size)));
        // With a zero duration there is nothing to slide and the pill is put in place directly.
        if (m_slide->duration() > 0)
            m_slide->start();
        else
            m_pill = int(size);
        update();
        // Called last, when selection and pill are already up to date, because the callback leads
        // out of this class.
        if (m_onPick)
            m_onPick(size);
    }
    // Where the pill stands, in segments from the left (fractional while it slides).
    qreal pillPosition() const { return m_pill; }

protected:
    // 12 pixels are left free on each side and 2 inside the track at each end. At a width of 240 a
    // segment is (240 - 28) / 3, about 70.7, and segment 1 starts at about 84.7.
    qreal segmentWidth() const { return (width() - 24 - 4) / 3.0; }
    // i may be fractional, which is how the pill is placed between two segments while it slides.
    QRectF segment(qreal i) const { return { 12 + 2 + i * segmentWidth(), 26, segmentWidth(), 26 }; }
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setPen(AppTheme::txtTertiary());
        p.setFont(TextStyle { 11, 600, 0.4, 1.2, {} }.font());
        p.drawText(QRectF(14, 4, width() - 28, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Size"));
        // The track runs from y 24 to 54 and the pill from 26 to 52, so 2 pixels of track show
        // around it.
        paintFilledRoundedRect(p, QRectF(12, 24, width() - 24, 30), AppTheme::subtleOverlay(0.05), 8);
        // A soft shadow under the pill, then the pill in the card's colour.
        const QRectF pill = segment(m_pill);
        p.setBrush(QColor(0, 0, 0, AppTheme::isDark() ? 40 : 18));
        p.drawRoundedRect(pill.translated(0, 1).adjusted(-0.5, 0, 0.5, 0.5), 6, 6);
        p.setBrush(AppTheme::bgCard());
        p.drawRoundedRect(pill, 6, 6);
        static const char *const names[] = { "Small", "Medium", "Large" };
        for (int i = 0; i < 3; ++i) {
            const bool on = int(m_selected) == i;
            p.setPen(on ? QColor::fromRgba(0xFFD97548) : AppTheme::txtTertiary());
            p.setFont(TextStyle { 12, on ? 600 : 400, 0, 1.2, {} }.font());
            p.drawText(segment(i), Qt::AlignCenter, QString::fromLatin1(names[i]));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        for (int i = 0; i < 3; ++i) {
            if (segment(i).contains(event->position()))
                pick(WidgetTileSize(i));
        }
    }

private:
    WidgetTileSize m_selected;
    qreal m_pill;
    std::function<void(WidgetTileSize)> m_onPick;
    QVariantAnimation *m_slide;
};

// The accordion of a sectioned tile: the open section's body scrolls inside
// what the headers leave of the group's height, and grows into it when it
// opens.
class SectionGroup : public QWidget
{
public:
    SectionGroup(int sections, QWidget *parent)
        : QWidget(parent)
        , m_sections(sections)
    {
        setObjectName(QStringLiteral("tileSections"));
    }
    // setWidget makes the scroll area the owner of body, so release has to take it back before the
    // group is deleted. The animation is a child of the scroll area and goes with it.
    QScrollArea *wrapOpenBody(QWidget *body)
    {
        m_open = kit::plainScrollArea(this, QStringLiteral("openSectionBody"));
        m_open->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_open->setWidget(body);
        m_grow = new QVariantAnimation(m_open);
        m_grow->setEasingCurve(KitMotion::easeOutCubic());
        // Growing works on the maximum height, so a body shorter than the limit still keeps its
        // own height.
        connect(m_grow, &QVariantAnimation::valueChanged, m_open,
            [this](const QVariant &value) { m_open->setMaximumHeight(value.toInt()); });
        return m_open;
    }
    void grow()
    {
        if (!m_open)
            return;
        m_grow->setDuration(KitMotion::duration(220));
        // Without a duration or a height there is nothing to animate; the resize handler sets the
        // limit instead.
        if (m_grow->duration() <= 0 || height() <= 0)
            return;
        m_grow->setStartValue(0);
        m_grow->setEndValue(cap());
        m_grow->start();
    }
    // Gives the bodies back to their owner before the group goes.
    void release(QWidget *owner)
    {
        // takeWidget ends the scroll area's ownership. Deleting the group without it would delete
        // a box that Parts and its KeyedColumn still point to.
        if (m_open) {
            if (QWidget *body = m_open->takeWidget())
                body->setParent(owner);
        }
    }
    int cap() const { return tilerules::openSectionBodyCap(height(), m_sections); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Left alone while the opening animation runs, since both write the same maximum height
        // and would pull against each other.
        if (m_open && m_grow->state() != QAbstractAnimation::Running)
            m_open->setMaximumHeight(cap());
    }

private:
    int m_sections;
    QScrollArea *m_open = nullptr;
    QVariantAnimation *m_grow = nullptr;
};

// A line of the more menu. Its index in Parts::menu is the value the popup hands back when it is
// chosen.
struct MenuEntry
{
    QString label;
    bool destructive = false;
    std::function<void()> run;
};

} // namespace

// What belongs to one build of the body. rebuildAll throws it away whole and starts with a fresh
// one, so a pointer added here is reset without further code, and anything that must survive has
// to be carried over by hand.
struct WidgetTile::Parts
{
    QWidget *body = nullptr;
    QVBoxLayout *bodyLayout = nullptr;
    QWidget *header = nullptr;
    QWidget *dataBox = nullptr;
    QWidget *analysisBox = nullptr;
    QWidget *nextBox = nullptr;
    // Null on a plain tile; syncRich, childForKey and childKeys go by that.
    std::unique_ptr<KeyedColumn> data;
    std::unique_ptr<KeyedColumn> analysis;
    std::unique_ptr<KeyedColumn> next;
    // Set in the sectioned layout alone. While it exists, the boxes that have a section are its
    // children and not direct children of body.
    SectionGroup *sections = nullptr;
    QStringList sectionTitles;
    QWidget *controls = nullptr;
    QWidget *settingsButton = nullptr;
    // Guarded, since the button goes with its header; openMoreMenu does nothing without it.
    QPointer<QWidget> moreButton;
    QList<MenuEntry> menu;
    QPointer<SizeSegments> sizeHeader;
    // A child of the tile, not of body, so it outlives a rebuild of the body.
    RefreshingShade *shade = nullptr;
};

WidgetTile::WidgetTile(WidgetTileServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_parts(std::make_unique<Parts>())
{
    // The store is required: sections, suggestions and rows look up their state in it without a
    // null check. The section factory and the settings API may be null.
    Q_ASSERT(m_services.state);
    m_root = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    // Installed once and kept at opacity 1; setWidget animates it when the tile is dimmed.
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1);
    setGraphicsEffect(m_opacity);
}

WidgetTile::~WidgetTile() = default;

// The widget's colour passed through the theme's accentText, used for labels and marks. rowColor
// is the same colour as sent.
QColor WidgetTile::accent() const
{
    return AppTheme::accentText(QColor::fromRgba(m_widget.color));
}

QColor WidgetTile::rowColor() const
{
    return QColor::fromRgba(m_widget.color);
}

namespace {

// What of the options the drawing depends on; the callbacks are read at call
// time, so new ones need no rebuild.
QByteArray optionsSignature(const WidgetTileOptions &o)
{
    // Most callbacks count as set or not set, because that decides which controls exist. maxItems
    // prints -1 for no limit, which keeps it apart from 0. A change in anything listed here takes
    // setWidget past its early return.
    return QByteArray::number(int(o.size)) + '|' + QByteArray::number(o.isRefreshing) + QByteArray::number(o.dimmed)
        + QByteArray::number(o.fillHeight) + QByteArray::number(o.sectioned) + '|'
        + QByteArray::number(o.maxItems.value_or(-1)) + '|' + QByteArray::number(bool(o.onSizeChanged))
        + QByteArray::number(bool(o.onRefresh)) + QByteArray::number(bool(o.onReorder))
        + QByteArray::number(bool(o.onDismiss)) + '|' + QByteArray::number(quintptr(o.dragHandle.data())) + '|'
        + audioFingerprint(o.audio);
}

} // namespace

// Returns how many pieces were built, 0 when nothing changed. It is the one way in for data and
// options, and may be called as often as the page likes.
int WidgetTile::setWidget(const HomeWidget &widget, const WidgetTileOptions &options)
{
    const bool sameWidget = m_hasWidget && widget == m_widget;
    QByteArray signature = optionsSignature(options);
    if (sameWidget && signature == m_optionsSignature) {
        // Stored even when nothing is drawn again: taps and routes read m_options when they
        // happen, so the newest callbacks have to be there.
        m_options = options;
        return 0;
    }
    m_optionsSignature = std::move(signature);
    m_widget = widget;
    m_options = options;
    m_hasWidget = true;

    const qreal target = options.dimmed ? 0.0 : 1.0;
    // qFuzzyCompare is of no use when one side is 0, so both are shifted by 1: the test compares 1
    // with 2, not 0 with 1.
    if (!qFuzzyCompare(m_opacity->opacity() + 1, target + 1)) {
        auto *fade = new QPropertyAnimation(m_opacity, "opacity", this);
        // No start value is set, so the fade begins at the current opacity. The animation deletes
        // itself when it ends.
        fade->setDuration(KitMotion::duration(200));
        fade->setEndValue(target);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

    // The body's kind (plain or rich, rows, chart, layout) and what the
    // header (title, subtitle, badge, controls) is drawn from. Only a body of
    // another kind is built again: a new subtitle, which most updates bring,
    // rebuilds the header alone, and the children follow their own data.
    const tilerules::BodyChoice choice = tilerules::chooseBody(widget, options.size, options.maxItems);
    // Holds what decides the structure rather than the content. Going from 3 to 5 rows or from
    // small to large builds a new body; a new title does not.
    QByteArray bodyKind = QByteArray::number(choice.rich) + '|' + QByteArray::number(choice.rowLimit) + '|'
        + QByteArray::number(choice.showVisual) + '|' + QByteArray::number(int(options.size)) + '|'
        + QByteArray::number(options.sectioned) + '|' + QByteArray::number(options.fillHeight);
    // Must list everything buildHeader and buildControls draw or capture. The last four metadata
    // values are there because the settings button keeps a copy of the inputs it opens the sheet
    // with.
    QByteArray header = widget.id.toUtf8() + '|' + widget.title.toUtf8() + '|'
        + widget.subtitle.value_or(QString()).toUtf8() + '|' + QByteArray::number(widget.color) + '|'
        + QByteArray::number(quint32(widget.icon)) + '|' + widget.iconAsset.value_or(QString()).toUtf8() + '|'
        + QByteArray::number(widget.isDismissible) + '|' + QByteArray::number(bool(options.onSizeChanged)) + '|'
        + QByteArray::number(bool(options.onRefresh)) + '|' + QByteArray::number(bool(options.onReorder)) + '|'
        + QByteArray::number(bool(options.onDismiss)) + '|' + QByteArray::number(quintptr(options.dragHandle.data()))
        + '|' + fingerprintOf(metaValue(widget, "widgetInstanceId"))
        + fingerprintOf(metaValue(widget, "synthesisFocus")) + fingerprintOf(metaValue(widget, "actionPolicy"))
        + fingerprintOf(metaValue(widget, "subject"));

    int built = 0;
    if (bodyKind != m_bodyKind || !m_parts->body) {
        // Moved here and not earlier, since the comparison above needs the old and the new value
        // side by side. m_choice has to be set before rebuildAll, which reads it.
        m_bodyKind = std::move(bodyKind);
        m_headerFingerprint = std::move(header);
        m_choice = choice;
        rebuildAll();
        // The body counts as 1, and the columns start empty, so the sync fills them from nothing.
        built = 1 + (m_rich ? syncRich() : 0);
    } else {
        if (header != m_headerFingerprint) {
            m_headerFingerprint = std::move(header);
            rebuildHeader();
            ++built;
        }
        // New data or a new audio snapshot: the children whose part changed follow it.
        if (m_rich)
            built += syncRich();
    }

    if (options.isRefreshing && !m_parts->shade) {
        // Made on demand and laid over the tile by hand, outside the layout, hence the geometry
        // and the raise.
        m_parts->shade = new RefreshingShade(this);
        m_parts->shade->setGeometry(rect());
        m_parts->shade->show();
        m_parts->shade->raise();
    } else if (!options.isRefreshing && m_parts->shade) {
        delete m_parts->shade;
        m_parts->shade = nullptr;
    }
    if (m_parts->body) {
        // Looked up on the body rather than remembered, because a rebuilt body comes without the
        // effect and needs a new one.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_parts->body->graphicsEffect());
        if (options.isRefreshing && !effect) {
            effect = new QGraphicsOpacityEffect(m_parts->body);
            effect->setOpacity(0.45);
            m_parts->body->setGraphicsEffect(effect);
        } else if (!options.isRefreshing && effect) {
            // Setting a null effect also deletes the one that was installed.
            m_parts->body->setGraphicsEffect(nullptr);
        }
        // While the tile refreshes, the body lets the mouse through, so its rows and buttons get
        // no clicks.
        m_parts->body->setAttribute(Qt::WA_TransparentForMouseEvents, options.isRefreshing);
    }
    return built;
}

// Paints the card behind the body. The card is smaller than the tile by cardRoom, and the margin
// around it is where the shadow shows.
void WidgetTile::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const BoxDecoration card = AppTheme::cleanCardDecorationThemed();
    // A theme switch does not always reach every tile as an event; the
    // first paint in the new theme puts the body's margins right.
    if (cardRoom() != m_appliedRoom)
        applyCardRoom();
    // The shadow may reach further than the room kept for it; the clip cuts it at the tile's edge.
    p.setClipRect(rect());
    // From pieces of the look drawn once: a tile takes a new height as its
    // data streams in and on every layout, and painted whole each height
    // would be a new full-size shadow to draw and keep.
    BoxPainter::paintSliced(p, rect().marginsRemoved(cardRoom()), card);
}

// The shadow's margins, at most 12 on each side. A shadow that needs 20 below and 8 above gets 12
// and 8.
QMargins WidgetTile::cardRoom()
{
    constexpr int kMostRoom = 12;
    const QMargins shadow = BoxPainter::shadowMargins(AppTheme::cleanCardDecorationThemed().shadows);
    return { std::min(shadow.left(), kMostRoom), std::min(shadow.top(), kMostRoom), std::min(shadow.right(), kMostRoom),
        std::min(shadow.bottom(), kMostRoom) };
}

// Puts the content 16 from the card's sides and 14 from its top and bottom. With 12 of shadow room
// the margins are 28 and 26. The room used is remembered, so that paintEvent can tell when it no
// longer fits the theme.
void WidgetTile::applyCardRoom()
{
    // There is no layout before the first setWidget; rebuildAll calls this again once it has made
    // one.
    if (!m_parts->bodyLayout)
        return;
    const QMargins room = cardRoom();
    m_appliedRoom = room;
    m_parts->bodyLayout->setContentsMargins(room.left() + 16, room.top() + 14, room.right() + 16, room.bottom() + 14);
}

void WidgetTile::changeEvent(QEvent *event)
{
    // The dark theme's card has no shadow, so no room for one.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange)
        applyCardRoom();
    QWidget::changeEvent(event);
}

void WidgetTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_parts->shade)
        m_parts->shade->setGeometry(rect());
}

// Fills in the menu, the settings button and the more button as well as returning the row, so all
// three are cleared first. Returns null when there is nothing to control.
QWidget *WidgetTile::buildControls(QWidget *parent)
{
    Parts &parts = *m_parts;
    parts.menu.clear();
    parts.settingsButton = nullptr;
    parts.moreButton = nullptr;
    // Left empty for a widget that may not be dismissed, even if the page passed a callback; both
    // dismiss lines of the menu depend on it.
    const auto onDismiss = m_widget.isDismissible ? m_options.onDismiss : std::function<void(bool)>();
    // The settings button needs both an API to save with and a widget whose metadata names an
    // instance.
    const auto settings = m_services.settingsApi ? widgetSettingsInputs(m_widget) : std::nullopt;
    const bool any = m_widget.isDismissible || m_options.onSizeChanged || m_options.onRefresh || settings
        || m_options.onReorder || m_options.dragHandle;
    if (!any)
        return nullptr;
    auto *controls = new QWidget(parent);
    controls->setObjectName(QStringLiteral("tileControls"));
    auto *row = kit::rowLayout(controls, { 0, 0, 0, 0 }, 2);
    // Adding the handle reparents it to this row, out of whichever header held it before.
    if (m_options.dragHandle)
        row->addWidget(m_options.dragHandle);
    if (settings) {
        auto *button = new tileparts::GlyphButton(
            Glyph::dot, QStringLiteral("Tune this widget"),
            [this, inputs = *settings] { openWidgetSettingsSheet(this, inputs, m_services.settingsApi); }, controls);
        button->setSettingsIcon(true);
        parts.settingsButton = button;
        row->addWidget(button);
    }
    if (m_options.onRefresh)
        parts.menu.append({ QStringLiteral("Refresh widget"), false, m_options.onRefresh });
    if (m_options.onReorder)
        parts.menu.append({ QStringLiteral("Reorder dashboard"), false, m_options.onReorder });
    // One callback serves both lines: false dismisses for now, true removes for good.
    if (onDismiss) {
        parts.menu.append({ QStringLiteral("Dismiss for now"), false, [onDismiss] { onDismiss(false); } });
        parts.menu.append({ QStringLiteral("Remove from dashboard"), true, [onDismiss] { onDismiss(true); } });
    }
    // The button is also there with an empty menu if the size can change, because the size picker
    // sits on top of the popup.
    if (m_options.onSizeChanged || !parts.menu.isEmpty()) {
        auto *more = new tileparts::GlyphButton(
            Glyph::more, QStringLiteral("More options"), [this] { openMoreMenu(); }, controls);
        parts.moreButton = more;
        row->addWidget(more);
    }
    return controls;
}

// Builds the popup afresh on each opening, so the size picker starts at the current size.
void WidgetTile::openMoreMenu()
{
    if (!m_parts->moreButton)
        return;
    QList<ElegantPopupItem<int>> items;
    for (int i = 0; i < m_parts->menu.size(); ++i) {
        const MenuEntry &entry = m_parts->menu.at(i);
        ElegantPopupItem<int> item;
        item.value = i;
        item.label = entry.label;
        item.destructive = entry.destructive;
        items.append(item);
    }
    ElegantPopupOptions options;
    options.menuWidth = 240;
    if (m_options.onSizeChanged) {
        // Kept in Parts through a QPointer, which turns null by itself once the picker is deleted.
        auto *header = new SizeSegments(m_options.size, m_options.onSizeChanged, nullptr);
        m_parts->sizeHeader = header;
        options.header = header;
    }
    QPointer<WidgetTile> self(this);
    showElegantPopup<int>(
        m_parts->moreButton, items,
        [self](const int &index) {
            // The popup answers later, when the tile may be gone or its menu rebuilt shorter, so
            // both are checked again.
            if (self && index >= 0 && index < self->m_parts->menu.size()) {
                // A copy: the action may rebuild this tile.
                const auto run = self->m_parts->menu.at(index).run;
                run();
            }
        },
        options);
}

// Reads m_rich, which therefore has to be set before the call. parent must be the current body,
// and the caller puts the result into the layout.
QWidget *WidgetTile::buildHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("tileHeader"));
    auto *row = kit::rowLayout(header, { 0, 0, 0, 0 }, 12);
    row->addWidget(new tileparts::IconBadge(
                       m_widget.iconAsset.value_or(QString()), m_widget.icon, QColor::fromRgba(m_widget.color), header),
        0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = plainText(
        m_widget.title, AppTheme::textStyle(TextRole::LabelLarge).withSize(15).withWeight(600),
        [] { return AppTheme::txtPrimary(); }, header);
    title->setObjectName(QStringLiteral("tileTitle"));
    title->setMaxLines(1);
    texts->addWidget(title);
    // The subtitle is drawn on the plain face; a rich tile leaves it out.
    if (!m_rich && m_widget.subtitle) {
        auto *subtitle = plainText(
            *m_widget.subtitle, TextStyle { 13, 400, 0, 1.4, {} }, [] { return AppTheme::txtSecondary(); }, header);
        subtitle->setObjectName(QStringLiteral("tileSubtitle"));
        subtitle->setMaxLines(1);
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    if (QWidget *controls = buildControls(header)) {
        m_parts->controls = controls;
        row->addWidget(controls, 0, Qt::AlignTop);
    } else {
        m_parts->controls = nullptr;
        // The small face keeps room for the controls either way.
        if (!m_rich)
            row->addSpacing(40);
    }
    // onTap is looked up at the moment of the tap, so the header need not be rebuilt for a new
    // callback.
    tileparts::makeTappable(header, [this] {
        if (m_options.onTap)
            m_options.onTap();
    });
    return header;
}

void WidgetTile::rebuildHeader()
{
    QWidget *old = m_parts->header;
    // Built first: the page's drag handle moves into the new controls
    // before the old header goes.
    m_parts->header = buildHeader(m_parts->body);
    if (old) {
        // replaceWidget hands back the old layout item, which belongs to the caller from then on,
        // so it is deleted here. The widget itself is hidden now and deleted later, in case one of
        // its own handlers led here.
        delete m_parts->bodyLayout->replaceWidget(old, m_parts->header);
        old->hide();
        old->deleteLater();
    } else {
        m_parts->bodyLayout->insertWidget(0, m_parts->header);
    }
    // Shown now, not at the layout's next turn of the loop: until then the
    // tile would measure without a header, and the page, laying it out in
    // between, would move its neighbours up and back down again.
    m_parts->header->show();
}

// Starts over with a new body and new Parts. Header and boxes are made here; the boxes stay empty
// until syncRich runs, which setWidget does right after this for a rich tile.
void WidgetTile::rebuildAll()
{
    if (m_parts->body) {
        // Hidden at once, so that it takes no room beside the new body until the deferred deletion
        // comes round.
        m_parts->body->hide();
        m_parts->body->deleteLater();
    }
    // The shade belongs to the tile, so its pointer is moved to the new Parts; otherwise setWidget
    // would lose track of it and make a second one.
    RefreshingShade *shade = m_parts->shade;
    m_parts = std::make_unique<Parts>();
    m_parts->shade = shade;
    m_fallback = false;
    m_rich = m_choice.rich;

    auto *body = new QWidget(this);
    m_parts->body = body;
    auto *column = new QVBoxLayout(body);
    m_parts->bodyLayout = column;
    // Needs bodyLayout, which is why the line above sets it first.
    applyCardRoom();
    column->setSpacing(12);
    m_root->addWidget(body);

    // Built while the old body still exists, so the page's drag handle moves into the new header
    // before the old one is deleted.
    m_parts->header = buildHeader(body);
    column->addWidget(m_parts->header);
    // A plain tile is done with its header: it has no columns, and a tap anywhere on the body
    // counts as a tap on the tile.
    if (!m_rich) {
        m_fallback = true;
        tileparts::makeTappable(body, [this] {
            if (m_options.onTap)
                m_options.onTap();
        });
        return;
    }

    // Makes a box and the KeyedColumn that manages its children. The box belongs to body and the
    // column to Parts.
    const auto makeBox = [body](QWidget *&box, const char *name) {
        box = new QWidget(body);
        box->setObjectName(QLatin1String(name));
        auto *layout = kit::columnLayout(box, { 0, 0, 0, 0 }, 8);
        return std::make_unique<KeyedColumn>(box, layout);
    };
    m_parts->data = makeBox(m_parts->dataBox, "tileData");
    m_parts->analysis = makeBox(m_parts->analysisBox, "tileAnalysis");
    m_parts->next = makeBox(m_parts->nextBox, "tileNextSteps");
    // In the sectioned layout the boxes stay out of the column here; rebuildSections places them.
    // Otherwise the stretch after the data pushes analysis and next steps to the bottom of a tile
    // that fills its height.
    if (!m_options.sectioned) {
        column->addWidget(m_parts->dataBox);
        if (m_options.fillHeight)
            column->addStretch(1);
        column->addWidget(m_parts->analysisBox);
        column->addWidget(m_parts->nextBox);
    }
}

// The plain line shown in place of a section when there is no factory or the factory returns null
// for it.
QWidget *WidgetTile::fallbackRow(const QString &text, QWidget *parent) const
{
    auto *row = plainText(
        text, TextStyle { 13, 500, 0, 1.4, {} }, [] { return AppTheme::txtSecondary(); }, parent);
    row->setObjectName(QStringLiteral("sectionFallback"));
    row->setWordWrap(true);
    return row;
}

// Takes the first three bullets and a trimmed headline, and returns null if neither is there.
// showLabel is false in the sectioned layout, whose header already carries the same words.
QWidget *WidgetTile::buildAnalysis(const HomeWidgetAnalysis &analysis, bool showLabel, QWidget *parent) const
{
    const QStringList bullets = analysis.bullets.mid(0, 3);
    const QString headline = analysis.headline.value_or(QString()).trimmed();
    if (bullets.isEmpty() && headline.isEmpty())
        return nullptr;
    auto *zone = new TintedBox(QColor::fromRgba(0x0A4A7FBF), parent);
    auto *column = kit::columnLayout(zone, { 12, 10, 12, 10 }, 6);
    if (showLabel)
        column->addWidget(makeElegantSectionLabel(QStringLiteral("What I am seeing"), zone));
    if (!headline.isEmpty()) {
        auto *label = plainText(
            headline, TextStyle { 15, 500, 0, 1.4, {} }, [] { return AppTheme::txtPrimary(); }, zone);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    for (const QString &bullet : bullets)
        column->addWidget(new ElegantBulletRow(bullet, zone));
    return zone;
}

namespace {

// A small filled button with a white label.
class FilledPill : public QWidget
{
public:
    FilledPill(QString text, QColor color, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_color(color)
    {
        setObjectName(QStringLiteral("actionButton"));
        setAccessibleName(m_text);
        // Measured with the font that paintEvent draws with, so the text fits: its width plus 12
        // on each side.
        const QFontMetrics metrics(labelFont());
        setFixedSize(metrics.horizontalAdvance(m_text) + 24, 30);
        tileparts::makeTappable(this, std::move(onTap));
    }
    QString text() const { return m_text; }

protected:
    QFont labelFont() const { return TextStyle { 12, 600, 0, 1.2, {} }.font(); }
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintFilledRoundedRect(p, QRectF(rect()), m_color, 8);
        p.setPen(Qt::white);
        p.setFont(labelFont());
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_color;
};

} // namespace

// Shows the first action in full and folds the others under a toggle. actions must not be empty,
// since first() is called on it; syncRich checks that.
QWidget *WidgetTile::buildSuggestions(const QList<SuggestedAction> &actions, QWidget *parent)
{
    auto *box = new TintedBox(QColor::fromRgba(0x0AE53E3E), parent);
    box->setObjectName(QStringLiteral("suggestedActions"));
    auto *column = kit::columnLayout(box, { 12, 10, 12, 10 }, 8);
    const QColor tileAccent = accent();
    const QPointer<WidgetTile> self(this);
    // Goes through a guarded pointer and reads the callback when pressed, so a button built
    // earlier reaches the page's current one.
    const auto onOpenRoute = [self](const QString &route) {
        if (self && self->m_options.onOpenRoute)
            self->m_options.onOpenRoute(route);
    };
    const auto tileFor = [tileAccent, onOpenRoute](const SuggestedAction &action, QWidget *owner) {
        auto *tile = new QWidget(owner);
        auto *row = kit::rowLayout(tile, { 0, 0, 0, 0 }, 10);
        // A neutral action takes the tile's accent; any other tone brings its own colour.
        const QColor color = action.tone == PreviewTone::neutral ? tileAccent : tilerules::toneColor(action.tone);
        auto *mark = new tileparts::GlyphButton(Glyph::spark, QString(), {}, tile);
        mark->setColor(color);
        mark->setFixedSize(28, 28);
        // The mark is a button used as a picture: it takes neither mouse nor keyboard focus.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setFocusPolicy(Qt::NoFocus);
        row->addWidget(mark, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = plainText(
            action.title, TextStyle { 14, 600, 0, 1.35, {} }, [] { return AppTheme::txtPrimary(); }, tile);
        title->setWordWrap(true);
        title->setMaxLines(2);
        texts->addWidget(title);
        if (action.description) {
            auto *description = plainText(
                *action.description, TextStyle { 12, 400, 0, 1.35, {} }, [] { return AppTheme::txtTertiary(); }, tile);
            description->setWordWrap(true);
            description->setMaxLines(2);
            texts->addWidget(description);
        }
        row->addLayout(texts, 1);
        row->addWidget(
            new FilledPill(
                action.actionLabel, color, [onOpenRoute, route = action.route] { onOpenRoute(route); }, tile),
            0, Qt::AlignVCenter);
        return tile;
    };
    column->addWidget(tileFor(actions.first(), box));
    if (actions.size() > 1) {
        TileModuleState &state = m_services.state->stateFor(m_widget.id);
        // The first action is not counted: three actions read "2 more suggestions", two read "1
        // more suggestion".
        const qsizetype more = actions.size() - 1;
        auto *toggle = new QWidget(box);
        toggle->setObjectName(QStringLiteral("suggestionsToggle"));
        auto *toggleRow = kit::rowLayout(toggle, { 0, 0, 0, 0 });
        auto *label = plainText(
            QString::number(more)
                + (more == 1 ? QStringLiteral(" more suggestion") : QStringLiteral(" more suggestions")),
            TextStyle { 12, 600, 0, 1.3, {} }, [tileAccent] { return tileAccent; }, toggle);
        label->setObjectName(QStringLiteral("suggestionsToggleLabel"));
        toggleRow->addWidget(label, 1);
        auto *chevron = new tileparts::DisclosureChevron(toggle);
        chevron->setOpen(state.suggestionsExpanded);
        toggleRow->addWidget(chevron);
        column->addWidget(toggle);
        auto *rest = new QWidget(box);
        auto *restColumn = kit::columnLayout(rest, { 0, 0, 0, 0 }, 8);
        for (qsizetype i = 1; i < actions.size(); ++i)
            restColumn->addWidget(tileFor(actions.at(i), rest));
        // Begins open or closed as the store says, so new data does not fold what the user had
        // opened.
        auto *accordion = new tileparts::Accordion(rest, state.suggestionsExpanded, box);
        accordion->setObjectName(QStringLiteral("suggestionsMore"));
        column->addWidget(accordion);
        TileStateStore *store = m_services.state;
        const QString key = m_widget.id;
        tileparts::makeTappable(toggle, [store, key, accordion, chevron] {
            // Looked up again on each tap instead of keeping the reference from above: the store
            // is a QHash, and adding another module can move its values.
            TileModuleState &s = store->stateFor(key);
            s.suggestionsExpanded = !s.suggestionsExpanded;
            accordion->setOpen(s.suggestionsExpanded);
            chevron->setOpen(s.suggestionsExpanded);
        });
    }
    return box;
}

// Turns the widget into three lists of entries, one for each column. An entry has a key that tells
// which child it is, a fingerprint that tells whether its content changed, and a function that
// builds it; the visual also has one that updates it in place. Whatever a child draws from should
// be in its fingerprint, or a change will not show. Returns the number the columns report as
// built.
int WidgetTile::syncRich()
{
    Parts &parts = *m_parts;
    // A plain tile has no columns, so there is nothing to follow the data.
    if (!parts.data)
        return 0;
    const HomeWidget &w = m_widget;
    TileStateStore *store = m_services.state;
    RichTileSectionFactory *factory = m_services.sections;
    const QString stateKey = w.id;
    // Called inside the builders and not here, so a section gets the colours and audio that are
    // current when it is built.
    const auto sectionContext = [this, store, stateKey] {
        RichTileSectionContext context;
        context.widgetId = m_widget.id;
        context.accent = accent();
        context.rowColor = rowColor();
        context.state = &store->stateFor(stateKey);
        context.audio = m_options.audio;
        // Forwarded, so a section built earlier reaches the page's current callbacks.
        QPointer<WidgetTile> self(this);
        context.onOpenRoute = [self](const QString &route) {
            if (self && self->m_options.onOpenRoute)
                self->m_options.onOpenRoute(route);
        };
        // Set only when the page can refresh, so a section can tell from the empty callback that
        // it cannot.
        if (m_options.onRefresh) {
            context.onRefresh = [self] {
                if (self && self->m_options.onRefresh)
                    self->m_options.onRefresh();
            };
        }
        return context;
    };
    const QByteArray audioPrint = audioFingerprint(m_options.audio);
    // Part of most fingerprints, since the colour is baked into the children: a theme change that
    // alters the accent makes them follow at the next sync.
    const QByteArray accentPrint = QByteArray::number(accent().rgba());

    // Everything below that concerns rows works from this selection, so an item left out here gets
    // neither a row nor a progress line.
    const tilerules::RowSelection rows = tilerules::selectRows(
        HomeWidgetPreview::previewItems(w), HomeWidgetPreview::previewRemainder(w), m_choice.rowLimit);
    const auto playbar = HomeWidgetPreview::playbar(w);
    const auto visual = HomeWidgetPreview::previewVisual(w);
    const auto captures = HomeWidgetPreview::pendingMemoryCaptures(w);
    const auto trackers = HomeWidgetPreview::trackingHealth(w);
    const auto analysis = HomeWidgetPreview::analysis(w);
    const auto queue = HomeWidgetPreview::actionQueue(w);
    const auto suggestions = HomeWidgetPreview::suggestedActions(w);

    QList<KeyedColumn::Entry> data;
    // Without an audio snapshot from the page there is no playbar, even if the widget sends one.
    if (playbar && m_options.audio) {
        data.append({ QStringLiteral("playbar"), fingerprintOf(metaValue(w, "playbar")) + audioPrint + accentPrint,
            [this, factory, sectionContext, bar = *playbar](QWidget *parent) -> QWidget * {
                if (factory) {
                    if (QWidget *made = factory->createPlaybar(sectionContext(), bar, parent))
                        return made;
                }
                return fallbackRow(bar.title, parent);
            } });
    }
    if (m_choice.showVisual && visual) {
        // A chart of the same kind takes the new data and moves to it.
        data.append({ QStringLiteral("visual"), fingerprintOf(metaValue(w, "previewVisual")) + accentPrint,
            [this, v = *visual](QWidget *parent) -> QWidget * {
                return makeRichVisual(
                    v, accent(),
                    [self = QPointer<WidgetTile>(this)](const QUrl &url) {
                        if (self && self->m_options.onOpenRoute)
                            self->m_options.onOpenRoute(url.toString());
                    },
                    parent);
            },
            [this, v = *visual](QWidget *shown) { return updateRichVisual(shown, v, accent()); } });
    }
    // A progress line appears when the active item is among the rows shown. Ids are unique in the
    // selection, so the search stops at the first match.
    if (m_options.audio && m_options.audio->activeId) {
        for (const HomeWidgetPreviewItem &item : rows.shown) {
            if (item.id != *m_options.audio->activeId)
                continue;
            data.append({ QStringLiteral("audio-progress-") + item.id, audioPrint,
                [this, factory, sectionContext, item](QWidget *parent) -> QWidget * {
                    if (factory) {
                        if (QWidget *made = factory->createAudioProgress(sectionContext(), item, parent))
                            return made;
                    }
                    return fallbackRow(item.title, parent);
                } });
            break;
        }
    }
    if (!captures.isEmpty()) {
        data.append(
            { QStringLiteral("memory-review"), fingerprintOf(metaValue(w, "pendingMemoryCaptures")) + accentPrint,
                [this, factory, sectionContext, captures](QWidget *parent) -> QWidget * {
                    if (factory) {
                        if (QWidget *made = factory->createMemoryReview(sectionContext(), captures, parent))
                            return made;
                    }
                    return fallbackRow(QStringLiteral("From our chats — %1 to review").arg(captures.size()), parent);
                } });
    }
    if (!trackers.isEmpty()) {
        data.append({ QStringLiteral("tracking-health"), fingerprintOf(metaValue(w, "trackingHealth")) + accentPrint,
            [this, factory, sectionContext, trackers](QWidget *parent) -> QWidget * {
                if (factory) {
                    if (QWidget *made = factory->createTrackingHealth(sectionContext(), trackers, parent))
                        return made;
                }
                return fallbackRow(QStringLiteral("Tracking Health — %1 to check").arg(trackers.size()), parent);
            } });
    }
    for (const HomeWidgetPreviewItem &item : rows.shown) {
        // Only a row led by the audio mark takes the audio print. If the others took it too, each
        // step of the playback position would change the fingerprint of every row.
        const bool audioLeading
            = tilerules::resolveLeading(item, m_options.audio.has_value()).kind == tilerules::LeadingKind::audio;
        data.append({ QStringLiteral("row-") + item.id,
            ordered_json::writeOrderedJson(item.toJson()) + (audioLeading ? audioPrint : QByteArray())
                + QByteArray::number(rowColor().rgba()),
            [this, store, stateKey, item](QWidget *parent) -> QWidget * {
                PreviewItemRow::Options options;
                options.color = rowColor();
                options.audio = m_options.audio;
                // Read from the store when the row is built, so a row rebuilt for new data comes
                // back open if the user had opened it. The callback below writes to the same set.
                options.expanded = store->stateFor(stateKey).expandedRows.contains(item.id);
                options.onTap = [this](const HomeWidgetPreviewItem &tapped) {
                    if (m_options.onItemTap)
                        m_options.onItemTap(tapped);
                };
                options.onExpandedChanged = [store, stateKey](const QString &id, bool open) {
                    QSet<QString> &expanded = store->stateFor(stateKey).expandedRows;
                    if (open)
                        expanded.insert(id);
                    else
                        expanded.remove(id);
                };
                return new PreviewItemRow(item, options, parent);
            } });
    }
    // With 5 left out the footer reads "and 5 more". A tap on it counts as a tap on the tile.
    if (rows.leftOut > 0) {
        data.append({ QStringLiteral("footer"), QByteArray::number(rows.leftOut) + accentPrint,
            [this, leftOut = rows.leftOut](QWidget *parent) -> QWidget * {
                auto *footer = new QWidget(parent);
                footer->setObjectName(QStringLiteral("tileFooter"));
                auto *row = kit::rowLayout(footer, { 0, 4, 0, 0 });
                row->addStretch(1);
                const QColor color = accent();
                auto *label = plainText(
                    QStringLiteral("and %1 more").arg(leftOut), TextStyle { 13, 600, 0, 1.3, {} },
                    [color] { return color; }, footer);
                label->setObjectName(QStringLiteral("tileFooterLabel"));
                row->addWidget(label);
                auto *arrow = new tileparts::GlyphButton(Glyph::arrowRight, QString(), {}, footer);
                arrow->setColor(color);
                arrow->setFixedSize(18, 18);
                arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
                row->addWidget(arrow);
                row->addStretch(1);
                tileparts::makeTappable(footer, [this] {
                    if (m_options.onTap)
                        m_options.onTap();
                });
                return footer;
            } });
    }
    int built = parts.data->sync(data);

    QList<KeyedColumn::Entry> analysisEntries;
    if (analysis && tilerules::analysisHasContent(*analysis)) {
        // Whether the layout is sectioned is part of the fingerprint because it decides if the
        // label is drawn.
        analysisEntries.append({ QStringLiteral("analysis"),
            fingerprintOf(metaValue(w, "analysis")) + QByteArray::number(m_options.sectioned),
            [this, a = *analysis](QWidget *parent) { return buildAnalysis(a, !m_options.sectioned, parent); } });
    }
    built += parts.analysis->sync(analysisEntries);

    QList<KeyedColumn::Entry> nextEntries;
    // The queue wins: suggestions are offered only if it has nothing to show.
    if (queue && queue->hasRenderableContent()) {
        nextEntries.append({ QStringLiteral("action-queue-%1-%2").arg(w.id).arg(queue->items.size()),
            fingerprintOf(metaValue(w, "actionQueue")) + accentPrint,
            [this, factory, sectionContext, q = *queue](QWidget *parent) -> QWidget * {
                if (factory) {
                    if (QWidget *made = factory->createActionQueue(sectionContext(), q, parent))
                        return made;
                }
                return fallbackRow(tilerules::queueSummary(q).value_or(QStringLiteral("Action queue")), parent);
            } });
    } else if (!suggestions.isEmpty()) {
        // The count is part of the key, so going from 3 to 4 suggestions makes a new child. The
        // folded state does not suffer, as the store keeps it under the widget's id.
        nextEntries.append({ QStringLiteral("suggestions-%1-%2").arg(w.id).arg(suggestions.size()),
            fingerprintOf(metaValue(w, "suggestedActions")) + accentPrint,
            [this, suggestions](QWidget *parent) { return buildSuggestions(suggestions, parent); } });
    }
    built += parts.next->sync(nextEntries);

    if (m_options.sectioned) {
        // Summaries count the rows and review lists as sent, handled or not.
        const int dataCount = int(rows.shown.size() + captures.size() + trackers.size());
        // Four parallel lists with one position per section. Empty columns are left out, so with
        // no analysis the next steps are section 1, not 2.
        QStringList titles;
        QList<std::optional<QString>> summaries;
        QList<QColor> tints;
        QList<QWidget *> bodies;
        if (!parts.data->isEmpty()) {
            titles << QStringLiteral("The data");
            summaries << tilerules::dataSummary(dataCount);
            tints << QColor();
            bodies << parts.dataBox;
        }
        if (!parts.analysis->isEmpty()) {
            titles << QStringLiteral("What I am seeing");
            // Only an analysis with content adds an entry above, which is what lets it be
            // dereferenced here.
            summaries << tilerules::analysisSummary(*analysis);
            tints << QColor::fromRgba(0x0A4A7FBF);
            bodies << parts.analysisBox;
        }
        if (!parts.next->isEmpty()) {
            titles << QStringLiteral("What I would do next");
            summaries << (queue && queue->hasRenderableContent() ? tilerules::queueSummary(*queue)
                                                                 : tilerules::suggestionsSummary(suggestions));
            tints << QColor::fromRgba(0x0AE53E3E);
            bodies << parts.nextBox;
        }
        // Rebuilding replaces the scroll area and with it the scroll position, so it is done only
        // for a real difference. Tints are not compared, because each title has a fixed one. After
        // rebuildAll there is no group yet, so this is false.
        const bool same = parts.sections && parts.sectionTitles == titles && m_sectionSummaries == summaries
            && m_sectionBodies == bodies;
        parts.sectionTitles = titles;
        m_sectionSummaries = summaries;
        m_sectionTints = tints;
        m_sectionBodies = bodies;
        if (!same)
            rebuildSections();
    }
    return built;
}

// Builds the accordion anew from the lists syncRich left. The boxes are moved, not rebuilt, so the
// children inside them stay as they are.
void WidgetTile::rebuildSections()
{
    Parts &parts = *m_parts;
    if (!parts.body)
        return;
    // Brings the boxes home before the group goes, which would otherwise delete them as its
    // children. setParent also hides a widget, so a box without a section stays out of sight.
    for (QWidget *box : { parts.dataBox, parts.analysisBox, parts.nextBox }) {
        if (box)
            box->setParent(parts.body);
    }
    if (parts.sections) {
        parts.sections->release(parts.body);
        delete parts.sections;
        parts.sections = nullptr;
    }
    TileModuleState &state = m_services.state->stateFor(m_widget.id);
    // Sections can disappear with new data: with section 2 open and two titles left, the first one
    // opens.
    if (state.openSection >= parts.sectionTitles.size())
        state.openSection = 0;
    auto *group = new SectionGroup(int(parts.sectionTitles.size()), parts.body);
    auto *column = kit::columnLayout(group, { 0, 0, 0, 0 }, 0);
    for (int i = 0; i < parts.sectionTitles.size(); ++i) {
        const bool open = i == state.openSection;
        auto *header = new TintedBox(m_sectionTints.value(i), group);
        header->setObjectName(QStringLiteral("sectionHeader"));
        header->setMinimumHeight(56);
        auto *row = kit::rowLayout(header, { 10, 8, 10, 8 });
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(makeElegantSectionLabel(parts.sectionTitles.at(i), header));
        const QString summary = m_sectionSummaries.value(i).value_or(QString()).trimmed();
        // The summary stands in for a closed body; the open section shows the body itself.
        if (!open && !summary.isEmpty()) {
            auto *label = plainText(
                summary, TextStyle { 12, 400, 0, 1.3, {} }, [] { return AppTheme::txtSecondary(); }, header);
            label->setObjectName(QStringLiteral("sectionSummary"));
            label->setMaxLines(1);
            texts->addWidget(label);
        }
        row->addLayout(texts, 1);
        auto *chevron = new tileparts::DisclosureChevron(header);
        chevron->setOpen(open);
        row->addWidget(chevron);
        tileparts::makeTappable(header, [this, i] { tapSection(i); });
        // A transparent strip one pixel high keeps neighbouring sections apart.
        if (i > 0) {
            auto *divider = new QWidget(group);
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(false);
            column->addWidget(divider);
        }
        column->addWidget(header);
        QWidget *body = m_sectionBodies.value(i);
        if (open) {
            // Undoes the explicit hide from the time the section was closed.
            body->setVisible(true);
            column->addWidget(group->wrapOpenBody(body));
        } else {
            // Closed boxes wait as hidden children of the group, outside its layout, until the
            // next rebuild moves them.
            body->setParent(group);
            body->setVisible(false);
        }
        // The stretch follows the first section, so free room lies beneath it and the other
        // headers gather at the bottom.
        if (i == 0)
            column->addStretch(1);
    }
    parts.sections = group;
    parts.bodyLayout->addWidget(group, 1);
}

// Searches data, then analysis, then next steps, and returns the first match. Null for an unknown
// key and on a plain tile.
QWidget *WidgetTile::childForKey(const QString &key) const
{
    for (const auto *column : { m_parts->data.get(), m_parts->analysis.get(), m_parts->next.get() }) {
        if (column) {
            if (QWidget *child = column->child(key))
                return child;
        }
    }
    return nullptr;
}

// Keys in the order data, analysis, next steps; empty on a plain tile.
QStringList WidgetTile::childKeys() const
{
    QStringList keys;
    for (const auto *column : { m_parts->data.get(), m_parts->analysis.get(), m_parts->next.get() }) {
        if (column)
            keys += column->keys();
    }
    return keys;
}

QStringList WidgetTile::sectionTitles() const
{
    return m_parts->sectionTitles;
}

// Comes from the store, not from the widgets. stateFor adds an empty entry for an id it does not
// know, which reads as section 0.
int WidgetTile::openSection() const
{
    return m_services.state->stateFor(m_widget.id).openSection;
}

// Changes the stored section first and rebuilds from it, so the store stays the single source.
// Calls with an index that has no section, or outside the sectioned layout, are ignored.
void WidgetTile::tapSection(int index)
{
    if (!m_options.sectioned || index < 0 || index >= m_parts->sectionTitles.size())
        return;
    TileModuleState &state = m_services.state->stateFor(m_widget.id);
    const int before = state.openSection;
    state.openSection = tilerules::nextOpenSection(state.openSection, index);
    rebuildSections();
    // Grows only if another section opened. The group has just been replaced, so the animation
    // runs on the new one.
    if (state.openSection != before && m_parts->sections)
        m_parts->sections->grow();
}

QStringList WidgetTile::moreMenuLabels() const
{
    QStringList labels;
    for (const MenuEntry &entry : m_parts->menu)
        labels.append(entry.label);
    return labels;
}

// Runs the first entry with this label and does nothing if there is none.
void WidgetTile::chooseMoreMenuEntry(const QString &label)
{
    for (const MenuEntry &entry : m_parts->menu) {
        if (entry.label == label) {
            // Copied, and followed by a return, because the action may rebuild the tile and clear
            // the list this loop walks over.
            const auto run = entry.run;
            run();
            return;
        }
    }
}

bool WidgetTile::hasControls() const
{
    return m_parts->controls != nullptr;
}

bool WidgetTile::hasSettingsButton() const
{
    return m_parts->settingsButton != nullptr;
}

// Does nothing without a settings button, as the cast of a null pointer gives null.
void WidgetTile::pressSettings()
{
    if (auto *button = qobject_cast<tileparts::GlyphButton *>(m_parts->settingsButton))
        button->click();
}

// Takes the same path as a tap in the menu through a picker that is never shown, so the current
// size or a missing callback has no effect. The picker is destroyed on return.
void WidgetTile::pickSize(WidgetTileSize size)
{
    SizeSegments segments(m_options.size, m_options.onSizeChanged, nullptr);
    segments.pick(size);
}

WidgetTileSet::WidgetTileSet(WidgetTileServices services, QWidget *parent, OptionsFor optionsFor)
    : m_services(services)
    , m_parent(parent)
    , m_optionsFor(std::move(optionsFor))
{ }

// Makes, updates and drops tiles so that there is one for each id in the list, and returns how
// many pieces were built. It does not place them; tiles() gives them in the order of the list.
int WidgetTileSet::sync(const QList<HomeWidget> &widgets)
{
    int built = 0;
    QStringList order;
    QSet<QString> seen;
    for (const HomeWidget &widget : widgets) {
        // The first widget with an id wins; a later one with the same id is left out, so a tile is
        // not given two sets of data in one pass.
        if (seen.contains(widget.id))
            continue;
        seen.insert(widget.id);
        order.append(widget.id);
        QPointer<WidgetTile> &tile = m_tiles[widget.id];
        // Null for an id that is new and also for a tile that was deleted elsewhere, since the
        // pointers are guarded. Both get a new tile.
        if (!tile) {
            tile = new WidgetTile(m_services, m_parent);
            built += tile->setWidget(widget, m_optionsFor ? m_optionsFor(widget) : WidgetTileOptions {});
            continue;
        }
        // Always handed over, since the options (refreshing, audio) may change
        // alone; a tile whose data and frame are unchanged builds and repaints nothing.
        built += tile->setWidget(widget, m_optionsFor ? m_optionsFor(widget) : WidgetTileOptions {});
    }
    // Drops the tiles whose widget is no longer listed. erase returns the next position, so the
    // iterator moves on by itself in just the other branch. State in the store is not touched
    // here.
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (!seen.contains(it.key())) {
            if (it.value())
                it.value()->deleteLater();
            it = m_tiles.erase(it);
        } else {
            ++it;
        }
    }
    m_order = order;
    return built;
}

// In the order of the last sync. A tile deleted since then is skipped, so the list holds no null.
QList<WidgetTile *> WidgetTileSet::tiles() const
{
    QList<WidgetTile *> out;
    for (const QString &id : m_order) {
        if (WidgetTile *tile = m_tiles.value(id))
            out.append(tile);
    }
    return out;
}

// Null for an unknown id, and for a tile that has been deleted in the meantime.
WidgetTile *WidgetTileSet::tileFor(const QString &widgetId) const
{
    return m_tiles.value(widgetId);
}
