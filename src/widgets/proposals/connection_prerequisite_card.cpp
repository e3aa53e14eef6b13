/*
 * Shows a card asking the user to connect an account before a plan can work, and runs that
 * connection from its button. The constructor reads the payload and builds the widgets; refresh()
 * then derives texts, spinner and button handler from the connecting and connected flags. A press
 * starts openConnectFlow(), whose callback updates the flags and refreshes again, while its
 * fallback opens the payload's link or the account settings. An unreadable payload builds no
 * controls, and the methods that touch them check for that.
 */
#include "widgets/proposals/connection_prerequisite_card.h"

#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/proposals/prerequisite_connect.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QHash>
#include <QJsonObject>
#include <QPainter>
#include <nlohmann/json.hpp>

namespace {

// The tinted connect box: inert while a connection runs or after a success.
class ConnectBox : public KitButtonBase
{
public:
    explicit ConnectBox(QWidget *parent)
        : KitButtonBase(parent)
    {
        setMinimumHeight(44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        const QColor info = toneColor(ElegantTone::Info);
        // The stronger hover tint appears only while the box can be pressed, so an inert box does
        // not look clickable.
        paintOutlinedRoundedRect(p, QRectF(rect()),
            AppTheme::withOpacity(info, m_hovered && isActionable() ? 0.14 : 0.08), AppTheme::withOpacity(info, 0.35),
            8);
    }
};

} // namespace

// Either function may be empty: the connector then defaults to the in-place one and the opener to
// ExternalUrlOpener.
ConnectionPrerequisiteCard::ConnectionPrerequisiteCard(
    const QJsonValue &payload, Connector connector, UrlOpener opener, QWidget *parent)
    : QWidget(parent)
    , m_connector(connector ? std::move(connector) : inPlaceConnector(nullptr))
    , m_opener(opener ? std::move(opener) : UrlOpener([](const QUrl &url) { return ExternalUrlOpener::open(url); }))
{
    setObjectName(QStringLiteral("connectionPrerequisiteCard"));
    m_readable = payload.isObject();
    QVBoxLayout *outer = prerequisites::outerColumn(this, m_readable, unreadableText());
    // Returning here leaves the button and the reason block unbuilt, which is why refresh() and
    // showsReason() test their pointers first.
    if (!m_readable)
        return;
    const QJsonObject json = payload.toObject();
    m_provider = prerequisites::lenientText(json, "provider");
    const QString url = prerequisites::lenientText(json, "oauthInitiateUrl");
    // An empty link stays unset instead of being stored as an empty text, so
    // composeEditedPayload() can leave the key out.
    if (!url.isEmpty())
        m_initiateUrl = url;
    m_reason = prerequisites::lenientText(json, "reason");
    const QString label = providerLabel(m_provider);

    const QString lead = QStringLiteral("I'd need to connect this first");
    const auto [card, column] = prerequisites::addFrame(
        outer, [&label](QWidget *card) { return new ElegantToneChip(label, ElegantTone::Info, true, card); }, lead, 12);
    column->addWidget(makeElegantSectionLabel(QStringLiteral("What I need"), card));

    m_button = new ConnectBox(card);
    m_button->setObjectName(QStringLiteral("connectButton"));
    auto *row = kit::rowLayout(m_button, { 12, 8, 12, 8 }, 10);
    m_spinner = new CircularLoader(m_button, 16, 2, toneColor(ElegantTone::Info));
    row->addWidget(m_spinner);
    m_buttonLabel = new ElegantLabel(QString(), m_button);
    m_buttonLabel->setObjectName(QStringLiteral("connectButtonText"));
    m_buttonLabel->setStyle(TextStyle { 14, 600, 0.1, 1.35, {} });
    m_buttonLabel->setColorFunction([] { return AppTheme::txtPrimary(); });
    // Lets clicks on the words pass through to the box, which handles the press.
    m_buttonLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_buttonLabel, 1);
    column->addWidget(m_button);

    m_explanation = prerequisites::secondaryText(QString(), card);
    m_explanation->setObjectName(QStringLiteral("connectExplanation"));
    column->addWidget(m_explanation);

    m_why = new QWidget(card);
    auto *why = kit::columnLayout(m_why, { 0, 0, 0, 0 }, 4);
    why->addWidget(makeElegantSectionLabel(QStringLiteral("Why"), m_why));
    why->addWidget(prerequisites::secondaryText(m_reason, m_why));
    // The block is built even without a reason and merely hidden, and showsReason() reads that
    // state.
    m_why->setVisible(!m_reason.isEmpty());
    column->addWidget(m_why);
    // Button and explanation were created without text; this fills them and installs the press
    // handler.
    refresh();
}

QString ConnectionPrerequisiteCard::unreadableText()
{
    return QStringLiteral("A connection setup is needed — but the prerequisite payload was empty.");
}

