/*
 * Builds the widgets that show tracked items: a profile card or header, a news card, and a
 * description that folds. The two card constructors turn their JSON into a plain record through
 * trackercards::profileOf or newsOf, then pick widgets by which texts the record has. A profile
 * card's remove button lies outside the layout, so resizeEvent places it, while a news card's sits
 * in its row. Taps and removals go out through the callbacks passed in.
 */
#include "pages/trackers/tracker_cards.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/media/media_tile.h"
#include "theme/ui/velmorin_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr QRgb kTrackerAccent = 0xFFD97548;
constexpr char32_t kRemoveGlyph = 0xE18D;
constexpr char32_t kNewsGlyph = 0xE348;
constexpr char32_t kKindGlyph = 0xE14A;
constexpr char32_t kLanguageGlyph = 0xE0E8;

// Falls through three choices: the picture when there is an address, the platform's mark when
// there is no title to take a letter from, else a letter avatar. The radius is half the side, so
// the list card's 20 gives a 40 by 40 picture.
QWidget *avatar(const trackercards::Profile &profile, SocialPlatform platform, int radius, bool header)
{
    if (!profile.imageUrl.isEmpty()) {
        MediaAsset asset;
        asset.url = profile.imageUrl;
        auto *picture = new MediaTile(asset, { 2 * radius, 2 * radius });
        picture->setObjectName(QStringLiteral("trackedAvatar"));
        picture->setRadius(radius);
        return picture;
    }
    if (profile.title.isEmpty())
        return new PlatformMark(trackercards::platformName(platform) == QLatin1String("twitter")
                ? QStringLiteral("x")
                : trackercards::platformName(platform),
            2 * radius, header ? 22 : 18);
    const LetterAvatar::Look look = header
        ? LetterAvatar::accentLook(QColor::fromRgba(kTrackerAccent))
        : LetterAvatar::Look { [] { return AppTheme::bgSecondary(); }, [] { return AppTheme::txtSecondary(); } };
    auto *letter = new LetterAvatar(profile.title, radius, look);
    letter->setObjectName(QStringLiteral("trackedLetter"));
    return letter;
}

TextActionButton *removeButton(std::function<void()> onRemove)
{
    // The glyph is a single char32_t with no terminator, so the length 1 has to be given; without
    // it fromUcs4 would read on past the constant.
    auto *remove = new TextActionButton(QString::fromUcs4(&kRemoveGlyph, 1), std::move(onRemove));
    remove->setObjectName(QStringLiteral("trackerRemove"));
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAccessibleName(QStringLiteral("Remove"));
    remove->setPadding({ 4, 4, 4, 4 });
    remove->setTextStyleColor([] { return AppTheme::txtTertiary(); });
    return remove;
}

QWidget *chip(char32_t glyph, const QString &text)
{
    auto *box = new ElegantCard;
    box->setObjectName(QStringLiteral("newsChip"));
    box->setElevation(ElegantElevation::Flat);
    box->setRadius(4);
    box->setPadding({ 8, 4, 8, 4 });
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(new SocialGlyph(glyph, 12, [] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.7); }));
    auto *label = kit::text(
        TextRole::LabelSmall, text, [] { return AppTheme::txtSecondary(); }, 500);
    label->setObjectName(QStringLiteral("newsChipText"));
    line->addWidget(label);
    box->contentLayout()->addLayout(line);
    return box;
}

} // namespace

