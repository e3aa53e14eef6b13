#include "pages/onboarding_v2/onboarding_welcome_page.h"

#include "pages/onboarding_v2/connection_step_support.h"
#include "pages/onboarding_v2/connection_targets.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "pages/onboarding_v2/widgets/onboarding_step_scaffold.h"
#include "services/connections/oauth_connection_service.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "services/user_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_text.h"
#include "widgets/page/page_host.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr char32_t kConnectedGlyph = 0xE07C; // circle-check
constexpr char32_t kSelectedGlyph = 0xE06C; // check

QString trimmedText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString().trimmed() : QString();
}

// One account the assistant may read: its icon, its label and a mark that
// says whether it is connected, picked, connecting or still to connect.
class PlatformTile : public ElegantCard
{
public:
    PlatformTile(const OnboardingWelcomePage::Platform &platform, bool selected, bool connected, bool busy,
        std::function<void()> onTap, QWidget *parent)
        : ElegantCard(parent)
    {
        setObjectName(QStringLiteral("platform-tile-") + platform.id);
        setPadding(QMargins(14, 12, 14, 12));
        if (selected)
            setAccent([] { return AppTheme::accent(); });
        if (!busy)
            setOnTap(std::move(onTap));
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *icon = new OnboardingGlyph(
            0xE412,
            [selected] { return selected ? QColor::fromRgba(AppTheme::accentDeepRgb) : AppTheme::txtSecondary(); }, 20,
            this);
        icon->setSvgAsset(platform.icon);
        row->addWidget(icon);
        row->addWidget(onboardingtext::colored(
                           platform.label, [] { return AppTheme::txtPrimary(); }, 15, selected ? 600 : 400, this),
            1);
        row->addWidget(trailing(selected, connected, busy));
        contentLayout()->addLayout(row);
    }

private:
    QWidget *trailing(bool selected, bool connected, bool busy)
    {
        if (busy) {
            auto *spinner = onboardingtext::colored(
                QStringLiteral("…"), [] { return AppTheme::accent(); }, 15, 600, this);
            spinner->setObjectName(QStringLiteral("tile-busy"));
            return spinner;
        }
        if (connected) {
            auto *mark = new OnboardingGlyph(
                kConnectedGlyph,
                [selected] { return selected ? QColor::fromRgba(AppTheme::accentDeepRgb) : AppTheme::txtTertiary(); },
                18, this);
            mark->setObjectName(QStringLiteral("tile-connected"));
            return mark;
        }
        if (selected) {
            auto *mark = new OnboardingGlyph(
                kSelectedGlyph, [] { return QColor::fromRgba(AppTheme::accentDeepRgb); }, 14, this);
            mark->setObjectName(QStringLiteral("tile-selected"));
            return mark;
        }
        auto *word = onboardingtext::colored(
            QStringLiteral("Connect"), [] { return AppTheme::txtSecondary(); }, 12, 600, this);
        word->setObjectName(QStringLiteral("tile-connect"));
        return word;
    }
};

// The profile over the page's client; the service lives as long as the read.
QCoro::Task<QJsonObject> profileOver(DioClient *http)
{
    UserService users(*http);
    QJsonObject profile = co_await users.fetchUserProfile();
    co_return profile;
}

} // namespace

const QString OnboardingWelcomePage::kConnectFailure = QStringLiteral("Couldn't connect. Try again.");
const QString OnboardingWelcomePage::kSaveFailure = QStringLiteral("We couldn't save that. Try again.");

