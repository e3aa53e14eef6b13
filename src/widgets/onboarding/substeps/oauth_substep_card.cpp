/*
 * Links an account with one provider and answers the substep once the account is known to be
 * connected. Two paths lead to that answer: the connect flow commits by itself on success, and
 * after any finished attempt a second button appears that looks the account up in the list of
 * connections. Both run as detached coroutines that test a guarded pointer after each wait,
 * because the card may be gone by then. They share a few flags and two message texts, and refresh
 * has to run after a change for the widgets to show it. Outside work goes through a replaceable
 * set of operations copied when the card is built.
 */
#include "widgets/onboarding/substeps/oauth_substep_card.h"

#include "services/connections/oauth_connection_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"
#include "utils/detached_task.h"
#include "utils/ordered_json_writer.h"
#include "utils/process_wide.h"
#include "widgets/onboarding/substeps/substep_card_parts.h"
#include "widgets/onboarding/substeps/substep_config.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace {

// Empty unless setForTesting has stored a set; while it holds one, over() hands out copies of it
// instead of the real operations.
std::optional<OauthCardOperations> g_oauthOperations;
const ProcessWide::Registrar kOauthOperationsReset("OauthCardOperations", [] { g_oauthOperations.reset(); });

// The provider's icon in white on a tile of its colour.
class ProviderTile : public QWidget
{
public:
    explicit ProviderTile(OauthSubstepCard::ProviderMeta meta)
        : m_meta(std::move(meta))
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintFilledRoundedRect(p, QRectF(rect()), QColor::fromRgba(m_meta.tile), 10);
        // Rendered for the device pixel ratio to stay sharp on dense screens. If no image comes
        // back, the plain tile remains.
        const QImage glyph = tintedSvg(m_meta.icon, QSizeF(22, 22), Qt::white, devicePixelRatioF());
        if (glyph.isNull())
            return;
        // Centres the glyph: (40 - 22) / 2 = 9.
        p.drawImage(QPointF(9, 9), glyph);
    }

private:
    OauthSubstepCard::ProviderMeta m_meta;
};

} // namespace

namespace {

// A coroutine of its own so that the service, a local, lives in its frame until the read has
// finished. The client is only pointed to and has to outlive the read.
QCoro::Task<QList<OAuthConnection>> readConnectionsOver(DioClient *client)
{
    const OAuthConnectionService oauth(*client);
    QCoro::Task<QList<OAuthConnection>> reading = oauth.fetchConnections();
    co_return co_await std::move(reading);
}

} // namespace

// The closures keep the client's address, not a share in it, so the client must outlive the
// returned operations and any card holding a copy.
OauthCardOperations OauthCardOperations::real(DioClient &client)
{
    OauthCardOperations operations;
    operations.connect
        = [http = &client](QWidget *context, OAuthConnectTarget target, std::function<void()> onPending) {
              return runInPlaceConnect(context, *http, std::move(target), std::move(onPending));
          };
    operations.fetchConnections = [http = &client] { return readConnectionsOver(http); };
    operations.presentPicker = [http = &client](QWidget *context, QString provider) {
        return presentOAuthAssetPicker(context, *http, std::move(provider));
    };
    return operations;
}

OauthCardOperations OauthCardOperations::over(DioClient &client)
{
    return g_oauthOperations ? *g_oauthOperations : real(client);
}

// Cards take their copy on construction, so a set stored here reaches only those built afterwards.
// Passing no value brings the real operations back.
void OauthCardOperations::setForTesting(std::optional<OauthCardOperations> operations)
{
    g_oauthOperations = std::move(operations);
}

// Ignores case, and "twitter" and "x" give the same result. No value means the provider is
// unsupported, which the constructor and the handlers test for.
std::optional<OauthSubstepCard::ProviderMeta> OauthSubstepCard::providerMeta(const QString &provider)
{
    const QString key = provider.toLower();
    if (key == QLatin1String("twitter") || key == QLatin1String("x"))
        return ProviderMeta { QStringLiteral("X"), 0xFF000000, QStringLiteral("assets/icons/x.svg") };
    if (key == QLatin1String("linkedin"))
        return ProviderMeta { QStringLiteral("LinkedIn"), 0xFF0A66C2, QStringLiteral("assets/icons/linkedin.svg") };
    if (key == QLatin1String("meta"))
        return ProviderMeta { QStringLiteral("Meta"), 0xFF0866FF, QStringLiteral("assets/icons/facebook.svg") };
    return std::nullopt;
}

