#include "pages/onboarding_v2/plan_page_frame.h"

#include "pages/onboarding_v2/onboarding_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/goals/goal_service.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/shimmer_loader.h"
#include "utils/iso8601.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Keeps the widgets a clear took out of the tree until their deferred
// delete, so none outlives the page when the page goes first.
class PlanColumnRetired : public QObject
{
public:
    explicit PlanColumnRetired(QObject *owner)
        : QObject(owner)
    {
        setObjectName(QStringLiteral("planColumnRetired"));
    }
    ~PlanColumnRetired() override
    {
        for (const QPointer<QWidget> &widget : std::as_const(m_widgets))
            delete widget.data();
    }
    void keep(QWidget *widget)
    {
        m_widgets.removeAll(QPointer<QWidget>());
        m_widgets.append(widget);
    }

private:
    QList<QPointer<QWidget>> m_widgets;
};

PlanColumnRetired *retiredOf(QLayout *column)
{
    QWidget *owner = column->parentWidget();
    if (!owner)
        return nullptr;
    auto *retired = dynamic_cast<PlanColumnRetired *>(
        owner->findChild<QObject *>(QStringLiteral("planColumnRetired"), Qt::FindDirectChildrenOnly));
    return retired ? retired : new PlanColumnRetired(owner);
}

} // namespace

PlanPageFrameParams PlanPageFrameParams::forRoute(const QString &routePath, std::function<void()> onBack)
{
    PlanPageFrameParams params;
    params.showSkip = true;
    params.showBack = walkerstep::isInsideWalk(routePath);
    if (params.showBack)
        params.onBack = std::move(onBack);
    return params;
}

PlanPageFrame buildPlanPageFrame(QWidget *page, PlanPageFrameParams params)
{
    onboardingframe::Options chrome;
    OnboardingProgressParams strip;
    strip.api = std::move(params.progressApi);
    chrome.progressStrip = new OnboardingProgressStrip(std::move(strip));
    chrome.showBack = params.showBack;
    chrome.onBack = std::move(params.onBack);
    chrome.showSkip = params.showSkip;
    chrome.maxWidth = PlanPageFrame::kMaxWidth;
    chrome.spacing = 16;
    chrome.columnName = QStringLiteral("planPageBody");
    chrome.scrollName = QStringLiteral("planPageScroll");
    const onboardingframe::Frame built = onboardingframe::build(page, std::move(chrome));
    return PlanPageFrame { built.shell, built.column };
}

void clearPlanColumn(QLayout *column)
{
    PlanColumnRetired *retired = retiredOf(column);
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            if (retired)
                retired->keep(widget);
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearPlanColumn(inner);
        }
        delete item;
    }
}

namespace planpage {

ElegantLabel *text(const QString &value, TextRole role, std::function<QColor()> color, int weight)
{
    auto *label = new ElegantLabel(value);
    TextStyle style = AppTheme::textStyle(role);
    if (weight)
        style = style.withWeight(weight);
    label->setStyle(style);
    label->setColorFunction(std::move(color));
    return label;
}

ShimmerLoader *bar(std::optional<qreal> width, qreal height)
{
    return new ShimmerLoader(width, height, 6, ShimmerShape::Rectangle);
}

QWidget *rightAligned(QWidget *child)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(child);
    return holder;
}

QCoro::Task<std::optional<QHash<QString, QString>>> readGoalNames(DioClient *client)
{
    try {
        GoalService goals(*client);
        const QList<Goal> list = co_await goals.listGoals(50);
        QHash<QString, QString> names;
        for (const Goal &goal : list)
            names.insert(goal.id, goal.name);
        co_return names;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

void armPoll(KitTimer *timer, std::chrono::milliseconds interval, QObject *page, std::function<void()> read)
{
    const QPointer<QObject> self(page);
    timer->stop();
    timer->start(interval, [timer, interval, self, read] {
        if (!self)
            return;
        armPoll(timer, interval, self, read);
        read();
    });
}

QString lockedInDay(const QString &isoText)
{
    static const char *const kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const QString trimmed = isoText.trimmed();
    if (trimmed.isEmpty())
        return QString();
    QDate day;
    if (const std::optional<QDateTime> time = parseIso8601(trimmed); time && time->isValid())
        day = time->toLocalTime().date();
    else
        // A date without a time stays on its day wherever the user is.
        day = QDate::fromString(trimmed, Qt::ISODate);
    if (!day.isValid())
        return QString();
    return QStringLiteral(" on %1 %2").arg(day.day()).arg(QLatin1String(kMonths[day.month() - 1]));
}

ElegantLabel *heading(const QString &value)
{
    return text(value, TextRole::HeadlineSmall, [] { return AppTheme::txtPrimary(); });
}

ElegantLabel *paragraph(const QString &value)
{
    return text(value, TextRole::BodyMedium, [] { return AppTheme::txtSecondary(); });
}

QWidget *shimmerBar(int width, int height)
{
    return bar(width > 0 ? qreal(width) : ShimmerLoader::fill, height);
}

QWidget *shimmerCard(const QList<int> &rowWidths, int rowHeight)
{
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

QWidget *messageCard(const QString &title, const QString &line, const QString &button, std::function<void()> onButton,
    std::optional<QColor> accent)
{
    auto *card = new ElegantCard;
    card->setPadding(QMargins(20, 20, 20, 20));
    card->setAccent(accent);
    card->contentLayout()->setSpacing(8);
    card->contentLayout()->addWidget(text(
        title, TextRole::BodyLarge, [] { return AppTheme::txtPrimary(); }, 600));
    if (!line.isEmpty())
        card->contentLayout()->addWidget(paragraph(line));
    if (!button.isEmpty())
        card->contentLayout()->addWidget(new PrimaryButton(button, std::move(onButton)), 0, Qt::AlignLeft);
    return card;
}

QWidget *successCard(const QString &line, const QString &title)
{
    auto *card = new ElegantCard;
    card->setPadding(QMargins(20, 16, 20, 16));
    card->setAccent([] { return AppTheme::successClr(); });
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new OnboardingGlyph(
                       onboardingglyph::kCheckCircle, [] { return AppTheme::successClr(); }, 22),
        0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    if (!title.isEmpty())
        texts->addWidget(text(
            title, TextRole::BodyLarge, [] { return AppTheme::txtPrimary(); }, 600));
    texts->addWidget(text(line, TextRole::BodyMedium, [] { return AppTheme::txtPrimary(); }));
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

QWidget *confirmedCard(const QString &title, const QString &line)
{
    auto *card = new ElegantCard;
    card->setAccent(QColor::fromRgba(kSuccessGreen));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new OnboardingGlyph(
                       kConfirmGlyph, [] { return QColor::fromRgba(kSuccessGreen); }, 24),
        0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(text(title, TextRole::BodyLarge, &AppTheme::txtPrimary, 600));
    texts->addWidget(text(line, TextRole::BodyMedium, &AppTheme::txtSecondary));
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace planpage
