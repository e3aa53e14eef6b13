/*
 * Shows the sign-in page and carries each way of signing in through to the route where the user
 * lands. Text changes and the state setters end in refreshControls(), which gives or takes the
 * actions of buttons and tiles. A press starts a coroutine that calls AuthService, fetches the
 * session with retries and hands it to routeAfterSignIn(); a provider sign-in with a pending
 * sign-up goes to the collect-email route instead. The page can be destroyed while a coroutine is
 * suspended, so code that touches it after an await tests a QPointer first.
 */
#include "pages/auth/login_screen.h"

#include "config/routing/location.h"
#include "models/auth_exceptions.h"
#include "models/session_context.h"
#include "pages/auth/auth_form_parts.h"
#include "pages/auth/auth_layout.h"
#include "pages/auth/forgot_password_screen.h"
#include "services/auth/auth_service.h"
#include "services/http/http_types.h"
#include "services/navigator.h"
#include "state/auth_state.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant/form_keys.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/post_auth_navigation.h"
#include "utils/process_wide.h"
#include "utils/role_based_navigation.h"
#include "view_models/team_context_view_model.h"
#include "widgets/oauth/x_account_switch.h"
#include "widgets/oauth/x_link_hijack_guard.h"

#include <QBoxLayout>
#include <QCoroTimer>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStackedLayout>
#include <QUrl>
#include <algorithm>

// One square sign-in tile of the provider row: inert without an action, and
// then drawn without the card shadow.
class ProviderTile : public KitButtonBase
{
public:
    // An empty asset selects the glyph, so a tile passes one or the other; iconHeight sizes both.
    ProviderTile(QString asset, char32_t glyph, qreal iconHeight, QWidget *parent)
        : KitButtonBase(parent)
        , m_asset(std::move(asset))
        , m_glyph(glyph)
        , m_iconHeight(iconHeight)
    {
        applyRoom();
        setFocusPolicy(Qt::TabFocus);
    }
    bool hasShadow() const { return isActionable(); }

    // The room a side for the theme's card shadow (the dark theme's is
    // smaller), at most 8.
    static int shadowRoom()
    {
        const QMargins room = BoxPainter::shadowMargins(AppTheme::shadowThemed());
        // The top margin is left out of the maximum. Margins of 6, 6 and 12 give min(12, 8) = 8,
        // and a theme without a shadow gives 0.
        return std::min(std::max({ room.left(), room.right(), room.bottom(), 0 }), 8);
    }
    // The tiles keep 16 px between their boxes; their shadow room counts.
    static int gap() { return std::max(0, 16 - 2 * shadowRoom()); }

    static constexpr QSizeF kBox { 56, 56 };

    // The tile's box, with the card shadow while it has an action.
    static BoxDecoration decoration(bool shadowed)
    {
        BoxDecoration box;
        box.color = AppTheme::bgCard();
        box.borderColor = AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.3);
        box.borderWidth = 0.5;
        box.radiusTopLeft = box.radiusTopRight = box.radiusBottomLeft = box.radiusBottomRight = 12;
        if (shadowed)
            box.shadows = AppTheme::shadowThemed();
        return box;
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // The themed shadow can change with the palette, so the room and the tile's fixed size are
        // worked out again.
        if (event->type() == QEvent::PaletteChange)
            applyRoom();
        KitButtonBase::changeEvent(event);
    }

    // The ring follows the 56 px box and not the widget, which is larger by the shadow room on
    // each side.
    QRectF focusRingRect() const override { return QRectF(m_room, m_room, 56, 56); }
    qreal focusRingRadius() const override { return 12; }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const BoxDecoration box = decoration(hasShadow());
        const QRectF tile(QPointF(m_room, m_room), kBox);
        BoxPainter::paint(p, tile, box);
        if (isHovered() && isActionable())
            p.fillPath(BoxPainter::roundedPath(tile, box), AppTheme::subtleOverlay(0.04));
        if (!m_asset.isEmpty()) {
            const int size = int(m_iconHeight);
            // The pixmap is made for the screen's pixel ratio, so the source rectangle below is in
            // the pixmap's own pixels and the target in logical ones. With a room of 8 the tile's
            // centre is at 36, so a 22 px icon starts at 36 - 11 = 25.
            const QPixmap icon = ShellLook::svgIcon(m_asset, size, AppTheme::txtPrimary(), devicePixelRatioF());
            p.drawPixmap(QRectF(tile.center().x() - size / 2.0, tile.center().y() - size / 2.0, size, size), icon,
                QRectF(icon.rect()));
        } else {
            Icon::paintGlyph(p, m_glyph, AppTheme::txtTertiary(), tile, m_iconHeight);
        }
    }

