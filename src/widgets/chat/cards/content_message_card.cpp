/*
 * Builds the found-item card as a column of sections: a header with source, score and date, a
 * body, a lead text, and two sections that open and close. The constructor derives the display
 * values once, and rebuild creates the child widgets anew from them and from the open flags. A tap
 * on a section flips its flag and calls rebuild, which also discards the widget that was tapped,
 * so taps are queued instead of run inside the mouse event.
 */
#include "widgets/chat/cards/content_message_card.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/media/cover_fit.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"
#include "utils/detached_task.h"
#include "widgets/chat/cards/card_glyphs.h"
#include "widgets/chat/cards/card_links.h"
#include "widgets/chat/cards/card_surface.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/preview_image_loader.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr QRgb kSourceAccent = 0xFFBF5A28;
constexpr QRgb kBarAccent = 0xFFD97548;

// A widget that runs an action on a left click; a pointer cursor when it has one.
class Tappable : public QWidget
{
public:
    // An empty function makes the widget inert: no pointer cursor and no action. Callers rely on
    // this to build the same widget with or without a link.
    explicit Tappable(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the widget cancels the tap. The base handler is not called, as it
        // would ignore the event and let a tap on the source name go on to the header band and
        // toggle the rules as well.
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // Deferred: the tap may rebuild the card and with it this widget.
            QMetaObject::invokeMethod(this, m_onTap, Qt::QueuedConnection);
        }
    }

    std::function<void()> m_onTap;
};

class Band : public Tappable
{
public:
    using Tappable::Tappable;
    // Turned off by toggleSection, where rebuild already puts a separate line above each section.
    bool hairlineBelow = true;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bgSecondary());
        if (hairlineBelow)
            p.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrLight());
    }
};

class Hairline : public QWidget
{
public:
    explicit Hairline(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AppTheme::bdrLight()); }
};

// Colour and angle are fixed at construction; rebuild makes a new glyph when a section opens or
// closes.
class GlyphWidget : public QWidget
{
public:
    GlyphWidget(char32_t glyph, qreal px, QColor color, qreal rotation, QWidget *parent)
        : QWidget(parent)
        , m_glyph(glyph)
        , m_px(px)
        , m_color(color)
        , m_rotation(rotation)
    {
        setFixedSize(int(px) + 4, int(px) + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The origin moves to the centre first so that the glyph turns in place; for an 18 px
        // square the target rectangle then runs from -9 to 9.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_rotation);
        Icon::paintGlyph(p, m_glyph, m_color, QRectF(-width() / 2.0, -height() / 2.0, width(), height()), m_px);
    }

private:
    char32_t m_glyph;
    qreal m_px;
    QColor m_color;
    qreal m_rotation;
};

class SvgIcon : public QWidget
{
public:
    SvgIcon(QString asset, int px, QWidget *parent)
        : QWidget(parent)
        , m_asset(std::move(asset))
    {
        setFixedSize(px, px);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).drawImage(
            QPointF(0, 0), tintedSvg(m_asset, QSizeF(size()), AppTheme::txtTertiary(), devicePixelRatioF()));
    }

private:
    QString m_asset;
};

