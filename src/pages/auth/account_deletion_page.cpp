/*
 * Runs account deletion as two steps in one scrolling column, a warning and then a code entry,
 * with refresh showing one and hiding the other by m_otpSent. Both requests go through the single
 * m_submit, whose busy flag and error refresh copies into the buttons, the code field and the
 * banner of the step on show. m_submit is given refresh as its callback, so the actions change
 * state and leave the redraw to it. Confirming hands over to a coroutine that works on the service
 * alone and ends by signing out.
 */
#include "pages/auth/account_deletion_page.h"

#include "pages/auth/auth_form_parts.h"
#include "services/auth/auth_service.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/colour_dot.h"
#include "theme/ui/elegant_label.h"
#include "utils/detached_task.h"
#include "utils/finished_task.h"
#include "widgets/page/page_host.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {
// WarningBox::paintEvent spells the same red out again with lower alpha values, so a new shade has
// to be changed there as well.
constexpr QRgb kRed = 0xFFE53E3E;
constexpr QRgb kPurple = 0xFF6A3D94;

// A red-tinted box with a warning icon beside its first line.
class WarningBox : public QWidget
{
public:
    // The icon is painted, not laid out, so the layout put inside has to leave room on the left:
    // padding, iconPx and a gap. Its top margin has to equal padding, or the icon and the first
    // line drift apart.
    WarningBox(qreal radius, int padding, int iconPx, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
        , m_padding(padding)
        , m_iconPx(iconPx)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset puts the middle of the 1 px outline on pixel centres. In a box 100
        // px wide the path runs from 0.5 to 99.5 and the stroke covers 0 to 100, so no edge is
        // clipped.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        // Alpha 0x0A is 10 of 255, about 4 percent; the outline's 0x1F is 31 of 255, about 12
        // percent. What lies behind the box shows through both.
        p.fillPath(path, QColor::fromRgba(0x0AE53E3E));
        p.setPen(QPen(QColor::fromRgba(0x1FE53E3E), 1));
        p.drawPath(path);
        Icon::paint(p, QStringLiteral("triangle-alert"), QColor::fromRgba(kRed),
            QRectF(m_padding, m_padding, m_iconPx, m_iconPx));
    }

private:
    qreal m_radius;
    int m_padding;
    int m_iconPx;
};

// The card of the code step: card background, 12 px corners, a neutral border.
class NoticeCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(path, AppTheme::bgCard());
        p.setPen(QPen(AppTheme::bdrNeutral(), 1));
        p.drawPath(path);
    }
};

// The colour comes as a function, so a theme lookup such as AppTheme::txtPrimary() runs when the
// label asks for it and not once at construction.
ElegantLabel *text(const QString &value, const TextStyle &style, std::function<QColor()> colour, QWidget *parent)
{
    auto *label = new ElegantLabel(value, parent);
    label->setStyle(style);
    label->setColorFunction(std::move(colour));
    return label;
}

// Sets no press action; refresh supplies it through AuthForm::setBusy. The colour function keeps
// the form pointer and reads it at each call, which greys the label while a request runs, so form
// has to stay alive as long as that function can be called.
CleanButton *redButton(const QString &label, QWidget *parent, const AuthFormState *form)
{
    auto *button = new CleanButton(label, CleanButtonVariant::Outline, {}, parent);
    button->setPadding(QMargins(24, 14, 24, 14));
    button->setLabelFont(16, 600);
    button->setLabelColor([form] { return form->isBusy() ? AppTheme::txtSecondary() : QColor::fromRgba(kRed); });
    return button;
}
// The code's confirmation; only a deletion the service confirmed gives up
// the Apple grant and signs out, whether or not the page is still shown. A
// refused code leaves the account, and its sign-in, as they were.
QCoro::Task<void> confirmThenSignOut(AuthService *auth, QString code)
{
    // A failure thrown here leaves the coroutine at once, so neither call below runs. The service
    // pointer and the code are parameters held in the coroutine frame, which is why no step
    // reaches through the page.
    co_await auth->confirmAccountDeletion(code);
    co_await auth->revokeAppleToken();
    const QString reason = QStringLiteral("account_deletion");
    co_await auth->signOut(reason);
}
} // namespace