private:
    void applyRoom()
    {
        m_room = shadowRoom();
        // The box plus its room on both sides: 56 + 2 * 8 = 72 px at the largest room.
        setFixedSize(56 + 2 * m_room, 56 + 2 * m_room);
    }

    QString m_asset;
    char32_t m_glyph;
    qreal m_iconHeight;
    int m_room = 0;
};

// The provider tiles side by side, their gap kept as the theme's shadow
// room changes.
class ProviderRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void changeEvent(QEvent *event) override
    {
        // The row exists for a moment before it gets its layout, so layout() can be null here.
        if (event->type() == QEvent::PaletteChange && layout())
            layout()->setSpacing(ProviderTile::gap());
        QWidget::changeEvent(event);
    }
};

namespace {
// Replaces the timer between attempts when set; empty means the real wait.
LoginScreen::Wait g_wait;
const ProcessWide::Registrar kWaitReset("LoginScreen.retryWait", [] { g_wait = nullptr; });

// The hairline either side of the provider row's label.
class Rule : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AppTheme::bdrNeutral()); }
};

void console(const QString &line)
{
    qDebug().noquote() << line;
}

QCoro::Task<void> waitFor(std::chrono::milliseconds gap)
{
    if (g_wait) {
        co_await g_wait(gap);
        co_return;
    }
    // sleepFor() suspends without blocking the event loop, so the page still reacts, and can even
    // be closed, during the wait.
    co_await QCoro::sleepFor(gap);
}

// Rethrows to find the type, so error must hold an exception: std::rethrow_exception has undefined
// behaviour for a null pointer. HttpError is caught first, so that its own message() is used.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The service's wrong-app answer, in whatever case the word comes: the
// shared client shows its dialog for all of them, so the page stays quiet.
bool isBrandMismatch(const HttpError &error)
{
    if (error.statusCode() != 403)
        return false;
    // fromJson() gives a null document for a body that isn't JSON, and isObject() is false for
    // that, so a 403 with an HTML page gets the ordinary message.
    const QJsonDocument body = QJsonDocument::fromJson(error.body());
    if (!body.isObject())
        return false;
    // A missing key gives an undefined value, which the isString() test turns into false.
    const QJsonValue code = body.object().value(QStringLiteral("error"));
    return code.isString() && code.toString().compare(QLatin1String("brand_mismatch"), Qt::CaseInsensitive) == 0;
}

// Returns the trimmed text between the first marker and the second, or up to the end without a
// second. For "Exception: No access" first is 0, start is 10 and the result is "No access"; for
// "Exception: A Exception: B" it is "A".
std::optional<QString> textAfterException(const QString &text)
{
    const QString marker = QStringLiteral("Exception:");
    const qsizetype first = text.indexOf(marker);
    if (first < 0)
        return std::nullopt;
    const qsizetype start = first + marker.size();
    const qsizetype second = text.indexOf(marker, start);
    return text.mid(start, second < 0 ? -1 : second - start).trimmed();
}
} // namespace

// nullopt means the page stays silent, which is kept for the wrong-app answer; other failures give
// a text. The handlers go from the specific to the general, since C++ takes the first one that
// matches.
std::optional<QString> loginFailureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BrandMismatchException &) {
        return std::nullopt;
    } catch (const HttpError &e) {
        // The kind of failure is judged before the status, as a timeout or a lost connection need
        // not come with a status code.
        switch (e.kind()) {
        case HttpError::Kind::ConnectionTimeout:
        case HttpError::Kind::SendTimeout:
        case HttpError::Kind::ReceiveTimeout:
            return QStringLiteral("Connection timed out. Please check your internet connection and try again.");
        case HttpError::Kind::ConnectionError:
            return QStringLiteral("Network error. Please check your internet connection and try again.");
        default:
            break;
        }
        if (isBrandMismatch(e))
            return std::nullopt;
        // A missing status counts as 0 and ends in the default text, as do unlisted codes such as
        // 500.
        switch (e.statusCode().value_or(0)) {
        case 401:
            return QStringLiteral("Invalid email or password. Please check your credentials and try again.");
        case 429:
            return QStringLiteral("Too many login attempts. Please wait and try again.");
        case 503:
            return QStringLiteral("Service temporarily unavailable. Please try again later.");
        default:
            return QStringLiteral("Unable to connect to server. Please try again.");
        }
    } catch (const std::exception &e) {
        // Only text behind the marker is shown to the user. An exception without it is logged
        // below and answered with the general line.
        if (const std::optional<QString> text = textAfterException(QString::fromUtf8(e.what())))
            return *text;
    } catch (...) { }
    console(QStringLiteral("[LoginScreen] Unexpected sign-in error: ") + describe(error));
    return QStringLiteral("Failed to sign in. Please try again.");
}

