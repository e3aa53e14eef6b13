/*
 * Shows the goals the server proposes, lets the user tick them and add their own, then commits the
 * choice and returns to the walker. bootstrap reads the walk and fills the lists; while the server
 * is still personalising them, timed refetches follow. Changes of state end in refresh, which
 * picks one body through showBody and redraws the list from the members. A commit that times out
 * is followed by polls of the same walk. Coroutines check a QPointer after each wait before they
 * touch the page, and the reads that fill the lists also check a serial.
 */
#include "pages/onboarding_v2/onboarding_goals_page.h"

#include "models/onboarding/onboarding_json.h"
#include "pages/onboarding_v2/onboarding_frame.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/http/http_types.h"
#include "services/notice_sink.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/shimmer_loader.h"
#include "utils/detached_task.h"
#include "utils/iso8601.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <utility>

namespace goals_page {
namespace {

constexpr int kBodyMaxWidth = 1008;
constexpr QRgb kAccentRgb = 0xFFD97548;

// The id selector keeps the border from spreading to child widgets, so the widget must carry
// `name` as its object name. The three strings are filled in one pass and the radius then takes
// the remaining place, %4: a radius of 6 ends as border-radius: 6px. HexArgb keeps the alpha,
// which the tinted colours need.
QString boxStyle(const QString &name, const QColor &background, const QColor &border, int radius = 10)
{
    return QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
        .arg(name, background.name(QColor::HexArgb), border.name(QColor::HexArgb))
        .arg(radius);
}

// A tinted, rounded row that runs its action on a click anywhere on it.
class TappableBox : public QFrame
{
public:
    // An empty action makes a plain box without the hand cursor or a reaction to clicks, which is
    // how customRow uses it.
    explicit TappableBox(std::function<void()> onTap = {})
        : m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
        // The action may rebuild the list this box is in. The rebuild hides the old part and
        // deletes it later, so the object is still there for the base class call.
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

// A proposal's rounded box, its background and border blended between the
// resting and the ticked look by the page's tween of `key`.
class GoalCardBox : public TappableBox
{
public:
    GoalCardBox(KeyedTweens *tweens, QString key, bool alternate, std::function<void()> onTap)
        : TappableBox(std::move(onTap))
        , m_tweens(tweens)
        , m_key(std::move(key))
        , m_alternate(alternate)
    {
        // The 1 px border takes its room inside, as a styled box's would.
        setContentsMargins(1, 1, 1, 1);
        // The tween lives in the page's KeyedTweens under this key, not in the card. A toggle
        // replaces the card with a new widget, which then reads the same tween as the old one did.
        m_tweens->repaintOnStep(m_key, this);
    }
    qreal tickedShare() const { return m_tweens->value(m_key); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor accent = QColor::fromRgba(kAccentRgb);
        const qreal shown = tickedShare();
        const QColor rest = m_alternate ? AppTheme::subtleOverlay(0.03) : QColor(Qt::transparent);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedRoundedRect(painter, QRectF(rect()),
            KeyedTweens::blend(rest, AppTheme::accentBgTint(accent), shown),
            KeyedTweens::blend(AppTheme::bdrLight(), AppTheme::withOpacity(accent, 0.45), shown), 10);
    }

private:
    KeyedTweens *m_tweens;
    QString m_key;
    bool m_alternate;
};

// A goal the server proposed: checkbox, title, metric pill and rationale.
QWidget *proposalCard(const GoalProposalItem &goal, bool ticked, bool alternate, KeyedTweens *tweens,
    const QString &selectionKey, std::function<void()> onToggle)
{
    const QString key = QStringLiteral("goal-card-") + selectionKey;
    // The target is 1 for ticked and 0 for not. The selection key is part of the tween key, so
    // position 2 of one group does not share its motion with position 2 of another.
    tweens->track(key, ticked ? 1 : 0, OnboardingGoalsPage::kCardChangeMs, QEasingCurve::Linear);
    auto *card = new GoalCardBox(tweens, key, alternate, onToggle);
    card->setObjectName(QStringLiteral("goal-card"));
    const QColor accent = QColor::fromRgba(kAccentRgb);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 14, 12);
    row->setSpacing(10);
    auto *box = new QCheckBox;
    box->setChecked(ticked);
    box->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked { background: %1; border: 1px solid %1; "
                                      "border-radius: 3px; }")
                           .arg(accent.name()));
    // The checkbox takes the clicks that land on it, so the card does not see them and the same
    // action is connected here. setChecked does not emit clicked, so building the card cannot set
    // the action off.
    QObject::connect(box, &QCheckBox::clicked, card, [onToggle] { onToggle(); });
    row->addWidget(box, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(kit::text(
                        TextRole::BodyLarge, goal.title, [] { return AppTheme::txtPrimary(); }, 600),
        1);
    if (goal.metric && !goal.metric->isEmpty()) {
        auto *pill = kit::text(
            TextRole::LabelSmall, *goal.metric, [] { return AppTheme::txtSecondary(); }, 600);
        pill->setObjectName(QStringLiteral("goal-metric"));
        pill->setAttribute(Qt::WA_StyledBackground);
        pill->setWordWrap(false);
        pill->setContentsMargins(8, 2, 8, 2);
        pill->setStyleSheet(boxStyle(QStringLiteral("goal-metric"), AppTheme::bgTertiary(), AppTheme::bdrLight(), 9));
        head->addWidget(pill, 0, Qt::AlignTop);
    }
    column->addLayout(head);
    if (goal.rationale && !goal.rationale->isEmpty()) {
        auto *why = new QFrame;
        why->setObjectName(QStringLiteral("goal-rationale"));
        why->setStyleSheet(
            boxStyle(QStringLiteral("goal-rationale"), AppTheme::bgSecondary(), AppTheme::bgSecondary(), 6));
        auto *whyLayout = new QVBoxLayout(why);
        whyLayout->setContentsMargins(10, 6, 10, 6);
        whyLayout->addWidget(kit::text(TextRole::BodySmall, *goal.rationale, [] { return AppTheme::txtSecondary(); }));
        column->addWidget(why);
    }
    row->addLayout(column, 1);
    return card;
}

// A goal the user wrote. It is shown ticked and cannot be unticked, because runCommit sends every
// entry of the custom list; the button on the right takes it out.
QWidget *customRow(const QString &text, std::function<void()> onRemove)
{
    auto *card = new TappableBox;
    card->setObjectName(QStringLiteral("goal-custom"));
    const QColor accent = QColor::fromRgba(kAccentRgb);
    card->setStyleSheet(
        boxStyle(QStringLiteral("goal-custom"), AppTheme::accentBgTint(accent), AppTheme::withOpacity(accent, 0.45)));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 8, 10);
    auto *box = new QCheckBox;
    box->setChecked(true);
    box->setEnabled(false);
    row->addWidget(box);
    row->addWidget(kit::text(
                       TextRole::BodyLarge, text, [] { return AppTheme::txtPrimary(); }, 600),
        1);
    auto *remove = new TextActionButton(QStringLiteral("\u2715"), std::move(onRemove));
    remove->setToolTip(QStringLiteral("Remove"));
    row->addWidget(remove);
    return card;
}

// A group's fold indicator: the open glyph, turned a quarter turn
// anticlockwise by the share folded that the page's tween of `key` shows.
class FoldIndicator : public QWidget
{
public:
    FoldIndicator(KeyedTweens *tweens, QString key)
        : m_tweens(tweens)
        , m_key(std::move(key))
    {
        setObjectName(QStringLiteral("goal-fold"));
        setFont(AppTheme::textStyle(TextRole::BodyLarge).font());
        m_tweens->repaintOnStep(m_key, this);
    }
    qreal foldedShare() const { return m_tweens->value(m_key); }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // A square of the longer measure leaves the glyph the same room upright and turned, so the
        // header does not shift while it rotates.
        const int side = std::max(metrics.horizontalAdvance(QStringLiteral("\u25BE")), metrics.height());
        return { side, side };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The origin moves to the middle so that the turn is about the glyph's centre. A positive
        // angle is clockwise in QPainter, hence the minus sign: half folded gives -45 degrees,
        // folded -90, which leaves the triangle pointing right.
        painter.translate(QRectF(rect()).center());
        painter.rotate(-90 * foldedShare());
        painter.setFont(font());
        painter.setPen(AppTheme::txtTertiary());
        const QSizeF box = sizeHint();
        painter.drawText(
            QRectF(QPointF(-box.width() / 2, -box.height() / 2), box), Qt::AlignCenter, QStringLiteral("\u25BE"));
    }

private:
    KeyedTweens *m_tweens;
    QString m_key;
};

