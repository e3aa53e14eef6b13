/*
 * Shows one shed's configuration as a page: camera, figures and activity in one column,
 * observations, alerts and advice in the other. The constructor looks the configuration up by shed
 * id and hands buildBody to the frame, which calls it for the content. buildBody creates both
 * columns from m_config and lets arrange place them in a grid. Later resizes only move the two
 * columns between side by side and stacked, without rebuilding them.
 */
#include "pages/demo_floors/farm_shed_page.h"

#include "pages/demo_floors/demo_page_frame.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

namespace farm_shed {
namespace {

// The shed's cards, tiles and advice wear the page's own look over the
// kit's layout: painted here, since the kit's card paints the kit's.
template<typename Base> class ShedSurface : public Base
{
public:
    // The border comes first and everything after it goes to Base, so one template serves the
    // card, the stat tile and the advisory card. The setters run once Base is constructed and so
    // replace what its constructor chose.
    template<typename... Args>
    explicit ShedSurface(std::optional<QColor> border, Args &&...args)
        : Base(std::forward<Args>(args)...)
        , m_border(border)
    {
        Base::setElevation(ElegantElevation::Flat);
        Base::setRadius(6);
        Base::setPadding(QMargins(12, 12, 12, 12));
    }

protected:
    // Base::paintEvent is deliberately not called, so nothing Base draws there appears; child
    // widgets still paint themselves. The look is fetched on each paint, so a repaint after a
    // theme change picks up the new colours.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        BoxPainter::paintSliced(p, Base::boxRect().toRect(), FarmShedDetailPage::cardLook(m_border));
    }

private:
    // Empty means the neutral border that cardLook picks for the theme.
    std::optional<QColor> m_border;
};

ElegantCard *shedCard(std::optional<QColor> border = std::nullopt)
{
    return new ShedSurface<ElegantCard>(border);
}

// The kit's tones for the advisory chips; the page's own words map every
// unknown word to amber, as the kit's warning is.
ElegantTone kitTone(const QString &tone)
{
    if (tone == QLatin1String("critical"))
        return ElegantTone::Critical;
    if (tone == QLatin1String("success"))
        return ElegantTone::Success;
    if (tone == QLatin1String("info"))
        return ElegantTone::Info;
    return ElegantTone::Warning;
}

ElegantStatTile *statTile(const QString &name, const QString &value, const QString &label, const QString &tone)
{
    // The tone is used three ways: reduced to a kit tone for the tile, kept word for word in the
    // "tone" property, and turned into the page's own colour for the value.
    auto *tile = new ShedSurface<ElegantStatTile>(std::nullopt, value, label, kitTone(tone));
    tile->setObjectName(name);
    tile->setProperty("tone", tone);
    tile->setValueColor(farmshed::toneColor(tone));
    return tile;
}

ElegantLabel *heading(const QString &text)
{
    auto *label = kit::text(
        TextRole::BodyLarge, text, [] { return AppTheme::txtSecondary(); }, 500);
    label->setObjectName(QStringLiteral("shedHeading"));
    return label;
}

QWidget *alertCard(const QString &text)
{
    // fromRgba reads alpha first, so this is opaque red 255, green 90, blue 90. The icon uses it
    // at full strength and the border at a quarter.
    const QColor red = QColor::fromRgba(0xFFFF5A5A);
    auto *card = shedCard(AppTheme::withOpacity(red, 0.25));
    card->setObjectName(QStringLiteral("shedAlert"));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *icon = new QLabel;
    icon->setPixmap(Icon::pixmap(QStringLiteral("triangle-alert"), red, 16, card->devicePixelRatioF()));
    // Top alignment keeps the icon beside the first line when the text wraps; the text's stretch
    // of 1 gives it the remaining width.
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtPrimary(); }), 1);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace
} // namespace farm_shed

// shedId is moved from, so the configuration is looked up through m_shedId. Members initialise in
// declaration order, which means m_shedId must stay declared before m_config.
FarmShedDetailPage::FarmShedDetailPage(
    const PageContext &context, QString shedId, livefloor::DemoHost demoHost, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_shedId(std::move(shedId))
    , m_demoHost(std::move(demoHost))
    , m_config(farmshed::shedConfigFor(m_shedId))
{
    setObjectName(QStringLiteral("farmShedPage"));
    // The frame is refreshed inside this call, so buildBody may run before it returns; the members
    // it reads must be set by now.
    m_frame = frameDemoPage(this, m_context, m_config.title, [this] { return buildBody(); });
}

BoxDecoration FarmShedDetailPage::cardLook(const std::optional<QColor> &border)
{
    const bool dark = AppTheme::isDark();
    BoxDecoration box;
    box.color = dark ? AppTheme::bgCard() : QColor::fromRgba(0xFFFAF8F4);
    // A given border wins in both themes. Without one, the light theme gets black at 0.4 opacity
    // and the dark theme its primary text colour at 0.4.
    box.borderColor = border.value_or(AppTheme::withOpacity(dark ? AppTheme::txtPrimary() : QColor(Qt::black), 0.4));
    box.borderWidth = 1;
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomLeft = box.radiusBottomRight = 6;
    return box;
}

QString FarmShedDetailPage::cameraUrl() const
{
    return m_demoHost.cameraStreamUrl(m_config.stream);
}

QWidget *FarmShedDetailPage::buildBody()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("farmShedBody"));
    m_grid = new QGridLayout(body);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(20);
    // Both columns must exist before arrange, which adds them to the grid according to the current
    // m_wide.
    m_left = leftColumn();
    m_right = rightColumn();
    arrange();
    return body;
}