void LoginScreen::setRetryWaitForTesting(Wait wait)
{
    g_wait = std::move(wait);
}

LoginScreen::LoginScreen(
    AuthService &auth, AuthState &state, Navigator *navigator, TeamContextViewModel *teamContext, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_state(state)
    , m_navigator(navigator)
    , m_teamContext(teamContext)
{
    setObjectName(QStringLiteral("loginScreen"));
    m_faces = new QStackedLayout(this);
    m_faces->setContentsMargins(0, 0, 0, 0);
    AuthLayout::Options options;
    options.title = QStringLiteral("Welcome back");
    options.subtitle = QStringLiteral("Please sign in to your account");
    options.child = buildForm();
    options.onHelp = [this] {
        if (m_navigator)
            m_navigator->push(QStringLiteral("/contact"));
    };
    options.footer = buildProviderFooter();
    // Only a child of the page for now; ensureFaces() puts it into the stack at the first polish,
    // or earlier if the faces are switched.
    m_layout = new AuthLayout(std::move(options), this);
    // Needs the widgets of both builders: the button, fields and error parts from buildForm(), and
    // the tiles from buildProviderFooter().
    refreshControls();
}

LoginScreen::~LoginScreen() = default;

QWidget *LoginScreen::buildForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("loginForm"));
    QVBoxLayout *column = AuthForm::column(form);

    m_email = AuthForm::emailField(QStringLiteral("Email"), form);
    m_email->setObjectName(QStringLiteral("loginEmailField"));
    column->addWidget(m_email);
    column->addSpacing(16);
    m_password = AuthForm::textField(QStringLiteral("Password"), AuthForm::kLockGlyph, form, true);
    m_password->setObjectName(QStringLiteral("loginPasswordField"));
    column->addWidget(m_password);
    // The sign-in action depends on both texts. refreshControls() also touches the tiles, so
    // neither field may be filled before buildProviderFooter() has run.
    connect(m_email, &ElegantTextField::textChanged, this, [this] { refreshControls(); });
    connect(m_password, &ElegantTextField::textChanged, this, [this] { refreshControls(); });

    auto *forgot = AuthForm::linkButton(
        QStringLiteral("Forgot password?"), [this] { navigateToForgotPassword(); }, form, 14);
    forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    forgot->setTextStyleColor([] { return AppTheme::txtSecondary(); });
    forgot->setPadding(QMargins(4, 8, 4, 8));
    column->addWidget(forgot, 0, Qt::AlignRight);
    column->addSpacing(16);

    m_error = new AuthBanner(AuthBanner::Kind::Error, form);
    m_error->hide();
    column->addWidget(m_error);
    // The gap is a widget and not layout spacing, so it can be hidden with the banner; fixed
    // spacing would leave 16 px empty when there is no error.
    m_errorGap = new QWidget(form);
    m_errorGap->setFixedHeight(16);
    m_errorGap->hide();
    column->addWidget(m_errorGap);

    m_signIn = AuthForm::mainButton(QStringLiteral("Sign in with Email"), CleanButtonVariant::Outline, form);
    m_signIn->setObjectName(QStringLiteral("emailSignInButton"));
    column->addWidget(m_signIn);
    FormKeys::chain({ m_email, m_password }, m_signIn);
    return form;
}

