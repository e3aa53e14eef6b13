/*
 * Draws the shared pieces of the connection steps and runs their asynchronous work. A step builds
 * a StepFrame on its page, shows the skeleton while readConnections runs, then swaps in a list
 * body or retryMessage. List bodies start with listColumn and end with addSkipAndContinue, while
 * providerChrome decides how each row's tile is painted. Commits pass through commitThenWalkOn,
 * which either moves to the walker route or keeps the page and shows a snack. Colours are mostly
 * handed to widgets as functions rather than values, so a theme switch reaches widgets that
 * already exist.
 */
#include "pages/onboarding_v2/connection_step_support.h"

#include "pages/onboarding_v2/walker_step_support.h"
#include "platform/ui/app_lifecycle.h"
#include "services/connections/oauth_connection_service.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/toast.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace connectionstep {

namespace {

// Starts from connectedGreen on each call, so the pill's background follows the theme together
// with its text. Only the alpha changes: 0.12 lets the card behind show through.
QColor connectedGreenWash()
{
    QColor wash = connectedGreen();
    wash.setAlphaF(0.12);
    return wash;
}

// A brandChrome SVG in white on the brandChrome's colour, or the neutral bordered tile
// with a line icon (or nothing) in the secondary colour.
class ProviderGlyphTile : public QWidget
{
public:
    ProviderGlyphTile(std::optional<ProviderChrome> chrome, int square, int glyphPx, QWidget *parent)
        : QWidget(parent)
        , m_chrome(std::move(chrome))
        , m_glyphPx(glyphPx)
    {
        setFixedSize(square, square);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1 px border sharp and whole. On a 40 px tile the path
        // runs from 0.5 to 39.5, so the stroke fills exactly the first and last pixel. On the bare
        // rect, half of the stroke would fall outside the widget and be clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The SVG path alone decides the case. A chrome without one and a missing chrome both get
        // the neutral tile, so the invalid colour that glyphChrome stores never becomes a brush.
        const bool branded = m_chrome && !m_chrome->svgAsset.isEmpty();
        if (branded) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_chrome->color);
        } else {
            painter.setPen(QPen(AppTheme::bdrLight(), 1));
            painter.setBrush(AppTheme::bgSecondary());
        }
        painter.drawRoundedRect(box, 6, 6);
        if (branded) {
            const QPixmap pixmap = ShellLook::svgIcon(m_chrome->svgAsset, m_glyphPx, Qt::white, devicePixelRatioF());
            // QPixmap::size counts device pixels while the painter works in logical ones. A 40 px
            // pixmap with ratio 2 is 20 logical px, so on a 36 px tile it starts at (36 - 20) / 2
            // = 8. Without the division it would sit off centre on high-density screens.
            const QSizeF logical = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
            painter.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), pixmap);
        } else if (m_chrome && m_chrome->icon) {
            // Reached only for a chrome with no SVG and a non-zero icon. With no chrome at all the
            // tile stays empty.
            Icon::paintGlyph(painter, m_chrome->icon, AppTheme::txtSecondary(), QRectF(rect()), m_glyphPx);
        }
    }

private:
    std::optional<ProviderChrome> m_chrome;
    int m_glyphPx;
};

// Takes a bare file name: "x.svg" becomes "assets/icons/x.svg". The colour is read as 0xAARRGGBB,
// so it needs the leading FF to be opaque. The icon stays 0, as paintEvent prefers the SVG anyway.
ProviderChrome brandChrome(const char *name, const char *asset, QRgb color)
{
    return ProviderChrome { QString::fromUtf8(name), QStringLiteral("assets/icons/") + QLatin1String(asset),
        QColor::fromRgba(color), 0 };
}

// The empty SVG path is what sends paintEvent to the line-icon branch, so it must stay empty here.
ProviderChrome glyphChrome(const char *name, char32_t icon)
{
    return ProviderChrome { QString::fromUtf8(name), QString(), QColor(), icon };
}

} // namespace

// The fixed green of "Connected" in the light theme; the dark theme's
// success green keeps the pill readable on a dark card.
QColor connectedGreen()
{
    return AppTheme::isDark() ? AppTheme::successClr() : QColor::fromRgba(kConnectedGreen);
}

void showSnack(QWidget *page, const QString &text)
{
    // isVisible is also false when a parent is hidden, so a late failure does not raise a message
    // over another page. A null page is accepted, which lets callers pass a guarded pointer as it
    // is.
    if (!page || !page->isVisible())
        return;
    ToastOptions options;
    options.variant = ToastVariant::Error;
    showToast(page, text, std::move(options));
}