// The header of one group: its label, a count pill and the fold indicator.
QWidget *accordionHeader(
    const QString &text, int count, bool open, KeyedTweens *tweens, const QString &foldKey, std::function<void()> onTap)
{
    auto *header = new TappableBox(std::move(onTap));
    header->setObjectName(QStringLiteral("goal-group-header"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(2, 10, 2, 4);
    row->setSpacing(8);
    row->addWidget(kit::text(
        TextRole::BodyLarge, text, [] { return AppTheme::txtPrimary(); }, 700));
    auto *pill = kit::text(
        TextRole::LabelSmall, QString::number(count), [] { return AppTheme::txtSecondary(); }, 600);
    pill->setWordWrap(false);
    pill->setContentsMargins(8, 1, 8, 1);
    pill->setObjectName(QStringLiteral("goal-count"));
    pill->setAttribute(Qt::WA_StyledBackground);
    pill->setStyleSheet(boxStyle(QStringLiteral("goal-count"), AppTheme::bgTertiary(), AppTheme::bgTertiary(), 9));
    row->addWidget(pill, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Open: pointing down; folded: a quarter turn anticlockwise.
    tweens->track(foldKey, open ? 0 : 1, OnboardingGoalsPage::kCardChangeMs, QEasingCurve::Linear);
    row->addWidget(new FoldIndicator(tweens, foldKey), 0, Qt::AlignVCenter);
    return header;
}

// The text sits in a QHBoxLayout, and rebuildList relies on that: it casts the layout of the fresh
// suggestions note back to QHBoxLayout to append its button. Border and background share one
// colour, so no outline shows.
QWidget *tintedNote(const QString &name, const QString &text, const QColor &background, const QColor &ink)
{
    auto *note = new QFrame;
    note->setObjectName(name);
    note->setStyleSheet(boxStyle(name, background, background, 8));
    auto *layout = new QHBoxLayout(note);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(kit::text(TextRole::BodyMedium, text, [ink] { return ink; }), 1);
    return note;
}

// A shimmer bar for the crafting view, looping for as long as it exists. With animations off its
// value stays 0 and the bar is drawn still. The animation is a child of the widget and goes with
// it.
class CraftingBar : public QWidget
{
public:
    CraftingBar()
    {
        setFixedSize(200, 4);
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        m_animation->setDuration(OnboardingGoalsPage::kShimmerMs);
        m_animation->setEasingCurve(QEasingCurve::InOutCubic);
        m_animation->setLoopCount(-1);
        QObject::connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_value = value.toDouble();
            update();
        });
        if (KitMotion::animationsEnabled())
            m_animation->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        const QColor base = AppTheme::shimmerBg();
        const QColor glint = AppTheme::isDark() ? AppTheme::bgTertiary() : QColor(Qt::white);
        // The glint sits at m_value with the base colour 0.3 to either side: at 0.5 the stops are
        // 0.2, 0.5 and 0.8, at 0.1 they are 0, 0.1 and 0.4. QGradient takes positions from 0 to 1,
        // so each is clamped. A later stop at the same position replaces the earlier one, so at 1
        // the bar is plain base colour.
        gradient.setColorAt(std::clamp(m_value - 0.3, 0.0, 1.0), base);
        gradient.setColorAt(std::clamp(m_value, 0.0, 1.0), glint);
        gradient.setColorAt(std::clamp(m_value + 0.3, 0.0, 1.0), base);
        paintFilledRoundedRect(p, QRectF(rect()), gradient, 2);
    }

private:
    QVariantAnimation *m_animation;
    qreal m_value = 0;
};

QWidget *craftingView()
{
    auto [view, column] = kit::columnBox(QStringLiteral("goals-crafting"), { 0, 96, 0, 96 }, 16);
    auto *line = kit::text(TextRole::BodyLarge,
        QStringLiteral("Reading everything I have learned about you to draft goals worth chasing. "
                       "Give me a moment."),
        [] { return AppTheme::txtSecondary(); });
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
    column->addWidget(new CraftingBar, 0, Qt::AlignHCenter);
    return view;
}

QWidget *goalsSkeleton()
{
    auto [view, column] = kit::columnBox(QStringLiteral("goals-skeleton"), { 0, 8, 0, 8 }, 12);
    column->addWidget(new ShimmerLoader(280, 28, 6, ShimmerShape::Rectangle));
    column->addWidget(new ShimmerLoader(420, 16, 6, ShimmerShape::Rectangle));
    for (int i = 0; i < 3; ++i)
        column->addWidget(new ShimmerLoader(ShimmerLoader::fill, 72, 10, ShimmerShape::Rectangle));
    column->addWidget(new ShimmerLoader(160, 18, 6, ShimmerShape::Rectangle));
    for (int i = 0; i < 2; ++i)
        column->addWidget(new ShimmerLoader(ShimmerLoader::fill, 72, 10, ShimmerShape::Rectangle));
    column->addStretch(1);
    return view;
}

// Tells a commit whose outcome is unknown from one that failed. Each of the three timeouts leads
// runCommit to poll; other HTTP errors, and exceptions that are not an HttpError, count as
// failures.
bool timedOut(const std::exception &error)
{
    const auto *http = dynamic_cast<const HttpError *>(&error);
    if (!http)
        return false;
    const HttpError::Kind kind = http->kind();
    return kind == HttpError::Kind::ConnectionTimeout || kind == HttpError::Kind::SendTimeout
        || kind == HttpError::Kind::ReceiveTimeout;
}

} // namespace
} // namespace goals_page

