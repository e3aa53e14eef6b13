/*
 * Shows rounds of reasoning as a capsule with one summary line that unfolds into a timeline of
 * rows. setParams() and setExpanded() lead to rebuild(), which picks a look and makes the content
 * anew; rebuildPanel() does the same for the rows. What has to outlive those widgets stays in the
 * box: m_panelHost, and tables by row key that hold which rows are expanded, when they first
 * appeared and when they were last toggled, in m_clock time. A rebuilt row uses these times to
 * carry on its animation midway.
 */
#include "theme/ui/reasoning/reasoning_box.h"

#include "config/brand_config.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/reasoning/reasoning_timeline.h"
#include "theme/ui/shimmer_text.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

using namespace ReasoningTimeline;

namespace {

// The side of the monogram. The content's left indent, the indicator's minimum height and the area
// repainted while breathing are derived from it.
constexpr int kMonogram = 32;
// These are private-use code points, so they mean something only in the icon font.
constexpr char32_t kChevronUp = 0xE070;
constexpr char32_t kChevronDown = 0xE06D;
constexpr char32_t kCheck = 0xE06C;
constexpr char32_t kCross = 0xE1B2;

const TextStyle kCapsuleStyle { 13, 500, -0.1, 1.35, {} };
const TextStyle kRowTitleStyle { 12, 400, 0, 1.4, {} };
const TextStyle kLiveReasoningStyle { 12.5, 400, 0, 1.45, {} };
const TextStyle kDigestLabelStyle { 10, 600, 0.4, 1.4, {} };
const TextStyle kTookStyle { 10.5, 400, 0, 1.4, {} };

// An unknown key gets 0xE154, the same glyph as "settings". The table is built once, on the first
// call.
char32_t iconFor(const QString &key)
{
    static const QHash<QString, char32_t> icons = {
        { QStringLiteral("thinking"), 0xE412 },
        { QStringLiteral("calendar"), 0xE063 },
        { QStringLiteral("search"), 0xE151 },
        { QStringLiteral("analytics"), 0xE2A3 },
        { QStringLiteral("social"), 0xE0EF },
        { QStringLiteral("task"), 0xE4C3 },
        { QStringLiteral("profile"), 0xE461 },
        { QStringLiteral("contact"), 0xE116 },
        { QStringLiteral("team"), 0xE1A4 },
        { QStringLiteral("news"), 0xE348 },
        { QStringLiteral("post"), 0xE152 },
        { QStringLiteral("settings"), 0xE154 },
    };
    return icons.value(key, 0xE154);
}

// One glyph of the icon font in a fixed square.
class Glyph : public QWidget
{
public:
    // The colour comes as a function that is called at each paint, so a change of theme shows on
    // the next repaint without a new widget.
    Glyph(char32_t code, qreal px, std::function<QColor()> color, QWidget *parent)
        : QWidget(parent)
        , m_code(code)
        , m_px(px)
        , m_color(std::move(color))
    {
        setFixedSize(int(std::ceil(px)), int(std::ceil(px)));
        // Clicks pass through to the row or capsule behind, which holds the tap handler.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Icon::paintGlyph(p, m_code, m_color(), QRectF(rect()), m_px);
    }

private:
    char32_t m_code;
    qreal m_px;
    std::function<QColor()> m_color;
};

QColor muted(qreal alpha = 1.0)
{
    return AppTheme::withOpacity(AppTheme::warmTextMutedClr(), alpha);
}

// A step without a status is treated like one that is executing and gets a loader. "error" gives a
// cross, and any other text, known or not, gives a check mark.
QWidget *statusGlyph(const std::optional<QString> &status, QWidget *parent)
{
    if (!status || *status == QLatin1String("executing"))
        return new CircularLoader(parent, 10, 1.2, muted(0.5));
    if (*status == QLatin1String("error"))
        return new Glyph(
            kCross, 11, [] { return muted(0.5); }, parent);
    return new Glyph(
        kCheck, 11, [] { return muted(); }, parent);
}

ElegantLabel *label(
    const QString &text, const TextStyle &style, std::function<QColor()> color, int maxLines, QWidget *parent)
{
    auto *l = new ElegantLabel(text, parent);
    l->setStyle(style);
    l->setColorFunction(std::move(color));
    l->setMaxLines(maxLines);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// A widget that reports a left click.
class Tappable : public QWidget
{
public:
    explicit Tappable(QWidget *parent)
        : QWidget(parent)
    { }
    std::function<void()> onTap;

protected:
    // Acts on the release alone and keeps no pressed state. A release dragged outside does
    // nothing, and a widget whose onTap was never set is inert.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap();
    }
};

class Capsule : public Tappable
{
public:
    using Tappable::Tappable;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset is half of the 0.5 pen, so the outline stays inside the widget and is not cut
        // at its edges.
        const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        p.fillPath(path, AppTheme::withOpacity(AppTheme::warmSurfaceMutedClr(), 0.5));
        p.setPen(QPen(AppTheme::warmBorderSubtleClr(), 0.5));
        p.drawPath(path);
    }
};