// Starts folded at six lines. foldsDescription decides from the text alone whether the toggle
// shows, without measuring the label, so the card's width plays no part: 121 characters get
// "more", and 120 on one line do not.
FoldingText::FoldingText(const QString &text, TextRole role, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("foldingText"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = kit::text(role, text, [] { return AppTheme::txtSecondary(); });
    m_label->setObjectName(QStringLiteral("foldingTextBody"));
    m_label->setMaxLines(6);
    column->addWidget(m_label);
    m_toggle = new TextActionButton(QStringLiteral("more"), [this] { flip(); });
    m_toggle->setObjectName(QStringLiteral("foldingToggle"));
    m_toggle->setPadding({ 0, 0, 0, 0 });
    m_toggle->setFontPx(13, 600);
    m_toggle->setTextStyleColor([] { return QColor::fromRgba(kTrackerAccent); });
    m_toggle->setVisible(trackercards::foldsDescription(text));
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
}

void FoldingText::flip()
{
    m_expanded = !m_expanded;
    m_label->setMaxLines(m_expanded ? 0 : 6);
    m_toggle->setText(m_expanded ? QStringLiteral("less") : QStringLiteral("more"));
    // flip is public, so it can also open a short text: "less" then shows while it is open, and
    // the toggle hides again once it is folded.
    m_toggle->setVisible(m_expanded || trackercards::foldsDescription(m_text));
}

// Header mode builds a ProfileHeader and returns early, so onTap and onRemove go unused there and
// m_remove stays null. List mode wraps a VelmorinCardView and lays the remove button over it when
// onRemove is set.
SocialProfileCard::SocialProfileCard(const QJsonObject &item, SocialPlatform platform, std::function<void()> onTap,
    std::function<void()> onRemove, bool headerMode, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("socialProfileCard"));
    const trackercards::Profile profile = trackercards::profileOf(item, platform);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (headerMode) {
        std::optional<QString> subtitle = profile.subtitle;
        // The header gets its counts from headerStats, so a subtitle that is only a count, such as
        // "Followers: 1200", is left out. Any other subtitle stays.
        if (subtitle
            && (subtitle->startsWith(QLatin1String("Followers:"))
                || subtitle->startsWith(QLatin1String("Subscribers:"))))
            subtitle.reset();
        QWidget *description
            = profile.description.isEmpty() ? nullptr : new FoldingText(profile.description, TextRole::BodyMedium);
        outer->addWidget(new ProfileHeader(profile.imageUrl.isEmpty() ? std::nullopt : std::optional(profile.imageUrl),
            profile.title, subtitle, trackercards::headerStats(item, platform), nullptr, description));
        return;
    }
    // A description goes to one of two places, never both: a FoldingText as content for Facebook
    // and Instagram, plain description text for the others. An empty one sets neither.
    const bool folds = (platform == SocialPlatform::facebook || platform == SocialPlatform::instagram)
        && !profile.description.isEmpty();
    VelmorinCardOptions options;
    options.avatar = avatar(profile, platform, 20, false);
    options.title = profile.title;
    options.subtitle = profile.subtitle;
    if (!folds && !profile.description.isEmpty())
        options.description = profile.description;
    if (folds)
        options.content = new FoldingText(profile.description, TextRole::BodyMedium);
    if (profile.extraLine) {
        auto *extra = kit::text(TextRole::BodyLarge, *profile.extraLine);
        extra->setObjectName(QStringLiteral("trackedExtraLine"));
        options.actions = { extra };
    }
    options.onTap = std::move(onTap);
    auto *card = new VelmorinCardView(options);
    outer->addWidget(card);
    if (onRemove) {
        // The button is a child of this widget but in no layout, so it takes no room from the
        // card; raise keeps it above the card it overlaps.
        m_remove = removeButton(std::move(onRemove));
        m_remove->setParent(this);
        m_remove->raise();
    }
}

void SocialProfileCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Over the card's top-right corner.
    if (m_remove) {
        // The size is set first because the move reads the width: at 400 wide with a 24 wide
        // button, x is 400 - 24 - 14 = 362. Doing this at each resize keeps the button at the
        // right edge.
        m_remove->resize(m_remove->sizeHint());
        m_remove->move(width() - m_remove->width() - 14, 12);
    }
}

NewsCard::NewsCard(const QJsonObject &item, std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("newsCard"));
    const trackercards::NewsItem news = trackercards::newsOf(item);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ElegantCard;
    outer->addWidget(card);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *badge = new ElegantCard;
    badge->setRadius(20);
    badge->setPadding({ 0, 0, 0, 0 });
    badge->setFixedSize(40, 40);
    badge->contentLayout()->addWidget(
        new SocialGlyph(kNewsGlyph, 18, [] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.6); }), 0,
        Qt::AlignCenter);
    row->addWidget(badge, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *name = kit::text(TextRole::HeadlineSmall, news.name, {}, 600);
    name->setObjectName(QStringLiteral("newsName"));
    name->setMaxLines(2);
    column->addWidget(name);
    // The chips' widget is made only when one of the two is there; an empty one would still cost
    // the column its spacing of 6.
    if (news.kind || news.language) {
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 8, 6);
        if (news.kind)
            flow->addWidget(chip(kKindGlyph, *news.kind));
        if (news.language)
            flow->addWidget(chip(kLanguageGlyph, *news.language));
        column->addWidget(chips);
    }
    if (!news.address.isEmpty()) {
        auto *address = kit::text(
            TextRole::LabelMedium, news.address, [] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.7); },
            300);
        address->setObjectName(QStringLiteral("newsAddress"));
        address->setMaxLines(2);
        column->addSpacing(2);
        column->addWidget(address);
    }
    row->addLayout(column, 1);
    row->addWidget(removeButton(std::move(onRemove)), 0, Qt::AlignTop);
    card->contentLayout()->addLayout(row);
}