namespace gp = goals_page;

OnboardingGoalsPage::OnboardingGoalsPage(DioClient &http, OnboardingGoalsParams params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_api(m_params.api ? m_params.api : std::make_shared<OnboardingWalkerApi>(http))
    , m_tweens(new KeyedTweens(this))
    , m_title(QStringLiteral("What should we aim for?"))
{
    setObjectName(QStringLiteral("onboarding-goals-page"));

    // The add field, the note and the footer live as long as the page, so a
    // redraw of the list never takes the field (and its focus) away.
    m_addField = new QFrame(this);
    m_addField->setObjectName(QStringLiteral("goal-add"));
    m_addField->setStyleSheet(gp::boxStyle(QStringLiteral("goal-add"), AppTheme::bgCard(), AppTheme::bdrMedium()));
    {
        auto *row = new QHBoxLayout(m_addField);
        row->setContentsMargins(12, 4, 4, 4);
        row->addWidget(kit::text(
            TextRole::BodyLarge, QStringLiteral("+"), [] { return AppTheme::txtTertiary(); }, 600));
        m_customField = new QLineEdit;
        m_customField->setObjectName(QStringLiteral("goal-custom-field"));
        m_customField->setPlaceholderText(QStringLiteral("Add your own goal in plain words"));
        m_customField->setFrame(false);
        m_customField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
        row->addWidget(m_customField, 1);
        row->addWidget(new TextActionButton(QStringLiteral("Add"), [this] { addCustomItem(); }));
        connect(m_customField, &QLineEdit::returnPressed, this, [this] { addCustomItem(); });
        // Typing counts as an interaction, so suggestions that arrive meanwhile are offered rather
        // than swapped in. Blank text does not trigger this, nor does the clear() in
        // addCustomItem.
        connect(m_customField, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (!text.trimmed().isEmpty())
                markInteracted();
        });
    }
    m_addField->hide();
    m_softCap = gp::tintedNote(QStringLiteral("goal-soft-cap"),
        QStringLiteral("Starting with a few focused goals works better. You can add more once we get going."),
        AppTheme::bgSecondary(), AppTheme::txtSecondary());
    m_softCap->setParent(this);
    m_softCap->hide();
    m_footer = new QWidget(this);
    {
        auto *row = new QHBoxLayout(m_footer);
        row->setContentsMargins(0, 8, 0, 0);
        row->setSpacing(12);
        row->addStretch(1);
        auto *hint = kit::text(TextRole::BodyMedium, {}, [] { return AppTheme::txtSecondary(); });
        hint->setObjectName(QStringLiteral("goals-footer-hint"));
        hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_footerHint = hint;
        row->addWidget(hint);
        auto *button = new PrimaryButton(QStringLiteral("Continue"));
        button->setObjectName(QStringLiteral("goals-continue"));
        button->setHeight(44);
        button->setBorderRadius(8);
        button->setDisabledColor(QColor::fromRgba(0xFFCCCCCC));
        m_continue = button;
        row->addWidget(button);
    }
    m_footer->hide();

    OnboardingProgressParams progress;
    progress.api = m_api;
    m_progressStrip = new OnboardingProgressStrip(progress);

    onboardingframe::Options frame;
    frame.progressStrip = m_progressStrip;
    frame.showBack = false;
    frame.showSkip = true;
    frame.maxWidth = gp::kBodyMaxWidth;
    frame.margins = QMargins(24, 16, 24, 32);
    m_bodyColumn = onboardingframe::build(this, std::move(frame)).column;

    m_bodyMode = Body::error; // so the first showBody builds
    showBody(Body::loading);
    // Comes last because a QCoro task runs at once up to its first co_await: bootstrap calls
    // refresh before this returns, and refresh works on the widgets made above.
    retryBootstrap();
}

