#include "pages/auth/auth_layout.h"

#include "config/brand_config.h"
#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/brand_footer.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/chrome/top_bar_actions.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/focus_order.h"
#include "widgets/debug_console.h"
#include "widgets/debug_console_mount.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFuture>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QtConcurrent>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {
constexpr qreal kTopSpaceFraction = 0.08;
constexpr int kLogoSize = 120;
constexpr int kCardPadding = 28;
// A decoration dot, and the square of whole pixels around it that holds it
// with its antialiased edge.
constexpr qreal kDotRadius = 1.2;
constexpr int kDotStamp = 4;

QColor withAlpha(QRgb rgb, qreal alpha)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(float(alpha));
    return c;
}

void paintGlow(QPainter &p, const QRectF &circle, const QColor &colour)
{
    QRadialGradient gradient(circle.center(), circle.width() / 2);
    gradient.setColorAt(0, colour);
    QColor clear = colour;
    clear.setAlpha(0);
    gradient.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(circle);
}

// Horizontal hairlines every 8 px across a box turned about its centre.
void paintLinePatch(QPainter &p, const QRectF &box, qreal radians, const QColor &colour)
{
    p.save();
    p.translate(box.center());
    p.rotate(qRadiansToDegrees(radians));
    p.translate(-box.width() / 2, -box.height() / 2);
    p.setPen(QPen(colour, 0.8));
    for (qreal y = 0; y < box.height(); y += 8)
        p.drawLine(QPointF(0, y), QPointF(box.width(), y));
    p.restore();
}

// The room the light theme's card shadows need; the dark theme needs less.
QMargins cardShadowRoom()
{
    QMargins room = BoxPainter::shadowMargins(AppTheme::shadowThemed());
    const int side = std::min(AuthLayout::kSidePadding, std::max(room.left(), room.right()));
    return QMargins(side, std::min(room.top(), 16), side, std::min(room.bottom(), 16));
}

// The brand mark, its alpha used as a mask in the primary text colour.
class BrandLogo : public QWidget
{
public:
    explicit BrandLogo(QWidget *parent)
        : QWidget(parent)
        , m_path(ShellLook::assetFile(BrandConfig::asset(QStringLiteral("splash_logo.png"))))
    {
        setObjectName(QStringLiteral("authBrandLogo"));
        setFixedSize(kLogoSize, kLogoSize);
        // Read and scaled on the pool while the rest of the page is built:
        // the first image read of the process lists every image format
        // plugin, and with the decode and the scale that was two
        // milliseconds on the way to the login's first frame.
        m_reading = QtConcurrent::run([path = m_path, dpr = devicePixelRatioF()] { return markAt(path, dpr); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal dpr = devicePixelRatioF();
        const QColor ink = AppTheme::txtPrimary();
        if (m_reading.isValid()) {
            m_mark = m_reading.result();
            m_reading = {};
        }
        // Moved to a screen of another scale, or the theme changed: the
        // picture is read again rather than kept beside the mark drawn from
        // it (at 240 px, four times the mark's own memory).
        if (m_mark.dpr != dpr || (m_mark.tintedInk.isValid() && m_mark.tintedInk != ink))
            m_mark = markAt(m_path, dpr);
        if (m_mark.image.isNull())
            return;
        if (m_mark.tintedInk != ink) {
            QPainter mask(&m_mark.image);
            mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mask.fillRect(m_mark.image.rect(), ink);
            mask.end();
            m_mark.image.setDevicePixelRatio(dpr);
            m_mark.tintedInk = ink;
        }
        QPainter p(this);
        const QSizeF drawn = QSizeF(m_mark.image.size()) / m_mark.image.devicePixelRatio();
        p.drawImage(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), m_mark.image);
    }

private:
    struct Mark
    {
        // The mark at the device scale it was read for, in the ink it was
        // last tinted with.
        QImage image;
        qreal dpr = 0;
        QColor tintedInk;
    };

    // Scaled once premultiplied: Qt 6.4 tints a picture scaled as plain ARGB
    // and then premultiplied with its edge pixels unpremultiplied, which
    // speckles the mark's diagonal edges.
    static Mark markAt(const QString &path, qreal dpr)
    {
        // Read as the PNG it is: a reader left to detect the format loads
        // every image format plugin to ask each about the file.
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (picture.isNull())
            return { {}, dpr, {} };
        return { picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     .scaled(QSize(kLogoSize, kLogoSize) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation),
            dpr, {} };
    }

    const QString m_path;
    QFuture<Mark> m_reading;
    Mark m_mark;
};

// The slim bar over the decoration: the shell's top bar without its fill
// and rule, so the glows run up to the window's edge.
class SeeThroughTopBar : public PageTopBar
{
public:
    using PageTopBar::PageTopBar;

protected:
    void paintEvent(QPaintEvent *) override { }
};

// The card: the theme's clean card box with room left for its shadow.
class CardBox : public QWidget
{
public:
    explicit CardBox(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("authCard"));
        applyRoom();
        // The card is on the way to the login's first frame: its look (three
        // shadows blurred, the fill, the hairline) is drawn on the pool while
        // the rest of the page is built.
        BoxPainter::prepareSliced(AppTheme::cleanCardDecorationThemed(), devicePixelRatioF());
    }

