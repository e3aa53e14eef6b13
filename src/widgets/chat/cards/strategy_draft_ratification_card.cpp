/*
 * Builds the whole card once, in the constructor, from a draft payload, and leaves out the
 * tracking, cadence, action and narrative sections when they have nothing to show. Only the action
 * rows are replaced later: a tap queues toggle(), which flips the row's index in a set shared with
 * the host, and rebuildActions() makes all rows again from the stored payload. setBusy() works on
 * the two buttons, so they must exist before it runs. Lists and phrases come from strategy_text,
 * the frame and buttons from strategy_parts, and the local widgets paint the chips and rows.
 */
#include "widgets/chat/cards/strategy_draft_ratification_card.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"
#include "widgets/chat/cards/card_glyphs.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/strategy_draft_parts.h"
#include "widgets/chat/cards/strategy_draft_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QColor accent()
{
    return QColor::fromRgba(strategy_parts::kAccent);
}
QColor darkAccent()
{
    return QColor::fromRgba(strategy_parts::kDarkAccent);
}

// The match is exact and case-sensitive. A key without a colour here, such as the "website" that
// allAccounts() can yield, takes the secondary text colour. The chip stores the returned colour,
// so it is worked out once, when the chip is built.
QColor brandColor(const QString &platform)
{
    if (platform == QLatin1String("linkedin"))
        return QColor::fromRgba(0xFF0A66C2);
    // X's brand is near-black: on the dark card it takes the primary text
    // colour so the handle stays readable.
    if (platform == QLatin1String("twitter") || platform == QLatin1String("x"))
        return AppTheme::isDark() ? AppTheme::txtPrimary() : QColor::fromRgba(0xFF0F1419);
    if (platform == QLatin1String("youtube"))
        return QColor::fromRgba(0xFFCC0000);
    if (platform == QLatin1String("facebook"))
        return QColor::fromRgba(0xFF1877F2);
    if (platform == QLatin1String("instagram"))
        return QColor::fromRgba(0xFFC13584);
    if (platform == QLatin1String("reddit"))
        return QColor::fromRgba(0xFFFF4500);
    return AppTheme::txtSecondary();
}

