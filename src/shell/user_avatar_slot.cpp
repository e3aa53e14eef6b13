/*
 * Shows the signed-in user's initials in a circle and, on a click, a popover with the name, the
 * email and a sign-out row. Name, email and initials are read from the auth service whenever they
 * are needed, so the slot keeps no copy, while the popover keeps the texts it was opened with. A
 * tap on the row goes back through the slot, which closes the popover and starts a detached
 * coroutine that signs out and then navigates to the login page. The auth service is held by
 * reference and must outlive both the slot and that coroutine.
 */
#include "shell/user_avatar_slot.h"

#include "services/auth/auth_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/chrome/right_tooltip.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/press_tile.h"
#include "theme/ui/team_cards.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/display_initials.h"

#include <QCoroTask>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kCircle = 32;
// Space around the popover's card for its shadow. It is part of the popover's size hint, so the
// placement has to allow for it.
constexpr int kShadowRoom = 12;
constexpr int kMaxWidth = 280;
const QColor kSignOutRed = QColor::fromRgba(0xFFE53E3E);

QString userName(const AuthService &auth)
{
    const std::optional<User> &user = auth.user();
    // Gives an empty string both when nobody is signed in and when the user has no name; the
    // display helpers receive the email beside it.
    return user ? user->name.value_or(QString()) : QString();
}

QString userEmail(const AuthService &auth)
{
    const std::optional<User> &user = auth.user();
    return user ? user->email : QString();
}

// The slot comes as a QPointer because it can be destroyed while the coroutine waits for the
// sign-out. The auth pointer has no such guard and is used again after the wait.
QCoro::Task<void> signOutThenLeave(AuthService *auth, QPointer<UserAvatarSlot> slot)
{
    // A failure is logged and goes no further, so the steps below run either way and the user
    // still reaches the login page.
    try {
        co_await auth->signOut(QStringLiteral("user_initiated_rail_menu"));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[UserAvatarSlot] signOut failed: ") + QString::fromUtf8(error.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[UserAvatarSlot] signOut failed: unknown error");
    }
    // Without the slot there is no widget to show the warning on, and the navigation is left out
    // too.
    if (!slot)
        co_return;
    if (auth->tokenPurgePending()) {
        // Signed out here, but the keyring still holds the sign-in: say so
        // rather than pretend it is gone.
        qDebug().noquote() << QStringLiteral("[UserAvatarSlot] signOut incomplete: stored sign-in not yet deleted");
        // Shown before navigating, while the slot it is given is known to exist; the change of
        // page may take the slot away.
        showWarning(slot, QStringLiteral("I couldn't remove your sign-in from this computer"),
            QStringLiteral("I'll try again the next time the app starts."));
    }
    if (Navigator *navigator = Navigator::current())
        navigator->go(QStringLiteral("/login"));
}

// The "Sign out" row: glyph and text in the warning red, a soft tint on hover.
class SignOutRow : public PressTile
{
public:
    SignOutRow(std::function<void()> onTap, QWidget *parent)
        : PressTile(std::move(onTap), parent)
    {
        setObjectName(QStringLiteral("signOutRow"));
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse check
        // in paintEvent relies on.
        setAttribute(Qt::WA_Hover);
        // Pointer only: as the popover's one focusable child it would take
        // the focus on opening, and a stray Enter would sign out.
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            painter.fillRect(rect(), AppTheme::withOpacity(kSignOutRed, 0.08));
        Icon::paintGlyph(painter, TeamLook::kSignOutGlyph, kSignOutRed, QRectF(16, (height() - 16) / 2.0, 16, 16), 16);
        QFont font(AppTheme::fontFamily());
        font.setPixelSize(14);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(kSignOutRed);
        // The text starts after 16 of padding, the 16 px glyph and a gap of 12, which makes 44. A
        // width of 52 less than the row leaves 8 free on the right.
        painter.drawText(
            QRectF(44, 0, width() - 52, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Sign out"));
    }
};
} // namespace

UserAvatarSlot::UserAvatarSlot(AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
{
    setObjectName(QStringLiteral("userAvatarSlot"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    m_tooltip = new RightTooltip(this, displayName());
}

QString UserAvatarSlot::displayName() const
{
    return DisplayInitials::userDisplayName(userName(m_auth), userEmail(m_auth));
}

QString UserAvatarSlot::initials() const
{
    return DisplayInitials::userInitials(userName(m_auth), userEmail(m_auth));
}

QString UserAvatarSlot::email() const
{
    return userEmail(m_auth);
}

void UserAvatarSlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(box, AppTheme::bgCard());
    }
    const QRectF circle((width() - kCircle) / 2.0, (height() - kCircle) / 2.0, kCircle, kCircle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::avatarBg());
    painter.drawEllipse(circle);
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(AppTheme::avatarFg());
    painter.drawText(circle, Qt::AlignCenter, initials());
}

void UserAvatarSlot::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    // The name may have changed since the last hover (sign-in, profile edit).
    m_tooltip->setText(displayName());
    update();
    QWidget::enterEvent(event);
}

void UserAvatarSlot::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void UserAvatarSlot::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing the button outside the slot cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showPopover();
    QWidget::mouseReleaseEvent(event);
}

