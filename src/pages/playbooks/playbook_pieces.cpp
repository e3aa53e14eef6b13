/*
 * Builds the small views that the playbook pages put into their layouts, plus the label for a line
 * of work. The builders keep no state: a call makes a new widget without a parent, and the caller
 * has to place it in a layout or give it an owner. Object names are set on the parts so they can
 * be found later, and taps come back through the callbacks passed in.
 */
#include "pages/playbooks/playbook_pieces.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/skeletons.h"
#include "theme/ui/tap_area.h"
#include "theme/ui/team_cards.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace playbookpieces {

QString verticalLabel(const QString &vertical)
{
    if (vertical.isEmpty())
        return QStringLiteral("Other");
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    // Empty parts are skipped, so doubled or trailing separators leave no stray spaces:
    // "home__care-" splits into "home" and "care" and reads Home Care.
    QStringList words = vertical.split(separators, Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.left(1).toUpper() + word.mid(1);
    return words.join(u' ');
}

QWidget *skeletonCard()
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("playbookSkeleton"));
    card->contentLayout()->addWidget(new SkeletonColumn({ { SkeletonBar::Width::Fixed, 140, 14, 12 },
        { SkeletonBar::Width::Column, 0, 12, 8 }, { SkeletonBar::Width::WindowShare, 0.4, 12, 0 } }));
    return card;
}

QWidget *skeletonCards(int count)
{
    auto [holder, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    for (int i = 0; i < count; ++i)
        column->addWidget(skeletonCard());
    return holder;
}

// The label, not the callback, decides whether a button appears, so a callback passed with an
// empty label is dropped. Both callbacks are moved into their buttons.
QWidget *emptyCard(const QString &heading, const QString &text, const QString &primaryLabel,
    std::function<void()> onPrimary, const QString &textLabel, std::function<void()> onText)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("playbookEmpty"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new GlyphView(playbookglyph::kSparkles, 18, AppTheme::accent()), 0, Qt::AlignVCenter);
    auto *title = kit::text(TextRole::HeadlineSmall, heading);
    title->setObjectName(QStringLiteral("emptyHeading"));
    title->setWordWrap(true);
    // The stretch gives the heading the width left beside the glyph, and a long one wraps inside
    // it.
    top->addWidget(title, 1);
    column->addLayout(top);
    auto *sentence = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtSecondary(); });
    sentence->setWordWrap(true);
    column->addWidget(sentence);
    // Returning here keeps an empty button row, and the 10 of spacing before it, off a card that
    // has no buttons.
    if (primaryLabel.isEmpty() && textLabel.isEmpty())
        return card;
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (!primaryLabel.isEmpty()) {
        auto *primary = new PrimaryButton(primaryLabel, std::move(onPrimary));
        primary->setObjectName(QStringLiteral("emptyPrimary"));
        buttons->addWidget(primary);
    }
    if (!textLabel.isEmpty()) {
        auto *secondary = new TextActionButton(textLabel, std::move(onText));
        secondary->setObjectName(QStringLiteral("emptySecondary"));
        buttons->addWidget(secondary);
    }
    // Takes up the spare width so the buttons stay together at the leading edge.
    buttons->addStretch(1);
    column->addLayout(buttons);
    return card;
}

QWidget *noMatch(const QString &text)
{
    auto *line = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtSecondary(); });
    line->setObjectName(QStringLiteral("noMatch"));
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    return line;
}

QWidget *glyphButton(char32_t glyph, const QString &tooltip, const QString &objectName, std::function<void()> onTap)
{
    auto *area = new TapArea(std::move(onTap));
    area->setObjectName(objectName);
    area->setToolTip(tooltip);
    area->setCursor(Qt::PointingHandCursor);
    area->setFixedSize(32, 32);
    auto *layout = new QHBoxLayout(area);
    // A layout set on a widget starts with the style's margins, which would eat into the fixed 32
    // by 32 area.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlyphView(
                          glyph, 18, [] { return AppTheme::txtSecondary(); }, 18),
        0, Qt::AlignCenter);
    return area;
}

QWidget *addedChip()
{
    auto *chip = new ElegantToneChip(QStringLiteral("Added"), ElegantTone::Success);
    chip->setObjectName(QStringLiteral("playbookAdded"));
    return chip;
}

} // namespace playbookpieces