// A tinted pill with an optional leading SVG icon.
class Pill : public QWidget
{
public:
    // One colour serves text, icon, fill and border; the two alphas only thin it out for the last
    // two. An empty svgAsset means a chip without an icon.
    Pill(const QString &text, QColor color, qreal fillAlpha, qreal borderAlpha, QString svgAsset, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_color(color)
        , m_fill(fillAlpha)
        , m_border(borderAlpha)
        , m_asset(std::move(svgAsset))
    {
        // The font belongs on the widget and not just on the painter, because sizeHint() measures
        // the text with fontMetrics().
        QFont f = font();
        f.setFamily(AppTheme::fontFamily());
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        setObjectName(QStringLiteral("strategyChip"));
        // The text is painted by hand, so there is no child label from which assistive tools could
        // read it.
        setAccessibleName(text);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        // These numbers must match paintEvent(): 12 px at each end, and 20 px for a 14 px icon
        // with its 6 px gap. A text 60 px wide with an icon asks for 60 + 24 + 20 = 104; painting
        // then starts the text at 32 and leaves it 104 - 32 - 12 = 60.
        const int icon = m_asset.isEmpty() ? 0 : 20;
        return { fontMetrics().horizontalAdvance(m_text) + 24 + icon, 28 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setPen(QPen(AppTheme::withOpacity(m_color, m_border), 1));
        p.setBrush(AppTheme::withOpacity(m_color, m_fill));
        // The half-pixel inset puts the 1 px border on pixel centres, so the widget's edge doesn't
        // cut it. At a height of 28 the box is 27 high and the radius 13.5, which makes the ends
        // half circles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        qreal x = 12;
        if (!m_asset.isEmpty()) {
            const QImage image = tintedSvg(m_asset, QSizeF(14, 14), m_color, devicePixelRatioF());
            p.drawImage(QPointF(x, (height() - 14) / 2.0), image);
            x += 20;
        }
        p.setPen(m_color);
        p.drawText(QRectF(x, 0, width() - x - 12, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    QString m_text;
    QColor m_color;
    qreal m_fill;
    qreal m_border;
    QString m_asset;
};

// One "What I will do" row: chevron, optional cadence label, title or body.
class BulletRow : public QWidget
{
public:
    // A row never changes after it is built: expanded picks the text and the chevron once, and
    // opening or closing means a new row. An empty onTap makes the row inert, without the hand
    // cursor and deaf to clicks.
    BulletRow(const strategy_text::Bullet &bullet, bool expanded, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_expanded(expanded)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("strategyBullet"));
        auto *row = kit::rowLayout(this, { 6, 4, 6, 4 }, 8);
        // Keeps the text clear of the chevron, which is painted and not part of the layout: the
        // left margin of 6 plus 14 ends at x 20, where the glyph's box (4 + 16) ends too.
        row->addSpacing(14);
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        if (bullet.cadenceLabel)
            column->addWidget(new CardLabel(
                *bullet.cadenceLabel, 12, 700, [] { return darkAccent(); }, this));
        // The body replaces the title and isn't added below it, since the title is usually the
        // start of the same text.
        auto *text = new CardLabel(
            expanded ? bullet.body : bullet.title, 15, 400, [] { return AppTheme::txtPrimary(); }, this);
        text->setObjectName(QStringLiteral("strategyBulletText"));
        column->addWidget(text);
        row->addLayout(column, 1);
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Icon::paintGlyph(
            p, m_expanded ? card_glyphs::kChevronDown : card_glyphs::kChevronRight, accent(), QRectF(4, 6, 16, 16), 14);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and only inside the row, so a press that is dragged off before letting
        // go does nothing.
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    bool m_expanded;
    std::function<void()> m_onTap;
};

// Label and reason go into HTML, so both are escaped; a "<" or "&" in the reason would otherwise
// be read as markup. The three values are filled in by one arg() call, which leaves a "%1" inside
// the reason as it is, where chained calls would replace it. The accent is written into the markup
// as a fixed colour name.
CardLabel *whyInline(const QString &label, const QString &text, QWidget *parent)
{
    // One paragraph: the label bold in dark accent, the reason in italics.
    auto *paragraph = new CardLabel(
        QString(), 14, 400, [] { return AppTheme::txtSecondary(); }, parent);
    paragraph->setTextFormat(Qt::RichText);
    paragraph->setText(QStringLiteral("<span style=\"color:%1;font-weight:700;font-style:italic\">%2 · </span>"
                                      "<span style=\"font-style:italic\">%3</span>")
                           .arg(darkAccent().name(), label.toHtmlEscaped(), text.toHtmlEscaped()));
    return paragraph;
}

// The chips come in without a parent, so nothing owns them until setParent() gives them to the
// box. From then on they are destroyed with it.
QWidget *chipRow(const QList<QWidget *> &chips, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *flow = new FlowLayout(box, 8, 8);
    flow->setContentsMargins(0, 4, 0, 4);
    for (QWidget *chip : chips) {
        chip->setParent(box);
        flow->addWidget(chip);
    }
    return box;
}

} // namespace

// An expanded set that is handed in is shared, not copied, so toggles show up in the host's set
// and outlive this card. Without one the card makes its own, which keeps m_expanded non-null for
// expanded(), toggle() and rebuildActions(). The payload is moved away in the initialiser list, so
// the body must read m_payload. Both callbacks may be empty.
StrategyDraftRatificationCardV3::StrategyDraftRatificationCardV3(StrategyDraftPayloadV1 payload, bool busy,
    std::function<void()> onFinalize, std::function<void()> onRefine, Expanded expanded, QWidget *parent)
    : QWidget(parent)
    , m_payload(std::move(payload))
    , m_busy(busy)
    , m_onFinalize(std::move(onFinalize))
    , m_onRefine(std::move(onRefine))
    , m_expanded(expanded ? std::move(expanded) : std::make_shared<QSet<int>>())
{
    setObjectName(QStringLiteral("strategyRatificationCard"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    QVBoxLayout *column = nullptr;
    // The call fills in column, the layout for the card's content. The widget that holds this
    // layout becomes the parent of the sections below.
    outer->addWidget(strategy_parts::card(this, &column));
    QWidget *surface = column->parentWidget();

    column->addWidget(strategy_parts::ribbon(QStringLiteral("Drafted for you"), surface));
    column->addSpacing(14);
    // A missing summary and one of blanks only are treated alike: the headline falls back to a
    // general sentence.
    const QString goal = m_payload.goalSummary.value_or(QString()).trimmed();
    auto *hero = new CardLabel(
        goal.isEmpty() ? QStringLiteral("A plan I would put in motion") : goal, 22, 700,
        [] { return AppTheme::txtPrimary(); }, surface);
    hero->setObjectName(QStringLiteral("strategyHero"));
    hero->setMaxLines(3);
    column->addWidget(hero);
    column->addSpacing(6);
    column->addWidget(new CardLabel(
        QStringLiteral("Here's what I'd put in motion for you. Tap anything to change, or lock it in below."), 14, 400,
        [] { return AppTheme::txtSecondary(); }, surface));
    column->addWidget(strategy_parts::divider(surface));

    const QList<strategy_text::Account> accounts = strategy_text::allAccounts(m_payload);
    const QStringList topics = strategy_text::allTopics(m_payload);
    // The closing divider sits inside this condition, so an empty section leaves no second line
    // behind.
    if (!accounts.isEmpty() || !topics.isEmpty()) {
        auto *section = new QWidget(surface);
        section->setObjectName(QStringLiteral("strategyTracking"));
        auto *s = kit::columnLayout(section, { 0, 0, 0, 0 }, 4);
        s->addWidget(
            strategy_parts::sectionLabel(card_glyphs::kRadar, QStringLiteral("What I will track for you"), section));
        if (!accounts.isEmpty()) {
            s->addWidget(new CardLabel(
                QStringLiteral("Accounts"), 13, 600, [] { return AppTheme::txtSecondary(); }, section));
            QList<QWidget *> chips;
            for (const strategy_text::Account &account : accounts) {
                const QColor color = brandColor(account.platform);
                // When no asset comes back, the empty string makes the Pill drop the icon and the
                // 20 px reserved for it.
                const QString asset
                    = AppTheme::providerIconAsset(account.platform, QStringLiteral("assets/icons/website.svg"))
                          .value_or(QString());
                chips.append(new Pill(
                    strategy_text::displayHandle(account.platform, account.handle), color, 0.10, 0.24, asset, nullptr));
            }
            s->addWidget(chipRow(chips, section));
            // The reason is looked up only when there are chips to explain, and the paragraph is
            // left out when no subject gives one.
            if (const std::optional<QString> why = strategy_text::accountsReasoning(m_payload))
                s->addWidget(whyInline(QStringLiteral("Why these accounts"), *why, section));
        }
        if (!topics.isEmpty()) {
            // The gap separates the two groups, so it is needed only if accounts were placed
            // above.
            if (!accounts.isEmpty())
                s->addSpacing(10);
            s->addWidget(new CardLabel(
                QStringLiteral("Topics"), 13, 600, [] { return AppTheme::txtSecondary(); }, section));
            QList<QWidget *> chips;
            for (const QString &topic : topics)
                chips.append(new Pill(topic, darkAccent(), 0.07, 0.18, QString(), nullptr));
            s->addWidget(chipRow(chips, section));
            if (const std::optional<QString> why = strategy_text::topicsReasoning(m_payload))
                s->addWidget(whyInline(QStringLiteral("Why these topics"), *why, section));
        }
        column->addWidget(section);
        column->addWidget(strategy_parts::divider(surface));
    }

    // Zero means that no decision has a positive cadence, and the section is then left out.
    if (const qint64 minutes = strategy_text::minCadenceMinutes(m_payload); minutes > 0) {
        column->addWidget(
            strategy_parts::sectionLabel(card_glyphs::kClock, QStringLiteral("How often I will check"), surface));
        auto *prose = new CardLabel(
            QString(), 15, 400, [] { return AppTheme::txtPrimary(); }, surface);
        prose->setObjectName(QStringLiteral("strategyCadence"));
        prose->setTextFormat(Qt::RichText);
        // Unlike in whyInline(), nothing is escaped here: the inserted phrases are fixed texts
        // from strategy_text and the colour is a plain name.
        prose->setText(QStringLiteral("I can check %1 <span style=\"color:%2;font-weight:700\">%3</span>.")
                           .arg(strategy_text::objectPhrase(!accounts.isEmpty(), !topics.isEmpty()),
                               darkAccent().name(), strategy_text::frequencyPhrase(minutes)));
        prose->setAccessibleName(QStringLiteral("I can check ")
            + strategy_text::objectPhrase(!accounts.isEmpty(), !topics.isEmpty()) + QLatin1Char(' ')
            + strategy_text::frequencyPhrase(minutes) + QLatin1Char('.'));
        column->addWidget(prose);
        column->addWidget(strategy_parts::divider(surface));
    }

    const QList<strategy_text::Bullet> bullets = strategy_text::bullets(m_payload);
    if (!bullets.isEmpty()) {
        column->addWidget(
            strategy_parts::sectionLabel(card_glyphs::kListChecks, QStringLiteral("What I will do"), surface));
        // The rows get a container of their own so that a rebuild can empty its layout without
        // touching the sections around it. Without bullets m_actions stays null.
        m_actions = new QWidget(surface);
        m_actions->setObjectName(QStringLiteral("strategyActions"));
        new QVBoxLayout(m_actions);
        m_actions->layout()->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_actions);
        rebuildActions();
        column->addWidget(strategy_parts::divider(surface));
    }

    if (const QString narrative = m_payload.narrative.trimmed(); !narrative.isEmpty()) {
        column->addWidget(strategy_parts::sectionLabel(
            card_glyphs::kLightbulb, QStringLiteral("Why I think this will work"), surface));
        auto *text = new CardLabel(
            narrative, 15, 400, [] { return AppTheme::txtSecondary(); }, surface);
        text->setObjectName(QStringLiteral("strategyNarrative"));
        column->addWidget(text);
        column->addSpacing(16);
    }

    const strategy_parts::RatifyButtons buttons = strategy_parts::ratifyButtons(surface);
    m_refine = buttons.refine;
    m_finalize = buttons.finalize;
    column->addLayout(buttons.row);
    // Comes last because it uses both button pointers without a check, and because it is what
    // connects them to the callbacks.
    setBusy(busy);
}

// While busy the buttons are disabled and also lose their handlers, so a press has nothing to run.
// Calling it with false puts the handlers back. They look at the stored callbacks only when
// pressed, so an empty one is simply skipped.
void StrategyDraftRatificationCardV3::setBusy(bool busy)
{
    m_busy = busy;
    m_refine->setOnPressed(busy ? std::function<void()>() : [this] {
        if (m_onRefine)
            m_onRefine();
    });
    m_finalize->setOnPressed(busy ? std::function<void()>() : [this] {
        if (m_onFinalize)
            m_onFinalize();
    });
    m_refine->setEnabled(!busy);
    m_finalize->setEnabled(!busy);
}

// The index is the running number from strategy_text::bullets(), not a position within one
// decision. It isn't checked against the rows: an unknown index is stored in the set and has no
// visible effect.
void StrategyDraftRatificationCardV3::toggle(int index)
{
    if (m_expanded->contains(index))
        m_expanded->remove(index);
    else
        m_expanded->insert(index);
    rebuildActions();
}

// Makes every row anew from m_payload and the set. Since the payload isn't changed after
// construction, bullets() gives each row the same index every time, and the open rows stay the
// right ones.
void StrategyDraftRatificationCardV3::rebuildActions()
{
    if (!m_actions)
        return;
    QLayout *layout = m_actions->layout();
    // takeAt() passes the layout item to the caller, hence the delete. The row itself still
    // belongs to m_actions and goes with deleteLater(), once control is back in the event loop.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const strategy_text::Bullet &bullet : strategy_text::bullets(m_payload)) {
        std::function<void()> onTap;
        if (bullet.expandable) {
            const int index = bullet.index;
            // Deferred: the tapped row is replaced by the rebuild.
            onTap = [this, index] {
                // With the card as context object, Qt drops the queued call if the card is
                // destroyed before it runs.
                QMetaObject::invokeMethod(
                    this, [this, index] { toggle(index); }, Qt::QueuedConnection);
            };
        }
        layout->addWidget(new BulletRow(bullet, m_expanded->contains(bullet.index), std::move(onTap), m_actions));
    }
}
