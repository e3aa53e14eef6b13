/*
 * Builds the page frame and the ready-made cards that a page puts into it. buildFrame() wraps a
 * scroll area in the onboarding chrome and hands back the inner column. A page fills that column
 * with headings, shimmer placeholders or cards, and calls clear() on it before drawing its next
 * state. The module keeps no state of its own: each call returns new widgets without a parent,
 * which the layout they are added to takes over.
 */
#include "pages/onboarding_v2/plan_rows_frame.h"

#include "pages/onboarding_v2/walker_step_support.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/shimmer_loader.h"
#include "utils/iso8601.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace planrows {

Frame buildFrame(QWidget *page, const QString &routePath, std::function<void()> onBack)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(24, 24, 24, 48);
    auto *columnHolder = new QWidget(content);
    columnHolder->setMaximumWidth(kColumnWidth);
    auto *body = new QVBoxLayout(columnHolder);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);
    // Only the holder has a stretch factor, so it takes the width first, up to kColumnWidth, and
    // the two spacers share what is left. In a 1400 px viewport the margins leave 1352 px, the
    // column gets 1008 and each side 172.
    centre->addStretch(0);
    centre->addWidget(columnHolder, 1);
    centre->addStretch(0);
    scroll->setWidget(content);

    OnboardingChromeParams params;
    params.child = scroll;
    params.progressStrip = new OnboardingProgressStrip({});
    params.showSkip = true;
    // Outside the walk the page shows no Back, and `onBack` is then dropped without being run.
    params.showBack = walkerstep::isInsideWalk(routePath);
    if (params.showBack)
        params.onBack = std::move(onBack);
    auto *shell = new OnboardingChromeShell(std::move(params), page);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(shell);
    return { shell, body };
}

void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Taking an item out of the layout does not take its widget out of the parent, so
            // without hide() the old widget would stay on screen until the event loop deletes it.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            // The inner layout is emptied before it is deleted below, because its widgets can no
            // longer be reached through it afterwards. Here the item is the layout itself, so the
            // one `delete item` frees it, and a spacer too.
            clear(inner);
        }
        delete item;
    }
}

QString lockedInDay(const QString &isoText)
{
    static const char *const kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const QString trimmed = isoText.trimmed();
    if (trimmed.isEmpty())
        return QString();
    QDate day;
    // A moment is shown on the user's own day: "2024-03-05T20:00:00Z" is 01:30 on 6 March at
    // UTC+05:30 and gives " on 6 Mar".
    if (const std::optional<QDateTime> time = parseIso8601(trimmed); time && time->isValid())
        day = time->toLocalTime().date();
    else
        // A date without a time stays on its day wherever the user is.
        day = QDate::fromString(trimmed, Qt::ISODate);
    // This also guards the month table below, since an invalid date has month 0 and would index
    // -1.
    if (!day.isValid())
        return QString();
    return QStringLiteral(" on %1 %2").arg(day.day()).arg(QLatin1String(kMonths[day.month() - 1]));
}

ElegantLabel *heading(const QString &text)
{
    auto *label = new ElegantLabel(text);
    label->setStyle(AppTheme::textStyle(TextRole::HeadlineSmall));
    // The colour is passed as a function and not as a value, so the label can ask the theme again.
    label->setColorFunction([] { return AppTheme::txtPrimary(); });
    return label;
}

ElegantLabel *paragraph(const QString &text)
{
    auto *label = new ElegantLabel(text);
    label->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
    label->setColorFunction([] { return AppTheme::txtSecondary(); });
    return label;
}

QWidget *shimmerBar(int width, int height)
{
    return new ShimmerLoader(width > 0 ? std::optional<qreal>(width) : std::optional<qreal>(ShimmerLoader::fill),
        height, 6, ShimmerShape::Rectangle);
}

QWidget *shimmerCard(const QList<int> &rowWidths, int rowHeight)
{
    // With rows {0, 220} and the default height the card holds the 140 by 14 title bar, a 40 px
    // high bar across the column and one 220 px wide. An empty list leaves the title bar alone.
    auto *card = new ElegantCard;
    card->setPadding(QMargins(16, 16, 16, 16));
    card->contentLayout()->setSpacing(10);
    card->contentLayout()->addWidget(shimmerBar(140, 14), 0, Qt::AlignLeft);
    for (const int width : rowWidths) {
        // A full-width bar takes the column; a short one keeps its width.
        if (width > 0)
            card->contentLayout()->addWidget(shimmerBar(width, rowHeight), 0, Qt::AlignLeft);
        else
            card->contentLayout()->addWidget(shimmerBar(width, rowHeight));
    }
    return card;
}

QWidget *messageCard(const QString &title, const QString &text, const QString &button, std::function<void()> onButton,
    std::optional<QColor> accent)
{
    auto *card = new ElegantCard;
    card->setPadding(QMargins(20, 20, 20, 20));
    card->setAccent(accent);
    card->contentLayout()->setSpacing(8);
    auto *first = new ElegantLabel(title);
    first->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(600));
    first->setColorFunction([] { return AppTheme::txtPrimary(); });
    card->contentLayout()->addWidget(first);
    // An empty text or button label adds no widget, so the card has no blank line or gap. Without
    // a label `onButton` is ignored.
    if (!text.isEmpty())
        card->contentLayout()->addWidget(paragraph(text));
    if (!button.isEmpty())
        card->contentLayout()->addWidget(new PrimaryButton(button, std::move(onButton)), 0, Qt::AlignLeft);
    return card;
}

QWidget *successCard(const QString &text, const QString &title)
{
    auto *card = new ElegantCard;
    card->setPadding(QMargins(20, 16, 20, 16));
    card->setAccent(AppTheme::successClr());
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // Top alignment keeps the check beside the first line when the texts wrap or a title stands
    // above them.
    row->addWidget(new OnboardingGlyph(
                       onboardingglyph::kCheckCircle, [] { return AppTheme::successClr(); }, 22),
        0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    if (!title.isEmpty()) {
        auto *name = new ElegantLabel(title);
        name->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(600));
        name->setColorFunction([] { return AppTheme::txtPrimary(); });
        texts->addWidget(name);
    }
    auto *line = new ElegantLabel(text);
    line->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
    line->setColorFunction([] { return AppTheme::txtPrimary(); });
    texts->addWidget(line);
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace planrows
