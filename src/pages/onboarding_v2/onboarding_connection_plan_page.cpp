/*
 * Shows which accounts the chosen goals need and lets the user connect them, ask for help with
 * them or pass them over. The plan arrives through a Resource whose change signal runs
 * onPlanChanged; that sets the state fields and calls rebuild, which clears the column and draws
 * it afresh from those fields. Buttons start detached coroutines that change the fields, rebuild,
 * and check a QPointer to the page after their co_await before touching it again. A finished
 * sign-in or setup does not mark its row itself: it calls refresh, and the plan read again says
 * what is connected. Continue sends an acknowledgement built from the plan and the billing choice,
 * then starts the leave timer.
 */
#include "pages/onboarding_v2/onboarding_connection_plan_page.h"

#include "models/goals/goal.h"
#include "pages/onboarding_v2/connection_step_support.h"
#include "pages/onboarding_v2/connection_targets.h"
#include "pages/onboarding_v2/plan_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/connections/oauth_connection_service.h"
#include "services/goals/goal_service.h"
#include "services/http/http_types.h"
#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/owned_popup.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/tinted_svg.h"
#include "utils/context_utils.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/onboarding_glyph.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <chrono>

namespace {

using namespace planpage;

constexpr QRgb kConnectedGreenAccess = 0xFF0F7B0F;
constexpr QRgb kIndigoAccess = 0xFF3D4A94;
const QString kCouldNotConnectAccess = QStringLiteral("Couldn't connect. Try again.");
// Stands beside the provider keys as a billing choice: the popup offers it as a value,
// chooseBilling stores it without a sign-in, and ackFor sends it under "billing" like a chosen
// tool.
const QString kNoneAccess = QStringLiteral("none");

// Painted in one of three ways: a brand square with its logo, a brand square alone when the asset
// is empty, or a glyph on the bordered square. The brand wins if both it and a glyph are set.
struct ProviderLook
{
    std::optional<QRgb> brand; // a logo on the brand colour
    QString asset;
    std::optional<char32_t> glyph; // else a glyph on the bordered square
};

// A provider that is not in the table gets an empty look, which ProviderGlyph paints as a bordered
// square with nothing in it.
ProviderLook lookFor(const QString &provider)
{
    // Keys must be lower case, because the lookup lowers the provider's name before searching. The
    // table is built once, on the first call.
    static const QHash<QString, ProviderLook> kLooks {
        { "twitter", { 0xFF000000, "assets/icons/x.svg", {} } },
        { "linkedin", { 0xFF0A66C2, "assets/icons/linkedin.svg", {} } },
        { "linkedincommunity", { 0xFF0A66C2, "assets/icons/linkedin.svg", {} } },
        { "facebook", { 0xFF0866FF, "assets/icons/facebook.svg", {} } },
        { "instagram", { 0xFFE1306C, "assets/icons/instagram.svg", {} } },
        { "youtube", { 0xFFFF0000, "assets/icons/youtube.svg", {} } },
        // No WhatsApp logo among the assets: the brand colour alone.
        { "whatsapp", { 0xFF25D366, {}, {} } },
        { "reddit", { 0xFFFF4500, "assets/icons/reddit.svg", {} } },
        { "google_workspace", { {}, {}, 57615 } },
        { "microsoft", { {}, {}, 57615 } },
        { "app_store_connect", { {}, {}, 57699 } },
        { "google_play_console", { {}, {}, 57699 } },
        { "razorpay", { {}, {}, 57514 } },
        { "zoho_books", { {}, {}, 57442 } },
        { "zoho_crm", { {}, {}, 57764 } },
        { "google_business_profile", { {}, {}, 57617 } },
        { "amazon_seller_central", { {}, {}, 58060 } },
    };
    return kLooks.value(provider.toLower());
}

// The provider's 44 px square (24 px when it overlaps another's).
class ProviderGlyph : public QWidget
{
public:
    ProviderGlyph(const QString &provider, int size)
        : m_look(lookFor(provider))
        , m_size(size)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half pixel inset centres the 1 px border on whole pixels: the stroke then covers 0
        // to 1 at each edge instead of being cut in half by the widget's bounds.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = m_size > 30 ? 6 : 4;
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        if (m_look.brand) {
            p.fillPath(path, QColor::fromRgba(*m_look.brand));
            if (!m_look.asset.isEmpty()) {
                // The logo takes half the square and is centred: at 44 px it is 22 px wide and
                // starts at (44 - 22) / 2 = 11. The image is asked for at the screen's pixel ratio
                // so that it stays sharp on dense displays.
                const qreal logo = m_size / 2.0;
                const QImage image = tintedSvg(m_look.asset, { logo, logo }, Qt::white, devicePixelRatioF());
                p.drawImage(QRectF((m_size - logo) / 2, (m_size - logo) / 2, logo, logo), image);
            }
            // A branded square ends here even without a logo, so it never gets the secondary fill
            // or the border below.
            return;
        }
        p.fillPath(path, AppTheme::bgSecondary());
        p.setPen(QPen(AppTheme::bdrLight(), 1));
        p.drawPath(path);
        if (m_look.glyph)
            Icon::paintGlyph(p, *m_look.glyph, AppTheme::txtSecondary(), box, m_size * 20.0 / 44.0);
    }

private:
    ProviderLook m_look;
    int m_size;
};