    void applyRoom()
    {
        setContentsMargins(cardShadowRoom() + QMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding));
        // Now, not on the next layout pass: the page measures the column
        // it is in at once.
        updateGeometry();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            applyRoom();
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        // Sliced: in place, the first frame blurred three card-sized shadow
        // layers and split the card's fill over the raster engine's threads.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        BoxPainter::paintSliced(p, rect().marginsRemoved(cardShadowRoom()), AppTheme::cleanCardDecorationThemed());
    }
};

// The theme and console toggles, and the help action when the page has one.

QList<QWidget *> topBarActions(const std::function<void()> &onHelp)
{
    QList<QWidget *> actions { new ThemeToggleAction(ThemeControl::installed()), new TerminalToggleAction };
    if (onHelp)
        actions.append(new HelpTopBarAction(onHelp));
    return actions;
}
} // namespace

// --- AuthDecorativeBackground ---

namespace {

struct DecorationInk
{
    QColor topGlow;
    QColor bottomGlow;
    QColor dots;
    QColor lines;
};

DecorationInk decorationInk(bool dark)
{
    return { dark ? withAlpha(0x3A3530, 0.15) : withAlpha(0xD4C4A8, 0.25),
        dark ? withAlpha(0x35302A, 0.12) : withAlpha(0xCABFA5, 0.2),
        dark ? withAlpha(0xFFFFFF, 0.05) : withAlpha(0xCCC0A8, 0.18),
        dark ? withAlpha(0xFFFFFF, 0.03) : withAlpha(0xCBBFA4, 0.12) };
}

// Where the glows and line patches sit on a page of this size.
QRectF topGlowCircle(qreal w)
{
    return QRectF(w + 60 - 320, -80, 320, 320);
}

QRectF bottomGlowCircle(qreal h)
{
    return QRectF(-80, h + 100 - 400, 400, 400);
}

QRectF topPatchBox()
{
    return QRectF(20, 40, 200, 120);
}

QRectF bottomPatchBox(qreal w, qreal h)
{
    return QRectF(w - 30 - 180, h - 60 - 100, 180, 100);
}

constexpr qreal kTopPatchTurn = -M_PI / 6;
constexpr qreal kBottomPatchTurn = M_PI / 5;

QImage clearImage(const QSize &logical, qreal ratio)
{
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// A glow at the corner of its own image, to be drawn at its circle's
// top left.
QImage glowImage(qreal diameter, const QColor &colour, qreal ratio)
{
    QImage image = clearImage(QSize(int(diameter), int(diameter)), ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintGlow(p, QRectF(0, 0, diameter, diameter), colour);
    return image;
}

// What a line patch of this size, turned about its centre, covers around
// that centre (its hairlines' antialiasing included).
QRectF patchReach(const QSizeF &box, qreal radians)
{
    QTransform turn;
    turn.rotateRadians(radians);
    return turn.mapRect(QRectF(QPointF(-box.width() / 2, -box.height() / 2), box)).adjusted(-2, -2, 2, 2);
}

// A line patch turned about its centre, in an image whose top left lies at
// origin from that centre (whole pixels, so drawn there it lands on the
// pixels it would have drawn in place).
QImage patchImage(const QSizeF &box, qreal radians, const QColor &colour, qreal ratio, QPointF *origin)
{
    const QRectF centred(QPointF(-box.width() / 2, -box.height() / 2), box);
    const QRectF reach = patchReach(box, radians);
    *origin = QPointF(std::floor(reach.left()), std::floor(reach.top()));
    QImage image = clearImage(
        QSize(int(std::ceil(reach.right() - origin->x())), int(std::ceil(reach.bottom() - origin->y()))), ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-*origin);
    paintLinePatch(p, centred, radians, colour);
    return image;
}

} // namespace

AuthDecorativeBackground::AuthDecorativeBackground(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("authDecorativeBackground"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const bool dark = AppTheme::isDark();
    const qreal ratio = devicePixelRatioF();
    // A fractional ratio draws in place: its layers would not land on whole
    // device pixels.
    if (ratio != std::floor(ratio))
        return;
    m_firstPaint = QtConcurrent::run([dark, ratio, ink = decorationInk(dark)] {
        FirstPaint made;
        made.dark = dark;
        made.ratio = ratio;
        made.topGlow = glowImage(topGlowCircle(0).width(), ink.topGlow, ratio);
        made.bottomGlow = glowImage(bottomGlowCircle(0).width(), ink.bottomGlow, ratio);
        made.topPatch = patchImage(topPatchBox().size(), kTopPatchTurn, ink.lines, ratio, &made.topPatchOrigin);
        made.bottomPatch
            = patchImage(bottomPatchBox(0, 0).size(), kBottomPatchTurn, ink.lines, ratio, &made.bottomPatchOrigin);
        return made;
    });
}

AuthDecorativeBackground::~AuthDecorativeBackground() = default;

QList<QPointF> AuthDecorativeBackground::dotCentres(const QSizeF &size)
{
    QList<QPointF> dots;
    for (qreal y = 20; y < size.height(); y += 40) {
        for (qreal x = 20; x < size.width(); x += 40)
            dots.append(QPointF(x, y));
    }
    return dots;
}

void AuthDecorativeBackground::paintEvent(QPaintEvent *event)
{
    // Only what meets the region asked for is drawn: a field's caret, which
    // blinks over the decoration, asks for a few pixels twice a second.
    const QRectF dirty = event->rect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppTheme::isDark();
    const DecorationInk ink = decorationInk(dark);
    const qreal w = width();
    const qreal h = height();
    const qreal ratio = devicePixelRatioF();
    const bool wholePixels = ratio == std::floor(ratio) && p.transform().type() <= QTransform::TxTranslate
        && p.transform().dx() == std::floor(p.transform().dx()) && p.transform().dy() == std::floor(p.transform().dy());

    std::optional<FirstPaint> ahead;
    if (m_firstPaint.isValid()) {
        FirstPaint made = m_firstPaint.result();
        m_firstPaint = {};
        if (made.dark == dark && made.ratio == ratio && wholePixels)
            ahead = std::move(made);
    }

    const QRectF topGlow = topGlowCircle(w);
    const QRectF bottomGlow = bottomGlowCircle(h);
    if (ahead) {
        p.drawImage(topGlow.topLeft(), ahead->topGlow);
        p.drawImage(bottomGlow.topLeft(), ahead->bottomGlow);
    } else {
        if (topGlow.adjusted(-1, -1, 1, 1).intersects(dirty))
            paintGlow(p, topGlow, ink.topGlow);
        if (bottomGlow.adjusted(-1, -1, 1, 1).intersects(dirty))
            paintGlow(p, bottomGlow, ink.bottomGlow);
    }

    // A thousand antialiased ellipses were a third of this first paint: at a
    // whole pixel ratio every centre lands on a whole device pixel, so one
    // dot drawn once is stamped at each.
    const QColor dotColour = ink.dots;
    const auto drawDot = [&dotColour](QPainter &painter, const QPointF &centre) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dotColour);
        painter.drawEllipse(centre, kDotRadius, kDotRadius);
    };
    if (wholePixels) {
        if (m_dot.isNull() || m_dotColour != dotColour || m_dotRatio != ratio) {
            m_dot = QImage(QSize(kDotStamp, kDotStamp) * int(ratio), QImage::Format_ARGB32_Premultiplied);
            m_dot.setDevicePixelRatio(ratio);
            m_dot.fill(Qt::transparent);
            QPainter stamp(&m_dot);
            stamp.setRenderHint(QPainter::Antialiasing);
            drawDot(stamp, QPointF(kDotStamp / 2.0, kDotStamp / 2.0));
            m_dotColour = dotColour;
            m_dotRatio = ratio;
        }
        const QPointF half(kDotStamp / 2.0, kDotStamp / 2.0);
        for (const QPointF &dot : dotCentres(size())) {
            if (QRectF(dot - half, dot + half).intersects(dirty))
                p.drawImage(dot - half, m_dot);
        }
    } else {
        const QPointF reach(kDotRadius + 1, kDotRadius + 1);
        for (const QPointF &dot : dotCentres(size())) {
            if (QRectF(dot - reach, dot + reach).intersects(dirty))
                drawDot(p, dot);
        }
    }

    const QRectF topPatch = topPatchBox();
    const QRectF bottomPatch = bottomPatchBox(w, h);
    if (ahead) {
        p.drawImage(topPatch.center() + ahead->topPatchOrigin, ahead->topPatch);
        p.drawImage(bottomPatch.center() + ahead->bottomPatchOrigin, ahead->bottomPatch);
    } else {
        if (patchReach(topPatch.size(), kTopPatchTurn).translated(topPatch.center()).intersects(dirty))
            paintLinePatch(p, topPatch, kTopPatchTurn, ink.lines);
        if (patchReach(bottomPatch.size(), kBottomPatchTurn).translated(bottomPatch.center()).intersects(dirty))
            paintLinePatch(p, bottomPatch, kBottomPatchTurn, ink.lines);
    }
}

// --- AuthLayout ---

AuthLayout::AuthLayout(Options options, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("authLayout"));
    auto *background = new AuthDecorativeBackground(this);
    background->lower();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_topBar = new SeeThroughTopBar(this);
    m_topBar->setTitle(std::nullopt);
    m_topBar->setShowBack(options.showBack);
    m_topBar->setFallbackRoute(QStringLiteral("/login"));
    m_topBar->setActions(topBarActions(options.onHelp));
    page->addWidget(m_topBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("authScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop of its own: it scrolls to whichever field has the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(m_scroll, 1);

    // Built in place under the viewport and handed to the scroll area as the
    // page is first polished (event()): handed over here, the scroll area
    // would measure and so polish the whole column while the page has no
    // parent yet, and the page's move into its host would polish it all
    // again.
    m_content = new QWidget(m_scroll->viewport());
    QWidget *content = m_content;
    content->setObjectName(QStringLiteral("authScrollContent"));
    m_across = new QHBoxLayout(content);
    m_across->setSpacing(0);
    m_across->addStretch(1);
    m_column = new QWidget(content);
    m_column->setObjectName(QStringLiteral("authColumn"));
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_across->addWidget(m_column, 1000);
    m_across->addStretch(1);

    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);
    m_topSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_columnLayout->addSpacerItem(m_topSpacer);
    m_columnLayout->addWidget(new BrandLogo(m_column), 0, Qt::AlignHCenter);
    m_belowLogo = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_columnLayout->addSpacerItem(m_belowLogo);

    m_card = new CardBox(m_column);
    auto *inside = new QVBoxLayout(m_card);
    inside->setSpacing(0);
    m_title = new ElegantLabel(options.title, m_card);
    m_title->setObjectName(QStringLiteral("authTitle"));
    m_title->setStyle(TextStyle { 22, 700, 0, 1.2, {} });
    m_title->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    inside->addWidget(m_title);
    inside->addSpacing(8);
    m_subtitle = new ElegantLabel(options.subtitle, m_card);
    m_subtitle->setObjectName(QStringLiteral("authSubtitle"));
    m_subtitle->setStyle(TextStyle { 16, 400, 0, 1.4, {} });
    m_subtitle->setColorFunction([] { return AppTheme::txtSecondary(); });
    m_subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    inside->addWidget(m_subtitle);
    inside->addSpacing(24);
    if (options.child) {
        options.child->setParent(m_card);
        inside->addWidget(options.child);
    }
    m_columnLayout->addWidget(m_card);

    m_hasFooter = options.footer != nullptr;
    if (options.footer) {
        m_aboveFooter = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_columnLayout->addSpacerItem(m_aboveFooter);
        options.footer->setParent(m_column);
        // A footer that asks for the width (the provider row) gets the column's.
        const bool fills = options.footer->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        m_columnLayout->addWidget(options.footer, 0, fills ? Qt::Alignment() : Qt::AlignHCenter);
    }
    m_aboveBrand = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_columnLayout->addSpacerItem(m_aboveBrand);
    m_columnLayout->addWidget(new BrandFooter(m_column));
    m_columnLayout->addSpacing(16);
    m_columnLayout->addStretch(1);

    applyShadowRoom();

    // Over everything else, shown while the console is switched on.
    m_console = new DebugConsoleMount(this);
    m_console->raise();
    // The top bar is built after the page's form; Tab still starts at the top.
    FocusOrder::apply(this);
}

void AuthLayout::applyShadowRoom()
{
    const QMargins room = cardShadowRoom();
    m_across->setContentsMargins(kSidePadding - room.left(), 0, kSidePadding - room.right(), 0);
    m_column->setMaximumWidth(kMaxColumnWidth + room.left() + room.right());
    m_belowLogo->changeSize(0, 40 - room.top(), QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (m_aboveFooter)
        m_aboveFooter->changeSize(0, 24 - room.bottom(), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_aboveBrand->changeSize(0, 40 - (m_hasFooter ? 0 : room.bottom()), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_columnLayout->invalidate();
}

void AuthLayout::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The card first, whichever of the two hears of the change first:
        // the space above the logo is what the column leaves.
        static_cast<CardBox *>(m_card)->applyRoom();
        applyShadowRoom();
        updateTopSpace();
        // Once every widget has heard of the change too (the page's own
        // parts may keep room for the shadow of their own).
        QMetaObject::invokeMethod(this, &AuthLayout::updateTopSpace, Qt::QueuedConnection);
    }
    QWidget::changeEvent(event);
}

void AuthLayout::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AuthLayout::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

QString AuthLayout::title() const
{
    return m_title->text();
}

QString AuthLayout::subtitle() const
{
    return m_subtitle->text();
}

QWidget *AuthLayout::card() const
{
    return m_card;
}

QRect AuthLayout::cardBox() const
{
    const QRect inCard = m_card->rect().marginsRemoved(cardShadowRoom());
    return QRect(m_card->mapTo(this, inCard.topLeft()), inCard.size());
}

int AuthLayout::topSpace() const
{
    return m_topSpacer->sizeHint().height();
}

void AuthLayout::updateTopSpace()
{
    const QWidget *win = window();
    const int windowHeight = win && win != this ? win->height() : height();
    const int wanted = int(std::round(windowHeight * kTopSpaceFraction));
    // On a short window the gap gives way before the page scrolls.
    const int current = m_topSpacer->sizeHint().height();
    const int rest = m_column->sizeHint().height() - current;
    const int below = height() - (m_topBar->isVisibleTo(this) ? m_topBar->height() : 0);
    const int room = below - rest;
    const int space = std::clamp(room, 0, wanted);
    if (current == space)
        return;
    m_topSpacer->changeSize(0, space, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_columnLayout->invalidate();
}

void AuthLayout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg());
}

void AuthLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (auto *background = findChild<AuthDecorativeBackground *>(QString(), Qt::FindDirectChildrenOnly))
        background->setGeometry(rect());
    updateTopSpace();
}

bool AuthLayout::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && m_content) {
        m_scroll->setWidget(std::exchange(m_content, nullptr));
        // The page draws its own background and decoration under the
        // column; the scroll area would otherwise fill over them.
        m_scroll->widget()->setAutoFillBackground(false);
        m_scroll->viewport()->setAutoFillBackground(false);
    }
    return QWidget::event(event);
}

void AuthLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTopSpace();
}

void AuthLayout::mousePressEvent(QMouseEvent *event)
{
    // Reached only by presses no field or button took.
    dismissKeyboard();
    event->accept();
}

void AuthLayout::dismissKeyboard()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}
