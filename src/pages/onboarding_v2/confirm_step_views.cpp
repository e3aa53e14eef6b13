/*
 * Makes the widgets that confirm steps are put together from, and the JSON answers they send. The
 * builders return new widgets without a parent, which the caller's layout takes over. A tick card
 * doesn't decide its own state: a click runs its callback, the page's list of ids changes, and
 * setTicks() then writes the result back to the cards. Cards and ids are matched through object
 * names made of a prefix and the id, so those names have to be set before any ticks are updated.
 */
#include "pages/onboarding_v2/confirm_step_views.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace confirmviews {

namespace {

// A fixed colour with its alpha in the top byte, the same in light and dark themes; only the
// opacity it is drawn with differs.
constexpr QRgb kTickAccent = 0xFFD97548;

ElegantLabel *label(const QString &text, TextRole role, std::function<QColor()> color, const QString &name)
{
    auto *line = new ElegantLabel(text);
    line->setStyle(AppTheme::textStyle(role));
    line->setColorFunction(std::move(color));
    line->setWordWrap(true);
    if (!name.isEmpty())
        line->setObjectName(name);
    return line;
}

} // namespace

ElegantLabel *heading(const QString &text, const QString &name)
{
    return label(
        text, TextRole::HeadlineSmall, [] { return AppTheme::txtPrimary(); }, name);
}

// Doesn't go through label(), as it sets no colour function and no object name, and makes the text
// heavier than its role.
ElegantLabel *cardTitle(const QString &text)
{
    auto *title = new ElegantLabel(text);
    title->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(600));
    title->setWordWrap(true);
    return title;
}

ElegantLabel *bodyLine(const QString &text, const QString &name)
{
    return label(
        text, TextRole::BodyMedium, [] { return AppTheme::txtSecondary(); }, name);
}

ElegantLabel *errorLine(const QString &text, const QString &name)
{
    return label(
        text, TextRole::BodyMedium, [] { return AppTheme::error(); }, name);
}

QWidget *hero(const QString &title, const QString &subtitle)
{
    auto [box, column] = kit::columnBox(QStringLiteral("hero"), { 0, 8, 0, 8 }, 6);
    column->addWidget(heading(title, QStringLiteral("hero-title")));
    column->addWidget(bodyLine(subtitle, QStringLiteral("hero-subtitle")));
    return box;
}