OnboardingGoalsPage::~OnboardingGoalsPage()
{
    // Stops the timers with the page. Their callbacks and the coroutines hold a QPointer as well,
    // so a read still on its way finds the page gone and returns.
    if (m_refetchTimer)
        m_refetchTimer->stop();
    stopCommitPolling();
}

QList<GoalProposalGroup> OnboardingGoalsPage::parseGroups(const QJsonObject &config)
{
    QList<GoalProposalGroup> groups;
    for (const GoalProposalGroup &group :
        onboardingjson::records(config, QStringLiteral("goalGroups"), &GoalProposalGroup::fromJson)) {
        // A group without proposals would leave a header with nothing under it. Dropping it here
        // also lets an empty list stand for no grouped suggestions in refresh and
        // refetchPersonalized.
        if (!group.proposals.isEmpty())
            groups.append(group);
    }
    return groups;
}

QList<GoalProposalItem> OnboardingGoalsPage::parseUngrouped(const QJsonObject &config)
{
    QList<GoalProposalItem> items;
    for (const GoalProposalItem &item :
        onboardingjson::records(config, QStringLiteral("ungrouped"), &GoalProposalItem::fromJson)) {
        // Positions are counted after this filter: of three items whose second has no title, the
        // third gets position 1. Keys have to be built from the filtered list, as
        // defaultSelectionFor, rebuildList and runCommit do.
        if (!item.title.isEmpty())
            items.append(item);
    }
    return items;
}

QString OnboardingGoalsPage::groupedKey(const QString &subjectId, int position)
{
    // Subject "abc" at position 2 gives abc:2. The position is the place in the current list, so a
    // key means nothing once that list is replaced, and the code that replaces it resets
    // m_selected too.
    return subjectId + QLatin1Char(':') + QString::number(position);
}

QString OnboardingGoalsPage::ungroupedKey(int position)
{
    return QLatin1String(kUngroupedPrefix) + QString::number(position);
}

QSet<QString> OnboardingGoalsPage::defaultSelectionFor(
    const QList<GoalProposalGroup> &groups, const QList<GoalProposalItem> &ungrouped)
{
    QSet<QString> keys;
    for (const GoalProposalGroup &group : groups) {
        for (int i = 0; i < group.proposals.size(); ++i) {
            // A proposal without a confidence counts as 0, and one exactly at kTickedFrom is
            // ticked.
            if (group.proposals.at(i).confidence.value_or(0) >= kTickedFrom)
                keys.insert(groupedKey(group.subjectId, i));
        }
    }
    for (int i = 0; i < ungrouped.size(); ++i) {
        if (ungrouped.at(i).confidence.value_or(0) >= kTickedFrom)
            keys.insert(ungroupedKey(i));
    }
    return keys;
}

bool OnboardingGoalsPage::refetchScheduled() const
{
    return m_nextRefetch.has_value();
}

QDateTime OnboardingGoalsPage::now() const
{
    return m_params.clock ? m_params.clock() : QDateTime::currentDateTimeUtc();
}

bool OnboardingGoalsPage::withinPersonalizeBudget() const
{
    // Without a start this is false. The budget is counted in seconds and the elapsed time in
    // milliseconds, hence the factor 1000; the cast comes first so that the product is computed in
    // 64 bits. With a budget of 60, for example, 59999 ms is still inside and 60000 ms is not.
    return m_personalizeStart && m_personalizeStart->msecsTo(now()) < qint64(kPersonalizeBudget.count()) * 1000;
}

bool OnboardingGoalsPage::canContinue() const
{
    return !m_submitting && !m_loading && totalSelected() >= 1;
}

QString OnboardingGoalsPage::footerHint() const
{
    // Checked first, because canContinue is false during a commit too and the hint would then ask
    // for a goal that is already picked.
    if (m_submitting)
        return m_stillCommitting ? QStringLiteral("Still working on it. Give me a moment.")
                                 : QStringLiteral("Setting up your goals.");
    if (!canContinue())
        return QStringLiteral("Pick at least one goal to continue.");
    return {};
}

QString OnboardingGoalsPage::continueText() const
{
    return m_submitting ? QStringLiteral("Saving...") : QStringLiteral("Continue");
}

void OnboardingGoalsPage::message(const QString &text)
{
    if (NoticeSink *sink = NoticeSink::current(); sink && isVisible())
        sink->showToast({ text, std::nullopt, ToastVariant::Info, std::chrono::milliseconds(4000), {} });
}

// Start-up and personalisation

void OnboardingGoalsPage::retryBootstrap()
{
    detachTask(bootstrap(), this, "goals start-up");
}

