/*
 * Builds the drawn part of a rich tile from a preview visual and feeds later data into charts that
 * are already shown. makeRichVisual first asks tilerules::visualIsDrawable, then picks a chart, a
 * grid of stat cards or a poster frame by kind; the parent passed in owns the result.
 * updateRichVisual applies the same gate, but can refresh just the two chart classes, so other
 * kinds have to be built again. The poster frame loads its picture asynchronously once it has a
 * width, and paints a gradient until the image arrives.
 */
#include "widgets/dashboard/tile/rich_visual.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/dashboard/charts/mini_chart.h"
#include "widgets/dashboard/charts/trend_chart.h"
#include "widgets/dashboard/tile/tile_parts.h"
#include "widgets/dashboard/tile/tile_rules.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace {

// The two colours of one stat card: value for the large figure, pill for the background behind its
// change text. They differ only for the neutral tone.
struct StatLook
{
    QColor value;
    QColor pill;
};

// A neutral stat keeps its figure in the primary text colour and lends the tile's accent to the
// pill; the other tones use one fixed colour for both. The switch has no default label, so a
// compiler can warn when a tone is added and not handled.
StatLook statLook(PreviewTone tone, const QColor &accent)
{
    switch (tone) {
    case PreviewTone::warning:
        return { QColor::fromRgba(0xFFD97548), QColor::fromRgba(0xFFD97548) };
    case PreviewTone::critical:
        return { QColor::fromRgba(0xFFFF5A5A), QColor::fromRgba(0xFFFF5A5A) };
    case PreviewTone::success:
        return { QColor::fromRgba(0xFF2D8B3D), QColor::fromRgba(0xFF2D8B3D) };
    case PreviewTone::info:
        return { QColor::fromRgba(0xFF0078D4), QColor::fromRgba(0xFF0078D4) };
    case PreviewTone::neutral:
        break;
    }
    return { AppTheme::txtPrimary(), accent };
}