// The billing combination's look: the first tool's square with the
// second's overlapping its lower right corner.
class StackedGlyph : public QWidget
{
public:
    // The sizes fit together: the 24 px square placed at (28, 24) ends at (52, 48), which is the
    // widget's fixed size. It is added after the 44 px one, so it is drawn on top. Changing one of
    // these numbers means changing the others.
    StackedGlyph(const QString &first, const QString &second)
    {
        setFixedSize(52, 48);
        (new ProviderGlyph(first, 44))->setParent(this);
        auto *small = new ProviderGlyph(second, 24);
        small->setParent(this);
        small->move(28, 24);
    }
};

// A rounded pill with a label: "On it.", "Skipped", the chosen tool.
class Pill : public QWidget
{
public:
    // Colours come in as functions, not values. The background one is called at every paint, so
    // the pill follows a theme change without being built again.
    Pill(const QString &label, std::function<QColor()> fg, std::function<QColor()> bg, bool check)
        : m_bg(std::move(bg))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 5, 12, 5);
        row->setSpacing(6);
        if (check)
            row->addWidget(new OnboardingGlyph(kConfirmGlyph, fg, 14));
        auto *name = text(label, TextRole::LabelMedium, fg, 600);
        name->setWordWrap(false);
        row->addWidget(name);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A radius of half the height gives fully round ends whatever height the label leads to.
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(path, m_bg());
    }

private:
    std::function<QColor()> m_bg;
};

QColor connectedGreen()
{
    return QColor::fromRgba(kConnectedGreenAccess);
}

QColor connectedTint()
{
    return AppTheme::withOpacity(QColor::fromRgba(kConnectedGreenAccess), 0.1);
}

// onPressed may be empty: buildRow and buildBillingRow pass {} and set the handler afterwards,
// only when no sign-in is running.
PrimaryButton *smallButton(const QString &label, std::function<void()> onPressed)
{
    auto *button = new PrimaryButton(label, std::move(onPressed));
    button->setPadding({ 16, 8, 16, 8 });
    button->setHeight(36);
    return button;
}

// Tells a sign-in the user closed from a real failure by the exception's text, so that runConnect
// can stay silent about it. The search is case-sensitive and knows just these two spellings.
bool isCancellation(const std::exception_ptr &error)
{
    const QString message = exceptionText(error);
    return message.contains(QLatin1String("CANCELED")) || message.contains(QLatin1String("cancelled"));
}

// The plan and, on a whole read, the goal names, both asked at once. No
// goals is an answer (no plan), and then a failed name read does not matter.
QCoro::Task<OnboardingConnectionPlanPage::PlanRead> readConnectionPlan(
    OnboardingConnectionPlanApi *api, OnboardingConnectionPlanPage::GoalNames goalNames)
{
    // A QCoro task starts running when it is called, so the plan request is already under way
    // while the names are being asked for. Awaiting them one after the other below does not make
    // the requests sequential.
    QCoro::Task<ConnectionPlanResponse> planRead = api->getConnectionPlan();
    std::optional<QCoro::Task<QHash<QString, QString>>> namesRead;
    // An empty goalNames is how a refresh asks for the plan alone. read.names then stays unset,
    // and onPlanChanged keeps the names it already has.
    if (goalNames)
        namesRead.emplace(goalNames());
    OnboardingConnectionPlanPage::PlanRead read;
    // Failures are stored rather than thrown at once, so that the names read is still awaited when
    // the plan read has failed, and so that the code below can decide which of the two counts.
    std::exception_ptr planFailure;
    try {
        read.plan = co_await std::move(planRead);
    } catch (const ConnectionPlanNoGoalsException &) {
    } catch (...) {
        planFailure = std::current_exception();
    }
    std::exception_ptr namesFailure;
    if (namesRead) {
        try {
            read.names = co_await std::move(*namesRead);
        } catch (...) {
            namesFailure = std::current_exception();
        }
    }
    // The plan's failure goes first: if both reads fail, the caller sees this one.
    if (planFailure)
        std::rethrow_exception(planFailure);
    if (read.plan && namesFailure)
        std::rethrow_exception(namesFailure);
    co_return read;
}

// Every goal's name by its id.
QCoro::Task<QHash<QString, QString>> goalNamesOver(DioClient *http)
{
    // The service lives in this frame: its reads use its client.
    GoalService service(*http);
    QCoro::Task<QList<Goal>> reading = service.listGoals();
    const QList<Goal> goals = co_await std::move(reading);
    QHash<QString, QString> names;
    for (const Goal &goal : goals)
        names.insert(goal.id, goal.name);
    co_return names;
}

} // namespace

// Marks the tools that displayRows may fold into one "either or" row. The comparison is exact,
// without the lower-casing that lookFor does.
bool OnboardingConnectionPlanPage::isBillingProvider(const QString &provider)
{
    return provider == QLatin1String("zoho_books") || provider == QLatin1String("razorpay");
}