QWidget *errorView(const QString &headingText, const QString &failure, std::function<void()> onRetry)
{
    auto [box, column] = kit::columnBox(QStringLiteral("error-view"), { 0, 48, 0, 48 }, 10);
    ElegantLabel *title = heading(headingText, QStringLiteral("error-heading"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    ElegantLabel *text = bodyLine(failure, QStringLiteral("error-text"));
    text->setAlignment(Qt::AlignHCenter);
    text->setMaxLines(3);
    column->addWidget(text);
    auto *retry = new PrimaryButton(QStringLiteral("Retry"), std::move(onRetry));
    retry->setObjectName(QStringLiteral("retry"));
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return box;
}

EmptyView emptyView(const QString &headingText, const QString &line)
{
    EmptyView parts;
    parts.view = new QWidget;
    parts.view->setObjectName(QStringLiteral("empty-view"));
    parts.layout = new QVBoxLayout(parts.view);
    parts.layout->setContentsMargins(0, 48, 0, 48);
    parts.layout->setSpacing(10);
    ElegantLabel *title = heading(headingText);
    title->setAlignment(Qt::AlignHCenter);
    parts.layout->addWidget(title);
    ElegantLabel *text = bodyLine(line);
    text->setAlignment(Qt::AlignHCenter);
    parts.layout->addWidget(text);
    return parts;
}

PrimaryButton *continueButton(const QString &label, std::function<void()> onPressed)
{
    auto *button = new PrimaryButton(label, std::move(onPressed));
    button->setObjectName(QStringLiteral("continue"));
    return button;
}

FooterRow footerRow()
{
    FooterRow parts;
    parts.row = new QWidget;
    parts.row->setObjectName(QStringLiteral("footer"));
    parts.layout = new QHBoxLayout(parts.row);
    parts.layout->setContentsMargins(0, 12, 0, 0);
    parts.layout->setSpacing(12);
    // The stretch comes first, so buttons added later gather at the right edge in the order they
    // are added.
    parts.layout->addStretch(1);
    return parts;
}

// While saving, the skip button loses its action here, but the primary button only changes its
// label. The caller has to pass an empty onContinue to make that one inert, as
// ConfirmPicksPage::addFooter does.
Footer footer(bool saving, std::function<void()> onContinue, std::function<void()> onSkip, const QString &savingLabel)
{
    Footer parts;
    const FooterRow row = footerRow();
    parts.row = row.row;
    // Saving keeps the skip button in the row even without an action, so the row doesn't change
    // shape. With neither, no button is made and parts.skip stays null, which a caller must allow
    // for.
    if (onSkip || saving) {
        auto *skip = new TextActionButton(QStringLiteral("Skip for now"), saving ? nullptr : std::move(onSkip));
        skip->setObjectName(QStringLiteral("skip"));
        row.layout->addWidget(skip);
        parts.skip = skip;
    }
    PrimaryButton *primary = continueButton(saving ? savingLabel : QStringLiteral("Continue"), std::move(onContinue));
    primary->setHeight(44);
    row.layout->addWidget(primary);
    parts.primary = primary;
    return parts;
}

TickCard::TickCard(bool ticked, bool alternate, std::function<void()> onToggle, QWidget *parent)
    : QWidget(parent)
    , m_ticked(ticked)
    , m_alternate(alternate)
    , m_onToggle(std::move(onToggle))
{
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    m_check = new QCheckBox;
    m_check->setChecked(ticked);
    m_check->setObjectName(QStringLiteral("tick"));
    // The card decides: the box only mirrors the tick and forwards a click.
    QObject::connect(m_check, &QCheckBox::clicked, this, [this] {
        // The box has already flipped itself when clicked arrives, so it is put back to the card's
        // state first. On an unticked card it goes on, then off again, and turns on for good only
        // if the callback leads to setTicked(). As setChecked() doesn't emit clicked, this can't
        // loop.
        m_check->setChecked(m_ticked);
        if (m_onToggle)
            m_onToggle();
    });
    row->addWidget(m_check, 0, Qt::AlignTop);
    m_body = new QVBoxLayout;
    m_body->setSpacing(4);
    row->addLayout(m_body, 1);
}

// Doesn't run the toggle callback, so the page can call it freely to bring a card in line. Before
// easeTint() there are no tweens, and the tint jumps straight to its new look.
void TickCard::setTicked(bool ticked)
{
    m_ticked = ticked;
    m_check->setChecked(ticked);
    if (m_tweens)
        m_tweens->track(m_tintKey, ticked ? 1 : 0, kTickTintMs, QEasingCurve::Linear);
    update();
}

// Hands the current tick over as the target and asks for a repaint of this card at each step.
// Later calls of setTicked() reuse the stored key.
void TickCard::easeTint(KeyedTweens *tweens, const QString &key)
{
    m_tweens = tweens;
    m_tintKey = key;
    tweens->track(key, m_ticked ? 1 : 0, kTickTintMs, QEasingCurve::Linear);
    tweens->repaintOnStep(key, this);
    update();
}

// Gives 0 for the resting look and 1 for the ticked one. The settled value is used when the card
// has no tweens, and is also passed to them as the fallback.
qreal TickCard::tintShown() const
{
    const qreal settled = m_ticked ? 1 : 0;
    return m_tweens ? m_tweens->value(m_tintKey, settled) : settled;
}

// Fill and border are blended by the same share, so they change together. The ticked fill is
// stronger on a dark theme (0.14) than on a light one (0.08).
void TickCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = QColor::fromRgba(kTickAccent);
    const qreal shown = tintShown();
    const QColor rest = m_alternate ? AppTheme::subtleOverlay(0.03) : QColor(Qt::transparent);
    const QColor fill
        = KeyedTweens::blend(rest, AppTheme::withOpacity(accent, AppTheme::isDark() ? 0.14 : 0.08), shown);
    const QColor border = KeyedTweens::blend(
        AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.3), AppTheme::withOpacity(accent, 0.45), shown);
    paintOutlinedRoundedRect(painter, QRectF(rect()), fill, border, 12);
}

// Takes a left button released inside the card. A left click on the box is handled by the box and
// comes through its clicked signal instead, so one click toggles once.
void TickCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onToggle)
        m_onToggle();
}

QList<TickCard *> tickCards(const QWidget *root)
{
    QList<TickCard *> cards;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (auto *card = dynamic_cast<TickCard *>(widget))
            cards.append(card);
    }
    return cards;
}

// What follows the prefix is taken as the id: with the prefix "pick-", the card "pick-7" is ticked
// when the list holds "7". Cards with other names are left alone.
void setTicks(const QWidget *root, const QString &prefix, const QStringList &ticked)
{
    for (TickCard *card : tickCards(root)) {
        if (card->objectName().startsWith(prefix))
            card->setTicked(ticked.contains(card->objectName().mid(prefix.size())));
    }
}

// The list is changed first, since the cards are then set from it. Toggling a in [a, b, c] gives
// [b, c], and toggling it again gives [b, c, a].
void toggleTick(const QWidget *root, const QString &prefix, QStringList &ticked, const QString &id)
{
    if (ticked.contains(id))
        ticked.removeAll(id);
    else
        ticked.append(id);
    setTicks(root, prefix, ticked);
}

// With a, b and c offered and c, a kept, "confirmed" is [c, a] and "deselected" is [b]. Kept ids
// aren't checked against the offered ones, so one that was never offered is still sent as
// confirmed.
QJsonObject keptAnswer(const QStringList &offered, const QStringList &kept)
{
    QJsonArray deselected;
    for (const QString &id : offered) {
        if (!kept.contains(id))
            deselected.append(id);
    }
    return { { QStringLiteral("confirmed"), QJsonArray::fromStringList(kept) },
        { QStringLiteral("deselected"), deselected } };
}

QJsonObject skippedAnswer()
{
    return { { QStringLiteral("skipped"), true } };
}

void addLoadState(
    QVBoxLayout *column, const std::optional<QString> &failure, const QString &heading, std::function<void()> onRetry)
{
    // What counts is whether a failure is present, not its text, so an empty message still shows
    // the error view. The skeleton has no use for onRetry.
    if (failure)
        column->addWidget(errorView(heading, *failure, std::move(onRetry)));
    else
        column->addWidget(new OnboardingSkeleton);
}

} // namespace confirmviews
