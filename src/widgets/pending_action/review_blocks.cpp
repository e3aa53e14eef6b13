/*
 * Supplies the small building blocks that the review layouts share: styled labels, cards, boxes,
 * the header, the outcome card and the decision buttons. Each function creates new widgets from
 * its arguments and keeps no state, so showing a change means building again. Most of the wording
 * goes through one label helper, which keeps fonts and colours alike across layouts.
 */
#include "widgets/pending_action/review_blocks.h"

#include "theme/app_theme.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/tinted_svg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace reviewblocks {

// Hands the label a colour function rather than a fixed colour, which callers can replace
// afterwards, as the "You" label does. Word wrap is on by default; callers with a single glyph
// turn it off.
ElegantLabel *text(const QString &value, bool secondary, int weight, qreal px)
{
    auto *label = new ElegantLabel(value);
    TextStyle style = AppTheme::textStyle(TextRole::BodyMedium).withWeight(weight).withSize(px);
    label->setStyle(style);
    label->setColorFunction(secondary ? &AppTheme::txtSecondary : &AppTheme::txtPrimary);
    label->setWordWrap(true);
    return label;
}

ElegantLabel *heading(const QString &value)
{
    return text(value, false, 600, 15);
}

QWidget *tintedBox(const QString &value)
{
    auto *box = new CleanContainer(text(value));
    box->setPadding(QMargins(12, 10, 12, 10));
    box->setRadius(8);
    box->setBackgroundColor(AppTheme::bgSecondary());
    box->setBorderColor(AppTheme::bdrLight());
    return box;
}

// An empty subtitle or badge adds no widget, so callers pass a field straight in even when it may
// be missing. The subtitle is upper-cased here: "Google" shows as "GOOGLE".
QWidget *actionTypeHeader(const QString &title, const QString &glyph, const QString &subtitle, const QString &badge)
{
    auto *card = new ElegantCard;
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    ElegantLabel *mark = text(glyph, false, 600, 18);
    mark->setWordWrap(false);
    mark->setAlignment(Qt::AlignCenter);
    auto *tile = new CleanContainer(mark);
    // The padding is cleared so the glyph can use the whole 40 by 40 tile and sit in its centre.
    tile->setPadding(QMargins());
    tile->setFixedBoxSize(40, 40);
    tile->setRadius(8);
    tile->setBackgroundColor(AppTheme::bgTertiary());
    row->addWidget(tile, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(text(title, false, 600, 18));
    if (!subtitle.isEmpty())
        titles->addWidget(text(subtitle.toUpper(), true, 500, 12));
    row->addLayout(titles, 1);
    if (!badge.isEmpty())
        row->addWidget(new ElegantToneChip(badge, ElegantTone::Neutral), 0, Qt::AlignTop);
    card->contentLayout()->addLayout(row);
    return card;
}

// The starting values are the expired wording, so a status that matches no branch, an empty one
// included, reads as expired. Matching is exact and upper-case. SUPERSEDED changes only the
// sentence and keeps the neutral dash.
QWidget *alreadyProcessedCard(const QString &status)
{
    QString glyph = QStringLiteral("–");
    QString sentence = QStringLiteral("This action has expired");
    ElegantTone tone = ElegantTone::Neutral;
    if (status == QLatin1String("APPROVED")) {
        glyph = QStringLiteral("✓");
        sentence = QStringLiteral("This action has been approved");
        tone = ElegantTone::Success;
    } else if (status == QLatin1String("REJECTED")) {
        glyph = QStringLiteral("✕");
        sentence = QStringLiteral("This action was declined");
        tone = ElegantTone::Critical;
    } else if (status == QLatin1String("SUPERSEDED")) {
        sentence = QStringLiteral("A newer draft replaced this one");
    }
    auto *card = new ElegantCard;
    auto *row = new QHBoxLayout;
    row->addWidget(new ElegantToneChip(glyph, tone, true));
    row->addWidget(text(sentence, false, 500), 1);
    card->contentLayout()->addLayout(row);
    return card;
}

QWidget *draftMessageBlock(const QString &value)
{
    auto [block, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 6);
    column->addWidget(text(QStringLiteral("What I'd send"), true, 600, 12));
    column->addWidget(tintedBox(value));
    return block;
}

// Busy empties both callbacks, so a running request cannot be sent again or declined midway. With
// busy false and approveEnabled false, Decline still works while Approve has no callback.
QWidget *approveRejectRow(const ApproveRow &spec)
{
    auto [row, layout] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 12);
    const bool idle = !spec.busy;
    auto *decline = new CleanButton(
        QStringLiteral("Decline"), CleanButtonVariant::Outline, idle ? spec.onDecline : std::function<void()> {});
    decline->setObjectName(QStringLiteral("declineButton"));
    auto *approve = new CleanButton(spec.busy ? QStringLiteral("Sending...") : spec.approveLabel,
        CleanButtonVariant::Primary, idle && spec.approveEnabled ? spec.onApprove : std::function<void()> {});
    approve->setObjectName(QStringLiteral("approveButton"));
    approve->setLoading(spec.busy);
    layout->addStretch(1);
    layout->addWidget(decline);
    layout->addWidget(approve);
    return new CleanContainer(row);
}

// Null children are skipped, which lets a layout list an optional card without testing for it. The
// closing stretch takes up spare height, so the cards stay at the top at their natural size.
QWidget *column(const QList<QWidget *> &children)
{
    auto [host, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 16);
    for (QWidget *child : children) {
        if (child)
            layout->addWidget(child);
    }
    layout->addStretch(1);
    return host;
}

ElegantCard *card()
{
    auto *box = new ElegantCard;
    box->contentLayout()->setSpacing(8);
    return box;
}

QWidget *keyValue(const QString &label, const QString &value)
{
    auto [row, layout] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 12);
    ElegantLabel *key = text(label, true, 500, 13);
    // A fixed key width makes the values of stacked rows start at the same place; the value takes
    // the rest and wraps.
    key->setFixedWidth(110);
    layout->addWidget(key, 0, Qt::AlignTop);
    layout->addWidget(text(value), 1);
    return row;
}

QWidget *platformGlyph(const QString &platform, const QColor &color, int size)
{
    auto *glyph = new QLabel;
    // The lookup uses the lower-cased name, and a platform without an icon of its own gets the
    // website icon.
    const std::optional<QString> asset = AppTheme::providerIconAsset(platform.toLower());
    // The screen's pixel ratio is passed along so that the icon is drawn sharp on dense displays.
    const QImage image = tintedSvg(asset.value_or(QStringLiteral("assets/icons/website.svg")), QSizeF(size, size),
        color, glyph->devicePixelRatioF());
    if (!image.isNull())
        glyph->setPixmap(QPixmap::fromImage(image));
    // The size is set even when no image could be made, so the label keeps its place and the row
    // does not shift.
    glyph->setFixedSize(size, size);
    return glyph;
}

} // namespace reviewblocks