// Keeps the order of the ordinary rows and moves the billing tools to the end. For example
// twitter, razorpay, linkedin, zoho_books gives twitter, linkedin and then one combined row
// holding razorpay and zoho_books. A single billing tool becomes an ordinary row, so a row flagged
// as billing holds at least two tools, which buildBillingRow relies on.
QList<OnboardingConnectionPlanPage::DisplayRow> OnboardingConnectionPlanPage::displayRows(
    const QList<ConnectionPlanRow> &section)
{
    QList<DisplayRow> lines;
    QList<ConnectionPlanRow> billing;
    for (const ConnectionPlanRow &row : section) {
        if (isBillingProvider(row.provider))
            billing << row;
        else
            lines << DisplayRow { { row }, false };
    }
    if (billing.size() == 1)
        lines << DisplayRow { billing, false };
    else if (billing.size() > 1)
        lines << DisplayRow { billing, true };
    return lines;
}

// Counts distinct goals, since one goal can need several providers. With needed rows for a and b,
// an optional row for b and a no-connection entry for c, the set holds a, b, c and the answer is
// 3.
int OnboardingConnectionPlanPage::goalCount(const ConnectionPlanResponse &plan)
{
    QSet<QString> ids;
    for (const QList<ConnectionPlanRow> *bucket : { &plan.connected, &plan.needed, &plan.optional })
        for (const ConnectionPlanRow &row : *bucket)
            for (const QString &id : row.forGoalIds)
                ids.insert(id);
    for (const NoConnectionNeededEntry &entry : plan.noConnectionNeeded)
        ids.insert(entry.goalId);
    return int(ids.size());
}

// Whatever is offered but not connected counts as skipped. With twitter connected, twitter and
// razorpay needed and reddit optional, skippedProviders is razorpay, reddit. The connected set
// comes from the plan, not from what was pressed, so a billing tool whose sign-in was closed is
// listed as skipped and still sent as the choice.
ConnectionPlanAck OnboardingConnectionPlanPage::ackFor(
    const ConnectionPlanResponse &plan, const std::optional<QString> &billingChoice)
{
    QSet<QString> connected;
    for (const ConnectionPlanRow &row : plan.connected)
        connected.insert(row.provider);
    ConnectionPlanAck ack;
    for (const QList<ConnectionPlanRow> *bucket : { &plan.needed, &plan.optional })
        for (const ConnectionPlanRow &row : *bucket)
            if (!connected.contains(row.provider))
                ack.skippedProviders << row.provider;
    // Without a choice the "billing" key is left out, which keeps "not answered" apart from an
    // explicit "none".
    if (billingChoice)
        ack.choices.insert(QStringLiteral("billing"), *billingChoice);
    return ack;
}

// The row's own category comes first; otherwise it is cut from the provider key, so "assisted:crm"
// gives "crm". A key without the prefix, such as "reddit", gives no category, and requestAssisted
// then does nothing.
std::optional<QString> OnboardingConnectionPlanPage::assistedCategory(const ConnectionPlanRow &row)
{
    if (row.assistedCategory)
        return row.assistedCategory;
    static const QString kPrefix = QStringLiteral("assisted:");
    if (row.provider.startsWith(kPrefix))
        return row.provider.mid(kPrefix.size());
    return std::nullopt;
}

OnboardingConnectionPlanPage::OnboardingConnectionPlanPage(QString routePath, DioClient &client,
    std::shared_ptr<OnboardingHttp> http, Connector connector, GoalNames goalNames, QWidget *parent)
    : QWidget(parent)
    , m_routePath(std::move(routePath))
    , m_api(std::make_unique<OnboardingConnectionPlanApi>(http))
    , m_walkerApi(std::make_unique<OnboardingWalkerApi>(http))
    , m_connector(std::move(connector))
    , m_goalNames(std::move(goalNames))
    , m_leaveTimer(KitTimer::create())
{
    setObjectName(QStringLiteral("onboardingConnectionPlanPage"));
    // A connector passed in replaces the real sign-in. The default one keeps its own connection
    // service inside the lambda, built over client, so client must outlive the page.
    if (!m_connector)
        m_connector = [oauth = OAuthConnectionService(client)](QString provider, std::optional<QString> product) {
            return oauth.connect(std::move(provider), std::move(product));
        };
    // Only the client's address is captured here, and goalNamesOver uses it on each whole read, so
    // the client has to live as long as such reads can run.
    if (!m_goalNames)
        m_goalNames = [http = &client] { return goalNamesOver(http); };
    // The back button exists only inside the walk; on another route the frame gets neither the
    // button nor a handler.
    const bool inside = walkerstep::isInsideWalk(m_routePath);
    PlanPageFrameParams frame;
    frame.showBack = inside;
    if (inside)
        frame.onBack = [this] { detachTask(goBack(), this, "connection plan back"); };
    frame.progressApi = std::make_shared<OnboardingWalkerApi>(http);
    m_column = buildPlanPageFrame(this, std::move(frame)).column;
    connectionstep::onReturn(this, [this] { refresh(); });
    OnboardingConnectionPlanApi *api = m_api.get();
    // The loader looks at m_readWhole when it runs, not when it is created. That is why bootstrap
    // and refresh set the flag before they call load or reload.
    m_read = new Resource<PlanRead>(
        [this, api] { return readConnectionPlan(api, m_readWhole ? m_goalNames : GoalNames()); }, {}, this);
    connect(m_read, &ResourceBase::changed, this, &OnboardingConnectionPlanPage::onPlanChanged);
    rebuild();
    bootstrap();
}