// Icon cell, connector and content of one timeline row.
class RowFrame : public QWidget
{
public:
    RowFrame(char32_t icon, bool connector, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_connector(connector)
    {
        auto *row = new QHBoxLayout(this);
        // The left margin is 16 for the icon cell and 8 for the gap beside it. paintEvent() draws
        // the icon in those same 16 pixels, so the two have to change together.
        row->setContentsMargins(16 + 8, 2, 0, 2);
        row->setSpacing(0);
        m_body = new QVBoxLayout;
        m_body->setContentsMargins(0, 0, 0, 0);
        m_body->setSpacing(0);
        row->addLayout(m_body, 1);
    }
    QVBoxLayout *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Icon::paintGlyph(p, m_icon, muted(0.45), QRectF(0, 2, 16, 16), 13);
        // The line is 1 wide from x 7.5, which centres it on the icon cell's middle at 8. The cell
        // ends at y 18, so starting at 20 leaves a gap of 2; the length is 8 whatever the row's
        // height.
        if (m_connector)
            p.fillRect(QRectF(7.5, 20, 1, 8), AppTheme::withOpacity(AppTheme::warmBorderSubtleClr(), 0.5));
    }

private:
    char32_t m_icon;
    bool m_connector;
    QVBoxLayout *m_body;
};

// A timeline row: its frame, which can slide up from 0.3 of its height
// while it fades in. The frame is placed by hand rather than by a layout so
// the slide moves it without moving the rows around it.
class RowShell : public QWidget
{
public:
    static constexpr int kEntranceMs = 180;

    RowShell(char32_t icon, bool connector, QWidget *parent)
        : QWidget(parent)
        , m_frame(new RowFrame(icon, connector, this))
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QVBoxLayout *body() const { return m_frame->body(); }

    // Plays the entrance from a point already reached (a row rebuilt while
    // it slides in goes on where it was).
    void playEntrance(int elapsedMs)
    {
        // With motion off, or once the entrance is over, the row is left at m_progress 1, its
        // resting place, and no effect is created.
        const int full = KitMotion::duration(kEntranceMs);
        if (full <= 0 || elapsedMs >= full)
            return;
        m_fade = new QGraphicsOpacityEffect(m_frame);
        m_frame->setGraphicsEffect(m_fade);
        m_entrance = new QVariantAnimation(this);
        // With a full length of 180, a row resumed at 60 ms starts at 0.33 and has 120 ms left, so
        // it moves at the pace it had before the rebuild.
        m_entrance->setStartValue(qreal(elapsedMs) / full);
        m_entrance->setEndValue(1.0);
        m_entrance->setDuration(full - elapsedMs);
        connect(
            m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setEntrance(v.toReal()); });
        connect(m_entrance, &QVariantAnimation::finished, this, [this] {
            // A finished fade would only cost an offscreen pass per paint.
            m_frame->setGraphicsEffect(nullptr);
            // The widget owns its effect, and setting another deletes it. The pointer is cleared
            // before setEntrance(), which would otherwise use the deleted fade.
            m_fade = nullptr;
            setEntrance(1);
        });
        // Puts the frame at its starting point at once, without depending on a first
        // valueChanged() from the animation.
        setEntrance(qreal(elapsedMs) / full);
        m_entrance->start();
    }
    bool isEntering() const { return m_entrance && m_entrance->state() == QAbstractAnimation::Running; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // QWidget answers -1 when its layout has no height that depends on the width; the size
        // hint then stands in.
        const int h = m_frame->heightForWidth(width);
        return h >= 0 ? h : m_frame->sizeHint().height();
    }
    QSize sizeHint() const override { return m_frame->sizeHint(); }
    QSize minimumSizeHint() const override { return m_frame->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
    bool event(QEvent *event) override
    {
        // The frame is in no layout of this widget, so a change in its size hint has to be handled
        // here: updateGeometry() passes it to the layout above, place() resizes the frame.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }

private:
    void setEntrance(qreal t)
    {
        // The fade and the slide share this eased value, unlike BodyReveal, where the fade follows
        // plain time.
        m_progress = KitMotion::easeOut().valueForProgress(std::clamp<qreal>(t, 0, 1));
        if (m_fade)
            m_fade->setOpacity(m_progress);
        place();
    }
    // At progress 0, a row 40 high has its frame 12 pixels down. The shell itself keeps its
    // geometry, so its neighbours do not move.
    void place() { m_frame->setGeometry(0, qRound((1 - m_progress) * 0.3 * height()), width(), height()); }

    RowFrame *m_frame;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QVariantAnimation *m_entrance = nullptr;
    qreal m_progress = 1;
};

// Collects what is known of a step: request, result, duration and one line for each progress
// source. Parts that are missing are left out, and when none is there the result is null, which
// the caller has to check.
QWidget *digestBlock(const ThinkingStep &step, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(2);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    auto digestLine = [&](const QString &title, const QString &text) {
        col->addWidget(label(
            title, kDigestLabelStyle, [] { return muted(0.7); }, 1, panel));
        auto *body = new ElegantLabel(text, panel);
        body->setStyle(TextStyle { 11, 400, 0, 1.4, {} });
        body->setFont(mono);
        body->setColorFunction([] { return AppTheme::warmTextBodyClr(); });
        body->setMaximumHeight(90);
        col->addWidget(body);
        col->addSpacing(4);
    };
    if (step.argsDigest && !step.argsDigest->isEmpty())
        digestLine(QStringLiteral("Request"), *step.argsDigest);
    if (step.resultDigest && !step.resultDigest->isEmpty())
        digestLine(QStringLiteral("Result"), *step.resultDigest);
    if (step.durationMs)
        col->addWidget(label(
            QStringLiteral("Took ") + formatDurationMs(*step.durationMs), kTookStyle, [] { return muted(0.6); }, 1,
            panel));
    for (const QJsonObject &source : step.progressSources) {
        // A source without a state counts as fetching. The busy words become an empty status,
        // which statusGlyph() draws as a loader; "failed" becomes "error", and any other word
        // counts as done.
        const QString state = source.value(QStringLiteral("state")).toString(QStringLiteral("fetching"));
        const bool failed = state == QLatin1String("failed");
        static const QStringList busy = { QStringLiteral("fetching"), QStringLiteral("querying"),
            QStringLiteral("planning"), QStringLiteral("sending"), QStringLiteral("analyzing") };
        const std::optional<QString> status = busy.contains(state)
            ? std::nullopt
            : std::optional<QString>(failed ? QStringLiteral("error") : QStringLiteral("ok"));
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(statusGlyph(status, panel));
        QString text = source.value(QStringLiteral("label")).toString();
        const QString title = source.value(QStringLiteral("title")).toString();
        if (!title.isEmpty())
            text += QLatin1Char(' ') + title;
        line->addWidget(label(
                            text, TextStyle { 11, 400, 0, 1.4, {} },
                            [failed] { return failed ? muted(0.6) : AppTheme::warmTextBodyClr(); }, 1, panel),
            1);
        col->addLayout(line);
    }
    if (col->count() == 0) {
        delete panel;
        return nullptr;
    }
    panel->setAutoFillBackground(false);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    // HexArgb writes the colour with its alpha, which the default form of name() would drop,
    // leaving the panel opaque.
    panel->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                             .arg(AppTheme::withOpacity(AppTheme::warmSurfaceMutedClr(), 0.6).name(QColor::HexArgb)));
    return panel;
}

