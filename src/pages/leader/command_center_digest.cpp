/*
 * Builds the digest card of the command center: a head that opens the latest digest, a small audio
 * player and a button to earlier ones. The constructor draws the card first and then starts one
 * load. That load, the player's changes and the taps all lead to redraw(), which derives the
 * player's look from m_digest, m_loading, m_generating and m_player; code that changes one of
 * these has to call it afterwards. A tap runs togglePlayPause(), which may first request audio,
 * then creates a player and reuses it until it fails.
 */
#include "pages/leader/command_center_digest.h"

#include "pages/reports/digest_rules.h"
#include "platform/ui/device_media_playback.h"
#include "repositories/digest_repository.h"
#include "services/navigator.h"
#include "services/reports/digest_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/viewers/media_playback.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Works on the client alone and never on the card, so the card may be destroyed while the request
// is out; the client itself has to stay alive. A std::exception is logged and becomes an empty
// result, which the card treats like having no digest.
QCoro::Task<std::optional<Digest>> fetchLatestDigest(DioClient *http)
{
    try {
        DigestRepository digests(*http);
        co_return co_await digests.getLatestDigest();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[CCC] Error loading digest: ") + QString::fromUtf8(error.what());
        co_return std::nullopt;
    }
}

} // namespace

// Returns the address in encoded form if it is http or https with a host, and nothing otherwise. A
// bare file name has no scheme and a local file link has the wrong one, so both are turned down.
std::optional<QString> CommandCenterDigest::playableLink(const std::optional<QString> &link)
{
    if (!link)
        return std::nullopt;
    // Strict mode rejects malformed text that the default tolerant parse would try to repair; only
    // surrounding blanks are forgiven.
    const QUrl url(link->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

// The box comes back without a parent, so the caller has to place it in a layout.
QWidget *CommandCenterDigest::sectionTitle(const QString &text)
{
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(4, 0, 0, 4);
    auto *title = new ElegantLabel(text);
    title->setStyle(TextStyle { 12, 500, 1.0, 1.4, {} });
    title->setColorFunction([] { return AppTheme::txtPrimary(); });
    line->addWidget(title);
    return box;
}

CommandCenterDigest::CommandCenterDigest(const PageContext &context, Playback playback, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_playback(std::move(playback))
{
    setObjectName(QStringLiteral("cccDigest"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(sectionTitle(QStringLiteral("DIGESTS")));
    auto *card = new ElegantCard;
    card->contentLayout()->setSpacing(12);

    // The brief of the hour; a tap opens the latest digest.
    auto *head = new ElegantCard;
    head->setObjectName(QStringLiteral("cccDigestHead"));
    head->setElevation(ElegantElevation::Flat);
    head->setPadding(QMargins(4, 4, 4, 4));
    // This refers to the caller's PageContext and not to the member, so that object has to outlive
    // the card. Without a navigator the tap does nothing.
    head->setOnTap([&context] {
        if (context.navigator)
            context.navigator->push(QStringLiteral("/digest/latest"));
    });
    auto *headRow = new QHBoxLayout;
    headRow->setSpacing(12);
    auto *article = new QLabel;
    article->setPixmap(ShellLook::svgIcon(
        QStringLiteral("assets/icons/article.svg"), 24, AppTheme::accent(), article->devicePixelRatioF()));
    headRow->addWidget(article);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    // Set once here; redraw() leaves it alone, so the name belongs to the hour in which the card
    // was built.
    m_name = kit::text(TextRole::BodyLarge, briefName(), {}, 600);
    m_name->setObjectName(QStringLiteral("cccDigestName"));
    names->addWidget(m_name);
    names->addWidget(kit::text(
        TextRole::BodySmall, QStringLiteral("Your early morning digest"), [] { return AppTheme::txtSecondary(); }));
    headRow->addLayout(names, 1);
    ElegantLabel *chevron = kit::text(TextRole::BodyLarge, QStringLiteral("›"), [] { return AppTheme::txtTertiary(); });
    chevron->setObjectName(QStringLiteral("cccDigestChevron"));
    headRow->addWidget(chevron);
    head->contentLayout()->addLayout(headRow);
    card->contentLayout()->addWidget(head);

    // The player: a round button, and beside it the status words or the
    // position, a thin progress line and the length.
    auto [player, playerRow] = kit::rowBox(QStringLiteral("cccDigestPlayer"), { 4, 0, 4, 0 }, 12);
    m_play = new QToolButton;
    m_play->setObjectName(QStringLiteral("cccDigestPlay"));
    m_play->setFixedSize(44, 44);
    m_play->setCursor(Qt::PointingHandCursor);
    m_play->setFont(ShellLook::textFont(16, QFont::DemiBold));
    connect(m_play, &QToolButton::clicked, this,
        [this] { detachTask(togglePlayPause(), this, "playing the digest on the command center"); });
    // A layout on the button itself centres the spinner over it. redraw() empties the button's
    // text while the spinner shows, so the two do not overlap.
    auto *spinnerHolder = new QHBoxLayout(m_play);
    spinnerHolder->setContentsMargins(0, 0, 0, 0);
    m_spinner = new CircularLoader(nullptr, 20, 2, Qt::white);
    m_spinner->setObjectName(QStringLiteral("cccDigestSpinner"));
    spinnerHolder->addWidget(m_spinner, 0, Qt::AlignCenter);
    playerRow->addWidget(m_play);
    m_statusArea = new QStackedWidget;
    m_status = kit::text(TextRole::BodyMedium, QString(), [] { return AppTheme::txtSecondary(); });
    m_status->setObjectName(QStringLiteral("cccDigestStatus"));
    m_statusArea->addWidget(m_status);
    m_times = new QWidget;
    auto *timesRow = new QHBoxLayout(m_times);
    timesRow->setContentsMargins(0, 0, 0, 0);
    timesRow->setSpacing(8);
    m_position = kit::text(TextRole::BodySmall, QString(), [] { return AppTheme::txtSecondary(); });
    m_position->setObjectName(QStringLiteral("cccDigestPosition"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("cccDigestProgress"));
    // Thousandths of the length, matching the fraction from progressOf() times 1000.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    // The HexArgb form keeps the alpha, which the default colour name would drop, making the pale
    // track solid.
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 1px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 1px; }")
                                  .arg(AppTheme::withOpacity(AppTheme::txtSecondary(), 0.2).name(QColor::HexArgb),
                                      AppTheme::accent().name(QColor::HexArgb)));
    m_duration = kit::text(TextRole::BodySmall, QString(), [] { return AppTheme::txtSecondary(); });
    m_duration->setObjectName(QStringLiteral("cccDigestDuration"));
    timesRow->addWidget(m_position);
    timesRow->addWidget(m_progress, 1, Qt::AlignVCenter);
    timesRow->addWidget(m_duration);
    m_statusArea->addWidget(m_times);
    // Both faces of the stack share one height, so switching between words and times does not move
    // the rest of the card.
    m_statusArea->setFixedHeight(24);
    playerRow->addWidget(m_statusArea, 1);
    card->contentLayout()->addWidget(player);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                               .arg(AppTheme::withOpacity(AppTheme::txtSecondary(), 0.15).name(QColor::HexArgb)));
    card->contentLayout()->addWidget(divider);
    auto *history = new TextActionButton(QStringLiteral("See earlier Digests"), [&context] {
        if (context.navigator)
            context.navigator->push(QStringLiteral("/digests"));
    });
    history->setObjectName(QStringLiteral("cccDigestHistory"));
    card->contentLayout()->addWidget(history, 0, Qt::AlignHCenter);
    column->addWidget(card);
    // redraw() uses the player's widgets without null checks, so it can run only after all of them
    // exist. It comes before load() so that the card has a proper look while the request is out.
    redraw();
    load();
}

// Returns the words to show beside the button, or nothing when the times should show instead.
// Position counts as well as playing, so audio paused at 5000 ms keeps its times, while a stopped
// player at 0 goes back to words. Loading wins over generating when both are set.
std::optional<QString> CommandCenterDigest::statusText(bool playing, qint64 positionMs, bool loading, bool generating)
{
    if (playing || positionMs > 0)
        return std::nullopt;
    if (loading)
        return QStringLiteral("Loading...");
    if (generating)
        return QStringLiteral("Preparing audio...");
    return QStringLiteral("Tap to listen");
}

// The hour is taken from the context's clock, so the name follows whatever time that supplies.
QString CommandCenterDigest::briefName() const
{
    return DigestService::digestNameOf(DigestService::digestTypeAt(m_context.now().time().hour()));
}

void CommandCenterDigest::load()
{
    detachTask(
        fetchLatestDigest(&m_context.http), this, "loading the latest digest", [this](std::optional<Digest> digest) {
            m_digest = std::move(digest);
            // Ends the loading state even when no digest came, since a caught failure arrives here
            // as an empty value.
            m_loading = false;
            redraw();
        });
}

// Gives the played share from 0 to 1. With 61500 ms of 120900 ms it divides 61 by 120 and returns
// about 0.508, which redraw() shows as 508 on the bar.
double CommandCenterDigest::progressOf(qint64 positionMs, std::optional<qint64> durationMs)
{
    // An unknown length counts as 0. Anything under one second returns early, which also avoids
    // dividing by zero.
    const qint64 length = durationMs.value_or(0) / 1000;
    if (length < 1)
        return 0.0;
    // Counted in whole seconds, as the time beside the line reads.
    const qint64 played = positionMs / 1000;
    // The clamp holds the bar at its end if the reported position runs past the length.
    return std::clamp(double(played) / double(length), 0.0, 1.0);
}

void CommandCenterDigest::redraw()
{
    // A missing player reads as idle at position 0, so the card looks the same before the first
    // play and after a failed source was dropped.
    const bool playing = m_player && m_player->isPlaying();
    const MediaPlayback::Processing processing = m_player ? m_player->processing() : MediaPlayback::Processing::Idle;
    const bool buffering
        = processing == MediaPlayback::Processing::Loading || processing == MediaPlayback::Processing::Buffering;
    const qint64 position = m_player ? m_player->positionMs() : 0;
    const std::optional<qint64> duration = m_player ? m_player->durationMs() : std::nullopt;
    const bool enabled = m_digest.has_value();
    // One spinner stands for two waits: the player filling its buffer and the service preparing
    // audio.
    const bool spinning = buffering || m_generating;
    m_play->setEnabled(enabled);
    m_play->setText(spinning ? QString() : (playing ? QStringLiteral("❚❚") : QStringLiteral("▶")));
    m_play->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    // Names the shown glyph in the same order as the text above: the spinner wins over pause, and
    // pause over play.
    m_play->setProperty("glyph",
        spinning      ? QStringLiteral("spinner")
            : playing ? QStringLiteral("pause")
                      : QStringLiteral("play"));
    m_spinner->setVisible(spinning);
    // Without a digest the button is faded and does nothing.
    const QColor fill = AppTheme::withOpacity(AppTheme::accent(), enabled ? 1.0 : 0.35);
    // The radius is half of the fixed size of 44, which makes the button round.
    m_play->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; color: white; border: none; border-radius: 22px; }")
            .arg(fill.name(QColor::HexArgb)));
    if (const std::optional<QString> status = statusText(playing, position, m_loading, m_generating)) {
        m_status->setText(*status);
        m_statusArea->setCurrentWidget(m_status);
    } else {
        // The times are refreshed only while they are the visible face; an unknown length is
        // formatted as 0.
        m_position->setText(digestrules::formatDuration(position));
        m_duration->setText(digestrules::formatDuration(duration.value_or(0)));
        m_progress->setValue(int(std::lround(progressOf(position, duration) * 1000)));
        m_statusArea->setCurrentWidget(m_times);
    }
}

// Pauses if audio is playing; otherwise makes sure there is a playable address, then a player, and
// starts it. The only suspension is the audio request, so a digest that already has a playable
// link goes straight on to the player.
QCoro::Task<void> CommandCenterDigest::togglePlayPause()
{
    // redraw() leaves the button enabled while audio is being prepared, so this check is what
    // stops a second tap from sending a second request.
    if (!m_digest || m_generating)
        co_return;
    if (m_player && m_player->isPlaying()) {
        m_player->pause();
        redraw();
        co_return;
    }
    QPointer<CommandCenterDigest> self(this);
    if (!playableLink(m_digest->audioUrl)) {
        // A copy held by the coroutine, so the id and the later merge do not depend on the member
        // across the wait.
        const Digest before = *m_digest;
        m_generating = true;
        // Drawn before the wait, so the spinner and the status words show while the service works.
        redraw();
        std::optional<QJsonObject> answer;
        try {
            DigestRepository digests(m_context.http);
            answer = co_await digests.generateAudio(before.id);
        } catch (const std::exception &error) {
            // A failed request leaves answer empty and then takes the same path as a reply without
            // an address.
            qDebug().noquote() << QStringLiteral("[CCC] Audio error: ") + QString::fromUtf8(error.what());
        }
        // The card may have been destroyed during the request; no member may be touched before
        // this check.
        if (!self)
            co_return;
        m_generating = false;
        // A missing key yields an undefined value, which fails isString() below just as null or a
        // number would.
        const QJsonValue url = answer ? answer->value(QStringLiteral("audioUrl")) : QJsonValue();
        // An address the player may not open is no address: back to the
        // play button, as when the service made none.
        const std::optional<QString> link = url.isString() ? playableLink(url.toString()) : std::optional<QString>();
        if (!link) {
            redraw();
            co_return;
        }
        // Keeping the address in the digest lets the next tap skip the request, even if the player
        // has to be created again.
        m_digest = digestrules::withAudio(before, *link);
    }
    if (!m_player) {
        // The dereference relies on the steps above: the digest's link was playable from the start
        // or has just been replaced by one that passed the check.
        const QString link = *playableLink(m_digest->audioUrl);
        MediaPlayback *player = m_playback ? m_playback(link, this) : new DeviceMediaPlayback(link, false, this);
        m_player = player;
        // Connected before play() so that the first changes of the new player already reach the
        // card.
        connect(player, &MediaPlayback::changed, this, [this] {
            // A source that failed is let go, so the next tap sets it again
            // instead of resuming a dead one.
            if (m_player && m_player->hasFailed()) {
                qDebug().noquote() << QStringLiteral("[CCC] Audio error: the player failed");
                // The player is the sender of the signal being handled, so it must not be deleted
                // on the spot. Clearing m_player makes the redraw below fall back to the idle
                // look.
                m_player->deleteLater();
                m_player = nullptr;
            }
            redraw();
        });
    }
    // Serves a new player and a paused one alike, as the existing player is kept between taps.
    m_player->play();
    redraw();
}