const QList<OnboardingWelcomePage::Platform> &OnboardingWelcomePage::platforms()
{
    static const QList<Platform> list {
        { QStringLiteral("twitter"), QStringLiteral("Twitter / X"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn"), QStringLiteral("assets/icons/linkedin.svg") },
    };
    return list;
}

OnboardingWelcomePage::OnboardingWelcomePage(DioClient &http, Sources sources, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_api(m_sources.api ? m_sources.api : std::make_shared<OnboardingWalkerApi>(http))
{
    setObjectName(QStringLiteral("onboardingWelcomePage"));
    if (!m_sources.profile)
        m_sources.profile = [client = &http] { return profileOver(client); };
    if (!m_sources.connections)
        m_sources.connections = [oauth = OAuthConnectionService(http)] { return oauth.fetchConnections(); };
    if (!m_sources.connect)
        m_sources.connect
            = [oauth = OAuthConnectionService(http)](QString provider) { return oauth.connect(std::move(provider)); };

    m_intro = new QPlainTextEdit(this);
    m_intro->setObjectName(QStringLiteral("welcome-introduction"));
    m_intro->setFrameShape(QFrame::NoFrame);
    m_intro->setPlaceholderText(
        QStringLiteral("e.g. I run a small poultry farm in Telangana and handle all my buyer relationships myself."));
    const int line = m_intro->fontMetrics().lineSpacing();
    m_intro->setMinimumHeight(3 * line + 12);
    m_intro->setMaximumHeight(6 * line + 12);
    m_intro->viewport()->setAutoFillBackground(false);
    m_intro->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    connect(m_intro, &QPlainTextEdit::textChanged, this, &OnboardingWelcomePage::onIntroChanged);

    OnboardingStepScaffold::Params params;
    params.body = [this](int columns) { return buildBody(columns); };
    params.onContinue = [this] { continueOn(); };
    m_scaffold = new OnboardingStepScaffold(std::move(params), this);
    pagehost::fill(this, m_scaffold);

    // An account connected in the browser shows as connected on return.
    connectionstep::onReturn(this, [this] {
        if (!m_loading)
            detachTask(refreshConnections(), this, "welcome connections", [] {});
    });

    refresh();
    detachTask(init(), this, "welcome start", [] {});
}

OnboardingWelcomePage::~OnboardingWelcomePage() = default;

QString OnboardingWelcomePage::introduction() const
{
    return m_intro->toPlainText();
}

void OnboardingWelcomePage::setIntroduction(const QString &text)
{
    m_intro->setPlainText(text);
}

std::optional<QString> OnboardingWelcomePage::note(const QString &platform) const
{
    if (!m_notes.contains(platform))
        return std::nullopt;
    return m_notes.value(platform);
}

bool OnboardingWelcomePage::canContinue() const
{
    if (m_saving)
        return false;
    QString text = introduction().trimmed();
    if (text.isEmpty())
        return false;
    if (!m_namePrefix.isEmpty()) {
        const QString prefix = m_namePrefix.trimmed();
        if (text.startsWith(prefix))
            text = text.mid(prefix.size()).trimmed();
        // The name alone is no introduction.
        if (text.isEmpty())
            return false;
    }
    return !m_picked.isEmpty();
}

QCoro::Task<void> OnboardingWelcomePage::init()
{
    QPointer<OnboardingWelcomePage> self(this);
    QCoro::Task<void> prefill = prefillFromProfile();
    QCoro::Task<void> connections = refreshConnections();
    co_await std::move(prefill);
    co_await std::move(connections);
    if (!self)
        co_return;
    m_loading = false;
    refresh();
}

QCoro::Task<void> OnboardingWelcomePage::prefillFromProfile()
{
    QPointer<OnboardingWelcomePage> self(this);
    m_banner = false;
    try {
        const QJsonObject profile = co_await m_sources.profile();
        if (!self)
            co_return;
        if (profile.isEmpty()) {
            m_banner = true;
            refresh();
            co_return;
        }
        const QJsonValue data = profile.value(QLatin1String("data"));
        const QJsonObject fields = data.isObject() ? data.toObject() : profile;
        const QString name = trimmedText(fields, "name");
        const QString intro = trimmedText(fields, "introduction");
        if (!name.isEmpty() || !intro.isEmpty()) {
            const QString prefix = name.isEmpty() ? QString() : name + QStringLiteral(" - ");
            const QString rest = !prefix.isEmpty() && intro.startsWith(prefix) ? intro.mid(prefix.size()) : intro;
            if (!rest.isEmpty())
                setIntroduction(name.isEmpty() ? rest : name + QStringLiteral(" - ") + rest);
            else
                setIntroduction(prefix);
            m_returning = !rest.isEmpty();
            if (rest.isEmpty() && !name.isEmpty())
                m_namePrefix = name + QStringLiteral(" - ");
        }
        if (intro.isEmpty())
            m_banner = true;
    } catch (...) {
        if (!self)
            co_return;
        m_banner = true;
    }
    refresh();
}

QCoro::Task<void> OnboardingWelcomePage::refreshConnections()
{
    QPointer<OnboardingWelcomePage> self(this);
    QList<OAuthConnection> connections;
    try {
        connections = co_await m_sources.connections();
    } catch (...) {
        // The tiles keep what they showed.
        co_return;
    }
    if (!self)
        co_return;
    QSet<QString> connected;
    for (const OAuthConnection &connection : connections) {
        if (connection.connected)
            connected.insert(connection.provider);
    }
    m_connected = connected;
    for (const OAuthConnection &connection : connections) {
        if (connection.connected && !m_picked.contains(connection.provider))
            m_picked.append(connection.provider);
    }
    refresh();
}

void OnboardingWelcomePage::tapPlatform(const QString &platform)
{
    if (m_connected.contains(platform)) {
        // The last pick is never dropped.
        if (m_picked.contains(platform)) {
            if (m_picked.size() > 1)
                m_picked.removeAll(platform);
        } else {
            m_picked.append(platform);
        }
        m_notes.remove(platform);
        refresh();
        return;
    }
    if (m_connecting)
        return;
    m_connecting = platform;
    m_notes.remove(platform);
    refresh();
    detachTask(connectPlatform(platform), this, "welcome connect", [] {});
}

QCoro::Task<void> OnboardingWelcomePage::connectPlatform(QString platform)
{
    QPointer<OnboardingWelcomePage> self(this);
    QMap<QString, QString> result;
    try {
        result = co_await m_sources.connect(platform);
    } catch (...) {
        if (!self)
            co_return;
        m_connecting.reset();
        const std::exception_ptr error = std::current_exception();
        if (!connectionstep::isCancellation(error))
            m_notes.insert(platform, connectionstep::failureText(error));
        refresh();
        co_return;
    }
    if (!self)
        co_return;
    co_await refreshConnections();
    if (!self)
        co_return;
    m_connecting.reset();
    if (result.value(QStringLiteral("status")) == QLatin1String("success")) {
        if (!m_picked.contains(platform))
            m_picked.append(platform);
    } else {
        m_notes.insert(platform, kConnectFailure);
    }
    refresh();
}

void OnboardingWelcomePage::continueOn()
{
    if (!canContinue())
        return;
    m_saving = true;
    m_error.reset();
    refresh();
    detachTask(save(), this, "welcome save", [] {});
}

QCoro::Task<void> OnboardingWelcomePage::save()
{
    QPointer<OnboardingWelcomePage> self(this);
    const QJsonObject data { { QStringLiteral("introduction"), introduction().trimmed() },
        { QStringLiteral("onboardingPlatforms"), QJsonArray::fromStringList(m_picked) } };
    try {
        co_await m_api->markIntroComplete(data);
    } catch (...) {
        if (!self)
            co_return;
        m_error = kSaveFailure;
        m_saving = false;
        refresh();
        co_return;
    }
    if (self)
        walkerstep::go(QStringLiteral("/onboarding/persona-pick"));
}

void OnboardingWelcomePage::retryPrefill()
{
    m_banner = false;
    refresh();
    detachTask(prefillFromProfile(), this, "welcome prefill", [] {});
}

void OnboardingWelcomePage::onIntroChanged()
{
    if (m_error) {
        m_error.reset();
        refresh();
        return;
    }
    m_scaffold->setCanContinue(canContinue());
}

void OnboardingWelcomePage::refresh()
{
    if (m_returning) {
        m_scaffold->setTitle(QStringLiteral("Welcome back. Here's what I have so far."),
            QStringLiteral("Confirm or update anything before we move on."));
    } else {
        m_scaffold->setTitle(QStringLiteral("Hi. Let's get to know each other."),
            QStringLiteral("I'll ask a few quick things so I can be useful, fast. You can change any of this later."));
    }
    m_scaffold->setSaving(m_saving);
    m_scaffold->setCanContinue(canContinue());
    if (m_scaffold->isLoading() != m_loading)
        m_scaffold->setLoading(m_loading);
    else if (!m_loading)
        m_scaffold->rebuildBody();
    // The introduction is what the page asks first: its field takes the
    // focus once, when it appears, with the cursor after a prefilled name.
    if (!m_loading && !m_introFocused) {
        m_introFocused = true;
        m_intro->moveCursor(QTextCursor::End);
        m_intro->setFocus(Qt::OtherFocusReason);
    }
}

QWidget *OnboardingWelcomePage::buildBody(int columns)
{
    auto [body, layout] = kit::columnBox(QStringLiteral("welcome-body"), { 0, 0, 0, 0 }, 14);

    if (m_banner) {
        auto *banner = new QWidget(body);
        banner->setObjectName(QStringLiteral("welcome-prefill-banner"));
        auto *row = new QHBoxLayout(banner);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(onboardingtext::colored(
                           QStringLiteral("Couldn't load your saved details."), [] { return AppTheme::txtSecondary(); },
                           13, 400, banner),
            1);
        auto *retry = new TextActionButton(
            QStringLiteral("Retry"), [this] { retryPrefill(); }, banner);
        retry->setObjectName(QStringLiteral("welcome-prefill-retry"));
        retry->setTextStyleColor([] { return AppTheme::accent(); });
        row->addWidget(retry);
        layout->addWidget(banner);
    }

    auto *introCard = new ElegantCard(body);
    introCard->setObjectName(QStringLiteral("welcome-intro-card"));
    introCard->contentLayout()->addWidget(
        onboardingtext::heading(QStringLiteral("Tell me about yourself"), introCard, 14));
    m_intro->setParent(introCard);
    introCard->contentLayout()->addWidget(m_intro);
    m_intro->show();
    layout->addWidget(introCard);

    layout->addSpacing(6);
    layout->addWidget(onboardingtext::heading(QStringLiteral("Which accounts should I read for you?"), body, 14));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    const QList<Platform> &all = platforms();
    for (int i = 0; i < all.size(); ++i) {
        const Platform &platform = all.at(i);
        auto *cell = new QWidget(body);
        auto *cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(4);
        const QString id = platform.id;
        cellLayout->addWidget(new PlatformTile(
            platform, m_picked.contains(id), m_connected.contains(id), m_connecting == id,
            [this, id] { tapPlatform(id); }, cell));
        if (m_notes.contains(id))
            cellLayout->addWidget(onboardingtext::error(m_notes.value(id), cell));
        grid->addWidget(cell, i / columns, i % columns);
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    layout->addLayout(grid);
    if (m_error) {
        auto *error = onboardingtext::error(*m_error, body);
        error->setObjectName(QStringLiteral("welcome-error"));
        error->setAlignment(Qt::AlignHCenter);
        layout->addWidget(error);
    }
    return body;
}