OauthSubstepCard::OauthSubstepCard(
    SubstepDescriptor descriptor, SubstepOnCommit onCommit, DioClient &http, QWidget *parent)
    : ElegantCard(parent)
    , SubstepAnswerer(std::move(descriptor), std::move(onCommit))
    , m_operations(OauthCardOperations::over(http))
{
    setObjectName(QStringLiteral("oauthSubstepCard"));
    const QJsonObject &config = this->config();
    m_provider = substepconfig::text(config, QStringLiteral("provider")).value_or(QString());
    m_meta = providerMeta(m_provider);
    QVBoxLayout *column = contentLayout();
    column->setSpacing(10);

    // Returns without making the widgets below. That is why connectAccount, confirmConnected and
    // refresh test m_meta before anything else, and subtitle() tests its label.
    if (!m_meta) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("oauthUnsupported"));
        box->setStyleSheet(QStringLiteral("#oauthUnsupported { background: %1; border-radius: 10px; }")
                               .arg(AppTheme::errorBg().name(QColor::HexArgb)));
        auto *inner = kit::columnLayout(box, { 14, 12, 14, 12 });
        auto *line = new ElegantLabel(QStringLiteral("Unsupported provider: ") + m_provider);
        line->setObjectName(QStringLiteral("oauthUnsupportedText"));
        line->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
        line->setColorFunction([] { return AppTheme::error(); });
        inner->addWidget(line);
        column->addWidget(box);
        return;
    }

    substepparts::addHeading(column, substepconfig::question(config), substepconfig::rationale(config));
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("oauthProviderRow"));
    // Selecting by object name keeps the border off the widgets inside the row.
    row->setStyleSheet(QStringLiteral("#oauthProviderRow { border: 1px solid %1; border-radius: 12px; }")
                           .arg(AppTheme::bdrMedium().name(QColor::HexArgb)));
    auto *line = kit::rowLayout(row, { 12, 10, 12, 10 }, 12);
    line->addWidget(new ProviderTile(*m_meta));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new ElegantLabel(QStringLiteral("Connect with ") + m_meta->label,
        AppTheme::textStyle(TextRole::BodyMedium).withWeight(600), [] { return AppTheme::txtPrimary(); });
    texts->addWidget(title);
    m_subtitle = substepparts::mutedLine(QString(), QStringLiteral("oauthSubtitle"));
    texts->addWidget(m_subtitle);
    line->addLayout(texts, 1);
    // Buttons and message lines start out blank; the refresh at the end gives them their text,
    // handlers and visibility.
    m_launch = new PrimaryButton(QString());
    m_launch->setObjectName(QStringLiteral("oauth-launch-button"));
    line->addWidget(m_launch);
    column->addWidget(row);

    m_errorLabel = substepparts::errorLine(QStringLiteral("oauthError"));
    column->addWidget(m_errorLabel);
    m_infoLabel = substepparts::mutedLine(QString(), QStringLiteral("oauthInfo"));
    column->addWidget(m_infoLabel);
    m_confirm = new PrimaryButton(QString());
    m_confirm->setObjectName(QStringLiteral("oauth-confirm-button"));
    substepparts::addTrailing(column, m_confirm);
    refresh();
}

QString OauthSubstepCard::errorText() const
{
    return m_error;
}

QString OauthSubstepCard::infoText() const
{
    return m_info;
}

QString OauthSubstepCard::subtitle() const
{
    return m_subtitle ? m_subtitle->text() : QString();
}

void OauthSubstepCard::connectAccount()
{
    if (m_connecting || !m_meta)
        return;
    const std::optional<OAuthConnectTarget> target = resolveOAuthConnectTarget(m_provider);
    // Without a target nothing is launched, and m_launched stays as it was, so this failure alone
    // does not bring up the confirm button.
    if (!target) {
        m_error = QStringLiteral("We can't open ") + m_meta->label + QStringLiteral(" from here right now.");
        refresh();
        return;
    }
    // Set before the task starts, so a second tap during the attempt ends at the guard above.
    m_connecting = true;
    m_error.clear();
    m_info.clear();
    refresh();
    detachTask(runConnect(*target), this, "[OauthSubstepCard] connect");
}

QCoro::Task<void> OauthSubstepCard::runConnect(OAuthConnectTarget target)
{
    QPointer<OauthSubstepCard> self(this);
    InPlaceConnectResult result = InPlaceConnectResult::failed;
    try {
        // The callback holds the guarded pointer by value and tests it itself, since it may be
        // called after the card has been destroyed.
        std::function<void()> onPending = [self] {
            if (!self)
                return;
            self->m_info = QStringLiteral("Connected. Choose which pages to bring in.");
            self->refresh();
        };
        // Made apart from the await: a temporary inside a co_await expression
        // is destroyed twice by this compiler.
        QCoro::Task<InPlaceConnectResult> connecting
            = m_operations.connect(this, std::move(target), std::move(onPending));
        result = co_await std::move(connecting);
    } catch (...) {
        result = InPlaceConnectResult::failed;
    }
    if (!self)
        co_return;
    m_connecting = false;
    // Set after a failure too: the account may have been linked although the flow reported
    // otherwise, and the confirm button is the way to find out.
    m_launched = true;
    // Only an outright failure gets a message. A result that is neither failed nor success leaves
    // the card ready for another try, without an error.
    if (result == InPlaceConnectResult::failed)
        m_error = QStringLiteral("Couldn't connect. Try again, or tap \"I've connected\" below if it went through.");
    refresh();
    // Comes last, so no member is touched once the answer has been given.
    if (result == InPlaceConnectResult::success)
        commit();
}