// Shows its content at full height, clipped to a fraction of it: growing
// the fraction reveals the content from the top left. The unfolding panel
// and a row's own body are both one of these.
class ClippedReveal : public QWidget
{
public:
    using QWidget::QWidget;

    qreal reveal() const { return m_size; }
    bool hasHeightForWidth() const override { return true; }
    // With content 200 high and a reveal of 0.25 this reports 50, so whatever stands below in the
    // layout moves along as the fraction grows.
    int heightForWidth(int width) const override { return qRound(fullHeight(width) * m_size); }
    // The width hint is 0 because the layout above decides the width; the height is worked out for
    // the width the widget has now.
    QSize sizeHint() const override { return { 0, heightForWidth(width()) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    virtual int fullHeight(int width) const = 0;
    // Implementations give the content its full height rather than this widget's height. The
    // widget's own edge does the clipping, so content squeezed to fit would shrink instead of
    // being revealed.
    virtual void place() = 0;
    // Changes the fraction and asks the layout above for a new height; the resize that follows
    // calls place().
    void setReveal(qreal size)
    {
        m_size = size;
        updateGeometry();
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }

private:
    qreal m_size = 0;
};

// A row's own body under its title. Opening fades it in (linear) and grows
// it from zero height (ease-out) over 180 ms, anchored at the top left;
// folding runs the other way. The content stands at its full height and
// this clips it. The fade exists only while it runs: a finished one would
// cost an offscreen pass per paint.
class BodyReveal : public ClippedReveal
{
public:
    static constexpr int kMs = 180;

    explicit BodyReveal(QWidget *parent)
        : ClippedReveal(parent)
        , m_content(new QWidget(this))
        , m_layout(new QVBoxLayout(m_content))
    {
        setObjectName(QStringLiteral("rowBody"));
        // The base class starts at 0. A body stands fully open until play() says otherwise.
        setReveal(1);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QVBoxLayout *content() const { return m_layout; }

    // Shows the change towards `open` as it stands `elapsedMs` after it
    // began (a row rebuilt mid-way goes on where it was).
    void play(bool open, qint64 elapsedMs)
    {
        m_open = open;
        const int full = KitMotion::duration(kMs);
        if (full <= 0 || elapsedMs >= full) {
            // The end point for both directions, since step() reads m_open: a reveal of 1 when
            // opening, 0 when folding.
            step(1);
            return;
        }
        m_fade = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_fade);
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(qreal(elapsedMs) / full);
        m_animation->setEndValue(1.0);
        m_animation->setDuration(int(full - elapsedMs));
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { step(v.toReal()); });
        connect(m_animation, &QVariantAnimation::finished, this, [this] {
            setGraphicsEffect(nullptr);
            // Cleared before step(1), because setGraphicsEffect(nullptr) has already deleted the
            // fade.
            m_fade = nullptr;
            step(1);
        });
        step(qreal(elapsedMs) / full);
        m_animation->start();
    }
    bool isAnimating() const { return m_animation && m_animation->state() == QAbstractAnimation::Running; }

protected:
    int fullHeight(int width) const override
    {
        const int h = m_content->heightForWidth(width);
        return h >= 0 ? h : m_content->sizeHint().height();
    }
    void place() override { m_content->setGeometry(0, 0, width(), fullHeight(width())); }

private:
    // t is elapsed time from 0 to 1, whichever way the body moves. A quarter into a fold the
    // opacity is 0.75, while the height is 1 minus the eased value.
    void step(qreal t)
    {
        const qreal eased = KitMotion::easeOut().valueForProgress(std::clamp<qreal>(t, 0, 1));
        if (m_fade)
            m_fade->setOpacity(m_open ? t : 1 - t);
        setReveal(m_open ? eased : 1 - eased);
        // A body at zero height is hidden, which takes it out of the row's layout. The first step
        // of an opening hides it for the same reason, and a later step above 0 shows it.
        setVisible(reveal() > 0);
    }

    QWidget *m_content;
    QVBoxLayout *m_layout;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QVariantAnimation *m_animation = nullptr;
    bool m_open = true;
};

} // namespace