OnboardingConnectionPlanPage::~OnboardingConnectionPlanPage() = default;

// A request counts from two sources: the plan's own flag, and the categories asked for on this
// page. The local set is not cleared when a new plan arrives, so "On it." stays even if that plan
// does not carry the flag yet.
bool OnboardingConnectionPlanPage::isRequested(const ConnectionPlanRow &row) const
{
    if (row.requested)
        return true;
    const QString category = assistedCategory(row).value_or(QString());
    return m_requested.contains(category);
}

// The whole read, used for the first load and by "Try again". It clears the earlier outcome and
// shows the loading look before asking, and m_loading keeps refresh out until an answer is in.
void OnboardingConnectionPlanPage::bootstrap()
{
    m_loading = true;
    m_noGoals = false;
    m_loadFailed = false;
    rebuild();
    // Must be set before load: the loader uses it to decide whether to ask for names, and
    // onPlanChanged uses it to tell a failed first load from a failed refresh.
    m_readWhole = true;
    m_read->load();
}

// Runs on every change of the Resource, including the start of a read, so anything still in
// progress is ignored. Only a settled answer or failure changes the page.
void OnboardingConnectionPlanPage::onPlanChanged()
{
    const ResourceState state = m_read->state();
    if (state == ResourceState::Loading || m_read->isRefreshing())
        return;
    if (state == ResourceState::Error) {
        // A refresh that fails leaves the plan on screen.
        if (!m_readWhole)
            return;
        m_loading = false;
        m_loadFailed = true;
        rebuild();
        return;
    }
    if (state != ResourceState::Ready || !m_read->value())
        return;
    const PlanRead &read = *m_read->value();
    m_loading = false;
    // Ready without a plan means the server said there are no goals, which readConnectionPlan
    // turns into an answer instead of an error.
    if (!read.plan) {
        m_noGoals = true;
    } else {
        m_plan = read.plan;
        // A refresh brings no names, so the ones from the last whole read stay and the goal chips
        // do not vanish.
        if (read.names)
            m_names = *read.names;
    }
    rebuild();
}

// Reads the plan again without the loading look. It must not run during the whole read: clearing
// m_readWhole then would make onPlanChanged ignore a failure of that read, and the page would stay
// in its loading look.
void OnboardingConnectionPlanPage::refresh()
{
    if (m_loading)
        return;
    m_readWhole = false;
    m_read->reload();
}

// One sign-in at a time, and none once the step is acknowledged. The check is needed here as well
// as in buildRow because chooseBilling also comes through this method.
void OnboardingConnectionPlanPage::connectRow(const ConnectionPlanRow &row)
{
    if (m_connecting || m_confirmed)
        return;
    // A setup route is chosen by the row's provider key, not by the route's
    // text: only the two store consoles have a guided setup; any other
    // such row stays as it is.
    if (row.setupRoute) {
        if (m_launchSetup
            && (row.provider == QLatin1String("app_store_connect")
                || row.provider == QLatin1String("google_play_console")))
            detachTask(runSetup(row.provider), this, "connection plan setup");
        return;
    }
    detachTask(runConnect(row), this, "connection plan connect");
}

QCoro::Task<void> OnboardingConnectionPlanPage::runSetup(QString provider)
{
    QPointer<OnboardingConnectionPlanPage> self(this);
    // What the setup answers is not read: the plan says what is connected.
    co_await m_launchSetup(this, provider);
    if (self)
        refresh();
}