QCoro::Task<void> OnboardingGoalsPage::bootstrap()
{
    QPointer<OnboardingGoalsPage> self(this);
    // Each read takes a new serial, and one that resumes with an old serial drops its answer.
    // After two quick retries only the later read counts, whichever arrives first.
    const int serial = ++m_readSerial;
    m_loading = true;
    m_error.reset();
    refresh();
    // The local copy keeps the api alive across the co_await even if the page is deleted
    // meanwhile.
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    try {
        const WalkerState state = co_await api->getState();
        if (!self || serial != m_readSerial)
            co_return;
        // The walk is at another step. m_loading stays true, so the skeleton remains until the
        // walker route takes over.
        if (walkerstep::belongsElsewhere(state, QStringLiteral("goal-proposal"))) {
            walkerstep::goAfterFrame(this, QString::fromLatin1(walkerstep::kWalkerRoute));
            co_return;
        }
        const QJsonObject config = state.currentSubstep ? state.currentSubstep->config : QJsonObject();
        QList<GoalProposalGroup> groups = parseGroups(config);
        QList<GoalProposalItem> ungrouped = parseUngrouped(config);
        const QJsonValue title = config.value(QStringLiteral("title"));
        m_title = title.isString() && !title.toString().trimmed().isEmpty() ? title.toString()
                                                                            : QStringLiteral("What should we aim for?");
        m_groups = std::move(groups);
        m_ungrouped = std::move(ungrouped);
        const QJsonValue allow = config.value(QStringLiteral("allowCustom"));
        m_allowCustom = allow.isBool() ? allow.toBool() : true;
        m_progress = state.progress;
        m_progressStrip->setProgress(state.progress);
        m_loading = false;
        m_personalizing = false;
        // Ticks start again from the server's confidence, since the old keys were positions in the
        // old lists. Custom goals live in m_custom and survive a retry.
        m_selected = defaultSelectionFor(m_groups, m_ungrouped);
        const QJsonValue started = config.value(QStringLiteral("generationStartedAt"));
        if (started.isString())
            m_generationStart = parseIso8601(started.toString());
        if (config.value(QStringLiteral("personalizing")) == QJsonValue(true)) {
            // The start is set once, so a retry does not renew the budget. The server's own start
            // is preferred: if it began 20 seconds before the page opened, those 20 seconds are
            // already spent. Without it the clock starts now.
            if (!m_personalizeStart)
                m_personalizeStart = m_generationStart ? *m_generationStart : now();
            m_refetchAttempts = 0;
            if (m_refetchTimer)
                m_refetchTimer->stop();
            m_nextRefetch.reset();
            // Within the budget the crafting view waits for the goals. Past it the list comes up
            // at once under a banner, and the refetches go on behind it.
            m_personalizing = withinPersonalizeBudget();
            m_banner = !m_personalizing;
            scheduleNextPersonalize();
        }
        refresh();
    } catch (const std::exception &error) {
        if (!self || serial != m_readSerial)
            co_return;
        m_error = walkerstep::failureText(error);
        m_loading = false;
        refresh();
    }
}

// Times the next refetch, or ends the cycle once kMaxRefetches reads were made. Each new timer
// replaces the previous one, so one refetch is pending at a time. bootstrap makes the first call;
// a refetch calls again when the server is still busy or the read fails.
void OnboardingGoalsPage::scheduleNextPersonalize()
{
    if (m_refetchAttempts >= kMaxRefetches) {
        m_nextRefetch.reset();
        return;
    }
    if (m_refetchTimer)
        m_refetchTimer->stop();
    std::chrono::milliseconds wait = kFastRefetch;
    if (!withinPersonalizeBudget()) {
        // The first call past the budget ends the crafting view: the list is shown with the banner
        // and the slower interval applies. Later calls find the flag already down and skip the
        // redraw.
        if (m_personalizing) {
            m_personalizing = false;
            m_banner = true;
            refresh();
        }
        wait = kSlowRefetch;
    }
    m_nextRefetch = wait;
    m_refetchTimer = KitTimer::create();
    QPointer<OnboardingGoalsPage> self(this);
    m_refetchTimer->start(wait, [self] {
        if (!self)
            return;
        self->m_nextRefetch.reset();
        detachTask(self->refetchPersonalized(), self, "goals personalisation");
    });
}

QCoro::Task<void> OnboardingGoalsPage::refetchPersonalized()
{
    QPointer<OnboardingGoalsPage> self(this);
    if (m_submitting)
        co_return;
    // Counted before the answer is known, so failed reads use up attempts as well and the cycle
    // ends even when the server stays out of reach.
    ++m_refetchAttempts;
    const int serial = ++m_readSerial;
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    m_refetching = true;
    try {
        const WalkerState state = co_await api->getState();
        if (!self)
            co_return;
        m_refetching = false;
        // While this read was away the user may have pressed Continue, or a newer read may have
        // begun. Its lists must not change the page under a running commit or overwrite newer
        // ones.
        if (m_submitting || serial != m_readSerial)
            co_return;
        const QJsonObject config = state.currentSubstep ? state.currentSubstep->config : QJsonObject();
        if (config.value(QStringLiteral("answerType")) != QJsonValue(QLatin1String(kModule)))
            co_return;
        if (config.value(QStringLiteral("personalizing")) == QJsonValue(true)) {
            scheduleNextPersonalize();
            co_return;
        }
        QList<GoalProposalGroup> groups = parseGroups(config);
        QList<GoalProposalItem> ungrouped = parseUngrouped(config);
        if (groups.isEmpty() && ungrouped.isEmpty())
            co_return;
        m_personalizing = false;
        m_banner = false;
        // Replacing the lists resets the ticks, which a user who has already chosen would lose.
        // The new lists wait behind the Refresh bar instead, and the lists on screen stay as they
        // are.
        if (m_interacted) {
            m_pendingGroups = std::move(groups);
            m_pendingUngrouped = std::move(ungrouped);
            m_freshReady = true;
        } else {
            m_groups = std::move(groups);
            m_ungrouped = std::move(ungrouped);
            m_selected = defaultSelectionFor(m_groups, m_ungrouped);
            // The keys are positions: a new list shows its own looks at once.
            m_tweens->forget(QStringLiteral("goal-card-"));
        }
        refresh();
    } catch (const std::exception &) {
        if (!self)
            co_return;
        m_refetching = false;
        if (serial == m_readSerial)
            scheduleNextPersonalize();
    }
}