// The timeline under the capsule, 8 px below it. Opening fades it in and
// grows it from zero height; folding runs the other way and then drops the
// rows. The rows stand at their full height and the host clips them, so the
// growth reveals them from the top left.
class ReasoningBox::PanelHost : public ClippedReveal
{
public:
    static constexpr int kGap = 8;
    static constexpr int kMs = 200;

    // Unlike a BodyReveal, the host outlives the rows it shows, so the fade and the animation are
    // made once and used for each fold and unfold.
    explicit PanelHost(QWidget *parent)
        : ClippedReveal(parent)
        , m_fade(new QGraphicsOpacityEffect(this))
        , m_animation(new QVariantAnimation(this))
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_fade->setOpacity(0);
        setGraphicsEffect(m_fade);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { step(v.toReal()); });
        // The animation finishes after an unfold as well, so m_open decides whether the rows may
        // go.
        connect(m_animation, &QVariantAnimation::finished, this, [this] {
            if (!m_open && onFolded)
                onFolded();
        });
    }

    // Called when a fold has played out or has landed at once. reset() does not call it.
    std::function<void()> onFolded;

    QWidget *rows() const { return m_rows; }
    // Takes ownership of the rows and replaces earlier ones. The show() is needed because
    // setParent() leaves a widget hidden. A null argument leaves the host empty, with a full
    // height of 0.
    void setRows(QWidget *rows)
    {
        clearRows();
        m_rows = rows;
        if (m_rows) {
            m_rows->setParent(this);
            m_rows->show();
        }
        updateGeometry();
        place();
    }
    void clearRows()
    {
        if (!m_rows)
            return;
        // Out of sight at once; deleted later, as a tap inside it may be
        // what asked for the rebuild.
        m_rows->hide();
        m_rows->deleteLater();
        m_rows = nullptr;
    }

    bool isOpen() const { return m_open; }
    qreal opacity() const { return m_fade->opacity(); }
    bool isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

    // Animates towards open or folded from wherever it is now; without
    // motion it lands there at once.
    void animateTo(bool open)
    {
        // Already there or on the way. A live box is rebuilt with each setParams(), and starting
        // over each time would stretch an unfold that is still running.
        if (open == m_open && (isAnimating() || reveal() == (open ? 1 : 0)))
            return;
        m_open = open;
        // Where the move starts from. Turned round at a reveal of 0.4, a fold shrinks from 0.4
        // instead of jumping to 1 first.
        m_fromOpacity = m_fade->opacity();
        m_fromSize = reveal();
        const int ms = KitMotion::duration(kMs);
        {
            // With its signals blocked, the stop cannot reach the finished() handler. That handler
            // would read the new m_open and could drop the rows before their fold has played.
            const QSignalBlocker block(m_animation);
            m_animation->stop();
        }
        if (ms <= 0) {
            // Nothing will play, so no finished() will come either: the end state is set here and
            // onFolded is called by hand.
            step(1);
            if (!m_open && onFolded)
                onFolded();
            return;
        }
        m_animation->setDuration(ms);
        m_animation->start();
    }
    // Folded and empty at once (the box has nothing to unfold any more).
    void reset()
    {
        const QSignalBlocker block(m_animation);
        m_animation->stop();
        m_open = false;
        m_fade->setOpacity(0);
        clearRows();
        setReveal(0);
    }