void onReturn(QObject *page, std::function<void()> read)
{
    // `page` is the context object of the connection, so Qt drops the connection when the page is
    // destroyed and `read` may use the page. Each call adds a connection of its own: calling this
    // twice for one page would run two reads on each return.
    QObject::connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, page,
        [read = std::move(read)](AppLifecycleState state) {
            if (state == AppLifecycleState::resumed)
                read();
        });
}

// An exception from the commit does not leave this coroutine as a throw; it comes back as a value.
// An empty result therefore means there is nothing for the page to undo, and a filled one holds a
// non-null exception, so the page can go back to its editable state.
QCoro::Task<std::optional<std::exception_ptr>> commitThenWalkOn(QWidget *page, QCoro::Task<void> commit, bool skipped)
{
    // The page can be destroyed while the commit is awaited. QPointer turns null then, where the
    // raw pointer would dangle.
    QPointer<QWidget> alive(page);
    std::exception_ptr failure;
    try {
        co_await std::move(commit);
    } catch (...) {
        // Only stored here, so that the check on the page comes first for success and failure
        // alike.
        failure = std::current_exception();
    }
    // This has to come before the navigation. If the user has already left, even a successful
    // commit must not pull them to the walker route, and a failure has no page left to show it.
    if (!alive)
        co_return std::nullopt;
    if (!failure) {
        walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
        co_return std::nullopt;
    }
    // The list stays; without a word the user would not know the step was
    // not saved.
    showSnack(alive,
        skipped ? QStringLiteral("Couldn't skip. Try again.") : QStringLiteral("Couldn't save your picks. Try again."));
    // Wrapped first: a bare exception_ptr handed back would be taken for
    // this coroutine's own failure and thrown at the caller.
    std::optional<std::exception_ptr> outcome = failure;
    co_return outcome;
}

namespace {

// Drops the reply but not the failure: an exception from the commit leaves through the co_await
// and is caught by the commitThenWalkOn that awaits this task.
QCoro::Task<void> withoutReply(QCoro::Task<QJsonObject> commit)
{
    const QJsonObject reply = co_await std::move(commit);
    Q_UNUSED(reply);
}

} // namespace

QCoro::Task<std::optional<std::exception_ptr>> commitThenWalkOn(
    QWidget *page, QCoro::Task<QJsonObject> commit, bool skipped)
{
    // The named Task<void> makes the call below pick the other overload; passing the JSON task on
    // would call this one again.
    QCoro::Task<void> call = withoutReply(std::move(commit));
    co_return co_await commitThenWalkOn(page, std::move(call), skipped);
}

// Works in two steps: the page's key list decides whether the key is known there, then the shared
// map supplies the look. For example, "razorpay" gives nullopt for `connect` but the line-icon
// chrome for `subjects`. The tables are static, so they are built once, on the first call.
std::optional<ProviderChrome> providerChrome(const QString &key, ChromeTable table)
{
    static const QMap<QString, ProviderChrome> all {
        { QStringLiteral("twitter"), brandChrome("X", "x.svg", 0xFF000000) },
        { QStringLiteral("linkedin"), brandChrome("LinkedIn", "linkedin.svg", 0xFF0A66C2) },
        { QStringLiteral("linkedinCommunity"), brandChrome("LinkedIn Community", "linkedin.svg", 0xFF0A66C2) },
        { QStringLiteral("facebook"), brandChrome("Facebook", "facebook.svg", 0xFF0866FF) },
        { QStringLiteral("instagram"), brandChrome("Instagram", "instagram.svg", 0xFFE1306C) },
        { QStringLiteral("youtube"), brandChrome("YouTube", "youtube.svg", 0xFFFF0000) },
        { QStringLiteral("tiktok"), brandChrome("TikTok", "tiktok.svg", 0xFF000000) },
        { QStringLiteral("whatsapp"), brandChrome("WhatsApp", "whatsapp.svg", 0xFF25D366) },
        { QStringLiteral("reddit"), brandChrome("Reddit", "reddit.svg", 0xFFFF4500) },
        { QStringLiteral("snapchat"), brandChrome("Snapchat", "snapchat.svg", 0xFFFFFC00) },
        { QStringLiteral("google"), brandChrome("Google", "google.svg", 0xFF4285F4) },
        { QStringLiteral("razorpay"), glyphChrome("Razorpay", 0xE0AA) },
        { QStringLiteral("zoho_books"), glyphChrome("Zoho Books", 0xE062) },
        { QStringLiteral("zoho_crm"), glyphChrome("Zoho CRM", 0xE1A4) },
        { QStringLiteral("google_workspace"), glyphChrome("Google Workspace", 0xE10F) },
        { QStringLiteral("microsoft"), glyphChrome("Microsoft", 0xE10F) },
    };
    static const QStringList social { QStringLiteral("twitter"), QStringLiteral("linkedin"),
        QStringLiteral("linkedinCommunity"), QStringLiteral("facebook"), QStringLiteral("instagram"),
        QStringLiteral("youtube"), QStringLiteral("tiktok"), QStringLiteral("whatsapp"), QStringLiteral("reddit"),
        QStringLiteral("snapchat"), QStringLiteral("google") };
    static const QStringList offices { QStringLiteral("google_workspace"), QStringLiteral("microsoft") };
    // Not a superset of `social`: "linkedinCommunity", "tiktok", "reddit", "snapchat" and "google"
    // are absent, so they get no chrome on the subjects page.
    static const QStringList subjects { QStringLiteral("twitter"), QStringLiteral("linkedin"),
        QStringLiteral("facebook"), QStringLiteral("instagram"), QStringLiteral("youtube"), QStringLiteral("whatsapp"),
        QStringLiteral("razorpay"), QStringLiteral("zoho_books"), QStringLiteral("zoho_crm"),
        QStringLiteral("google_workspace"), QStringLiteral("microsoft") };
    bool listed = false;
    switch (table) {
    case ChromeTable::connect:
        listed = social.contains(key);
        break;
    case ChromeTable::conditionalConnect:
        listed = social.contains(key) || offices.contains(key);
        break;
    case ChromeTable::subjects:
        listed = subjects.contains(key);
        break;
    }
    if (!listed)
        return std::nullopt;
    // QMap::value returns a default chrome for a missing key, which would show as a nameless,
    // empty tile. A key added to one of the lists therefore needs an entry in `all` too.
    return all.value(key);
}