class ScoreChip : public QWidget
{
public:
    ScoreChip(double score, QWidget *parent)
        : QWidget(parent)
        , m_label(content_card::scoreLabel(score))
        , m_tone(content_card::scoreTone(score))
    {
        setObjectName(QStringLiteral("contentScore"));
        // The label is painted and not a child widget, so assistive tools need it as the
        // accessible name.
        setAccessibleName(m_label);
        QFont f = font();
        f.setFamily(AppTheme::fontFamily());
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        // Measured after setFont, because the width depends on the font: the label plus 8 px on
        // each side. The height of 22 goes with the corner radius of 11 in paintEvent, which makes
        // the ends round.
        setFixedSize(fontMetrics().horizontalAdvance(m_label) + 16, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool dark = AppTheme::isDark();
        QRgb text = 0;
        QRgb background = 0;
        // High scores are red and low ones green, the reverse of a usual pass or fail scale.
        switch (m_tone) {
        case content_card::ScoreTone::High:
            text = dark ? 0xFFFCA5A5 : 0xFFB91C1C;
            background = dark ? 0xFF450A0A : 0xFFFEE2E2;
            break;
        case content_card::ScoreTone::Medium:
            text = dark ? 0xFFFCD34D : 0xFFB45309;
            background = dark ? 0xFF451A03 : 0xFFFEF3C7;
            break;
        case content_card::ScoreTone::Low:
            text = dark ? 0xFF6EE7B7 : 0xFF047857;
            background = dark ? 0xFF052E16 : 0xFFD1FAE5;
            break;
        }
        SmoothPainter p(this);
        paintOutlinedRoundedRect(
            p, QRectF(rect()), QColor::fromRgba(background), AppTheme::withOpacity(QColor::fromRgba(text), 0.15), 11);
        p.setPen(QColor::fromRgba(text));
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    content_card::ScoreTone m_tone;
};

// A remote picture cropped to fill a rounded box; while loading or after a
// failure the box shows `placeholder` (transparent: nothing).
class RemotePicture : public QWidget
{
public:
    RemotePicture(const QString &url, QSize box, QColor placeholder, QWidget *parent)
        : QWidget(parent)
        , m_placeholder(placeholder)
    {
        // The size is set before loading starts, so the layout does not shift when the picture
        // arrives.
        setFixedSize(box);
        detachTask(PreviewImageLoader::instance().load(url, box), this, "content card picture",
            [this](std::optional<QImage> image) {
                if (image) {
                    m_image = *image;
                    update();
                }
            });
    }
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // Set before either branch, so that the placeholder gets the same rounded corners as the
        // picture, and so that the part of the cover rectangle outside the box is cut off.
        p.setClipPath(roundedRectPath(QRectF(rect()), 8));
        if (m_image.isNull()) {
            p.fillRect(rect(), m_placeholder);
            return;
        }
        p.drawImage(coverRect(m_image.size(), rect()), m_image);
    }

private:
    QColor m_placeholder;
    QImage m_image;
};

class QuoteBar : public QWidget
{
public:
    explicit QuoteBar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedWidth(3);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), AppTheme::withOpacity(QColor::fromRgba(kBarAccent), 0.5));
    }
};

UnifiedMarkdownWidget *markdown(const QString &text, QWidget *parent)
{
    auto *view = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Conversation, parent);
    view->setText(text);
    return view;
}

} // namespace

