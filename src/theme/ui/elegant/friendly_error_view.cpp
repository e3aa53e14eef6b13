/*
 * Turns a failure into a card with a title, a message and at most one button. Each constructor
 * settles m_error first, by translating or by moving in a ready one, and then calls build once,
 * which creates the widgets and picks the button. From then on only the geometry changes:
 * resizeEvent asks sideInset for the side margin and writes it to the layout that build installed.
 */
#include "theme/ui/elegant/friendly_error_view.h"

#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/context_utils.h"

#include <QBoxLayout>
#include <QPointer>
#include <algorithm>

namespace {

constexpr int kMaxWidth = 1280;
constexpr int kSideMargin = 96;
constexpr int kAround = 20;

// Leaves sideMargin free on both sides, up to maxWidth: 1000 gives 1000 - 192 = 808, and 1600
// gives 1408, cut to 1280. With no room left the margins are dropped and the result is capped by
// the width itself, so 150 gives 150; a negative width gives 0.
int columnWidth(int width, int maxWidth, int sideMargin)
{
    const int room = width - 2 * sideMargin;
    return std::min(room > 0 ? std::min(room, maxWidth) : maxWidth, std::max(width, 0));
}

} // namespace

FriendlyErrorView::FriendlyErrorView(
    const std::exception &error, std::optional<QString> what, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_error(translateError(error, what))
{
    build(std::move(onRetry));
}

FriendlyErrorView::FriendlyErrorView(
    const FailureDetails &failure, std::optional<QString> what, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_error(translateError(failure, what))
{
    build(std::move(onRetry));
}

FriendlyErrorView::FriendlyErrorView(FriendlyError error, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_error(std::move(error))
{
    build(std::move(onRetry));
}

FriendlyErrorView::FriendlyErrorView(
    FriendlyError error, QString actionLabel, std::function<void()> onAction, QWidget *parent)
    : QWidget(parent)
    , m_error(std::move(error))
{
    build(std::move(onAction), actionLabel);
}

void FriendlyErrorView::build(std::function<void()> onRetry, const QString &actionLabel)
{
    setObjectName(QStringLiteral("friendlyErrorView"));
    m_card = new ElegantCard(this);
    m_card->setPadding({ 16, 16, 16, 16 });
    m_card->setAccent(QColor::fromRgba(AppTheme::accentRgb));
    m_card->setRadius(6);
    QVBoxLayout *column = m_card->contentLayout();
    column->setSpacing(0);
    auto *title = makeElegantSectionLabel(m_error.title, m_card);
    title->setObjectName(QStringLiteral("friendlyErrorTitle"));
    column->addWidget(title);
    column->addSpacing(6);
    auto *message = new ElegantLabel(m_error.message, m_card);
    message->setObjectName(QStringLiteral("friendlyErrorMessage"));
    message->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
    message->setColorFunction([] { return AppTheme::txtSecondary(); });
    message->setWordWrap(true);
    message->setVisible(!m_error.message.isEmpty());
    column->addWidget(message);
    message->setVisible(!m_error.message.isEmpty());

    // Navigation asks the router through a guard: a view that has gone by
    // the time the press lands navigates nowhere.
    QPointer<QObject> self(this);
    // A label from the page overrides m_error.cta and takes the callback. Without one the cta
    // decides, and onRetry is used by Retry alone; Reconnect and SignIn navigate and drop it.
    if (!actionLabel.isEmpty()) {
        m_button = new PrimaryButton(actionLabel, std::move(onRetry), m_card);
    } else {
        switch (m_error.cta) {
        case FriendlyErrorCta::Retry:
            m_button = new PrimaryButton(QStringLiteral("Try again"), std::move(onRetry), m_card);
            break;
        case FriendlyErrorCta::Reconnect:
            m_button = new PrimaryButton(
                QStringLiteral("Open Connections"),
                [self] { ContextUtils::safeNavigate(self, QStringLiteral("/settings")); }, m_card);
            break;
        case FriendlyErrorCta::SignIn:
            m_button = new PrimaryButton(
                QStringLiteral("Sign in"), [self] { ContextUtils::safeNavigate(self, QStringLiteral("/login")); },
                m_card);
            break;
        case FriendlyErrorCta::None:
            break;
        }
    }
    // None leaves m_button null, so neither the gap nor a button is added.
    if (m_button) {
        m_button->setObjectName(QStringLiteral("friendlyErrorButton"));
        column->addSpacing(16);
        column->addWidget(m_button, 0, Qt::AlignRight);
    }
    auto *layout = kit::columnLayout(this, { kAround, kAround, kAround, kAround });
    layout->addWidget(m_card);
    layout->addStretch(1);
}

// Half of what the column leaves over goes to each side, on top of kAround: an expanded 1600 px
// view gets 20 + (1600 - 1280) / 2 = 180.
int FriendlyErrorView::sideInset(int width) const
{
    // A centred column on an expanded window, the whole width otherwise.
    if (!ResponsiveUtils::isExpanded(this))
        return kAround;
    return kAround + (width - columnWidth(width, kMaxWidth, kSideMargin)) / 2;
}

void FriendlyErrorView::resizeEvent(QResizeEvent *event)
{
    // The insets depend on the width, so they are set anew at each resize; build has already given
    // the widget its layout.
    QWidget::resizeEvent(event);
    const int side = sideInset(width());
    layout()->setContentsMargins(side, kAround, side, kAround);
}