// Only the first character changes: "zoho_books" becomes "Zoho_books", with the underscore kept.
QString fallbackName(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Account");
    return text.left(1).toUpper() + text.mid(1);
}

ElegantLabel *label(const QString &value, qreal px, int weight, std::function<QColor()> color, QWidget *parent)
{
    auto *line = new ElegantLabel(value, parent);
    // color() has to be called before the next line moves the function away; calling an emptied
    // std::function throws.
    line->setStyle(TextStyle { px, weight, 0, 1.4, color() });
    line->setColorFunction(std::move(color));
    line->setWordWrap(true);
    return line;
}

QColor primaryText()
{
    return AppTheme::txtPrimary();
}

QColor secondaryText()
{
    return AppTheme::txtSecondary();
}

QColor tertiaryText()
{
    return AppTheme::txtTertiary();
}

QWidget *centredMessage(const QString &title, const QString &detail, const QString &action,
    std::function<void()> onAction, const QString &actionName)
{
    // The top margin of 48 sets the message below the page's upper edge, and the column leaves 12
    // px between title, detail and button.
    auto [box, column] = kit::columnBox(QString(), { 0, 48, 0, 24 }, 12);
    auto *heading = label(title, 18, 600, primaryText, box);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    auto *body = label(detail, 14, 400, tertiaryText, box);
    body->setAlignment(Qt::AlignHCenter);
    body->setMaxLines(3);
    body->setObjectName(QStringLiteral("messageDetail"));
    column->addWidget(body);
    auto *button = new PrimaryButton(action, std::move(onAction), box);
    button->setObjectName(actionName);
    // The alignment keeps the button at its own width; without it the column would stretch it
    // across the box.
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

// The detail comes from failureText, so an ordinary exception shows the default line and not its
// raw technical text.
QWidget *retryMessage(const QString &title, const std::exception_ptr &error, std::function<void()> onRetry)
{
    return centredMessage(
        title, walkerstep::failureText(error), QStringLiteral("Retry"), std::move(onRetry), QStringLiteral("retry"));
}

// Installs the layout on `box`, which must not have one yet. The caller adds its rows to the
// returned column and closes it with addSkipAndContinue.
QVBoxLayout *listColumn(QWidget *box, const QString &title, const QString &lead)
{
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 16, 0, 0);
    // With no automatic spacing, the explicit gaps of 4 and 20 px are exact, and the rows added
    // later set their own.
    column->setSpacing(0);
    column->addWidget(label(title, 20, 600, primaryText, box));
    column->addSpacing(4);
    column->addWidget(label(lead, 14, 400, secondaryText, box));
    column->addSpacing(20);
    return column;
}

void addContinueHint(QVBoxLayout *column, const QString &text, QWidget *box)
{
    auto *hint = label(text, 14, 400, tertiaryText, box);
    hint->setObjectName(QStringLiteral("continueHint"));
    hint->setAlignment(Qt::AlignRight);
    column->addWidget(hint);
    column->addSpacing(8);
}