// A capsule with white text. Its size is fixed from the text at construction, so a new text needs
// a new pill.
class DeltaPill : public QWidget
{
public:
    DeltaPill(QString text, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_color(color)
    {
        setObjectName(QStringLiteral("deltaPill"));
        const QFontMetrics metrics(font());
        // The 14 leaves 7 pixels on each side of the text, and the height of 18 is twice the
        // corner radius of 9 used in paintEvent, which makes the ends full half circles. Change
        // the height and the radius together.
        setFixedSize(metrics.horizontalAdvance(m_text) + 14, 18);
    }
    // Hides QWidget::font(), so the constructor measures with the very font that paintEvent draws
    // with. Were the two to differ, the text could outgrow the fixed width.
    QFont font() const { return TextStyle { 10, 700, 0, 1.2, {} }.font(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintFilledRoundedRect(p, QRectF(rect()), m_color, 9);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_color;
};

// Stacks the figure, its label and an optional pill. Colours and texts are taken once from the
// stat in the constructor; the card keeps no reference to it.
class StatCard : public QWidget
{
public:
    StatCard(const HomeWidgetStat &stat, const QColor &accent, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("statCard"));
        const StatLook look = statLook(stat.tone, accent);
        auto *column = kit::columnLayout(this, { 12, 10, 12, 10 }, 2);
        auto *value = new ElegantLabel(stat.value, this);
        value->setMaxLines(1);
        value->setStyle(TextStyle { 20, 700, 0, 1.2, {} });
        // The neutral case asks AppTheme on each call, because look.value holds the colour of the
        // theme that was in force at construction. The toned colours are constants and can be
        // captured.
        value->setColorFunction([c = look.value, neutral = stat.tone == PreviewTone::neutral] {
            return neutral ? AppTheme::txtPrimary() : c;
        });
        column->addWidget(value);
        auto *label = new ElegantLabel(stat.label, this);
        label->setWordWrap(true);
        label->setMaxLines(2);
        label->setStyle(TextStyle { 12, 400, 0, 1.35, {} });
        label->setColorFunction([] { return AppTheme::txtSecondary(); });
        column->addWidget(label);
        // A missing delta and an empty one are treated alike. A non-empty text also proves that
        // the optional holds a value, which the dereference below relies on.
        if (!stat.delta.value_or(QString()).isEmpty())
            column->addWidget(new DeltaPill(*stat.delta, look.pill, this), 0, Qt::AlignLeft);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintOutlinedRoundedRect(p, QRectF(rect()), Qt::NoBrush, AppTheme::bdrHairline(), 8);
    }
};

// Turns the rows of tilerules::statGridRows into nested layouts. The cards in a row share its
// width equally through their stretch of 1, so with three stats the third card spans the whole
// second row.
QWidget *statGrid(const QList<HomeWidgetStat> &stats, const QColor &accent, QWidget *parent)
{
    auto *grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("statGrid"));
    auto *column = kit::columnLayout(grid, { 0, 0, 0, 0 }, 8);
    for (const QList<HomeWidgetStat> &rowStats : tilerules::statGridRows(stats)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        for (const HomeWidgetStat &stat : rowStats)
            row->addWidget(new StatCard(stat, accent, grid), 1);
        // The row layout was created without a parent; adding it here hands it to the column. The
        // cards are children of grid, not of the layout.
        column->addLayout(row);
    }
    return grid;
}

// Border colours for the metric chips painted over the poster. They are kept apart from statLook
// because the chips have a dark fill, on which neutral becomes white instead of a theme text
// colour.
QColor overlayTone(PreviewTone tone)
{
    switch (tone) {
    case PreviewTone::warning:
        return QColor::fromRgba(0xFFFFB454);
    case PreviewTone::critical:
        return QColor::fromRgba(0xFFFF5A5A);
    case PreviewTone::success:
        return QColor::fromRgba(0xFF4ADE80);
    case PreviewTone::info:
        return QColor::fromRgba(0xFF7DD3FC);
    case PreviewTone::neutral:
        break;
    }
    return Qt::white;
}

// The poster frame: the picture at the poster's web address covering the
// frame, through the kit's image loader; the placeholder until it has
// arrived, and for good when there is none or it cannot be had.
class StreamFrame : public QWidget
{
public:
    // Copies the visual, so the frame does not depend on the caller's data after construction.
    // Nothing is loaded here, since the width is not settled yet; resizeEvent does that.
    StreamFrame(
        const HomeWidgetPreviewVisual &visual, QColor accent, std::function<void(const QUrl &)> onOpen, QWidget *parent)
        : QWidget(parent)
        , m_visual(visual)
        , m_accent(accent)
    {
        setObjectName(QStringLiteral("streamPoster"));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(90);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // The address is captured as text and parsed on the tap. An empty or malformed one, or a
        // scheme other than http and https, makes the tap do nothing, as does an empty callback.
        tileparts::makeTappable(this, [url = m_visual.embedUrl.value_or(QString()), onOpen = std::move(onOpen)] {
            const QUrl parsed(url, QUrl::StrictMode);
            const QString scheme = parsed.scheme().toLower();
            if (parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && onOpen)
                onOpen(parsed);
        });
    }
    bool hasHeightForWidth() const override { return true; }
    // Keeps the frame at 16:9 in whole pixels: a width of 320 gives 180. loadPoster uses the same
    // formula for the size it asks for.
    int heightForWidth(int w) const override { return w * 9 / 16; }
    bool showsPoster() const { return !m_poster.isNull(); }

protected:
    // m_loadedWidth starts at 0, so the first load needs a width of at least 33. After a load at
    // 300, widths up to 332 reuse the picture and 333 asks again, which keeps small resizes from
    // each starting a load.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Fetched once the frame has a size to decode it at; a wider frame
        // later asks again (the loader keeps what it has decoded).
        if (width() > m_loadedWidth + 32)
            loadPoster();
    }

    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        const QRectF r(rect());
        // Everything painted after this is cut to the rounded frame, including the overflow of the
        // poster and chips that run past the right edge.
        p.setClipPath(roundedRectPath(r, 10));
        if (!m_poster.isNull()) {
            // Covering the frame, centred, the overflow cut.
            const QSizeF picture = QSizeF(m_poster.size()) / m_poster.devicePixelRatio();
            // The larger ratio makes the picture cover both directions. A 400x400 picture in a
            // 320x180 frame gets max(0.8, 0.45) = 0.8, is drawn 320x320 and loses 70 pixels at the
            // top and bottom.
            const qreal scale = std::max(r.width() / picture.width(), r.height() / picture.height());
            const QSizeF drawn = picture * scale;
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(r.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn), m_poster);
        } else {
            QLinearGradient placeholder(r.topLeft(), r.bottomRight());
            placeholder.setColorAt(0, AppTheme::withOpacity(m_accent, 0.25));
            placeholder.setColorAt(1, AppTheme::withOpacity(m_accent, 0.10));
            p.fillRect(r, placeholder);
        }
        // Darkens towards the bottom, where the chips sit, and lies over poster and placeholder
        // alike. It has to come before the play button and the chips, or it would dim them too.
        QLinearGradient shade(r.topLeft(), r.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 140));
        p.fillRect(r, shade);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withOpacity(Qt::white, 0.85));
        p.drawEllipse(r.center(), 24, 24);
        // The glyph's square reaches 10 pixels left and 12 right of the centre, so the triangle is
        // set one pixel to the right within the disc.
        tileparts::paintGlyph(
            p, tileparts::Glyph::play, m_accent, QRectF(r.center().x() - 10, r.center().y() - 11, 22, 22));
        qreal x = 8;
        const qreal y = r.bottom() - 30;
        // Set before the loop because each chip's width is measured with the painter's current
        // font.
        p.setFont(TextStyle { 11, 700, 0, 1.2, {} }.font());
        // Chips stand in a single row with gaps of 6 and do not wrap. Each is as wide as its text
        // plus 8 pixels on either side, and ends 8 pixels above the bottom edge.
        for (const HomeWidgetStreamOverlayMetric &metric : m_visual.overlayMetrics) {
            const QString text = metric.label + QStringLiteral(": ") + metric.value;
            const qreal w = p.fontMetrics().horizontalAdvance(text) + 16;
            const QRectF chip(x, y, w, 22);
            p.setPen(QPen(AppTheme::withOpacity(overlayTone(metric.tone), 0.45), 1));
            p.setBrush(QColor(0, 0, 0, 140));
            p.drawRoundedRect(chip, 11, 11);
            p.setPen(Qt::white);
            p.drawText(chip, Qt::AlignCenter, text);
            x += w + 6;
        }
    }