void OnboardingGoalsPage::applyFreshSuggestions()
{
    if (!m_pendingGroups)
        return;
    m_groups = *m_pendingGroups;
    m_ungrouped = m_pendingUngrouped.value_or(QList<GoalProposalItem>());
    m_pendingGroups.reset();
    m_pendingUngrouped.reset();
    m_freshReady = false;
    m_banner = false;
    // The user's ticks give way to the defaults of the new lists; their own goals in m_custom
    // stay. The card tweens are forgotten because the same key now names another goal, which would
    // otherwise start from the old goal's look.
    m_selected = defaultSelectionFor(m_groups, m_ungrouped);
    m_tweens->forget(QStringLiteral("goal-card-"));
    refresh();
}

// Choosing

void OnboardingGoalsPage::markInteracted()
{
    if (m_interacted)
        return;
    // Set once and not cleared again. The refresh that follows leaves the crafting view if it is
    // up, since that is shown only while the user has not touched anything.
    m_interacted = true;
    refresh();
}

void OnboardingGoalsPage::toggleKey(const QString &key)
{
    markInteracted();
    // QSet::remove returns false when the key was absent, so this is a toggle. `key` may belong to
    // the clicked card's own action, and markInteracted may just have taken that card off the
    // list; the card is deleted later, so the reference still holds.
    if (!m_selected.remove(key))
        m_selected.insert(key);
    refresh();
}

void OnboardingGoalsPage::addCustomItem()
{
    markInteracted();
    const QString text = m_customField->text().trimmed();
    if (text.isEmpty())
        return;
    // Compared without regard to case, against the custom goals and all proposals, ticked or not.
    // With "Grow sales" proposed, " GROW SALES " is trimmed, lowered and found taken; the field
    // then keeps its text so that the user can change it.
    const QString folded = text.toLower();
    bool taken = false;
    for (const QString &goal : std::as_const(m_custom))
        taken = taken || goal.toLower() == folded;
    for (const GoalProposalGroup &group : std::as_const(m_groups)) {
        for (const GoalProposalItem &goal : group.proposals)
            taken = taken || goal.title.toLower() == folded;
    }
    for (const GoalProposalItem &goal : std::as_const(m_ungrouped))
        taken = taken || goal.title.toLower() == folded;
    if (taken) {
        message(QStringLiteral("You already have that one."));
        return;
    }
    m_custom.append(text);
    m_customField->clear();
    refresh();
}

void OnboardingGoalsPage::removeCustomItem(int index)
{
    markInteracted();
    // The index was captured when the row was built. Each removal rebuilds the rows with new
    // indices, and the check covers a call that comes with an old one.
    if (index < 0 || index >= m_custom.size())
        return;
    m_custom.removeAt(index);
    refresh();
}

void OnboardingGoalsPage::toggleGroup(const QString &subjectId)
{
    // The set holds the folded groups, so a group starts open. It goes by subject id rather than
    // position, so a group stays folded when new lists bring it again.
    if (!m_collapsed.remove(subjectId))
        m_collapsed.insert(subjectId);
    refresh();
}

void OnboardingGoalsPage::toggleForYou()
{
    m_forYouCollapsed = !m_forYouCollapsed;
    refresh();
}

// Commit

void OnboardingGoalsPage::continueCommit()
{
    if (!canContinue())
        return;
    detachTask(runCommit(), this, "goals commit");
}

QCoro::Task<void> OnboardingGoalsPage::runCommit()
{
    QPointer<OnboardingGoalsPage> self(this);
    QJsonArray picks;
    // The picks go in list order, groups first; m_selected is an unordered set and could not give
    // one. Folding plays no part: a ticked goal in a folded group is sent too.
    for (const GoalProposalGroup &group : std::as_const(m_groups)) {
        for (int i = 0; i < group.proposals.size(); ++i) {
            if (m_selected.contains(groupedKey(group.subjectId, i)))
                picks.append(group.proposals.at(i).toJson());
        }
    }
    for (int i = 0; i < m_ungrouped.size(); ++i) {
        if (m_selected.contains(ungroupedKey(i)))
            picks.append(m_ungrouped.at(i).toJson());
    }
    const QStringList custom = m_custom;
    // Set before the first co_await, so that canContinue is already false when control returns to
    // the event loop. The refetch timer is stopped as well, as new lists have no place during a
    // commit.
    m_submitting = true;
    m_stillCommitting = false;
    if (m_refetchTimer)
        m_refetchTimer->stop();
    m_nextRefetch.reset();
    refresh();
    QJsonObject answer { { QStringLiteral("picks"), picks } };
    if (!custom.isEmpty())
        answer.insert(QStringLiteral("custom"), QJsonArray::fromStringList(custom));
    RequestOptions options;
    options.sendTimeout = m_params.commitSendTimeout;
    options.receiveTimeout = m_params.commitReceiveTimeout;
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    try {
        const QString moduleId = QString::fromLatin1(kModule);
        const QString substepId = QString::fromLatin1(kSubstep);
        const QJsonObject reply = co_await api->commitSubstep(answer, moduleId, substepId, std::move(options));
        if (!self)
            co_return;
        // The server may accept the commit yet report goals it could not set up. The note comes
        // before leaving, since message shows nothing once the page is hidden.
        const QJsonValue warnings = reply.value(QStringLiteral("warnings"));
        if (warnings.isArray() && !warnings.toArray().isEmpty())
            message(warnings.toArray().size() == 1
                    ? QStringLiteral("One suggestion could not be set up. The rest are in.")
                    : QStringLiteral("Some suggestions could not be set up. The rest are in."));
        // m_submitting stays true, so Continue stays locked while the walker takes over.
        walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        if (gp::timedOut(error)) {
            // Not a failure for the user: the server may still be setting the
            // goals up, so follow the walk until it moves on.
            m_stillCommitting = true;
            refresh();
            startCommitPolling();
        } else {
            m_submitting = false;
            m_stillCommitting = false;
            refresh();
            message(QStringLiteral("Couldn't save your goals. Please try again."));
        }
    }
}