QWidget *LoginScreen::buildProviderFooter()
{
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("providerFooter"));
    QVBoxLayout *column = AuthForm::column(footer);

    auto *divider = new QHBoxLayout;
    divider->setSpacing(16);
    auto *left = new Rule(footer);
    auto *right = new Rule(footer);
    for (QWidget *rule : { static_cast<QWidget *>(left), static_cast<QWidget *>(right) }) {
        rule->setFixedHeight(1);
        rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    auto *label = new ElegantLabel(QStringLiteral("SIGN IN WITH YOUR ACCOUNT"), footer);
    label->setWordWrap(false);
    label->setStyle(TextStyle { 12, 500, 0.5, 1.4, {} });
    label->setColorFunction([] { return AppTheme::withOpacity(AppTheme::txtTertiary(), 0.7); });
    // Both rules stretch and the label doesn't, so they share the free width equally and the label
    // stays centred.
    divider->addWidget(left, 1, Qt::AlignVCenter);
    divider->addWidget(label, 0, Qt::AlignVCenter);
    divider->addWidget(right, 1, Qt::AlignVCenter);
    column->addLayout(divider);
    column->addSpacing(20);

    auto *row = new ProviderRow(footer);
    auto *tiles = new QHBoxLayout(row);
    tiles->setContentsMargins(0, 0, 0, 0);
    // Two rooms and the gap add up to the 16 px between boxes: a room of 8 gives 8 + 0 + 8, a room
    // of 3 gives 3 + 10 + 3.
    tiles->setSpacing(ProviderTile::gap());
    tiles->addStretch(1);
    m_xTile = new ProviderTile(QStringLiteral("assets/icons/x.svg"), 0, 22, footer);
    m_xTile->setObjectName(QStringLiteral("xSignInTile"));
    m_xTile->setToolTip(QStringLiteral("Sign in with X"));
    m_appleTile = new ProviderTile(QString(), AuthForm::kAppleGlyph, 26, footer);
    m_appleTile->setObjectName(QStringLiteral("appleSignInTile"));
    m_microsoftTile = new ProviderTile(QStringLiteral("assets/icons/microsoft.svg"), 0, 20, footer);
    m_microsoftTile->setObjectName(QStringLiteral("microsoftSignInTile"));
    m_microsoftTile->setToolTip(QStringLiteral("Sign in with Microsoft"));
    // The tiles' shadows are blurred on the pool while the page is built:
    // the first tile's paint lies on the way to the login's first frame.
    BoxPainter::prepareShadows(ProviderTile::kBox, ProviderTile::decoration(true));
    tiles->addWidget(m_xTile);
    tiles->addWidget(m_appleTile);
    tiles->addWidget(m_microsoftTile);
    tiles->addStretch(1);
    column->addWidget(row);
    footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return footer;
}

// Only decides whether the button has an action. The address needs an '@' and the password 6
// characters; the password isn't trimmed here or when it is sent, so spaces in it count.
bool LoginScreen::canSubmitEmail() const
{
    const QString email = m_email->text().trimmed();
    return !m_isLoading && !email.isEmpty() && email.contains(u'@') && m_password->text().size() >= 6;
}

// Brings the controls in line with m_isLoading, m_errorMessage and the field texts. While loading,
// the e-mail button and both provider tiles set here have no action, which keeps a second sign-in
// from starting.
void LoginScreen::refreshControls()
{
    m_signIn->setLoading(m_isLoading);
    m_signIn->setOnPressed(canSubmitEmail()
            ? std::function<void()>([this] { detachTask(handleEmailSignIn(), this, "signing in by e-mail"); })
            : std::function<void()>());
    if (m_isLoading) {
        m_xTile->setOnPressed({});
        m_microsoftTile->setOnPressed({});
    } else {
        m_xTile->setOnPressed([this] { detachTask(handleXSignIn(), this, "signing in with X"); });
        m_microsoftTile->setOnPressed(
            [this] { detachTask(handleMicrosoftSignIn(), this, "signing in with Microsoft"); });
    }
    // A tile's shadow depends on whether it has an action, so a change of action needs a repaint.
    m_xTile->update();
    m_microsoftTile->update();
    m_error->setVisible(m_errorMessage.has_value());
    m_errorGap->setVisible(m_errorMessage.has_value());
    if (m_errorMessage)
        m_error->setText(*m_errorMessage);
}

void LoginScreen::setLoading(bool loading)
{
    m_isLoading = loading;
    refreshControls();
}

void LoginScreen::setError(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    refreshControls();
}

bool LoginScreen::event(QEvent *event)
{
    // Qt sends Polish before a widget is first shown, so the login face joins the stack in time
    // for the first display.
    if (event->type() == QEvent::Polish)
        ensureFaces();
    return QWidget::event(event);
}

// Can be called repeatedly: indexOf() is negative only until the layout is in the stack.
void LoginScreen::ensureFaces()
{
    if (m_faces->indexOf(m_layout) < 0)
        m_faces->insertWidget(0, m_layout);
}

