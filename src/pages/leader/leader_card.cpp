/*
 * Draws the card for one supported leader from the JSON record of the support relationship. The
 * constructor does nearly all the work: it stacks an accent strip, a padded body with picture,
 * texts and duration, and a bar with two tappable halves. The duration is worked out once, while
 * the card is built. The time comes from the page context's clock when it has one, and from the
 * system otherwise.
 */
#include "pages/leader/leader_card.h"

#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/picture_avatar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kCardAvatarRadius = 24;

QColor cardSecondaryText()
{
    return AppTheme::txtSecondary();
}

// Builds a phrase such as "for 1 day" or "for 3 days": the "s" is added from two upwards.
// supportDuration passes no zero, because it has dealt with anything under a day before.
QString cardCounted(qint64 count, const char *unit)
{
    return QStringLiteral("for %1 %2%3")
        .arg(count)
        .arg(QLatin1String(unit))
        .arg(count >= 2 ? QStringLiteral("s") : QString());
}

// A plain area in a theme colour read at each paint, so a theme change shows.
class ThemeFill : public QWidget
{
public:
    explicit ThemeFill(std::function<QColor()> colour)
        : m_colour(std::move(colour))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour());
    }

private:
    std::function<QColor()> m_colour;
};

// One half of the bottom bar: icon and label centred, the whole half taps.
class CardAction : public KitButtonBase
{
public:
    // The label is painted and is not a child widget, so the accessible name is what gives its
    // text to assistive tools. It is read from m_label because the argument has already been moved
    // from.
    CardAction(QString icon, QString label, std::function<void()> onPressed)
        : m_icon(std::move(icon))
        , m_label(std::move(label))
    {
        setOnPressed(std::move(onPressed));
        setAccessibleName(m_label);
        setFixedHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isPressed() || isHovered())
            painter.fillRect(rect(), AppTheme::subtleOverlay(isPressed() ? 0.10 : 0.05));
        QFont font = this->font();
        font.setPixelSize(14);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const int textWidth = QFontMetrics(font).horizontalAdvance(m_label);
        const int iconSize = 16;
        const int gap = 6;
        // Icon, gap and text are centred as one group. In a half 200 wide with a text of 38, the
        // group is 16 + 6 + 38 = 60, so the icon starts at 70 and the text at 92.
        const int left = (width() - (iconSize + gap + textWidth)) / 2;
        const QColor colour = AppTheme::txtPrimary();
        Icon::paint(painter, m_icon, colour, QRectF(left, (height() - iconSize) / 2.0, iconSize, iconSize));
        painter.setPen(colour);
        painter.drawText(
            QRect(left + iconSize + gap, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }

private:
    QString m_icon;
    QString m_label;
};

} // namespace

// Tries the smallest unit first, with a month taken as 30 days and a year as 365. Thus 30 days
// give "for 30 days", 31 give "for 1 month", 365 give "for 12 months" (365 / 30) and 366 give "for
// 1 year".
QString LeaderCard::supportDuration(const QJsonValue &createdAt, const QDateTime &now)
{
    // A missing key arrives here as an undefined value, so it ends as "recently" just like a text
    // that does not parse.
    if (!createdAt.isString())
        return QStringLiteral("recently");
    const QDateTime since = QDateTime::fromString(createdAt.toString(), Qt::ISODateWithMs);
    if (!since.isValid())
        return QStringLiteral("recently");
    // Whole days, truncated toward zero: a time ahead of now counts as today.
    const qint64 days = since.secsTo(now) / (24 * 60 * 60);
    if (days < 1)
        return QStringLiteral("since today");
    if (days <= 30)
        return cardCounted(days, "day");
    if (days <= 365)
        return cardCounted(days / 30, "month");
    return cardCounted(days / 365, "year");
}

// Keeps a reference to the context, not a copy, so the context must outlive the card. Fields
// missing from the record read as empty strings, which leaves the name and e-mail labels blank but
// in place.
LeaderCard::LeaderCard(
    const PageContext &context, QJsonObject relationship, std::function<void()> onEdit, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("leaderCard"));
    const QJsonObject leader = relationship.value(QStringLiteral("leader")).toObject();
    const QString name = leader.value(QStringLiteral("name")).toString();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ElegantCard;
    // The card's own padding is removed so that the strip and the bottom bar reach its edges; the
    // body brings its own margins instead.
    card->setPadding(QMargins());
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(0);

    auto *strip = new ThemeFill([] { return AppTheme::accent(); });
    strip->setObjectName(QStringLiteral("leaderCardStrip"));
    strip->setFixedHeight(4);
    column->addWidget(strip);

    auto [body, bodyLayout] = kit::columnBox(QString(), { 16, 14, 16, 14 }, 10);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *avatar = new PictureAvatar(
        name, PictureAvatar::pictureUrl(leader.value(QStringLiteral("avatar")).toString()), kCardAvatarRadius);
    avatar->setObjectName(QStringLiteral("leaderCardAvatar"));
    row->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    ElegantLabel *title = kit::text(TextRole::BodyLarge, name, {}, 600);
    title->setObjectName(QStringLiteral("leaderCardName"));
    title->setMaxLines(1);
    names->addWidget(title);
    ElegantLabel *email
        = kit::text(TextRole::BodySmall, leader.value(QStringLiteral("email")).toString(), &cardSecondaryText);
    email->setObjectName(QStringLiteral("leaderCardEmail"));
    email->setMaxLines(1);
    names->addWidget(email);
    row->addLayout(names, 1);
    bodyLayout->addLayout(row);

    const QString introduction = leader.value(QStringLiteral("introduction")).toString();
    if (!introduction.isEmpty()) {
        ElegantLabel *intro = kit::text(TextRole::BodyMedium, introduction, &cardSecondaryText);
        intro->setObjectName(QStringLiteral("leaderCardIntroduction"));
        intro->setItalic(true);
        intro->setWordWrap(true);
        intro->setMaxLines(2);
        bodyLayout->addWidget(intro);
    }
    ElegantLabel *since = kit::text(
        TextRole::BodySmall,
        QStringLiteral("Supporting ") + supportDuration(relationship.value(QStringLiteral("createdAt")), now()),
        [] { return AppTheme::accent(); }, 500);
    since->setObjectName(QStringLiteral("leaderCardDuration"));
    bodyLayout->addWidget(since);
    column->addWidget(body);

    auto *bar = new ThemeFill([] { return AppTheme::bgSecondary(); });
    bar->setObjectName(QStringLiteral("leaderCardActions"));
    auto *actions = new QHBoxLayout(bar);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    // The navigator is read when the half is tapped; without one the tap does nothing.
    auto *alerts = new CardAction(QStringLiteral("circle-alert"), QStringLiteral("Alerts"), [this] {
        if (m_context.navigator)
            m_context.navigator->go(QStringLiteral("/notifications"));
    });
    alerts->setObjectName(QStringLiteral("leaderCardAlerts"));
    // Both halves get stretch 1, so they share evenly the width left beside the divider.
    actions->addWidget(alerts, 1);
    auto *divider = new ThemeFill([] { return AppTheme::bdrHairline(); });
    divider->setFixedWidth(1);
    actions->addWidget(divider);
    auto *edit = new CardAction(QStringLiteral("square-pen"), QStringLiteral("Edit"), std::move(onEdit));
    edit->setObjectName(QStringLiteral("leaderCardEdit"));
    actions->addWidget(edit, 1);
    column->addWidget(bar);
}

QDateTime LeaderCard::now() const
{
    return m_context.clock ? m_context.clock() : QDateTime::currentDateTime();
}