protected:
    // The gap counts as part of the content, so it unfolds with the rows: rows 92 high make 100.
    int fullHeight(int width) const override { return m_rows ? kGap + rowsHeight(width) : 0; }
    void place() override
    {
        if (m_rows)
            m_rows->setGeometry(0, kGap, width(), rowsHeight(width()));
    }

private:
    int rowsHeight(int width) const
    {
        if (!m_rows)
            return 0;
        const int h = m_rows->heightForWidth(width);
        return h >= 0 ? h : m_rows->sizeHint().height();
    }
    // The fade is linear, the growth eases out, both over the same clock.
    void step(qreal t)
    {
        const qreal to = m_open ? 1 : 0;
        m_fade->setOpacity(m_fromOpacity + (to - m_fromOpacity) * t);
        setReveal(m_fromSize + (to - m_fromSize) * KitMotion::easeOut().valueForProgress(t));
    }

    QGraphicsOpacityEffect *m_fade;
    QVariantAnimation *m_animation;
    QWidget *m_rows = nullptr;
    bool m_open = false;
    qreal m_fromOpacity = 0;
    qreal m_fromSize = 0;
};

// Counts the entries that are JSON objects; a null or a plain string in the list adds nothing.
int ReasoningBoxParams::sourceCount() const
{
    int n = 0;
    for (const QJsonValue &v : sources)
        n += v.isObject() ? 1 : 0;
    return n;
}

ReasoningBox::ReasoningBox(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_clock.start();
    // Has to exist before rebuild(), which uses the host whatever look it picks.
    m_panelHost = new PanelHost(this);
    m_panelHost->setObjectName(QStringLiteral("reasoningPanel"));
    m_panelHost->hide();
    m_panelHost->onFolded = [this] { dropRows(); };
    rebuild();
}

qreal ReasoningBox::panelOpacity() const
{
    return m_panelHost->opacity();
}

qreal ReasoningBox::panelReveal() const
{
    return m_panelHost->reveal();
}

bool ReasoningBox::isPanelAnimating() const
{
    return m_panelHost->isAnimating();
}

// Finds a row by its object name, which rebuildPanel() sets to the entry's key. The search stays
// with direct children because the steps inside a batch are RowShells with names of their own,
// deeper down.
bool ReasoningBox::isRowEntering(const QString &key) const
{
    const QWidget *rows = m_panelHost->rows();
    const auto *shell = rows ? rows->findChild<const RowShell *>(key, Qt::FindDirectChildrenOnly) : nullptr;
    return shell && shell->isEntering();
}

namespace {
// Neither class declares Q_OBJECT, so findChild() cannot tell them from other widgets by type and
// the name decides. "rowBody" therefore has to stay reserved for BodyReveal within a row.
const BodyReveal *bodyOf(const QWidget *rows, const QString &key)
{
    const auto *shell = rows ? rows->findChild<const RowShell *>(key, Qt::FindDirectChildrenOnly) : nullptr;
    return shell ? shell->findChild<const BodyReveal *>(QStringLiteral("rowBody")) : nullptr;
}
} // namespace

// Empty when the key has no row or the row has no body, which keeps that apart from a body whose
// reveal is 0.
std::optional<qreal> ReasoningBox::rowBodyReveal(const QString &key) const
{
    const BodyReveal *body = bodyOf(m_panelHost->rows(), key);
    if (!body)
        return std::nullopt;
    return body->reveal();
}

bool ReasoningBox::isRowBodyAnimating(const QString &key) const
{
    const BodyReveal *body = bodyOf(m_panelHost->rows(), key);
    return body && body->isAnimating();
}

// Forgets the rows along with their history. After a completed fold, the next unfold begins with
// the rows folded, and in a live box they may slide in again, since m_rowShownAt no longer knows
// them.
void ReasoningBox::dropRows()
{
    m_panelHost->clearRows();
    m_rowKeys.clear();
    m_rowExpanded.clear();
    m_rowShownAt.clear();
    m_rowToggledAt.clear();
}

bool ReasoningBox::isBreathing() const
{
    return m_breathing && m_breathing->state() == QAbstractAnimation::Running;
}

void ReasoningBox::setBreathForTesting(qreal opacity)
{
    // Stopped first, as the next tick would overwrite the value set here.
    if (m_breathing)
        m_breathing->stop();
    m_breath = opacity;
    update();
}

void ReasoningBox::setParams(const ReasoningBoxParams &params)
{
    // Read before m_params is overwritten, because the change from live to settled is what folds
    // the box. A box that was settled before keeps its expansion through new parameters.
    const bool wasLive = m_params.isLive();
    m_params = params;
    // A settled box always starts folded.
    if (wasLive && !m_params.isLive())
        m_expanded = false;
    rebuild();
}

void ReasoningBox::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    rebuild();
}

void ReasoningBox::setRowExpanded(const QString &key, bool expanded)
{
    // Only a real change gets a time, so setting the value a row already has starts no animation.
    // The first call with false for an unknown key counts as no change.
    if (m_rowExpanded.value(key) != expanded)
        m_rowToggledAt.insert(key, m_clock.elapsed());
    m_rowExpanded[key] = expanded;
    if (m_expanded && m_look == Look::Capsule)
        rebuildPanel();
}