void LoginScreen::navigateToForgotPassword()
{
    // The login face goes in first, so that backToLogin() has it to return to.
    ensureFaces();
    m_showForgotPassword = true;
    // Made anew on each visit, so it starts with empty fields and no code sent.
    m_forgot = new ForgotPasswordScreen(
        m_auth, [this] { backToLogin(); }, this);
    m_faces->addWidget(m_forgot);
    m_faces->setCurrentWidget(m_forgot);
}

void LoginScreen::backToLogin()
{
    m_showForgotPassword = false;
    ensureFaces();
    m_faces->setCurrentWidget(m_layout);
    if (m_forgot) {
        m_faces->removeWidget(m_forgot);
        // This runs from a press inside m_forgot, through its callback. Deleting the screen at
        // once would destroy objects whose methods are still on the stack, so the deletion waits
        // for the event loop.
        m_forgot->deleteLater();
    }
    setError(std::nullopt);
}

QCoro::Task<std::optional<SessionContext>> LoginScreen::fetchSessionContextWithRetry()
{
    // The screen may go while the attempts run; the service stays.
    AuthService &auth = m_auth;
    // Three attempts with 500 ms between them make at most 1000 ms of waiting on top of the
    // requests. An empty answer is retried just like an exception, and nullopt after the third
    // lets the caller pick a route without a session.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::optional<SessionContext> session;
        QString failure;
        try {
            session = co_await auth.fetchSessionContext();
        } catch (...) {
            // Only the text is kept for the log, so a failed fetch doesn't end the loop or reach
            // the caller as an exception.
            failure = describe(std::current_exception());
        }
        if (session)
            co_return session;
        if (failure.isEmpty())
            console(QStringLiteral("[LoginScreen] Session context null on attempt ") + QString::number(attempt));
        else
            console(QStringLiteral("[LoginScreen] Error fetching session context (attempt ") + QString::number(attempt)
                + QStringLiteral("): ") + failure);
        if (attempt < 3) {
            const std::chrono::milliseconds gap(500);
            co_await waitFor(gap);
        }
    }
    co_return std::nullopt;
}

QCoro::Task<void> LoginScreen::routeAfterSignIn(std::optional<SessionContext> session)
{
    QPointer<LoginScreen> self(this);
    // Keeps the router from moving the user off "/login" on its own while
    // this page decides where they land.
    const LoginInProgressGuard inProgress;
    // Comes after the guard, because this is the change the router could react to.
    m_state.setAuthenticated(true);
    const RouteContext context = AuthForm::routeContext(this, m_teamContext.data());
    if (session) {
        const SessionContext landing = *session;
        co_await PostAuthNavigation::handlePostAuth(context, landing);
    } else {
        const std::optional<User> &user = m_auth.user();
        QString target;
        // Without a session the step-list onboarding is the one that can
        // run: it reads only the user's own progress.
        if (user && user->onboardingStatus == QStringLiteral("PENDING"))
            target = QStringLiteral("/onboarding");
        else
            target = co_await RoleBasedNavigation::getHomeRoute(context);
        // getHomeRoute() may have suspended, so the page is tested before its navigator is read.
        if (self && self->m_navigator)
            self->m_navigator->go(target);
    }
}

QCoro::Task<void> LoginScreen::handleEmailSignIn()
{
    QPointer<LoginScreen> self(this);
    // Set before the first await, so the button has lost its action by the time control returns to
    // the event loop.
    setLoading(true);
    setError(std::nullopt);
    // Copied now, since the fields may have changed or be gone once the await below resumes.
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    std::exception_ptr failure;
    try {
        AuthService &auth = m_auth;
        co_await auth.signInWithEmail(email, password);
        if (self) {
            console(QStringLiteral("[LoginScreen] Fetching session context"));
            const std::optional<SessionContext> session = co_await fetchSessionContextWithRetry();
            if (self)
                co_await routeAfterSignIn(session);
        }
    } catch (...) {
        // Kept for the code below, so signing in, fetching and routing share one way of reporting
        // a failure.
        failure = std::current_exception();
    }
    if (failure) {
        // loginFailureText() can return nullopt, and the banner then stays hidden.
        if (self)
            setError(loginFailureText(failure));
    }
    // Loading ends only after routing, so the form stays inert until the user has been sent on.
    if (self)
        setLoading(false);
}

QCoro::Task<void> LoginScreen::handleXSignIn()
{
    QPointer<LoginScreen> self(this);
    const QString provider = QStringLiteral("twitter");
    const bool proceed = co_await XLinkHijackGuard::guardOrProceed(this, provider);
    // A false answer ends the attempt quietly, with neither loading nor an error set.
    if (!proceed || !self)
        co_return;
    co_await handleProviderSignIn(provider);
}