// The row is taken by value because the coroutine outlives the call: the rebuild below replaces
// the button that held the row, and a refresh may replace m_plan while the sign-in is open.
QCoro::Task<void> OnboardingConnectionPlanPage::runConnect(ConnectionPlanRow row)
{
    QPointer<OnboardingConnectionPlanPage> self(this);
    // The service's connectVia words reach the sign-in only through the
    // connection service's own allow-lists, which refuse unknown ones.
    const QString provider = row.connectVia ? row.connectVia->provider : row.provider;
    const std::optional<QString> product
        = row.connectVia ? std::optional<QString>(row.connectVia->product) : std::nullopt;
    // Holds the row's own provider, not the one signed in through connectVia, because buildRow and
    // buildBillingRow compare it with row.provider to place the spinner.
    m_connecting = row.provider;
    rebuild();
    std::optional<QMap<QString, QString>> result;
    std::exception_ptr failure;
    try {
        result = co_await m_connector(provider, product);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may be closed while the sign-in is open, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_connecting.reset();
    rebuild();
    // A sign-in that threw ends here without reading the plan again. A closed one shows no
    // message, since the user did it on purpose.
    if (failure) {
        if (!isCancellation(failure))
            ContextUtils::safeShowSnackBar(self.data(), connectionstep::failureText(failure));
        co_return;
    }
    // result is set here, because the failure branch has returned. An answer other than "success"
    // shows its own message, or the general one when it has none, and the plan is still read again
    // below.
    if (result->value(QStringLiteral("status")) != QLatin1String("success"))
        ContextUtils::safeShowSnackBar(self.data(), result->value(QStringLiteral("message"), kCouldNotConnectAccess));
    refresh();
}

// The first choice is final: once m_billingChoice is set, further calls return at once and the row
// shows a pill or a spinner instead of "Choose".
void OnboardingConnectionPlanPage::chooseBilling(const QString &choice)
{
    if (m_billingChoice || m_connecting || !m_plan)
        return;
    if (choice == kNoneAccess) {
        m_billingChoice = kNoneAccess;
        rebuild();
        return;
    }
    // The choice is looked up among the offered rows, because connectRow needs the whole row with
    // its connectVia or setup route. A key found in neither list leaves the state as it was.
    for (const QList<ConnectionPlanRow> *bucket : { &m_plan->needed, &m_plan->optional }) {
        for (const ConnectionPlanRow &row : *bucket) {
            if (row.provider != choice)
                continue;
            // The choice stands even when the sign-in fails or is closed.
            m_billingChoice = choice;
            const ConnectionPlanRow picked = row;
            rebuild();
            connectRow(picked);
            return;
        }
    }
}

void OnboardingConnectionPlanPage::requestAssisted(const ConnectionPlanRow &row)
{
    const std::optional<QString> category = assistedCategory(row);
    if (!category || isRequested(row))
        return;
    // Marked before the request is sent, so the button turns into "On it." at once and a second
    // press stops at isRequested. Since the mark is the category, every row of the same category
    // changes with it.
    m_requested.insert(*category);
    rebuild();
    detachTask(runAssisted(row, *category), this, "connection plan assisted request");
}

QCoro::Task<void> OnboardingConnectionPlanPage::runAssisted(ConnectionPlanRow row, QString category)
{
    QPointer<OnboardingConnectionPlanPage> self(this);
    bool requested = false;
    try {
        requested = co_await m_api->requestAssisted(category);
    } catch (...) {
        requested = false;
    }
    // A request that was taken needs nothing more: the mark set by requestAssisted already shows
    // it.
    if (!self || requested)
        co_return;
    // "On it." only for a request the service took: a failed one gives the
    // button back and says so.
    m_requested.remove(category);
    rebuild();
    ContextUtils::safeShowSnackBar(self.data(), QStringLiteral("Couldn't send the request. Try again."));
}

// The guards make sure of a single acknowledgement. runAck sets m_saving before its first
// co_await, and the coroutine runs that far within this call, so a second press already finds it
// set.
void OnboardingConnectionPlanPage::acknowledge()
{
    if (m_saving || m_confirmed || !m_plan)
        return;
    detachTask(runAck(), this, "connection plan acknowledgement");
}

QCoro::Task<void> OnboardingConnectionPlanPage::runAck()
{
    QPointer<OnboardingConnectionPlanPage> self(this);
    // Worked out before the wait, so a refresh that lands meanwhile cannot change what is sent.
    // acknowledge has already checked that m_plan is set.
    const ConnectionPlanAck ack = ackFor(*m_plan, m_billingChoice);
    m_saving = true;
    rebuild();
    bool done = false;
    try {
        co_await m_api->ackConnectionPlan(ack);
        done = true;
    } catch (const HttpError &error) {
        // Acknowledged earlier: the step is done all the same.
        done = error.statusCode() == 409;
    } catch (...) {
        done = false;
    }
    if (!self)
        co_return;
    m_saving = false;
    if (!done) {
        rebuild();
        ContextUtils::safeShowSnackBar(
            self.data(), QStringLiteral("Something went wrong. You can try again or come back later."));
        co_return;
    }
    // Set for good: from here connectRow and acknowledge do nothing, and rebuild shows the
    // confirmation instead of the plan.
    m_confirmed = true;
    rebuild();
    maybeNavigateToWalker();
}

// Inside the walk the page moves on after kLeaveDelay, which leaves the confirmation visible for
// that time. On another route the timer fires without effect and the card stays. The route is
// checked when the timer fires, after making sure the page still exists.
void OnboardingConnectionPlanPage::maybeNavigateToWalker()
{
    QPointer<OnboardingConnectionPlanPage> self(this);
    m_leaveTimer->start(kLeaveDelay, [self] {
        if (self && walkerstep::isInsideWalk(self->m_routePath))
            walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
    });
}

QCoro::Task<void> OnboardingConnectionPlanPage::goBack()
{
    return walkerstep::stepBack(this, m_walkerApi.get());
}

// The order of the tests matters, because several fields can hold at once. m_confirmed comes
// before m_plan since the plan is still set after the acknowledgement, and a failed load shows its
// message only when there is no plan to show.
void OnboardingConnectionPlanPage::rebuild()
{
    clearPlanColumn(m_column);
    if (m_loading)
        buildLoading();
    else if (m_noGoals)
        buildMessage(QStringLiteral("connectionPlanNoGoals"), QStringLiteral("Pick your goals first"),
            QStringLiteral("Once you have chosen your goals, I can tell you exactly what I need to work on them."),
            false);
    else if (m_loadFailed && !m_plan)
        buildMessage(QStringLiteral("connectionPlanLoadError"),
            QStringLiteral("I had trouble loading your access list."),
            QStringLiteral("Check your connection and try again."), true);
    else if (m_confirmed)
        buildConfirmed();
    else if (m_plan)
        buildContent();
    // Takes up the spare height so that the content stays at the top.
    m_column->addStretch(1);
}

void OnboardingConnectionPlanPage::buildLoading()
{
    auto [holder, column] = kit::columnBox(QStringLiteral("connectionPlanLoading"), { 0, 0, 0, 0 }, 12);
    column->addWidget(bar(260, 28));
    column->addWidget(bar(420, 16));
    // Placeholder cards with the same titles as the real sections, three lines in the first and
    // two in the second. The 44 px squares and 36 px bars match ProviderGlyph and smallButton,
    // which keeps the page from shifting much when the plan arrives.
    for (const auto &[label, count] :
        { std::pair { "Needed for your goals", 3 }, std::pair { "Helpful but optional", 2 } }) {
        auto *card = new ElegantCard;
        card->contentLayout()->setSpacing(12);
        card->contentLayout()->addWidget(makeElegantSectionLabel(QLatin1String(label)));
        for (int i = 0; i < count; ++i) {
            if (i)
                card->contentLayout()->addWidget(new ElegantDivider);
            auto *line = new QHBoxLayout;
            line->setSpacing(12);
            line->addWidget(bar(44, 44));
            auto *texts = new QVBoxLayout;
            texts->addWidget(bar(160, 14));
            texts->addWidget(bar(300, 12));
            line->addLayout(texts, 1);
            line->addWidget(bar(96, 36));
            card->contentLayout()->addLayout(line);
        }
        column->addWidget(card);
    }
    m_column->addWidget(holder);
}

void OnboardingConnectionPlanPage::buildMessage(
    const QString &name, const QString &title, const QString &line, bool retry)
{
    auto *card = new ElegantCard;
    card->setObjectName(name);
    card->setAccent(QColor::fromRgba(kTroubleAccent));
    card->contentLayout()->setSpacing(6);
    card->contentLayout()->addWidget(text(title, TextRole::BodyLarge, &AppTheme::txtPrimary, 600));
    card->contentLayout()->addWidget(text(line, TextRole::BodyMedium, &AppTheme::txtSecondary));
    if (retry) {
        auto *again = new PrimaryButton(QStringLiteral("Try again"), [this] { bootstrap(); });
        again->setObjectName(QStringLiteral("connectionPlanRetry"));
        card->contentLayout()->addSpacing(6);
        card->contentLayout()->addWidget(again, 0, Qt::AlignLeft);
    }
    m_column->addWidget(card);
}

void OnboardingConnectionPlanPage::buildConfirmed()
{
    QWidget *card = planpage::confirmedCard(
        QStringLiteral("Noted."), QStringLiteral("You can connect these anytime from Settings."));
    card->setObjectName(QStringLiteral("connectionPlanConfirmed"));
    m_column->addWidget(card);
}

// Ids without a known name are dropped: for g1 and g9 with only g1 named, one chip is shown. If
// none is left the result is null, so callers must test it before adding it to a layout.
QWidget *OnboardingConnectionPlanPage::goalChips(const QStringList &goalIds) const
{
    QStringList names;
    for (const QString &id : goalIds)
        if (m_names.contains(id))
            names << m_names.value(id);
    if (names.isEmpty())
        return nullptr;
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("forGoalChips"));
    auto *flow = new FlowLayout(holder, 6, 6);
    flow->setContentsMargins(0, 2, 0, 0);
    auto *label = text(QStringLiteral("For:"), TextRole::LabelSmall, &AppTheme::txtMuted, 500);
    label->setWordWrap(false);
    flow->addWidget(label);
    for (const QString &name : names)
        flow->addWidget(new ElegantToneChip(name, ElegantTone::Neutral));
    return holder;
}