QStringList ReasoningBox::rowKeys() const
{
    return m_rowKeys;
}

// The text follows the look that rebuild() chose, so m_look has to be set first. Without rows the
// indicator falls back to fixed wording when the status or the duration is missing; the capsule's
// text is composed from the rounds.
QString ReasoningBox::capsuleText() const
{
    if (m_look == Look::MinimalIndicator) {
        if (m_params.isLive())
            return m_params.statusMessage && !m_params.statusMessage->isEmpty() ? *m_params.statusMessage
                                                                                : QStringLiteral("Thinking");
        return m_params.durationLabel.value_or(QStringLiteral("Thought for a moment"));
    }
    if (m_look == Look::Nothing)
        return {};
    return m_params.isLive() ? liveCapsuleText(m_params.rounds, m_params.statusMessage)
                             : composeSettledLine(m_params.rounds, m_params.sourceCount(), m_params.durationLabel);
}

void ReasoningBox::updateBreathing()
{
    // Called on every rebuild, so a loop already running is left alone; restarting it would throw
    // the monogram back to 0.3 with each update. A box that is no longer live stops it and returns
    // to full opacity.
    const bool live = m_params.isLive() && m_look != Look::Nothing;
    if (live && !isBreathing() && KitMotion::animationsEnabled()) {
        if (!m_breathing) {
            m_breathing = new QVariantAnimation(this);
            m_breathing->setDuration(2000);
            // The first and last values are equal, so the endless loop has no jump where it starts
            // over. The peak is reached after 1000 of the 2000 ms.
            m_breathing->setKeyValueAt(0, 0.3);
            m_breathing->setKeyValueAt(0.5, 1.0);
            m_breathing->setKeyValueAt(1, 0.3);
            m_breathing->setEasingCurve(QEasingCurve::InOutSine);
            m_breathing->setLoopCount(-1);
            connect(m_breathing, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_breath = v.toReal();
                // The monogram is all that paintEvent() draws, so its square is enough; the text
                // and the rows are child widgets with their own painting.
                update(QRect(0, 0, kMonogram, kMonogram));
            });
        }
        m_breathing->start();
    } else if (!live) {
        if (m_breathing)
            m_breathing->stop();
        m_breath = 1.0;
    }
}