QCoro::Task<void> LoginScreen::handleMicrosoftSignIn()
{
    const QString provider = QStringLiteral("microsoft-signin");
    co_await handleProviderSignIn(provider);
}

// provider is taken by value, so the string stays in this coroutine's frame across the awaits.
QCoro::Task<void> LoginScreen::handleProviderSignIn(QString provider)
{
    QPointer<LoginScreen> self(this);
    const bool isX = provider == QLatin1String("twitter");
    const QString refused = isX ? QStringLiteral("X sign-in failed.") : QStringLiteral("Microsoft sign-in failed.");
    const QString failedText = isX ? QStringLiteral("X sign-in failed. Please try again.")
                                   : QStringLiteral("Microsoft sign-in failed. Please try again.");
    setLoading(true);
    setError(std::nullopt);
    // C++ doesn't allow co_await inside a catch handler, so the handlers only note the outcome and
    // the dialogs are awaited after the try block.
    enum class Outcome { Done, NotProvisioned, Cancelled, Failed };
    Outcome outcome = Outcome::Done;
    AuthService &auth = m_auth;
    try {
        const bool signedIn = co_await auth.signInWithProvider(provider);
        // A plain false leaves outcome at Done, so nothing below replaces this message.
        if (!signedIn) {
            if (self)
                setError(refused);
        } else if (const std::optional<QString> &state = auth.signUpState()) {
            // A pending sign-up is looked for before any session is fetched, as this user is first
            // sent to give an address.
            if (isX)
                console(QStringLiteral("[LoginScreen] Temporary user detected, navigating to collect-email"));
            // The key travels as one query value, whatever characters it holds.
            const QString location = QStringLiteral("/collect-email?state=") + encodeQueryComponent(*state)
                + QStringLiteral("&isTemporary=true");
            if (self && self->m_navigator)
                self->m_navigator->go(location);
        } else if (self) {
            if (isX)
                console(QStringLiteral("[LoginScreen] OAuth successful, fetching session context"));
            const std::optional<SessionContext> session = co_await fetchSessionContextWithRetry();
            if (self)
                co_await routeAfterSignIn(session);
        }
    } catch (const AccountNotProvisionedException &) {
        outcome = Outcome::NotProvisioned;
    } catch (const UserCanceledSignInException &) {
        // Cancelling leads to the account-switch prompt for X, but counts as an ordinary failure
        // for Microsoft.
        outcome = isX ? Outcome::Cancelled : Outcome::Failed;
    } catch (...) {
        outcome = Outcome::Failed;
    }
    // Loading ends before a dialog opens, because the switch prompt can start another sign-in,
    // which sets loading for itself.
    if (self)
        setLoading(false);
    if (!self)
        co_return;
    if (outcome == Outcome::NotProvisioned)
        co_await showAccountNotFoundDialog();
    else if (outcome == Outcome::Cancelled)
        co_await promptXAccountSwitch();
    else if (outcome == Outcome::Failed)
        setError(failedText);
}

QCoro::Task<void> LoginScreen::showAccountNotFoundDialog()
{
    const QString title = QStringLiteral("Account Not Found");
    const QString message = QStringLiteral("Your account has not been provisioned yet.\n\n"
                                           "Please contact your organization administrator to obtain access.");
    const QString dismiss = QStringLiteral("OK");
    co_await showElegantInfoDialog(this, title, message, dismiss);
}

QCoro::Task<void> LoginScreen::promptXAccountSwitch()
{
    QPointer<LoginScreen> self(this);
    // One prompt at a time: a cancelled sign-in that arrives while the prompt is open returns
    // without asking again.
    if (m_showingSwitchPrompt)
        co_return;
    m_showingSwitchPrompt = true;
    const bool switching = co_await confirmXAccountSwitch(this);
    if (!self)
        co_return;
    // Cleared before handleXSignIn() below; otherwise a cancel in the next round would find the
    // flag set and the prompt could not come up again.
    m_showingSwitchPrompt = false;
    if (!switching) {
        setError(QStringLiteral("X sign-in failed."));
        co_return;
    }
    showInfo(this, QStringLiteral("Switching X account"),
        QStringLiteral("Opening X sign-in so you can pick a different account."));
    // Starts the whole path over, so a user who cancels again comes back to this prompt by way of
    // handleProviderSignIn().
    co_await handleXSignIn();
}