void OnboardingGoalsPage::startCommitPolling()
{
    stopCommitPolling();
    m_pollTicks = 0;
    armPoll();
}

void OnboardingGoalsPage::stopCommitPolling()
{
    if (m_pollTimer)
        m_pollTimer->stop();
    m_pollTimer.reset();
}

// Times one tick, which in turn arms the next. pollOnce raises m_pollTicks after the check, so
// m_pollTicks + 1 is the number of the tick now running. With a limit of 3, ticks 1 and 2 arm
// another and tick 3 does not.
void OnboardingGoalsPage::armPoll()
{
    m_pollTimer = KitTimer::create();
    QPointer<OnboardingGoalsPage> self(this);
    m_pollTimer->start(kCommitPoll, [self] {
        if (!self)
            return;
        // Ticks do not wait for each other's reads.
        if (self->m_pollTicks + 1 < kMaxCommitPolls)
            self->armPoll();
        detachTask(self->pollOnce(), self, "goals commit poll");
    });
}

QCoro::Task<void> OnboardingGoalsPage::pollOnce()
{
    QPointer<OnboardingGoalsPage> self(this);
    ++m_pollTicks;
    // Counted because the reads overlap: a slow answer can come after those of later ticks.
    ++m_pollsInFlight;
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    try {
        const WalkerState state = co_await api->getState();
        if (!self)
            co_return;
        --m_pollsInFlight;
        if (!m_stillCommitting)
            co_return;
        // Both ids have to match for the walk to be still at this step. No current step, or a
        // different one, is taken to mean that the goals were saved.
        const bool stillHere = state.currentSubstep && state.currentSubstep->moduleId == QLatin1String(kModule)
            && state.currentSubstep->substepId == QLatin1String(kSubstep);
        if (!stillHere) {
            stopCommitPolling();
            m_stillCommitting = false;
            walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
            co_return;
        }
    } catch (const std::exception &) {
        if (!self)
            co_return;
        --m_pollsInFlight;
        if (!m_stillCommitting)
            co_return;
    }
    // Gives up after the last tick, but only when no read is left that could still show the walk
    // moved on. If the third of three polls answers while the second is out, m_pollsInFlight is 1
    // and nothing happens; the second then brings it to 0 and unlocks Continue. Failed reads reach
    // this check too.
    if (m_pollTicks >= kMaxCommitPolls && m_pollsInFlight == 0) {
        stopCommitPolling();
        m_submitting = false;
        m_stillCommitting = false;
        refresh();
        message(QStringLiteral("Still working on it. Tap Continue again when you're ready."));
    }
}

// View

void OnboardingGoalsPage::refresh()
{
    // Loading wins over everything, then the crafting view, which a touch or a spent budget ends.
    // The error view needs both lists empty: when a retry fails after suggestions were loaded, the
    // old list stays.
    Body wanted = Body::list;
    if (m_loading)
        wanted = Body::loading;
    else if (m_personalizing && !m_interacted && withinPersonalizeBudget())
        wanted = Body::crafting;
    else if (m_error && m_groups.isEmpty() && m_ungrouped.isEmpty())
        wanted = Body::error;
    showBody(wanted);
    if (wanted == Body::list)
        rebuildList();
    emit changed();
}

void OnboardingGoalsPage::showBody(Body body)
{
    if (body == m_bodyMode)
        return;
    m_bodyMode = body;
    // The three kept widgets move back to the page before the old body goes, because deleting a
    // QWidget deletes its children and would take them along.
    for (QWidget *kept : { m_addField, m_softCap, m_footer }) {
        kept->setParent(this);
        kept->hide();
    }
    if (m_listPart) {
        m_listPart->hide();
        m_listPart->deleteLater();
        m_listPart = nullptr;
    }
    // The slot belongs to the old body's layout. While it is null, rebuildList does nothing.
    m_listSlot = nullptr;
    if (m_bodyWidget) {
        m_bodyWidget->hide();
        // Deferred, as the call may come from a button inside this body, such as the retry of the
        // error view.
        m_bodyWidget->deleteLater();
    }
    m_bodyWidget = new QWidget;
    auto *column = new QVBoxLayout(m_bodyWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    switch (body) {
    case Body::loading:
        column->addWidget(gp::goalsSkeleton());
        break;
    case Body::crafting:
        column->addWidget(gp::craftingView());
        column->addStretch(1);
        break;
    case Body::error:
        column->addWidget(stepframe::loadErrorView(
            QStringLiteral("goals-error"), QStringLiteral("We couldn't load your goal suggestions."), errorText(),
            [this] { retryBootstrap(); }, true));
        break;
    case Body::list:
        m_listSlot = new QVBoxLayout;
        m_listSlot->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_listSlot);
        column->addWidget(m_addField);
        column->addWidget(m_softCap);
        column->addWidget(m_footer);
        column->addStretch(1);
        m_footer->show();
        break;
    }
    m_bodyColumn->addWidget(m_bodyWidget);
    m_bodyWidget->show();
}

