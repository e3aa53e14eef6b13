#include "pages/onboarding_v2/onboarding_strategize_page.h"

#include "pages/onboarding_v2/onboarding_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/http/http_types.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/onboarding_strategize_api.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/cross_fade_slot.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/strategize/embedded_setup_session_canvas.h"
#include "widgets/onboarding/strategize/goal_dots_row.h"
#include "widgets/onboarding/strategize/goal_session_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <utility>

namespace {

constexpr QRgb kCriticalRed = 0xFFD9534F;
constexpr QRgb kLockedGreen = 0xFF2D8B3D;
constexpr QRgb kInfoBlue = 0xFF0078D4;
constexpr char32_t kCollapseGlyph = 0xE070; // chevron up
constexpr char32_t kExpandGlyph = 0xE06D; // chevron down

const char *const kCommitFailed = "Could not save your plans. Please try again.";

ElegantLabel *textLine(const QString &text, qreal px, int weight, std::function<QColor()> color, QWidget *parent)
{
    auto *line = new ElegantLabel(text, parent);
    line->setStyle(TextStyle { px, weight, 0, 1.45, {} });
    line->setColorFunction(std::move(color));
    line->setWordWrap(true);
    return line;
}

TextActionButton *quietButton(const QString &text, qreal px, std::function<void()> onPressed, QWidget *parent)
{
    auto *button = new TextActionButton(text, std::move(onPressed), parent);
    button->setFontPx(px, 600);
    return button;
}

// A placeholder block while a session starts, pulsing between 30 % and 70 %.
class ShimmerBar : public QWidget
{
public:
    ShimmerBar(int height, std::optional<int> width, QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(height);
        if (width)
            setFixedWidth(*width);
        else
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_pulse = startPlaceholderPulse(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintFilledRoundedRect(p, QRectF(rect()),
            AppTheme::withOpacity(AppTheme::warmSurfaceClr(), m_pulse->currentValue().toDouble()), 8);
    }

private:
    QVariantAnimation *m_pulse;
};

// A centred column for the bodies that are not the chat.
QWidget *centredColumn(QWidget *parent, QVBoxLayout **column)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addStretch(1);
    *column = layout;
    return box;
}

QCoro::Task<std::optional<bool>> confirmSkipDialog(QWidget *context)
{
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Skip this goal?");
    options.body
        = QStringLiteral("You can come back and plan this goal later. Skip it for now and continue with the others.");
    options.confirmLabel = QStringLiteral("Skip");
    options.cancelLabel = QStringLiteral("Cancel");
    co_return co_await showElegantConfirm(context, std::move(options));
}

std::optional<int> statusOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError &error) {
        return error.statusCode();
    } catch (...) { }
    return std::nullopt;
}

bool isDemoRefusal(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DemoRunRefusal &) {
        return true;
    } catch (...) { }
    return false;
}

} // namespace