private:
    // Starts a load only with a current loader and an http or https address that has a host.
    // Returning early leaves m_loadedWidth as it was, so the next resize tries again.
    void loadPoster()
    {
        const QUrl url(m_visual.posterUrl.value_or(QString()), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        ImageLoader *loader = ImageLoader::current();
        if (!loader || !url.isValid() || url.host().isEmpty()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return;
        // Recorded before the load finishes, so resizes while it is under way do not start another
        // for nearly the same width.
        m_loadedWidth = width();
        // In device pixels: a frame 320 wide on a screen with ratio 2 asks for 640x360.
        const QSize target = QSize(width(), heightForWidth(width())) * devicePixelRatioF();
        // The coroutine takes its values as parameters, which are copied into its own frame.
        // Captures would live in this temporary lambda and be gone once the coroutine resumes.
        detachTask(
            [](QPointer<StreamFrame> self, ImageLoader *loader, QUrl url, QSize target) -> QCoro::Task<void> {
                QCoro::Task<QImage> loading = loader->load(url, target);
                QImage image = co_await loading;
                // The frame may have been destroyed during the wait, in which case the QPointer is
                // null. A null image leaves the earlier poster or the placeholder in place.
                if (!self || image.isNull())
                    co_return;
                image.setDevicePixelRatio(self->devicePixelRatioF());
                self->m_poster = std::move(image);
                self->update();
            }(this, loader, url, target),
            this, "loading a stream poster");
    }

    HomeWidgetPreviewVisual m_visual;
    QColor m_accent;
    QImage m_poster;
    // The width of the latest load started, in logical pixels; 0 before the first.
    int m_loadedWidth = 0;
};

} // namespace

QWidget *makeRichVisual(const HomeWidgetPreviewVisual &visual, const QColor &accent,
    std::function<void(const QUrl &)> onOpenStream, QWidget *parent)
{
    // Also a precondition for the switch: it guarantees that xAxisLabels holds a value before the
    // multiLine case dereferences it.
    if (!tilerules::visualIsDrawable(visual))
        return nullptr;
    switch (visual.kind) {
    case WidgetVisualKind::sparkline:
        return new MiniChart(visual.series, accent, 64, parent);
    case WidgetVisualKind::multiLine:
        return new TrendChart(visual.multiSeries, *visual.xAxisLabels, 120, parent);
    case WidgetVisualKind::statGrid:
        return statGrid(visual.stats, accent, parent);
    case WidgetVisualKind::stream: {
        // The extra box lets a caption stand under the frame, so the widget returned for a stream
        // is not the StreamFrame itself.
        auto *box = new QWidget(parent);
        auto *column = kit::columnLayout(box, { 0, 0, 0, 0 }, 6);
        column->addWidget(new StreamFrame(visual, accent, std::move(onOpenStream), box));
        if (!visual.caption.value_or(QString()).isEmpty()) {
            auto *caption = new ElegantLabel(*visual.caption, box);
            caption->setWordWrap(true);
            caption->setStyle(TextStyle { 12, 400, 0, 1.4, {} });
            caption->setColorFunction([] { return AppTheme::txtSecondary(); });
            column->addWidget(caption);
        }
        return box;
    }
    case WidgetVisualKind::donut:
    case WidgetVisualKind::bars:
        break;
    }
    return nullptr;
}

bool updateRichVisual(QWidget *shown, const HomeWidgetPreviewVisual &visual, const QColor &accent)
{
    if (!shown || !tilerules::visualIsDrawable(visual))
        return false;
    switch (visual.kind) {
    case WidgetVisualKind::sparkline:
        // The cast is null when the tile shows a widget of another class, for instance after the
        // visual changed its kind. False then tells the caller to build anew.
        if (auto *chart = qobject_cast<MiniChart *>(shown)) {
            chart->setValues(visual.series, accent);
            return true;
        }
        return false;
    case WidgetVisualKind::multiLine:
        if (auto *chart = qobject_cast<TrendChart *>(shown)) {
            chart->setData(visual.multiSeries, *visual.xAxisLabels);
            return true;
        }
        return false;
    case WidgetVisualKind::statGrid:
    case WidgetVisualKind::stream:
    case WidgetVisualKind::donut:
    case WidgetVisualKind::bars:
        break;
    }
    return false;
}