// m_derived is computed from the members because the parameters have been moved from by then, so
// it has to be declared after them. Shared flags let the open sections outlive this card; without
// any, the card makes its own, and later code can use m_flags unchecked.
ContentMessageCard::ContentMessageCard(
    QString content, QJsonObject metadata, QDateTime createdAt, std::shared_ptr<Flags> flags, QWidget *parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_metadata(std::move(metadata))
    , m_createdAt(std::move(createdAt))
    , m_flags(flags ? std::move(flags) : std::make_shared<Flags>())
    , m_derived(content_card::derive(m_content, m_metadata, m_createdAt))
{
    setObjectName(QStringLiteral("contentMessageCard"));
    // The layout has to exist before rebuild, which adds the surface to it.
    kit::columnLayout(this, { 0, 0, 0, 0 });
    rebuild();
}

void ContentMessageCard::toggleRules()
{
    // The flag is flipped first, since rebuild reads it to choose what to create. It sits in the
    // shared flags, so a later card given the same flags opens the same way.
    m_flags->rulesOpen = !m_flags->rulesOpen;
    rebuild();
}

void ContentMessageCard::toggleWhy()
{
    m_flags->whyOpen = !m_flags->whyOpen;
    rebuild();
}

void ContentMessageCard::toggleExtended()
{
    m_flags->extendedOpen = !m_flags->extendedOpen;
    rebuild();
}

void ContentMessageCard::launchSource() const
{
    if (m_derived.sourceUrl)
        card_links::openWebLink(*m_derived.sourceUrl, QStringLiteral("[ContentMessageCard]"));
}

void ContentMessageCard::rebuild()
{
    // The old surface is freed later, not at once, because the tap that led here may still be
    // running on one of its children. It leaves the layout now so that it does not share the space
    // with the new one.
    if (m_surface) {
        layout()->removeWidget(m_surface);
        m_surface->deleteLater();
    }
    m_surface = new CardSurface(12, this);
    // The margin of 1 keeps the bands, which fill their whole rectangle, off the outer edge of the
    // surface.
    auto *column = kit::columnLayout(m_surface, { 1, 1, 1, 1 }, 0);
    const content_card::Derived &d = m_derived;

    const bool meta = d.source || d.score || !d.dateText.isEmpty();
    if (meta || !d.mandateRows.isEmpty())
        column->addWidget(header(m_surface));

    auto *body = new QWidget(m_surface);
    auto *b = kit::columnLayout(body, { 16, 12, 16, 12 });
    // For a story update the message text is not shown as such; sourceZone picks what to show and
    // may return null.
    if (d.isStoryUpdate) {
        if (QWidget *zone = sourceZone(body))
            b->addWidget(zone);
    } else {
        b->addWidget(markdown(m_content, body));
    }
    column->addWidget(body);

    if (const std::optional<QString> lead = d.leadText()) {
        column->addWidget(new Hairline(m_surface));
        auto *box = new QWidget(m_surface);
        box->setObjectName(QStringLiteral("contentLead"));
        auto *l = kit::columnLayout(box, { 16, 10, 16, 10 });
        l->addWidget(markdown(*lead, box));
        column->addWidget(box);
    }
    // Needs both summaries. leadText then returns principalSummary, so smartBrevitySummary is not
    // shown twice.
    if (d.hasExtendedSummary()) {
        column->addWidget(new Hairline(m_surface));
        // The text is created without a parent because toggleSection takes it over.
        column->addWidget(toggleSection(QStringLiteral("Extended Summary"), m_flags->extendedOpen,
            QStringLiteral("Hide extended summary"), QStringLiteral("Show extended summary"),
            &ContentMessageCard::toggleExtended, markdown(*d.smartBrevitySummary, nullptr), m_surface));
    }
    if (d.hasWhyThisMatters()) {
        column->addWidget(new Hairline(m_surface));
        auto *why = new CardLabel(*d.personalSynthesis, 14, 400, [] { return AppTheme::txtSecondary(); });
        why->setObjectName(QStringLiteral("contentWhyText"));
        column->addWidget(
            toggleSection(QStringLiteral("Why this matters"), m_flags->whyOpen, QStringLiteral("Hide why this matters"),
                QStringLiteral("Show why this matters"), &ContentMessageCard::toggleWhy, why, m_surface));
    }
    layout()->addWidget(m_surface);
}

QWidget *ContentMessageCard::header(QWidget *parent)
{
    const content_card::Derived &d = m_derived;
    const bool hasRules = !d.mandateRows.isEmpty();
    // The band toggles the rules when there are some; with none it gets an empty function and
    // stays inert.
    auto *band
        = new Band(hasRules ? std::function<void()>([this] { toggleRules(); }) : std::function<void()>(), parent);
    band->setObjectName(QStringLiteral("contentHeader"));
    auto *column = kit::columnLayout(band, { 16, 10, 16, 10 }, 6);
    if (d.source || d.score || !d.dateText.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        if (d.platformIcon)
            row->addWidget(new SvgIcon(*d.platformIcon, 14, band));
        if (d.source) {
            auto *holder = new Tappable(
                d.sourceUrl ? std::function<void()>([this] { launchSource(); }) : std::function<void()>(), band);
            auto *h = kit::rowLayout(holder, { 0, 0, 0, 0 });
            auto *name = new CardLabel(
                *d.source, 13, 600, [] { return QColor::fromRgba(kSourceAccent); }, holder);
            name->setObjectName(QStringLiteral("contentSource"));
            // A long name is shortened so that the score and date keep their room; the holder's
            // stretch of 1 gives it what is left.
            name->setElided(true);
            if (d.sourceUrl) {
                QFont f = name->font();
                f.setUnderline(true);
                name->setFont(f);
            }
            h->addWidget(name);
            holder->setObjectName(QStringLiteral("contentSourceTap"));
            row->addWidget(holder, 1);
        }
        if (d.score)
            row->addWidget(new ScoreChip(*d.score, band));
        if (!d.dateText.isEmpty()) {
            row->addWidget(new CardLabel(
                QStringLiteral("·"), 13, 400, [] { return AppTheme::txtTertiary(); }, band));
            auto *date = new CardLabel(
                d.dateText, 13, 400, [] { return AppTheme::txtTertiary(); }, band);
            date->setObjectName(QStringLiteral("contentDate"));
            date->setWordWrap(false);
            row->addWidget(date);
        }
        // With a source the holder already takes the spare width. Without one this stretch takes
        // it and pushes the chevron to the right edge.
        row->addStretch(d.source ? 0 : 1);
        if (hasRules) {
            auto *chevron = new GlyphWidget(
                card_glyphs::kChevronDown, 14, QColor::fromRgba(kSourceAccent), m_flags->rulesOpen ? 180 : 0, band);
            chevron->setObjectName(QStringLiteral("contentRulesChevron"));
            // Names what a tap will do, with the count while closed: two rules give "Show matched
            // rules (2)".
            chevron->setAccessibleName(m_flags->rulesOpen
                    ? QStringLiteral("Hide matched rules")
                    : QStringLiteral("Show matched rules (%1)").arg(d.mandateRows.size()));
            row->addWidget(chevron);
        }
        column->addLayout(row);
    }
    // Closed rules are not created at all, which is why opening them needs a rebuild.
    if (hasRules && m_flags->rulesOpen) {
        column->addWidget(new Hairline(band));
        for (const content_card::MandateRow &rule : d.mandateRows) {
            auto *line = new QHBoxLayout;
            line->setSpacing(6);
            // Aligned to the top so the bullet stays beside the first line of a title that wraps.
            line->addWidget(new CardLabel(
                                QStringLiteral("•"), 13, 400, [] { return AppTheme::txtSecondary(); }, band),
                0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(1);
            auto *title = new CardLabel(
                rule.title, 13, 500, [] { return AppTheme::txtPrimary(); }, band);
            title->setObjectName(QStringLiteral("contentRuleTitle"));
            texts->addWidget(title);
            if (rule.reasoning)
                texts->addWidget(new CardLabel(
                    *rule.reasoning, 12, 300, [] { return AppTheme::txtSecondary(); }, band));
            line->addLayout(texts, 1);
            column->addLayout(line);
        }
    }
    return band;
}

// Each platform branch needs its own text as well as the name; otherwise control goes on to the
// fallback, as for a tweet without text. A "linkedin" item has no branch of its own, so it shows
// the first useful line of smartBrevitySummary, or null comes back if there is none.
QWidget *ContentMessageCard::sourceZone(QWidget *parent)
{
    const content_card::Derived &d = m_derived;
    const QString platform = d.effectivePlatform.value_or(QString());
    // Shared by the headline and video zones. The tweet zone is a plain widget, so its link is
    // reached through the header.
    const auto onSource = d.sourceUrl ? std::function<void()>([this] { launchSource(); }) : std::function<void()>();
    if (platform == QLatin1String("tweet") && d.tweetText) {
        auto *zone = new QWidget(parent);
        zone->setObjectName(QStringLiteral("contentTweet"));
        auto *column = kit::columnLayout(zone, { 0, 0, 0, 0 }, 8);
        if (d.replyText) {
            auto *box = new FilledBox([] { return AppTheme::bgSecondary(); }, 8, zone);
            box->setObjectName(QStringLiteral("contentReply"));
            auto *b = kit::columnLayout(box, { 10, 8, 10, 8 });
            if (d.replyHandle)
                b->addWidget(new CardLabel(
                    QStringLiteral("Replying to ") + *d.replyHandle, 12, 500, [] { return AppTheme::txtTertiary(); },
                    box));
            auto *text = new CardLabel(
                *d.replyText, 13, 400, [] { return AppTheme::txtSecondary(); }, box);
            // Limited so that a long post being answered does not outweigh the tweet itself.
            text->setMaxLines(3);
            b->addWidget(text);
            column->addWidget(box);
        }
        if (d.tweetAuthorHandle) {
            auto *handle = new CardLabel(
                *d.tweetAuthorHandle, 12, 600, [] { return AppTheme::txtSecondary(); }, zone);
            handle->setObjectName(QStringLiteral("contentHandle"));
            handle->setWordWrap(false);
            handle->setContentsMargins(8, 2, 8, 2);
            handle->setAutoFillBackground(true);
            QPalette p = handle->palette();
            p.setColor(QPalette::Window, AppTheme::bgSecondary());
            handle->setPalette(p);
            // Left alignment keeps the filled background as wide as the handle; without it the
            // column would stretch the label.
            column->addWidget(handle, 0, Qt::AlignLeft);
        }
        auto *quote = new QHBoxLayout;
        quote->setSpacing(10);
        quote->addWidget(new QuoteBar(zone));
        auto *text = new CardLabel(
            *d.tweetText, 15, 400, [] { return AppTheme::txtPrimary(); }, zone);
        text->setObjectName(QStringLiteral("contentTweetText"));
        text->setItalic(true);
        quote->addWidget(text, 1);
        column->addLayout(quote);
        if (!d.tweetImageUrls.isEmpty()) {
            auto *tiles = new QWidget(zone);
            auto *flow = new FlowLayout(tiles, 8, 8);
            flow->setContentsMargins(0, 0, 0, 0);
            // The tiles keep their 120 px squares while loading and after a failure, but the
            // transparent placeholder leaves them blank.
            for (const QString &url : d.tweetImageUrls)
                flow->addWidget(new RemotePicture(url, QSize(120, 120), Qt::transparent, tiles));
            column->addWidget(tiles);
        }
        return zone;
    }
    if (platform == QLatin1String("news") && d.articleHeadline) {
        auto *zone = new Tappable(onSource, parent);
        zone->setObjectName(QStringLiteral("contentHeadline"));
        auto *l = kit::columnLayout(zone, { 0, 0, 0, 0 });
        l->addWidget(new CardLabel(
            *d.articleHeadline, 19, 700, [] { return AppTheme::txtPrimary(); }, zone));
        return zone;
    }
    if (platform == QLatin1String("youtube") && d.videoTitle) {
        auto *zone = new Tappable(onSource, parent);
        zone->setObjectName(QStringLiteral("contentVideo"));
        auto *l = kit::columnLayout(zone, { 0, 0, 0, 0 }, 8);
        // 320 by 180 is the 16:9 shape of a video, and the visible placeholder holds its place
        // until the picture is there.
        if (d.videoThumbnailUrl)
            l->addWidget(new RemotePicture(*d.videoThumbnailUrl, QSize(320, 180), AppTheme::bgSecondary(), zone));
        l->addWidget(new CardLabel(
            *d.videoTitle, 16, 600, [] { return AppTheme::txtPrimary(); }, zone));
        return zone;
    }
    const std::optional<QString> fallback = content_card::firstMeaningfulLine(d.smartBrevitySummary);
    if (!fallback)
        return nullptr;
    auto *line = new CardLabel(
        *fallback, 15, 500, [] { return AppTheme::txtPrimary(); }, parent);
    line->setObjectName(QStringLiteral("contentFallback"));
    return line;
}

// Takes ownership of body: it becomes part of the section when open and is deleted when closed, so
// the caller must not use it afterwards. The member pointer lets one function serve both sections.
QWidget *ContentMessageCard::toggleSection(const QString &title, bool open, const QString &openLabel,
    const QString &closedLabel, void (ContentMessageCard::*toggle)(), QWidget *body, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *column = kit::columnLayout(section, { 0, 0, 0, 0 }, 0);
    auto *row = new Band([this, toggle] { (this->*toggle)(); }, section);
    row->hairlineBelow = false;
    // The title also picks the object name, so renaming the section in rebuild means changing this
    // test too.
    row->setObjectName(title == QLatin1String("Extended Summary") ? QStringLiteral("contentExtendedToggle")
                                                                  : QStringLiteral("contentWhyToggle"));
    row->setAccessibleName(open ? openLabel : closedLabel);
    auto *r = kit::rowLayout(row, { 12, 8, 16, 8 }, 6);
    // The right chevron turned by 90 degrees points down, for an open section.
    r->addWidget(new GlyphWidget(card_glyphs::kChevronRight, 14, AppTheme::txtTertiary(), open ? 90 : 0, row));
    r->addWidget(new CardLabel(
                     title, 13, 600, [] { return AppTheme::txtSecondary(); }, row),
        1);
    column->addWidget(row);
    if (open) {
        // An empty action makes this band a plain background; only the title row toggles.
        auto *box = new Band({}, section);
        box->hairlineBelow = false;
        auto *b = kit::columnLayout(box, { 16, 4, 16, 12 });
        body->setParent(box);
        b->addWidget(body);
        column->addWidget(box);
    } else {
        // The body was never placed in a layout or shown, so it can go at once instead of through
        // deleteLater.
        delete body;
    }
    return section;
}