AccountDeletionPage::AccountDeletionPage(AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
{
    setObjectName(QStringLiteral("accountDeletionPage"));
    PageChrome chrome;
    chrome.title = QStringLiteral("Delete Account");
    chrome.showBack = true;
    m_scaffold = std::make_unique<PageScaffold>(chrome);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // Both steps start without a parent. Adding them to the column reparents them to body, and
    // setWidget then gives body to the scroll area.
    m_warningStep = buildWarningStep();
    m_codeStep = buildCodeStep();
    column->addWidget(m_warningStep);
    column->addWidget(m_codeStep);
    // Takes the spare height, so the visible step stays at the top.
    column->addStretch(1);
    scroll->setWidget(body);
    pagehost::fill(this, scroll);
    // Has to come last: refresh touches widgets made by both build methods, and it gives the
    // buttons their first press actions.
    refresh();
}

// Defined here because unique_ptr needs the complete PageScaffold to delete it, and the header
// only forward-declares that class.
AccountDeletionPage::~AccountDeletionPage() = default;

QWidget *AccountDeletionPage::buildWarningStep()
{
    auto *step = new QWidget;
    QVBoxLayout *column = AuthForm::column(step);

    auto *box = new WarningBox(12, 16, 24, step);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(16, 16, 16, 16);
    boxColumn->setSpacing(0);
    // The heading sits right of the box's warning icon.
    auto *headingRow = new QHBoxLayout;
    // With the box's 16 px margin, the 24 px icon and a 10 px gap start the heading at x = 50. The
    // paragraph below is not indented and starts at 16.
    headingRow->setContentsMargins(24 + 10, 0, 0, 0);
    headingRow->addWidget(text(
        QStringLiteral("Permanent Account Deletion"), TextStyle { 16, 700, 0, 1.5, {} },
        [] { return QColor::fromRgba(kRed); }, box));
    boxColumn->addLayout(headingRow);
    boxColumn->addSpacing(12);
    boxColumn->addWidget(text(
        QStringLiteral("This action will permanently delete your account and all associated data. "
                       "This cannot be undone and there is no way to recover your account."),
        TextStyle { 14, 400, 0, 1.5, {} }, [] { return AppTheme::withOpacity(QColor::fromRgba(kRed), 0.85); }, box));
    column->addWidget(box);
    column->addSpacing(24);
    column->addWidget(text(
        QStringLiteral("What will be deleted:"), TextStyle { 17, 600, 0, 1.4, {} },
        [] { return AppTheme::txtPrimary(); }, step));
    column->addSpacing(12);
    for (const QString &item :
        { QStringLiteral("Your profile and personal information"), QStringLiteral("All conversations and messages"),
            QStringLiteral("All notes, documents, and tasks"), QStringLiteral("Your subscription and billing data") }) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *dotHolder = new QVBoxLayout;
        // Lines the dot up with the first line of text: 14 px at a line height of 1.4 is 19.6 px,
        // and (19.6 - 5) / 2 is 7.3, taken as 7.
        dotHolder->setContentsMargins(0, 7, 0, 0);
        dotHolder->addWidget(new ColourDot([] { return AppTheme::txtSecondary(); }, 5, ColourDot::Shape::Round, step));
        dotHolder->addStretch(1);
        row->addLayout(dotHolder);
        row->addWidget(text(
                           item, TextStyle { 14, 400, 0, 1.4, {} }, [] { return AppTheme::txtSecondary(); }, step),
            1);
        column->addLayout(row);
        column->addSpacing(8);
    }
    // The last list row already added 8 px below itself, so this brings the gap to 32.
    column->addSpacing(32 - 8);
    m_warningError = AuthForm::addErrorBanner(column, step);
    m_delete = redButton(QStringLiteral("Delete My Account"), step, &m_submit);
    m_delete->setObjectName(QStringLiteral("deleteMyAccountButton"));
    column->addWidget(m_delete, 0, Qt::AlignHCenter);
    return step;
}