void ReasoningBox::rebuild()
{
    const bool rows = hasRows(m_params.rounds);
    const bool hasStatus = m_params.statusMessage && !m_params.statusMessage->isEmpty();
    // A box is empty only when it is settled and has no rows, duration or status. A status without
    // rows gives the indicator. The rest is a capsule, which includes a live box with nothing to
    // show yet and a settled one with only a duration.
    if (!m_params.isLive() && !rows && !m_params.durationLabel && !hasStatus)
        m_look = Look::Nothing;
    else if (!rows && hasStatus)
        m_look = Look::MinimalIndicator;
    else
        m_look = Look::Capsule;

    // The panel outlives the capsule around it, so a fold can play out.
    if (m_panelHost->parentWidget() != this) {
        // The column further down makes the host a child of m_content. Left there, it would be
        // deleted together with the old content.
        m_panelHost->hide();
        m_panelHost->setParent(this);
    }
    // Hidden and out of the layout at once: the deferred delete may come
    // only after the next paint.
    if (m_content) {
        m_content->hide();
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = nullptr;
    // Comes after the choice of m_look, which it reads.
    updateBreathing();
    if (m_look != Look::Capsule || !rows) {
        // reset() blocks the animation's signals and does not report the fold, so the row tables
        // are cleared by the explicit dropRows().
        m_panelHost->reset();
        dropRows();
    }
    if (m_look == Look::Nothing) {
        updateGeometry();
        update();
        return;
    }

    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto *row = new QHBoxLayout(m_content);
    // Keeps the content clear of the monogram, which is painted directly on the box: 32 + 10
    // leaves 42 on the left.
    row->setContentsMargins(kMonogram + 10, 0, 0, 12);
    row->setSpacing(0);
    const bool live = m_params.isLive();
    const QString text = capsuleText();
    // The colour passed in counts for settled text; a live line shimmers in the muted colour
    // instead. Both kinds ignore the mouse, so a click on the text reaches the capsule.
    auto makeText = [&](QWidget *parent, const QColor &color) -> QWidget * {
        if (live) {
            auto *shimmer = new ShimmerText(text, kCapsuleStyle.withColor(AppTheme::warmTextMutedClr()), parent);
            shimmer->setMaxLines(1);
            shimmer->setElide(true);
            shimmer->setAttribute(Qt::WA_TransparentForMouseEvents);
            return shimmer;
        }
        return label(
            text, kCapsuleStyle, [color] { return color; }, 1, parent);
    };

    if (m_look == Look::MinimalIndicator) {
        m_content->setMinimumHeight(kMonogram + 12);
        row->addWidget(makeText(m_content, AppTheme::warmTextMutedClr()), 0, Qt::AlignVCenter);
        row->addStretch(1);
    } else {
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        auto *capsule = new Capsule(m_content);
        capsule->setObjectName(QStringLiteral("reasoningCapsule"));
        auto *inner = new QHBoxLayout(capsule);
        inner->setContentsMargins(12, 8, 12, 8);
        inner->setSpacing(6);
        inner->addWidget(makeText(capsule, AppTheme::txtTertiary()), 1);
        if (rows) {
            inner->addWidget(new Glyph(
                m_expanded ? kChevronUp : kChevronDown, 14, [] { return muted(); }, capsule));
            // Queued, because setExpanded() replaces the capsule whose handler is running; the
            // change waits until the click has been dealt with. A capsule without rows gets no
            // handler and no chevron.
            capsule->onTap = [this] {
                QMetaObject::invokeMethod(
                    this, [this] { setExpanded(!m_expanded); }, Qt::QueuedConnection);
            };
        }
        column->addWidget(capsule);
        // The host joins the column even when there are no rows: its height is then 0 and takes no
        // room.
        column->addWidget(m_panelHost);
        m_panelHost->show();
        if (m_expanded && rows) {
            // The rows go in before the animation starts, since the host's height is a fraction of
            // theirs.
            rebuildPanel();
            m_panelHost->animateTo(true);
        } else {
            // The rows stay as they were while they fold away.
            m_panelHost->animateTo(false);
        }
        row->addLayout(column, 1);
    }
    m_content->show();
    updateGeometry();
    update();
}

// Makes a new widget with one RowShell for each timeline entry and gives it to the host, which
// discards the previous one. It runs for new parameters while unfolded, for an unfold and for a
// row's toggle, so nothing may be kept in the row widgets themselves: state that has to last is
// looked up by entry.key.
void ReasoningBox::rebuildPanel()
{
    auto *panel = new QWidget;
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    m_rowKeys.clear();
    const bool live = m_params.isLive();
    // One reading serves all the rows, so animations begun in the same rebuild are measured from
    // the same moment.
    const qint64 now = m_clock.elapsed();
    const QList<Entry> entries = buildTimelineEntries(m_params.rounds);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        m_rowKeys.append(entry.key);
        // A key that is not in the table gives false, so a new row starts folded.
        const bool expanded = m_rowExpanded.value(entry.key);
        QString iconKey = QStringLiteral("settings");
        if (entry.kind == EntryKind::Reasoning)
            iconKey = QStringLiteral("thinking");
        else if (entry.kind == EntryKind::SoloStep)
            iconKey = entry.steps.first().icon.value_or(iconKey);
        // The last row has no connector, as there is nothing below it to lead to.
        auto *shell = new RowShell(iconFor(iconKey), i + 1 < entries.size(), panel);
        auto *title = new Tappable(shell);
        auto *titleRow = new QHBoxLayout(title);
        titleRow->setContentsMargins(0, 1, 0, 0);
        titleRow->setSpacing(6);
        QString titleText;
        bool toggles = true;
        switch (entry.kind) {
        case EntryKind::Reasoning:
            titleText = firstLine(entry.reasoning);
            break;
        case EntryKind::SoloStep:
            titleText = entry.steps.first().message;
            // A step without a digest has nothing to unfold, so its row gets neither a chevron nor
            // a tap handler.
            toggles = hasDigest(entry.steps.first());
            break;
        case EntryKind::Batch: {
            // One step in flight is enough to give the whole batch its live label.
            const bool inFlight = std::any_of(entry.steps.cbegin(), entry.steps.cend(), isInFlight);
            titleText = inFlight ? liveBatchLabel(entry.steps) : settledBatchLabel(entry.steps);
            break;
        }
        }
        titleRow->addWidget(label(
                                titleText, kRowTitleStyle, [] { return muted(); }, 1, title),
            1);
        if (entry.kind == EntryKind::SoloStep)
            titleRow->addWidget(statusGlyph(entry.steps.first().status, title));
        if (toggles)
            titleRow->addWidget(new Glyph(
                expanded ? kChevronUp : kChevronDown, 12, [] { return muted(0.6); }, title));
        if (toggles) {
            const QString key = entry.key;
            // The key is captured by value because the entries end with this function. The queued
            // call reads the row's state when it runs, after which rebuildPanel() replaces this
            // title.
            title->onTap = [this, key] {
                QMetaObject::invokeMethod(
                    this, [this, key] { setRowExpanded(key, !m_rowExpanded.value(key)); }, Qt::QueuedConnection);
            };
        }
        shell->body()->addWidget(title);
        // A row folding away keeps its body until the fold has played.
        const auto toggled = m_rowToggledAt.constFind(entry.key);
        // -1 stands for a row that was never toggled. With a duration of 180, a row folded 50 ms
        // ago is still changing, so it gets a body although it is no longer expanded, and the fold
        // goes on from 50.
        const qint64 sinceToggle = toggled == m_rowToggledAt.cend() ? -1 : now - *toggled;
        const bool changing = sinceToggle >= 0 && sinceToggle < KitMotion::duration(BodyReveal::kMs);
        if (expanded || changing) {
            auto *reveal = new BodyReveal(shell);
            QVBoxLayout *body = reveal->content();
            body->addSpacing(6);
            switch (entry.kind) {
            case EntryKind::Reasoning:
                // Plain text while live; markdown once the box settles.
                if (live) {
                    body->addWidget(label(
                        entry.reasoning, kLiveReasoningStyle, [] { return muted(); }, 0, shell));
                } else {
                    auto *md = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Reasoning, shell);
                    md->setTextColor(AppTheme::warmTextMutedClr());
                    md->setText(entry.reasoning);
                    body->addWidget(md);
                }
                break;
            case EntryKind::SoloStep:
                if (QWidget *digest = digestBlock(entry.steps.first(), shell))
                    body->addWidget(digest);
                break;
            case EntryKind::Batch: {
                // A batch row lists its steps as nested RowShells, used for their icon and
                // connector. They get no tap handler and no entrance of their own.
                QStringList keys;
                for (const ThinkingStep &s : entry.steps)
                    keys.append(QStringLiteral("child_") + stepKey(s));
                // keys[c] is read by step index below, so this list needs one key per step in the
                // same order.
                keys = uniqueKeys(keys);
                for (qsizetype c = 0; c < entry.steps.size(); ++c) {
                    const ThinkingStep &step = entry.steps[c];
                    auto *child = new RowShell(
                        iconFor(step.icon.value_or(QStringLiteral("settings"))), c + 1 < entry.steps.size(), shell);
                    auto *line = new QHBoxLayout;
                    line->setSpacing(6);
                    line->addWidget(label(
                                        step.message, kRowTitleStyle, [] { return muted(); }, 1, child),
                        1);
                    line->addWidget(statusGlyph(step.status, child));
                    child->body()->addLayout(line);
                    child->setObjectName(keys[c]);
                    body->addWidget(child);
                }
                break;
            }
            }
            shell->body()->addWidget(reveal);
            // An expanded row that is not changing passes the full duration as its elapsed time,
            // which makes play() land on the open state without motion.
            reveal->play(expanded, changing ? sinceToggle : KitMotion::duration(BodyReveal::kMs));
        }
        shell->setObjectName(entry.key);
        // Only a row that first appears while the box is live slides in;
        // one seen before keeps its place, even when rebuilt.
        bool animateIn = live;
        if (entry.kind == EntryKind::SoloStep) {
            const ThinkingStep &s = entry.steps.first();
            // A step that finished quickly appears without sliding: one that took 300 ms stays
            // below 800 and is simply there. A missing duration counts as 0, so such a step slides
            // in only while it is in flight.
            animateIn = live && (isInFlight(s) || s.durationMs.value_or(0) >= 800);
        }
        const auto shown = m_rowShownAt.constFind(entry.key);
        if (shown == m_rowShownAt.cend()) {
            // -1 records that the row appeared without an entrance, so a later rebuild does not
            // give it one.
            m_rowShownAt.insert(entry.key, animateIn ? now : -1);
            if (animateIn)
                shell->playEntrance(0);
        } else if (*shown >= 0) {
            // A row first shown at 1000 and rebuilt at 1060 resumes at 60. Once the entrance is
            // over, playEntrance() returns without doing anything.
            shell->playEntrance(int(now - *shown));
        }
        panelLayout->addWidget(shell);
    }
    m_panelHost->setRows(panel);
    updateGeometry();
}