void OauthSubstepCard::confirmConnected()
{
    if (m_checking || !m_meta)
        return;
    m_checking = true;
    m_info.clear();
    refresh();
    detachTask(runConfirm(), this, "[OauthSubstepCard] confirm");
}

QCoro::Task<void> OauthSubstepCard::runConfirm()
{
    QPointer<OauthSubstepCard> self(this);
    const std::optional<OAuthConnectTarget> target = resolveOAuthConnectTarget(m_provider);
    // The resolved target's provider name takes precedence over the configured one when matching
    // the list; the latter serves if there is no target. Both sides are lowercased.
    const QString key = (target ? target->provider : m_provider).toLower();
    QList<OAuthConnection> connections;
    try {
        QCoro::Task<QList<OAuthConnection>> reading = m_operations.fetchConnections();
        connections = co_await std::move(reading);
    } catch (...) {
        // A failed read counts as an empty list and ends in the same "could not find" message as a
        // missing account.
        connections.clear();
    }
    if (!self)
        co_return;
    m_checking = false;
    std::optional<OAuthConnection> found;
    for (const OAuthConnection &connection : std::as_const(connections)) {
        // An entry for the right provider that is not connected is passed over, and the search
        // goes on.
        if (connection.provider.toLower() == key && connection.connected) {
            found = connection;
            break;
        }
    }
    if (!found) {
        m_info = QStringLiteral("We could not find a connected ") + m_meta->label
            + QStringLiteral(" account yet. Finish the connection first, or tap Connect.");
        refresh();
        co_return;
    }
    // The account is linked but its pages are still to be chosen, so the picker comes first. Its
    // outcome is not used: closing it without a choice commits as well.
    if (found->pendingSelection) {
        m_info = QStringLiteral("Connected. Choose which pages to bring in.");
        refresh();
        try {
            QCoro::Task<OAuthAssetPickerResult> picking = m_operations.presentPicker(this, found->provider);
            const OAuthAssetPickerResult outcome = co_await std::move(picking);
            Q_UNUSED(outcome);
        } catch (...) {
            // Whatever the picker did, the account is connected.
        }
        // The picker was a second wait, so the card has to be tested again.
        if (!self)
            co_return;
    } else {
        // m_checking was cleared above; the other branch has already refreshed for it.
        refresh();
    }
    commit();
}

// Reports the provider as configured, with its case unchanged. "connected" is a constant because
// only a confirmed connection gets here; failures give no answer and leave the card open.
void OauthSubstepCard::commit()
{
    OrderedJson outputs = OrderedJson::object();
    outputs["provider"] = m_provider.toStdString();
    outputs["connected"] = true;
    answer(std::move(outputs));
}

// Derives the changing texts, handlers and visibility from the flags and messages, so callers
// change state first and then call this.
void OauthSubstepCard::refresh()
{
    if (!m_meta)
        return;
    m_subtitle->setText(m_launched
            ? QStringLiteral("Authorize in your browser, then tap \"I've connected\" below.")
            : QStringLiteral("Opens ") + m_meta->label + QStringLiteral(" in your browser to authorize Dunmir Tavo."));
    // A running attempt outranks earlier ones: the button goes from "Connect" to "Connecting…" and
    // then to "Open again".
    m_launch->setText(m_connecting ? QStringLiteral("Connecting\u2026")
                                   : (m_launched ? QStringLiteral("Open again") : QStringLiteral("Connect")));
    // An empty handler while connecting keeps the button from starting a second attempt.
    m_launch->setOnPressed(
        m_connecting ? std::function<void()>() : std::function<void()>([this] { connectAccount(); }));
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_infoLabel->setText(m_info);
    m_infoLabel->setVisible(!m_info.isEmpty());
    // Offered only once an attempt has finished, whatever its result.
    m_confirm->setVisible(m_launched);
    m_confirm->setText(
        m_checking ? QStringLiteral("Checking\u2026") : QStringLiteral("I've connected ") + m_meta->label);
    m_confirm->setOnPressed(
        m_checking ? std::function<void()>() : std::function<void()>([this] { confirmConnected(); }));
}