ModalOverlay *UserAvatarSlot::showPopover()
{
    // The modal host shows the popover, which may outlast the slot, so the tap handler checks that
    // the slot still exists before calling it.
    QPointer<UserAvatarSlot> self(this);
    auto *card = new UserAvatarPopover(displayName(), email(), [self] {
        if (self)
            self->handleSignOut();
    });
    ModalOptions options;
    // Rounds to an alpha of 13 out of 255, a barely visible dimming.
    options.barrierColor = QColor(0, 0, 0, qRound(0.05 * 255));
    options.placement = ModalPlacement::Custom;
    options.place = [card](const QSize &overlay) {
        const QSize hint = card->sizeHint();
        // Beside the rail, level with the avatar: 80 from the left and 24
        // from the bottom, measured to the card inside its shadow room.
        return QRect(
            80 - kShadowRoom, overlay.height() - 24 - hint.height() + kShadowRoom, hint.width(), hint.height());
    };
    return ModalHost::of(this).open(this, card, std::move(options));
}

void UserAvatarSlot::handleSignOut()
{
    // Only a popover on top is closed; another kind of modal lying there is left alone. It is
    // closed before the sign-out starts, so the row cannot be tapped again during the wait.
    if (ModalOverlay *top = ModalHost::of(this).topModal(); top && qobject_cast<UserAvatarPopover *>(top->panel()))
        top->finish();
    detachTask(signOutThenLeave(&m_auth, QPointer<UserAvatarSlot>(this)), this, "signing out");
}

UserAvatarPopover::UserAvatarPopover(
    const QString &name, const QString &email, std::function<void()> onSignOut, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("userAvatarPopover"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    outer->setSpacing(0);
    auto *head = new QVBoxLayout;
    head->setContentsMargins(16, 14, 16, 12);
    head->setSpacing(2);
    auto *nameLabel = new ElegantLabel(name, this);
    nameLabel->setObjectName(QStringLiteral("popoverName"));
    nameLabel->setStyle(AppTheme::textStyle(TextRole::BodyMedium).withWeight(700));
    nameLabel->setColorFunction([] { return AppTheme::txtPrimary(); });
    nameLabel->setWordWrap(false);
    nameLabel->setMaxLines(1);
    head->addWidget(nameLabel);
    // Without an email the label is left out altogether, so no blank line or extra spacing remains
    // under the name.
    if (!email.isEmpty()) {
        auto *emailLabel = new ElegantLabel(email, this);
        emailLabel->setObjectName(QStringLiteral("popoverEmail"));
        emailLabel->setStyle(AppTheme::textStyle(TextRole::BodySmall));
        emailLabel->setColorFunction([] { return AppTheme::txtSecondary(); });
        emailLabel->setWordWrap(false);
        emailLabel->setMaxLines(1);
        head->addWidget(emailLabel);
    }
    outer->addLayout(head);
    outer->addWidget(TeamLook::divider(this));
    // The row receives the callback as its tap handler; the popover itself neither signs out nor
    // closes.
    m_signOut = new SignOutRow(std::move(onSignOut), this);
    outer->addSpacing(4);
    outer->addWidget(m_signOut);
    outer->addSpacing(4);
}

QSize UserAvatarPopover::sizeHint() const
{
    const QSize content = layout()->sizeHint();
    // The card is kept between 220 and 280 wide, with 24 of shadow room on top: a content width of
    // 200 becomes 244, 260 stays as it is, and 400 becomes 304. The content width already includes
    // the layout's margins, so the limits must include them too.
    return { std::min(std::max(content.width(), 220 + 2 * kShadowRoom), kMaxWidth + 2 * kShadowRoom),
        content.height() };
}

void UserAvatarPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CleanCardOptions options;
    options.borderRadius = 12;
    options.backgroundColor = AppTheme::bgCard();
    options.shadow = AppTheme::shadowThemedMd();
    // Paints the card inside the layout's outer margins, which are the same shadow room, so the
    // labels and the row lie on the card.
    BoxPainter::paint(painter, QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom),
        AppTheme::cleanCardDecorationThemed(options));
}