QWidget *OnboardingConnectionPlanPage::buildRow(const ConnectionPlanRow &row, bool optional)
{
    auto [line, layout] = kit::rowBox(QStringLiteral("providerRow:") + row.provider, { 0, 0, 0, 0 }, 12);
    layout->addWidget(new ProviderGlyph(row.provider, 44), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name
        = text(row.displayName, TextRole::BodyMedium, optional ? &AppTheme::txtSecondary : &AppTheme::txtPrimary, 600);
    name->setMaxLines(1);
    texts->addWidget(name);
    if (!row.why.isEmpty())
        texts->addWidget(text(row.why, TextRole::BodySmall, &AppTheme::txtSecondary));
    if (QWidget *chips = goalChips(row.forGoalIds))
        texts->addWidget(chips);
    layout->addLayout(texts, 1);

    // Exactly one action is chosen. Assisted rows come first because they are asked for, never
    // signed in to; then the spinner for the row being connected; then the Connect button.
    QWidget *action = nullptr;
    if (row.assisted) {
        if (isRequested(row)) {
            action = new Pill(QStringLiteral("On it."), &connectedGreen, &connectedTint, false);
            action->setObjectName(QStringLiteral("assistedOnIt"));
        } else {
            auto *ask = smallButton(QStringLiteral("Ask my team"), [this, row] { requestAssisted(row); });
            ask->setObjectName(QStringLiteral("askMyTeam"));
            action = ask;
        }
    } else if (m_connecting == row.provider) {
        auto *spinner = new CircularLoader(nullptr, 20, 2, AppTheme::accentAdapted(QColor::fromRgba(kIndigoAccess)));
        spinner->setObjectName(QStringLiteral("connectSpinner"));
        action = spinner;
    } else {
        auto *connectButton = smallButton(QStringLiteral("Connect"), {});
        connectButton->setObjectName(QStringLiteral("connect:") + row.provider);
        // While another row is connecting the button is drawn without a handler. The lambda holds
        // its own copy of the row, since a refresh may replace the plan the reference points into.
        if (!m_connecting)
            connectButton->setOnPressed([this, row] { connectRow(row); });
        action = connectButton;
    }
    layout->addWidget(action, 0, Qt::AlignVCenter);
    return line;
}

// Needs at least two rows, as rows.at(1) is read without a check; displayRows flags a row as
// billing only then.
QWidget *OnboardingConnectionPlanPage::buildBillingRow(const QList<ConnectionPlanRow> &rows, bool optional)
{
    auto [line, layout] = kit::rowBox(QStringLiteral("billingRow"), { 0, 0, 0, 0 }, 12);
    layout->addWidget(new StackedGlyph(rows.at(0).provider, rows.at(1).provider), 0, Qt::AlignTop);

    QStringList titles;
    QString why;
    QStringList goalIds;
    // Folds the tools into one text: all the names, the first reason that is not empty, and the
    // goals without repeats in the order first seen. Goals a, b on one tool and b, c on the other
    // give a, b, c.
    for (const ConnectionPlanRow &row : rows) {
        titles << row.displayName;
        if (why.isEmpty())
            why = row.why;
        for (const QString &id : row.forGoalIds)
            if (!goalIds.contains(id))
                goalIds << id;
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = text(titles.join(QStringLiteral(" or ")), TextRole::BodyMedium,
        optional ? &AppTheme::txtSecondary : &AppTheme::txtPrimary, 600);
    name->setMaxLines(1);
    texts->addWidget(name);
    if (!why.isEmpty())
        texts->addWidget(text(why, TextRole::BodySmall, &AppTheme::txtSecondary));
    if (m_billingChoice == kNoneAccess)
        texts->addWidget(text(QStringLiteral("No problem. I will keep a simple list with you instead."),
            TextRole::BodySmall, &AppTheme::txtTertiary));
    if (QWidget *chips = goalChips(goalIds))
        texts->addWidget(chips);
    layout->addLayout(texts, 1);

    // Tested before the choice, because chooseBilling stores the choice before the sign-in starts.
    // The other way round the chosen pill would hide the spinner.
    bool connectingOne = false;
    for (const ConnectionPlanRow &row : rows)
        connectingOne = connectingOne || m_connecting == row.provider;
    QWidget *action = nullptr;
    if (connectingOne) {
        action = new CircularLoader(nullptr, 20, 2, AppTheme::accentAdapted(QColor::fromRgba(kIndigoAccess)));
        action->setObjectName(QStringLiteral("connectSpinner"));
    } else if (m_billingChoice == kNoneAccess) {
        action = new Pill(QStringLiteral("Skipped"), &AppTheme::txtSecondary, &AppTheme::bgTertiary, false);
        action->setObjectName(QStringLiteral("billingSkipped"));
    } else if (!m_billingChoice) {
        auto *choose = smallButton(QStringLiteral("Choose"), {});
        choose->setObjectName(QStringLiteral("billingChoose"));
        if (!m_connecting) {
            // The popup needs the button to open against, but a rebuild can replace it, so the
            // handler holds it weakly and does nothing once it is gone.
            QPointer<PrimaryButton> anchor(choose);
            choose->setOnPressed([this, anchor, rows] {
                if (!anchor)
                    return;
                QList<ElegantPopupItem<QString>> items;
                for (const ConnectionPlanRow &row : rows)
                    items << ElegantPopupItem<QString> { row.provider, row.displayName };
                items << ElegantPopupItem<QString> { kNoneAccess,
                    QStringLiteral("Neither, keep a simple list with you") };
                ElegantPopupOptions options;
                options.menuWidth = 260;
                showOwnedPopup<QString>(
                    this, anchor, items, [this](const QString &choice) { chooseBilling(choice); }, options);
            });
        }
        action = choose;
    } else {
        // Shows the chosen tool's display name, starting from the first row's name in case no row
        // carries the chosen key.
        QString chosen = rows.at(0).displayName;
        for (const ConnectionPlanRow &row : rows)
            if (row.provider == *m_billingChoice) {
                chosen = row.displayName;
                break;
            }
        action = new Pill(chosen, &connectedGreen, &connectedTint, true);
        action->setObjectName(QStringLiteral("billingChosen"));
    }
    layout->addWidget(action, 0, Qt::AlignVCenter);
    return line;
}

QWidget *OnboardingConnectionPlanPage::buildSection(
    const QString &label, const QList<ConnectionPlanRow> &rows, bool optional)
{
    auto *card = new ElegantCard;
    card->setObjectName(optional ? QStringLiteral("optionalSection") : QStringLiteral("neededSection"));
    card->contentLayout()->setSpacing(12);
    card->contentLayout()->addWidget(makeElegantSectionLabel(label));
    bool first = true;
    // Dividers go between rows only, so the first row adds none. display.rows.first() is there to
    // read because displayRows puts at least one plan row in each entry.
    for (const DisplayRow &display : displayRows(rows)) {
        if (!first)
            card->contentLayout()->addWidget(new ElegantDivider);
        first = false;
        card->contentLayout()->addWidget(
            display.billing ? buildBillingRow(display.rows, optional) : buildRow(display.rows.first(), optional));
    }
    return card;
}

void OnboardingConnectionPlanPage::buildContent()
{
    const ConnectionPlanResponse &plan = *m_plan;
    m_column->addWidget(
        text(QStringLiteral("What I need access to"), TextRole::HeadlineSmall, &AppTheme::txtPrimary, 700));
    const int goals = goalCount(plan);
    // Only 1 takes the singular: 1 gives "You picked 1 goal.", while 0 and 3 give "You picked 0
    // goals." and "You picked 3 goals."
    const QString picked = goals == 1
        ? QStringLiteral("You picked 1 goal.")
        : QStringLiteral("You picked ") + QString::number(goals) + QStringLiteral(" goals.");
    auto *summary = text(
        picked + QStringLiteral(" Here's what I need to work on them."), TextRole::BodyMedium, &AppTheme::txtSecondary);
    summary->setObjectName(QStringLiteral("connectionPlanSummary"));
    m_column->addWidget(summary);

    if (plan.degraded) {
        auto *note = new ElegantAdvisoryCard(QStringLiteral("Note"),
            QStringLiteral(
                "I could not personalise this list just now. These are sensible defaults based on your goals."),
            ElegantTone::Warning);
        note->setObjectName(QStringLiteral("connectionPlanDegraded"));
        m_column->addWidget(note);
    }
    if (!plan.connected.isEmpty()) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("connectedCard"));
        card->contentLayout()->setSpacing(10);
        card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("Already working with:")));
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const ConnectionPlanRow &row : plan.connected)
            flow->addWidget(new Pill(row.displayName, &connectedGreen, &connectedTint, true));
        card->contentLayout()->addWidget(chips);
        m_column->addWidget(card);
    }
    if (!plan.needed.isEmpty())
        m_column->addWidget(buildSection(QStringLiteral("Needed for your goals"), plan.needed, false));
    if (!plan.optional.isEmpty())
        m_column->addWidget(buildSection(QStringLiteral("Helpful but optional"), plan.optional, true));
    if (!plan.noConnectionNeeded.isEmpty()) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("noConnectionCard"));
        card->contentLayout()->setSpacing(10);
        card->contentLayout()->addWidget(
            makeElegantSectionLabel(QStringLiteral("Already covered, nothing to connect")));
        for (const NoConnectionNeededEntry &entry : plan.noConnectionNeeded) {
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            // An entry whose goal has no known name is still listed, with its note alone.
            if (m_names.contains(entry.goalId))
                line->addWidget(
                    new ElegantToneChip(m_names.value(entry.goalId), ElegantTone::Neutral), 0, Qt::AlignTop);
            line->addWidget(text(entry.note, TextRole::BodySmall, &AppTheme::txtTertiary), 1);
            card->contentLayout()->addLayout(line);
        }
        m_column->addWidget(card);
    }
    // Shown only when all four lists are empty, so the page does not end up with a heading and a
    // button and nothing between them.
    if (plan.connected.isEmpty() && plan.needed.isEmpty() && plan.optional.isEmpty()
        && plan.noConnectionNeeded.isEmpty()) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("allConnectedCard"));
        card->contentLayout()->addWidget(text(QStringLiteral("Everything I need is already connected. You are set."),
            TextRole::BodyMedium, &AppTheme::txtPrimary, 500));
        m_column->addWidget(card);
    }

    auto [footer, foot] = kit::columnBox(QString(), { 0, 8, 0, 0 }, 10);
    auto *hint
        = text(QStringLiteral("You can connect these anytime from Settings. Skipping now does not block anything."),
            TextRole::BodySmall, &AppTheme::txtTertiary);
    hint->setAlignment(Qt::AlignRight);
    foot->addWidget(hint);
    // During the save the button says so and has no handler. A failed save rebuilds the page with
    // m_saving cleared, which brings "Continue" and its handler back.
    auto *next = new PrimaryButton(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Continue"));
    next->setObjectName(QStringLiteral("connectionPlanContinue"));
    if (!m_saving)
        next->setOnPressed([this] { acknowledge(); });
    foot->addWidget(rightAligned(next));
    m_column->addWidget(footer);
}