QWidget *AccountDeletionPage::buildCodeStep()
{
    auto *step = new QWidget;
    QVBoxLayout *column = AuthForm::column(step);

    auto *card = new NoticeCard(step);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    cardColumn->setSpacing(0);
    cardColumn->addWidget(text(
        QStringLiteral("Verification code sent"), TextStyle { 16, 600, 0, 1.4, {} },
        [] { return AppTheme::txtPrimary(); }, card));
    cardColumn->addSpacing(8);
    // Empty until refresh writes the sentence with the user's address.
    m_sentText = text(
        QString(), TextStyle { 14, 400, 0, 1.5, {} }, [] { return AppTheme::txtSecondary(); }, card);
    m_sentText->setObjectName(QStringLiteral("deletionCodeSentText"));
    cardColumn->addWidget(m_sentText);
    column->addWidget(card);
    column->addSpacing(24);

    m_code = AuthForm::codeField(
        step,
        [this](const QString &) {
            // The field keeps this handler during a request, while the buttons lose theirs, so it
            // checks for itself that no second confirmation starts. The submitted text is ignored
            // because confirmDeletion reads the field.
            if (!m_submit.isBusy())
                detachTask(confirmDeletion(), this, "confirming the account deletion");
        },
        kPurple);
    m_code->setObjectName(QStringLiteral("deletionCodeField"));
    column->addWidget(m_code);
    column->addSpacing(16);

    auto *irreversible = new WarningBox(8, 12, 18, step);
    auto *row = new QVBoxLayout(irreversible);
    // Padding, icon and gap, 12 + 18 + 10 = 40, keep the text clear of the painted icon.
    row->setContentsMargins(12 + 18 + 10, 12, 12, 12);
    row->addWidget(text(
        QStringLiteral("This action is irreversible."), TextStyle { 14, 600, 0, 1.4, {} },
        [] { return QColor::fromRgba(kRed); }, irreversible));
    column->addWidget(irreversible);
    column->addSpacing(24);
    m_codeError = AuthForm::addErrorBanner(column, step);
    m_confirm = redButton(QStringLiteral("Confirm Deletion"), step, &m_submit);
    m_confirm->setObjectName(QStringLiteral("confirmDeletionButton"));
    column->addWidget(m_confirm, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_goBack = AuthForm::linkButton(
        QStringLiteral("Go Back"), [this] { goBack(); }, step, 14, kPurple);
    m_goBack->setObjectName(QStringLiteral("deletionGoBackButton"));
    column->addWidget(m_goBack, 0, Qt::AlignHCenter);
    return step;
}

QString AccountDeletionPage::codeStepText() const
{
    return m_sentText->text();
}

// Rebuilds what the page shows from m_otpSent, m_submit and the signed-in user, keeping nothing of
// its own, so it can be run again at will once both steps are built.
void AccountDeletionPage::refresh()
{
    m_warningStep->setVisible(!m_otpSent);
    m_codeStep->setVisible(m_otpSent);
    const std::optional<User> &user = m_auth.user();
    // With no user the sentence reads "We sent a 6-digit code to your email."
    m_sentText->setText(QStringLiteral("We sent a 6-digit code to ")
        + (user ? user->email : QStringLiteral("your email"))
        + QStringLiteral(". Enter it below to confirm deletion."));
    const bool busy = m_submit.isBusy();
    // Both steps share one error, so it goes to the banner of the visible step and the other
    // banner is cleared.
    AuthForm::showBanner(m_warningError, m_otpSent ? std::nullopt : m_submit.error());
    AuthForm::showBanner(m_codeError, m_otpSent ? m_submit.error() : std::nullopt);
    m_code->setEnabledField(!busy);
    // The action is passed anew each time, since setBusy replaces it with an empty function while
    // busy.
    AuthForm::setBusy(
        m_delete, busy, [this] { detachTask(requestDeletion(), this, "requesting the account deletion"); });
    AuthForm::setBusy(
        m_confirm, busy, [this] { detachTask(confirmDeletion(), this, "confirming the account deletion"); });
    m_goBack->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { goBack(); }));
}

// Does nothing during a request, so the step cannot change under a running confirmation. There is
// no direct call to refresh: the step flag is changed before setError so that a redraw from
// m_submit's callback sees the new step.
void AccountDeletionPage::goBack()
{
    if (m_submit.isBusy())
        return;
    m_otpSent = false;
    m_code->clear();
    // The error is shared, so a refused code's message would otherwise move to the warning step's
    // banner.
    m_submit.setError(std::nullopt);
}

QCoro::Task<void> AccountDeletionPage::requestDeletion()
{
    AuthService &auth = m_auth;
    // Not a coroutine itself: it passes on the task that submit returns. The request callable
    // captures the service, not the page.
    return m_submit.submit<void>([&auth] { return auth.requestAccountDeletion(); },
        [this]() -> std::optional<QString> {
            // Only success moves on to the code step; after a failure the warning step stays, with
            // the message below.
            m_otpSent = true;
            return std::nullopt;
        },
        [](const std::exception_ptr &) {
            return QStringLiteral("Failed to send verification code. Please try again.");
        });
}

// Checks only that something was entered. Two spaces trim to nothing and stop here with a message,
// while "123" is sent and left for the service to judge.
QCoro::Task<void> AccountDeletionPage::confirmDeletion()
{
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        m_submit.setError(QStringLiteral("Please enter the verification code"));
        // This function has no co_await, so the early way out still has to return a task, one that
        // is already complete.
        return finishedTask();
    }
    AuthService *auth = &m_auth;
    // The code is copied into the callable, so later edits or a clear of the field do not affect
    // the request. Success changes nothing on the page, as the sign-out is part of the task.
    return m_submit.submit<void>([auth, code] { return confirmThenSignOut(auth, code); },
        []() -> std::optional<QString> { return std::nullopt; },
        [](const std::exception_ptr &) {
            return QStringLiteral("Deletion failed. Please check the code and try again.");
        });
}