QWidget *FarmShedDetailPage::leftColumn()
{
    auto [holder, column] = kit::columnBox(QStringLiteral("shedLeft"), { 0, 0, 0, 0 }, 16);

    LiveCameraTileOptions options;
    options.embedUrl = cameraUrl();
    options.title = farmshed::cameraTitle(m_config);
    options.accentColor = farmshed::toneColor(m_config.tone);
    options.fixedFeed = true;
    m_tile = new LiveCameraTile(options);
    m_tile->setObjectName(QStringLiteral("shedCamera"));
    column->addWidget(m_tile);

    // An absent count shows a dash, so it can't be read as a real zero, which shows "0".
    const QString mortality = m_config.mortality24h ? QString::number(*m_config.mortality24h) : QStringLiteral("—");
    column->addWidget(new ElegantStatsRow({
        farm_shed::statTile(QStringLiteral("peopleTile"), QString::number(m_config.people),
            QStringLiteral("People in shed"), farmshed::peopleTone(m_config)),
        farm_shed::statTile(QStringLiteral("mortalityTile"), mortality, QStringLiteral("Mortality / 24h"),
            farmshed::mortalityTone(m_config.mortality24h)),
        farm_shed::statTile(QStringLiteral("alertsTile"), QString::number(m_config.alertCount),
            QStringLiteral("Active alerts"), farmshed::alertTone(m_config.alertCount)),
    }));

    auto *activity = farm_shed::shedCard();
    activity->setObjectName(QStringLiteral("shedActivity"));
    activity->contentLayout()->setSpacing(6);
    activity->contentLayout()->addWidget(farm_shed::heading(QStringLiteral("Activity")));
    activity->contentLayout()->addWidget(
        kit::text(TextRole::BodyLarge, m_config.activity, [] { return AppTheme::txtPrimary(); }));
    column->addWidget(activity);
    // Takes up spare height, so the cards above stay together at the top.
    column->addStretch();
    return holder;
}

QWidget *FarmShedDetailPage::rightColumn()
{
    // The column's own spacing is 0 and each gap is added by hand: 8 under a heading, 20 before a
    // section. After the last alert both add up, giving 28.
    auto [holder, column] = kit::columnBox(QStringLiteral("shedRight"), { 0, 0, 0, 0 }, 0);

    column->addWidget(farm_shed::heading(QStringLiteral("What I am seeing")));
    column->addSpacing(8);
    auto *seeing = farm_shed::shedCard();
    seeing->setObjectName(QStringLiteral("shedBullets"));
    seeing->contentLayout()->setSpacing(8);
    for (const QString &bullet : m_config.bullets)
        seeing->contentLayout()->addWidget(new ElegantBulletRow(bullet));
    column->addWidget(seeing);

    // With no alerts the heading and its gaps are left out too, so the advice follows the
    // observations after 20.
    if (!m_config.activeAlerts.isEmpty()) {
        column->addSpacing(20);
        column->addWidget(farm_shed::heading(QStringLiteral("Active alerts")));
        column->addSpacing(8);
        for (const QString &alert : m_config.activeAlerts) {
            column->addWidget(farm_shed::alertCard(alert));
            column->addSpacing(8);
        }
    }

    column->addSpacing(20);
    column->addWidget(farm_shed::heading(QStringLiteral("What I would do next")));
    column->addSpacing(8);
    for (const farmshed::AdvisoryAction &action : m_config.actions) {
        auto *card = new farm_shed::ShedSurface<ElegantAdvisoryCard>(
            AppTheme::withOpacity(farmshed::toneColor(action.tone), 0.3), action.when, action.text,
            farm_shed::kitTone(action.tone));
        card->setObjectName(QStringLiteral("shedAdvisory"));
        column->addWidget(card);
        column->addSpacing(8);
    }
    column->addStretch();
    return holder;
}

void FarmShedDetailPage::arrange()
{
    // A resize can arrive before the body is built. m_wide has been stored by then, and
    // buildBody's own call to arrange applies it.
    if (!m_grid)
        return;
    // The same widgets move between the layouts, so the feed keeps playing.
    m_grid->removeWidget(m_left);
    m_grid->removeWidget(m_right);
    // Stretch belongs to the grid column, not to the widget in it. Left over from the wide layout,
    // column 1 would keep stretch 2 against column 0's 1 and hold about two thirds of the width
    // while empty.
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnStretch(c, 0);
    if (m_wide) {
        m_grid->addWidget(m_left, 0, 0, Qt::AlignTop);
        m_grid->addWidget(m_right, 0, 1, Qt::AlignTop);
        // Splits the width 3 to 2: a grid 1020 wide, less the 20 gap, gives 600 and 400 if the
        // contents' minimum sizes allow.
        m_grid->setColumnStretch(0, 3);
        m_grid->setColumnStretch(1, 2);
    } else {
        m_grid->addWidget(m_left, 0, 0);
        m_grid->addWidget(m_right, 1, 0);
        m_grid->setColumnStretch(0, 1);
    }
}

void FarmShedDetailPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // This is the whole page's width, frame padding included, and exactly kWideFrom counts as
    // wide. The grid is touched only when the threshold is crossed, not on every resize step.
    const bool wide = width() >= kWideFrom;
    if (wide != m_wide) {
        m_wide = wide;
        arrange();
    }
}