QSize ReasoningBox::sizeHint() const
{
    // A box with the Nothing look asks for no room at all, whatever the layout would answer.
    if (m_look == Look::Nothing)
        return QSize(0, 0);
    return QWidget::sizeHint();
}

QSize ReasoningBox::minimumSizeHint() const
{
    if (m_look == Look::Nothing)
        return QSize(0, 0);
    return QWidget::minimumSizeHint();
}

void ReasoningBox::paintEvent(QPaintEvent *)
{
    if (m_look == Look::Nothing)
        return;
    const bool live = m_params.isLive();
    // The tint follows the state and the theme at the time of painting. A live box in the light
    // theme takes the primary colour at 0.7; a settled one takes the tertiary text colour in both
    // themes.
    QColor tint = live
        ? (AppTheme::isDark() ? AppTheme::txtSecondary() : AppTheme::withOpacity(AppTheme::primary(), 0.7))
        : AppTheme::txtTertiary();
    const QPixmap monogram
        = ShellLook::svgIcon(BrandConfig::asset(QStringLiteral("monogram.svg")), kMonogram, tint, devicePixelRatioF());
    QPainter p(this);
    // m_breath counts only while the box is live; a settled monogram is drawn at full opacity
    // whatever value was left there.
    p.setOpacity(live ? m_breath : 1.0);
    p.drawPixmap(QPoint(0, 0), monogram);
}