// Known words are found regardless of case, so "RTSP_CAMERA" gives "RTSP camera" and an empty
// provider gives "this vendor". Others are split at underscores with the first letter of each part
// raised: "my_feed" becomes "My Feed", and "my_RSS" keeps its capitals as "My RSS".
QString ConnectionPrerequisiteCard::providerLabel(const QString &provider)
{
    static const QHash<QString, QString> known {
        { "twitter", "Twitter" },
        { "youtube", "YouTube" },
        { "linkedin", "LinkedIn" },
        { "reddit", "Reddit" },
        { "instagram", "Instagram" },
        { "facebook", "Facebook" },
        { "meta_ads", "Meta Ads" },
        { "news", "News" },
        { "rtsp_camera", "RTSP camera" },
        { "email", "Email" },
        { "connection", "this account" },
        { "manual_csv", "CSV upload" },
        { "webhook_generic", "Webhook" },
        { "", "this vendor" },
    };
    const auto found = known.constFind(provider.toLower());
    if (found != known.constEnd())
        return *found;
    QStringList parts = provider.split(QLatin1Char('_'));
    for (QString &part : parts)
        if (!part.isEmpty())
            part[0] = part[0].toUpper();
    return parts.join(QLatin1Char(' '));
}

// A single leading slash is a route inside the app. Two slashes would name another host without a
// scheme, so they are refused. Outside links need https, a host and strict syntax; plain http and
// an empty text give None.
ConnectionPrerequisiteCard::LinkKind ConnectionPrerequisiteCard::classifyInitiateUrl(const QString &url)
{
    if (url.startsWith(QLatin1Char('/')))
        return url.startsWith(QLatin1String("//")) ? LinkKind::None : LinkKind::InApp;
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty())
        return LinkKind::External;
    return LinkKind::None;
}

// Sends back the provider and, if there was one, the link. The reason and the connection state are
// not included.
OrderedJson ConnectionPrerequisiteCard::composeEditedPayload() const
{
    OrderedJson out = OrderedJson::object();
    out["provider"] = ordered_json::text(m_provider);
    if (m_initiateUrl)
        out["oauthInitiateUrl"] = ordered_json::text(*m_initiateUrl);
    return out;
}

QString ConnectionPrerequisiteCard::buttonText() const
{
    const QString label = providerLabel(m_provider);
    // Connected is tested first, so it wins should both flags be set.
    if (m_connected)
        return label + QStringLiteral(" connected");
    if (m_connecting)
        return QStringLiteral("Connecting ") + label + QStringLiteral("…");
    return QStringLiteral("Connect ") + label;
}

QString ConnectionPrerequisiteCard::explanationText() const
{
    if (m_connected)
        return QStringLiteral("You're connected. \"Save for later\" locks this plan in.");
    return QStringLiteral("\"Save for later\" keeps this plan. It starts working once ") + providerLabel(m_provider)
        + QStringLiteral(" is connected.");
}

bool ConnectionPrerequisiteCard::showsReason() const
{
    // isHidden() reflects the explicit setVisible() call; isVisible() would also be false while
    // the card itself is not yet shown.
    return m_why && !m_why->isHidden();
}

void ConnectionPrerequisiteCard::refresh()
{
    if (!m_button)
        return;
    m_buttonLabel->setText(buttonText());
    m_explanation->setText(explanationText());
    m_spinner->setVisible(m_connecting);
    const bool ready = !m_connecting && !m_connected;
    // An empty handler takes the place of the old one while connecting and after success, so a
    // second press cannot start another flow.
    m_button->setOnPressed(ready
            ? std::function<void()>([this] { detachTask(openConnectFlow(), this, "connect prerequisite"); })
            : std::function<void()>());
}

QCoro::Task<void> ConnectionPrerequisiteCard::openConnectFlow()
{
    // Repeats the button's condition for callers that do not come through it, and for a card whose
    // payload was unreadable.
    if (m_connecting || m_connected || !m_readable)
        co_return;
    QCoro::Task<void> connecting = prerequisites::runConnect(
        this, m_connector, resolveOAuthConnectTarget(m_provider),
        [this](bool connecting, bool connected) {
            // Both flags are set before refresh(), which reads them together.
            m_connecting = connecting;
            m_connected = connected;
            refresh();
        },
        [this] { openInitiateLink(); });
    co_await std::move(connecting);
}

// Tries the payload's link and otherwise ends at the account settings. Without a navigator the
// in-app steps do nothing.
void ConnectionPrerequisiteCard::openInitiateLink()
{
    const QString url = m_initiateUrl.value_or(QString());
    Navigator *navigator = Navigator::current();
    switch (classifyInitiateUrl(url)) {
    case LinkKind::InApp:
        if (navigator)
            navigator->push(url);
        // An in-app route ends here even without a navigator, so the settings page is never pushed
        // on top of it.
        return;
    case LinkKind::External:
        // If the opener reports failure, control leaves the switch and the settings page serves as
        // the way to connect.
        if (m_opener(QUrl(url, QUrl::StrictMode)))
            return;
        break;
    case LinkKind::None:
        break;
    }
    if (navigator)
        navigator->push(QStringLiteral("/settings/accounts"));
}