OnboardingStrategizePage::OnboardingStrategizePage(DioClient &http, Deps deps, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_deps(std::move(deps))
    , m_api(m_deps.api ? m_deps.api : std::make_shared<const OnboardingStrategizeApi>(OnboardingHttp::over(http)))
    , m_tweens(new KeyedTweens(this))
{
    setObjectName(QStringLiteral("onboardingStrategizePage"));
    if (!m_deps.confirmSkip)
        m_deps.confirmSkip = &confirmSkipDialog;
    m_wide = width() >= kExpandedWidth;

    onboardingframe::Options frame;
    OnboardingProgressParams strip;
    strip.api = std::make_shared<OnboardingWalkerApi>(http);
    frame.progressStrip = new OnboardingProgressStrip(std::move(strip));
    frame.showBack = false;
    frame.showSkip = true;
    frame.maxWidth.reset();
    frame.margins = QMargins();
    frame.scrollable = false;
    frame.spacing = 0;
    frame.columnName = QStringLiteral("strategizeBody");
    m_bodyLayout = onboardingframe::build(this, std::move(frame)).column;

    render();
    detachTask(loadGoals(), this, "strategize goals");
}

OnboardingStrategizePage::~OnboardingStrategizePage()
{
    for (const QPointer<GoalSessionController> &controller : std::as_const(m_controllers))
        if (controller)
            controller->dispose();
}

int OnboardingStrategizePage::resolvedCount() const
{
    return int(std::count_if(
        m_goals.cbegin(), m_goals.cend(), [](const StrategizeGoalEntry &goal) { return goal.isResolved(); }));
}

bool OnboardingStrategizePage::allResolved() const
{
    return !m_goals.isEmpty() && resolvedCount() == m_goals.size();
}

std::optional<int> OnboardingStrategizePage::firstUnresolved() const
{
    for (int i = 0; i < m_goals.size(); ++i)
        if (!m_goals.at(i).isResolved())
            return i;
    return std::nullopt;
}

GoalSessionController *OnboardingStrategizePage::controllerAt(int index) const
{
    return index >= 0 && index < m_controllers.size() ? m_controllers.at(index).data() : nullptr;
}

EmbeddedSetupSessionCanvas *OnboardingStrategizePage::canvas() const
{
    return m_canvas;
}

QString OnboardingStrategizePage::progressText() const
{
    return QStringLiteral("%1 of %2 planned").arg(resolvedCount()).arg(m_goals.size());
}

QString OnboardingStrategizePage::collapsedHeaderText() const
{
    const QString name
        = m_activeIndex >= 0 && m_activeIndex < m_goals.size() ? m_goals.at(m_activeIndex).goalName : QString();
    return progressText() + QStringLiteral("  ·  ") + name;
}

void OnboardingStrategizePage::growControllers(int count)
{
    while (m_controllers.size() < count)
        m_controllers.append(nullptr);
}

GoalSessionController *OnboardingStrategizePage::controllerFor(int index)
{
    growControllers(index + 1);
    if (!m_controllers.at(index)) {
        auto *controller = new GoalSessionController(m_api, m_goals.value(index), this);
        connect(controller, &GoalSessionController::changed, this, &OnboardingStrategizePage::render);
        m_controllers[index] = controller;
    }
    return m_controllers.at(index);
}

void OnboardingStrategizePage::activateGoal(int index)
{
    if (index < 0 || index >= m_goals.size())
        return;
    GoalSessionController *controller = controllerFor(index);
    // A session already running, failed, offered a draft or resolved stays as it is.
    if (controller->state() == GoalSessionState::idle)
        detachTask(controller->startSession(), controller, "strategize start session");
}

QCoro::Task<void> OnboardingStrategizePage::loadGoals()
{
    QPointer<OnboardingStrategizePage> self(this);
    m_loading = true;
    m_error.reset();
    render();
    const std::shared_ptr<const OnboardingStrategizeApi> api = m_api;
    QList<StrategizeGoalEntry> goals;
    std::exception_ptr failure;
    try {
        goals = co_await api->getState();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        m_error = walkerstep::failureText(failure);
        m_loading = false;
        render();
        co_return;
    }
    m_goals = std::move(goals);
    m_loading = false;
    growControllers(int(m_goals.size()));
    if (const std::optional<int> open = firstUnresolved())
        m_activeIndex = *open;
    render();
    activateGoal(m_activeIndex);
}

QCoro::Task<void> OnboardingStrategizePage::refreshGoals()
{
    QPointer<OnboardingStrategizePage> self(this);
    const std::shared_ptr<const OnboardingStrategizeApi> api = m_api;
    QList<StrategizeGoalEntry> goals;
    try {
        goals = co_await api->getState();
    } catch (...) {
        // The page keeps the list it has.
        co_return;
    }
    if (!self)
        co_return;
    m_goals = std::move(goals);
    growControllers(int(m_goals.size()));
    for (int i = 0; i < m_goals.size() && i < m_controllers.size(); ++i)
        if (GoalSessionController *controller = m_controllers.at(i))
            controller->syncEntry(m_goals.at(i));
    render();
}

void OnboardingStrategizePage::onDotTapped(int index)
{
    if (index == m_activeIndex)
        return;
    m_activeIndex = index;
    render();
    activateGoal(index);
}

QCoro::Task<void> OnboardingStrategizePage::onSkipActiveTapped()
{
    if (m_activeIndex >= m_goals.size())
        co_return;
    const QString goalId = m_goals.at(m_activeIndex).goalId;
    QPointer<OnboardingStrategizePage> self(this);
    const std::optional<bool> answer = co_await m_deps.confirmSkip(this);
    if (!self || answer != std::optional<bool>(true))
        co_return;
    co_await onSkipGoal(goalId);
}

QCoro::Task<void> OnboardingStrategizePage::onSkipGoal(QString goalId)
{
    QPointer<OnboardingStrategizePage> self(this);
    const std::shared_ptr<const OnboardingStrategizeApi> api = m_api;
    try {
        co_await api->skipGoal(goalId);
    } catch (...) {
        // The goal stays open; the list read below says so.
    }
    if (!self)
        co_return;
    co_await refreshGoals();
    if (!self)
        co_return;
    const std::optional<int> open = firstUnresolved();
    if (open && *open != m_activeIndex) {
        m_activeIndex = *open;
        render();
        activateGoal(*open);
    }
}

QCoro::Task<void> OnboardingStrategizePage::onGoalRatified(QString goalId)
{
    QPointer<OnboardingStrategizePage> self(this);
    for (int i = 0; i < m_goals.size(); ++i) {
        if (m_goals.at(i).goalId == goalId) {
            if (i < m_controllers.size())
                controllerFor(i)->markRatified();
            break;
        }
    }
    co_await refreshGoals();
    if (!self)
        co_return;
    const std::optional<int> open = firstUnresolved();
    if (!open || *open == m_activeIndex) {
        render();
        co_return;
    }
    m_activeIndex = *open;
    render();
    activateGoal(*open);
}

QCoro::Task<void> OnboardingStrategizePage::onCommit()
{
    if (!allResolved() || m_committing)
        co_return;
    QPointer<OnboardingStrategizePage> self(this);
    m_committing = true;
    m_commitError.reset();
    render();
    const std::shared_ptr<const OnboardingStrategizeApi> api = m_api;
    std::exception_ptr failure;
    try {
        co_await api->commit();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A 409 means the step was committed already (a second window, a retry
    // the service did get): the walk has moved on, and so does the page.
    if (!failure || statusOf(failure) == 409) {
        walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
        co_return;
    }
    m_committing = false;
    m_commitError = isDemoRefusal(failure) ? walkerstep::failureText(failure) : QString::fromUtf8(kCommitFailed);
    render();
}

void OnboardingStrategizePage::toggleHeader()
{
    m_headerCollapsed = !m_headerCollapsed;
    renderHeader();
}

void OnboardingStrategizePage::replaceIn(QVBoxLayout *slot, QWidget *&current, QWidget *next)
{
    // The old widget may be the one whose click brought us here: it goes
    // after the event, not under it.
    if (current) {
        current->hide();
        slot->removeWidget(current);
        current->deleteLater();
    }
    current = next;
    if (next)
        slot->addWidget(next, 1);
}

void OnboardingStrategizePage::render()
{
    const Shown wanted = m_loading ? Shown::loading : m_error ? Shown::error : Shown::content;
    if (wanted != m_shownKind || wanted == Shown::error) {
        QWidget *next = nullptr;
        if (wanted == Shown::loading) {
            next = new OnboardingSkeleton;
        } else if (wanted == Shown::error) {
            next = new QWidget;
            next->setObjectName(QStringLiteral("strategizeLoadError"));
            auto *column = new QVBoxLayout(next);
            column->setContentsMargins(24, 24, 24, 24);
            column->setSpacing(16);
            column->addStretch(1);
            auto *text = textLine(
                QStringLiteral("Could not load your goals. Please try again."), 16, 400,
                [] { return AppTheme::txtSecondary(); }, next);
            text->setAlignment(Qt::AlignCenter);
            column->addWidget(text);
            auto *retry = new PrimaryButton(
                QStringLiteral("Retry"), [this] { detachTask(loadGoals(), this, "strategize goals"); }, next);
            retry->setObjectName(QStringLiteral("strategizeRetry"));
            retry->setHeight(44);
            retry->setBorderRadius(8);
            retry->setDisabledColor(QColor::fromRgba(0xFFCCCCCC));
            column->addWidget(retry, 0, Qt::AlignHCenter);
            column->addStretch(1);
        } else {
            next = new QWidget;
            next->setObjectName(QStringLiteral("strategizeContent"));
            auto *column = new QVBoxLayout(next);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            // The full and the one-line header cross-fade as it folds.
            m_headerSlot = new CrossFadeSlot({ kHeaderFadeMs, 0 }, next);
            m_headerSlot->setObjectName(QStringLiteral("strategizeHeaderSlot"));
            column->addWidget(m_headerSlot);
            m_area = new QWidget(next);
            m_area->setObjectName(QStringLiteral("strategizeGoalArea"));
            m_area->installEventFilter(this);
            m_areaSlot = new QVBoxLayout(m_area);
            m_areaSlot->setContentsMargins(0, 0, 0, 0);
            column->addWidget(m_area, 1);

            auto *footer = new QWidget(next);
            footer->setObjectName(QStringLiteral("strategizeFooter"));
            auto *footerColumn = new QVBoxLayout(footer);
            footerColumn->setContentsMargins(16, 8, 16, 16);
            footerColumn->setSpacing(8);
            m_commitErrorLine = textLine(
                QString(), 14, 400, [] { return QColor::fromRgba(kCriticalRed); }, footer);
            m_commitErrorLine->setObjectName(QStringLiteral("strategizeCommitError"));
            footerColumn->addWidget(m_commitErrorLine);
            m_hint = textLine(
                QStringLiteral("Finish planning or skip each goal to continue."), 12, 400,
                [] { return AppTheme::txtSecondary(); }, footer);
            m_hint->setObjectName(QStringLiteral("strategizeHint"));
            m_hint->setAlignment(Qt::AlignCenter);
            footerColumn->addWidget(m_hint);
            m_continue = new OnboardingBusyButton(QStringLiteral("Continue"), footer);
            m_continue->setObjectName(QStringLiteral("strategizeContinue"));
            m_continue->setWidth(PrimaryButton::fullWidth);
            m_continue->setHeight(44);
            m_continue->setBorderRadius(8);
            m_continue->setDisabledColor(QColor::fromRgba(0xFFCCCCCC));
            footerColumn->addWidget(m_continue);
            column->addWidget(footer);
        }
        if (wanted != Shown::content) {
            m_headerSlot = nullptr;
            m_area = nullptr;
            m_areaSlot = nullptr;
            m_header = nullptr;
            m_session = nullptr;
            m_sessionKey.clear();
            m_commitErrorLine = nullptr;
            m_hint = nullptr;
            m_continue = nullptr;
        }
        replaceIn(m_bodyLayout, m_shown, next);
        m_shownKind = wanted;
    }
    if (m_shownKind != Shown::content)
        return;
    renderHeader();
    renderSessionBody();
    renderFooter();
}

void OnboardingStrategizePage::renderHeader()
{
    if (!m_headerSlot)
        return;
    auto [header, column] = kit::columnBox(QStringLiteral("strategizeHeader"), { 16, 12, 16, 0 }, 8);
    auto *toggle = new OnboardingGlyph(
        m_headerCollapsed ? kExpandGlyph : kCollapseGlyph, [] { return AppTheme::txtSecondary(); }, 18, header);
    toggle->setObjectName(QStringLiteral("strategizeHeaderToggle"));
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->installEventFilter(this);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    if (m_headerCollapsed) {
        auto *line = textLine(
            collapsedHeaderText(), 14, 500, [] { return AppTheme::txtSecondary(); }, header);
        line->setObjectName(QStringLiteral("strategizeHeaderLine"));
        line->setWordWrap(false);
        line->setMaxLines(1);
        top->addWidget(line, 1);
        top->addWidget(toggle, 0, Qt::AlignVCenter);
        column->addLayout(top);
    } else {
        top->addSpacing(18);
        auto *greeting = textLine(
            QStringLiteral("Let's plan how to reach your goals"), 20, 600, [] { return AppTheme::txtPrimary(); },
            header);
        greeting->setObjectName(QStringLiteral("strategizeGreeting"));
        greeting->setAlignment(Qt::AlignCenter);
        top->addWidget(greeting, 1);
        top->addWidget(toggle, 0, Qt::AlignVCenter);
        column->addLayout(top);
        if (!m_goals.isEmpty()) {
            const bool done = resolvedCount() == m_goals.size();
            auto *chip = new ElegantToneChip(
                progressText(), done ? ElegantTone::Success : ElegantTone::Neutral, false, header);
            chip->setObjectName(QStringLiteral("strategizeProgressChip"));
            auto *dots = new GoalDotsRow(
                m_goals, m_activeIndex, [this](int i) { onDotTapped(i); }, m_tweens, header);
            dots->setMaximumWidth(std::max(dots->sizeHint().width(), 1));
            QBoxLayout *pair
                = m_wide ? static_cast<QBoxLayout *>(new QHBoxLayout) : static_cast<QBoxLayout *>(new QVBoxLayout);
            pair->setSpacing(m_wide ? 12 : 8);
            if (m_wide) {
                pair->addStretch(1);
                pair->addWidget(chip, 0, Qt::AlignVCenter);
                pair->addWidget(dots, 0, Qt::AlignVCenter);
                pair->addStretch(1);
            } else {
                pair->addWidget(chip, 0, Qt::AlignHCenter);
                pair->addWidget(dots, 0, Qt::AlignHCenter);
            }
            column->addLayout(pair);
            if (m_activeIndex < m_goals.size()) {
                auto *label = new ActiveGoalLabel(
                    m_goals.at(m_activeIndex), [this] { detachTask(onSkipActiveTapped(), this, "strategize skip"); },
                    header);
                column->addWidget(label);
            }
        }
        column->addSpacing(8);
    }
    m_header = header;
    m_headerSlot->setContent(m_headerCollapsed ? QStringLiteral("collapsed") : QStringLiteral("expanded"), header);
}

int OnboardingStrategizePage::canvasAvailableHeight() const
{
    const int height = m_area ? m_area->height() - 8 : 0;
    return height > 0 ? height : 600;
}

void OnboardingStrategizePage::renderSessionBody()
{
    if (!m_areaSlot)
        return;
    GoalSessionController *controller = nullptr;
    QString key;
    if (m_goals.isEmpty()) {
        key = QStringLiteral("empty");
    } else if (m_activeIndex < m_goals.size()) {
        controller = controllerFor(m_activeIndex);
        key = QStringLiteral("%1|%2|%3")
                  .arg(m_activeIndex)
                  .arg(goalSessionStateText(controller->state()), controller->conversationId().value_or(QString()));
    } else {
        key = QStringLiteral("none");
    }
    if (key == m_sessionKey && m_session)
        return;
    m_sessionKey = key;
    m_canvas = nullptr;
    QWidget *next = nullptr;
    if (m_goals.isEmpty()) {
        next = new QWidget;
        auto *box = new QVBoxLayout(next);
        box->setContentsMargins(16, 16, 16, 16);
        auto *card = new ElegantCard(next);
        card->setObjectName(QStringLiteral("strategizeNoGoals"));
        card->setElevation(ElegantElevation::Standard);
        card->setRadius(6);
        card->contentLayout()->addWidget(textLine(
            QStringLiteral("No goals to plan yet. Head back and add some goals first."), 16, 400,
            [] { return AppTheme::txtSecondary(); }, card));
        box->addWidget(card);
        box->addStretch(1);
    } else if (controller) {
        next = buildSessionBody(controller, m_goals.at(m_activeIndex));
    } else {
        next = new QWidget;
    }
    replaceIn(m_areaSlot, m_session, next);
}

QWidget *OnboardingStrategizePage::buildSessionBody(GoalSessionController *controller, const StrategizeGoalEntry &goal)
{
    QPointer<GoalSessionController> session(controller);
    const auto restart = [session] {
        if (!session)
            return;
        session->reset();
        detachTask(session->startSession(), session, "strategize start session");
    };
    const GoalSessionState state = controller->state();
    const bool hasConversation = controller->conversationId() && !controller->conversationId()->isEmpty();
    QVBoxLayout *column = nullptr;
    switch (state) {
    case GoalSessionState::idle:
    case GoalSessionState::loading:
    case GoalSessionState::fallbackLoading: {
        auto [box, layout] = kit::columnBox(QStringLiteral("strategizeSessionLoading"), { 16, 8, 16, 8 }, 8);
        layout->addWidget(new ShimmerBar(14, 220, box));
        layout->addWidget(new ShimmerBar(180, std::nullopt, box));
        layout->addStretch(1);
        return box;
    }
    case GoalSessionState::active:
        if (hasConversation) {
            auto *box = new QWidget;
            auto *layout = new QVBoxLayout(box);
            layout->setContentsMargins(16, 0, 16, 8);
            EmbeddedSetupSessionCanvas::Params params;
            params.conversationId = *controller->conversationId();
            params.initialPrompt = QStringLiteral("Help me build a strategy for: ") + goal.goalName + QLatin1Char('.');
            params.availableHeight = canvasAvailableHeight();
            params.bottomInset = 0; // no on-screen keyboard on the desktop
            const QString goalId = goal.goalId;
            params.onRatified = [this, goalId] { detachTask(onGoalRatified(goalId), this, "strategize lock-in"); };
            params.onSessionNotFound = [session] {
                if (session)
                    detachTask(session->healSession(), session, "strategize session repair");
            };
            params.onRetry = restart;
            auto *canvas = new EmbeddedSetupSessionCanvas(std::move(params),
                { m_deps.dictation, m_deps.makeChatService, &m_http, m_deps.navigator, m_deps.panel, m_deps.notices },
                box);
            layout->addWidget(canvas, 1);
            box->setObjectName(QStringLiteral("strategizeCanvasBox"));
            m_canvas = canvas;
            return box;
        }
        [[fallthrough]];
    case GoalSessionState::error: {
        QWidget *box = centredColumn(nullptr, &column);
        box->setObjectName(QStringLiteral("strategizeSessionError"));
        auto *text = textLine(
            controller->errorMessage().value_or(QStringLiteral("Something went wrong. Please try again.")), 14, 400,
            [] { return QColor::fromRgba(kCriticalRed); }, box);
        text->setObjectName(QStringLiteral("strategizeSessionErrorText"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(new OnboardingGlyph(
            onboardingglyph::kRefresh, [] { return AppTheme::accent(); }, 14, box));
        auto *retry = quietButton(QStringLiteral("Retry"), 14, restart, box);
        retry->setObjectName(QStringLiteral("strategizeSessionRetry"));
        row->addWidget(retry);
        row->addStretch(1);
        column->addLayout(row);
        column->addStretch(1);
        return box;
    }
    case GoalSessionState::ratified: {
        QWidget *box = centredColumn(nullptr, &column);
        box->setObjectName(QStringLiteral("strategizeLockedIn"));
        column->addWidget(new OnboardingGlyph(
                              onboardingglyph::kCheckCircle, [] { return QColor::fromRgba(kLockedGreen); }, 40, box),
            0, Qt::AlignHCenter);
        auto *title = textLine(
            QStringLiteral("Locked in"), 20, 600, [] { return QColor::fromRgba(kLockedGreen); }, box);
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        auto *name = textLine(
            goal.goalName, 16, 400, [] { return AppTheme::txtSecondary(); }, box);
        name->setAlignment(Qt::AlignCenter);
        column->addWidget(name);
        column->addStretch(1);
        return box;
    }
    case GoalSessionState::skipped: {
        QWidget *box = centredColumn(nullptr, &column);
        box->setObjectName(QStringLiteral("strategizeSkipped"));
        auto *text = textLine(
            QStringLiteral("Skipped. Tap the dot above to plan this goal."), 16, 400,
            [] { return AppTheme::txtSecondary(); }, box);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto *plan = quietButton(QStringLiteral("Plan this goal"), 14, restart, box);
        plan->setObjectName(QStringLiteral("strategizePlanGoal"));
        column->addWidget(plan, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return box;
    }
    case GoalSessionState::fallbackAvailable: {
        QWidget *box = centredColumn(nullptr, &column);
        box->setObjectName(QStringLiteral("strategizeFallbackOffer"));
        auto *text = textLine(
            QStringLiteral("The AI planning session isn't available right now. Try again in a "
                           "moment or use a quick draft."),
            14, 400, [] { return AppTheme::txtSecondary(); }, box);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto *draft = quietButton(
            QStringLiteral("Use a quick draft instead"), 14,
            [session] {
                if (session)
                    detachTask(session->requestFallback(), session, "strategize quick draft");
            },
            box);
        draft->setObjectName(QStringLiteral("strategizeQuickDraft"));
        column->addWidget(draft, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return box;
    }
    case GoalSessionState::fallbackDone: {
        QWidget *box = centredColumn(nullptr, &column);
        box->setObjectName(QStringLiteral("strategizeDraftCreated"));
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new OnboardingGlyph(
                           onboardingglyph::kCheckCircle, [] { return QColor::fromRgba(kInfoBlue); }, 16, box),
            0, Qt::AlignTop);
        row->addWidget(textLine(
                           QStringLiteral("A starting draft has been created. Skip this goal for now and come "
                                          "back to refine it later."),
                           14, 400, [] { return AppTheme::txtPrimary(); }, box),
            1);
        column->addLayout(row);
        const QString goalId = goal.goalId;
        auto *skip = quietButton(
            QStringLiteral("Skip this goal for now"), 12,
            [this, goalId] { detachTask(onSkipGoal(goalId), this, "strategize skip"); }, box);
        skip->setTextStyleColor([] { return AppTheme::txtSecondary(); });
        skip->setObjectName(QStringLiteral("strategizeSkipDraft"));
        column->addWidget(skip, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return box;
    }
    }
    return new QWidget;
}

void OnboardingStrategizePage::renderFooter()
{
    if (!m_continue)
        return;
    m_commitErrorLine->setText(m_commitError.value_or(QString()));
    m_commitErrorLine->setVisible(m_commitError.has_value());
    m_hint->setVisible(!allResolved() && !m_goals.isEmpty());
    m_continue->setBusy(m_committing);
    if (allResolved() && !m_committing)
        m_continue->setAction([this] { detachTask(onCommit(), this, "strategize commit"); });
    else
        m_continue->setAction({});
}

void OnboardingStrategizePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= kExpandedWidth;
    if (wide != m_wide) {
        m_wide = wide;
        renderHeader();
    }
}

bool OnboardingStrategizePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize) {
        if (EmbeddedSetupSessionCanvas *shown = canvas())
            shown->setAvailableHeight(canvasAvailableHeight(), 0);
    } else if (watched->objectName() == QLatin1String("strategizeHeaderToggle")
        && event->type() == QEvent::MouseButtonRelease) {
        toggleHeader();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