// An empty handler is how a button is made idle. Skip loses its handler while saving; Continue
// gets its own from `canContinue` alone, and `saving` changes only its words. The row is built for
// one state, so a change of state needs a new body.
void addSkipAndContinue(QVBoxLayout *column, QWidget *box, bool saving, bool canContinue, std::function<void()> onSkip,
    std::function<void()> onContinue)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *skip = new TextActionButton(
        QStringLiteral("Skip for now"), saving ? std::function<void()>() : std::move(onSkip), box);
    skip->setObjectName(QStringLiteral("skipButton"));
    skip->setTextStyleColor(secondaryText);
    row->addWidget(skip);
    row->addSpacing(12);
    auto *next = new PrimaryButton(saving ? QStringLiteral("Saving...") : QStringLiteral("Continue"),
        canContinue ? std::move(onContinue) : std::function<void()>(), box);
    next->setObjectName(QStringLiteral("continueButton"));
    row->addWidget(next);
    column->addLayout(row);
    column->addSpacing(24);
    // Takes up the spare height, so a short list stays at the top instead of spreading over the
    // page.
    column->addStretch(1);
}

void reportRefusal(QWidget *page, const QMap<QString, QString> &result)
{
    if (!succeeded(result))
        showSnack(page, refusalText(result));
}

// The cancellation check reads the exception's text, so it has to come before failureText, which
// replaces that text with the default line.
void reportFailure(QWidget *page, const std::exception_ptr &error)
{
    if (!isCancellation(error))
        showSnack(page, failureText(error));
}

// A failure of either read leaves through its co_await, so the caller gets both answers or an
// exception, never half a result.
QCoro::Task<ConnectionsRead> readConnections(DioClient *http)
{
    // Both requests are under way before either answer is awaited.
    const OAuthConnectionService oauth(*http);
    // QCoro tasks start running when they are called, not when they are awaited. Awaiting this one
    // before the next call would put the two requests one after the other.
    auto connectionsTask = oauth.fetchConnections();
    auto productsTask = oauth.fetchProductConnections();
    const QList<OAuthConnection> connections = co_await std::move(connectionsTask);
    QList<ProductConnection> products = co_await std::move(productsTask);
    co_return ConnectionsRead { mapConnections(connections), std::move(products) };
}

// The box is returned without a parent, so it belongs to the caller until it is placed in a layout
// or given to StepFrame::setBody.
QWidget *skeletonBody()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 24, 0, 0);
    column->addWidget(new OnboardingSkeleton(box));
    return box;
}

QWidget *makeProviderGlyph(const std::optional<ProviderChrome> &chrome, int square, int glyphPx, QWidget *parent)
{
    auto *tile = new ProviderGlyphTile(chrome, square, glyphPx, parent);
    tile->setObjectName(QStringLiteral("providerGlyph"));
    return tile;
}

QWidget *makeStatusPill(const QString &text, int iconPx, int weight, QWidget *parent)
{
    auto *pill = new FilledBox(connectedGreenWash, 8, parent);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(4);
    // With 0 the glyph widget is not created at all, so the row keeps no gap of 4 px before the
    // text.
    if (iconPx > 0)
        row->addWidget(new OnboardingGlyph(onboardingglyph::kCheckCircle, connectedGreen, iconPx, pill));
    auto *label = new ElegantLabel(text, pill);
    // The style takes today's colour as a value; the colour function on the next line is what
    // keeps it right after a theme change.
    label->setStyle(TextStyle { 12, weight, 0, 1.3, connectedGreen() });
    label->setColorFunction(connectedGreen);
    row->addWidget(label);
    pill->setObjectName(QStringLiteral("statusPill"));
    return pill;
}

QWidget *makeMutedPill(const QString &text, QWidget *parent)
{
    auto *pill = new FilledBox([] { return AppTheme::bgSecondary(); }, 8, parent);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 5, 10, 5);
    auto *label = new ElegantLabel(text, pill);
    label->setStyle(TextStyle { 12, 600, 0, 1.3, AppTheme::txtTertiary() });
    label->setColorFunction([] { return AppTheme::txtTertiary(); });
    row->addWidget(label);
    pill->setObjectName(QStringLiteral("mutedPill"));
    return pill;
}

QWidget *makeSpinner(QWidget *parent)
{
    // The accent is worked out once, when the spinner is made, unlike the pills, which take colour
    // functions.
    auto *spinner = new CircularLoader(parent, 20, 2, AppTheme::accentAdapted(QColor::fromRgba(kAccent)));
    spinner->setObjectName(QStringLiteral("connectSpinner"));
    return spinner;
}

// Builds the frame on the page straight away but leaves the body null until the first setBody, so
// body() must not be used before that. The frame is kept because setBody needs it for each swap.
StepFrame::StepFrame(QWidget *page, std::shared_ptr<OnboardingWalkerApi> api)
{
    stepframe::Options options;
    options.progressApi = std::move(api);
    options.margins = QMargins(24, 0, 24, 0);
    m_frame = stepframe::build(page, std::move(options));
}

} // namespace connectionstep