void OnboardingGoalsPage::rebuildList()
{
    if (!m_listSlot)
        return;
    // The old part may hold the card whose click is running now.
    if (m_listPart) {
        m_listPart->hide();
        m_listPart->deleteLater();
    }
    m_listPart = new QWidget;
    m_listPart->setObjectName(QStringLiteral("goals-list"));
    auto *column = new QVBoxLayout(m_listPart);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *heading = kit::text(
        TextRole::HeadlineSmall, m_title, [] { return AppTheme::txtPrimary(); }, 700);
    heading->setObjectName(QStringLiteral("goals-title"));
    column->addWidget(heading);
    column->addWidget(kit::text(TextRole::BodyMedium,
        QStringLiteral("These are based on what you told me. Pick the ones that matter to you, and "
                       "add any of your own at the bottom."),
        [] { return AppTheme::txtSecondary(); }));
    if (m_banner)
        column->addWidget(gp::tintedNote(QStringLiteral("goals-banner"),
            QStringLiteral("Starting points while I keep working on yours."), AppTheme::warningBg(),
            AppTheme::warningClr()));
    if (m_freshReady) {
        auto *bar = gp::tintedNote(QStringLiteral("goals-fresh"), QStringLiteral("Fresher suggestions are ready"),
            AppTheme::accentBgTint(QColor::fromRgba(gp::kAccentRgb)), AppTheme::txtPrimary());
        auto *refreshButton = new TextActionButton(QStringLiteral("Refresh"), [this] { applyFreshSuggestions(); });
        refreshButton->setObjectName(QStringLiteral("goals-refresh"));
        static_cast<QHBoxLayout *>(bar->layout())->addWidget(refreshButton);
        column->addWidget(bar);
    }
    if (m_groups.isEmpty() && m_ungrouped.isEmpty())
        column->addWidget(kit::text(TextRole::BodyMedium,
            QStringLiteral("No suggestions yet. Add your own goals below and we will get started."),
            [] { return AppTheme::txtSecondary(); }));
    for (const GoalProposalGroup &group : std::as_const(m_groups)) {
        const bool open = !m_collapsed.contains(group.subjectId);
        const QString subject = group.subjectId;
        column->addWidget(gp::accordionHeader(group.subjectLabel, int(group.proposals.size()), open, m_tweens,
            QStringLiteral("goal-fold-") + subject, [this, subject] { toggleGroup(subject); }));
        if (!open)
            continue;
        for (int i = 0; i < group.proposals.size(); ++i) {
            // One key serves the tick, the tween and the click. Odd positions get the alternate
            // look, so in a group of four it falls on cards 1 and 3, counted from 0.
            const QString key = groupedKey(group.subjectId, i);
            column->addWidget(gp::proposalCard(group.proposals.at(i), m_selected.contains(key), i % 2 == 1, m_tweens,
                key, [this, key] { toggleKey(key); }));
        }
    }
    if (!m_ungrouped.isEmpty()) {
        column->addWidget(gp::accordionHeader(QStringLiteral("For you"), int(m_ungrouped.size()), !m_forYouCollapsed,
            m_tweens, QStringLiteral("goal-fold-for-you"), [this] { toggleForYou(); }));
        if (!m_forYouCollapsed) {
            for (int i = 0; i < m_ungrouped.size(); ++i) {
                const QString key = ungroupedKey(i);
                column->addWidget(gp::proposalCard(m_ungrouped.at(i), m_selected.contains(key), i % 2 == 1, m_tweens,
                    key, [this, key] { toggleKey(key); }));
            }
        }
    }
    // The captured index holds until the next rebuild, and each change to m_custom ends in one.
    for (int i = 0; i < m_custom.size(); ++i)
        column->addWidget(gp::customRow(m_custom.at(i), [this, i] { removeCustomItem(i); }));
    m_listSlot->addWidget(m_listPart);
    // Shown now rather than on the layout's queued show, so what the page
    // reports is what it draws.
    m_listPart->show();
    m_addField->setVisible(m_allowCustom);
    m_softCap->setVisible(showsSoftCapNote());
    refreshFooter();
}

void OnboardingGoalsPage::refreshFooter()
{
    auto *hint = static_cast<ElegantLabel *>(m_footerHint);
    hint->setText(footerHint());
    hint->setVisible(!footerHint().isEmpty());
    auto *button = static_cast<PrimaryButton *>(m_continue);
    button->setText(continueText());
    // An empty action is handed over while the page cannot continue, so a press has nothing to
    // run.
    button->setOnPressed(canContinue() ? std::function<void()>([this] { continueCommit(); }) : std::function<void()>());
}

QStringList OnboardingGoalsPage::shownTexts() const
{
    QStringList texts;
    if (!m_bodyWidget)
        return texts;
    for (const ElegantLabel *l : m_bodyWidget->findChildren<ElegantLabel *>()) {
        // A list part just replaced is still a child of the body until the event loop deletes it,
        // but it is hidden, so isVisibleTo leaves its labels out. The test is relative to the
        // body, so it also works before the window is shown.
        if (l->isVisibleTo(m_bodyWidget) && !l->text().isEmpty())
            texts.append(l->text());
    }
    return texts;
}
