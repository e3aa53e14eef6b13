#include "pages/leader/command_center_digest.h"

#include "pages/reports/digest_pages.h"
#include "pages/reports/digest_rules.h"
#include "platform/ui/device_media_playback.h"
#include "repositories/digest_repository.h"
#include "services/navigator.h"
#include "services/reports/digest_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/viewers/media_playback.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QCoro::Task<std::optional<Digest>> fetchLatestDigest()
{
    try {
        co_return co_await DigestRepository().getLatestDigest();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[CCC] Error loading digest: ") + QString::fromUtf8(error.what());
        co_return std::nullopt;
    }
}

} // namespace

std::optional<QString> CommandCenterDigest::playableLink(const std::optional<QString> &link)
{
    if (!link)
        return std::nullopt;
    const QUrl url(link->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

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

    auto *head = new ElegantCard;
    head->setObjectName(QStringLiteral("cccDigestHead"));
    head->setElevation(ElegantElevation::Flat);
    head->setPadding(QMargins(4, 4, 4, 4));
    head->setOnTap([&context] {
        if (context.navigator)
            context.navigator->push(QStringLiteral("/digest/latest"));
    });
    m_name = kit::text(TextRole::BodyLarge, briefName(), {}, 600);
    m_name->setObjectName(QStringLiteral("cccDigestName"));
    head->contentLayout()->addWidget(m_name);
    head->contentLayout()->addWidget(kit::text(
        TextRole::BodySmall, QStringLiteral("Your early morning digest"), [] { return AppTheme::txtSecondary(); }));
    card->contentLayout()->addWidget(head);

    m_card = new DigestAudioCard;
    m_card->setObjectName(QStringLiteral("cccDigestAudio"));
    connect(m_card, &DigestAudioCard::toggled, this,
        [this] { detachTask(togglePlayPause(), this, "playing the digest on the command center"); });
    connect(m_card, &DigestAudioCard::seekRequested, this, [this](double share) {
        if (m_player)
            m_player->seek(digestrules::seekTarget(share, m_player->durationMs()));
    });
    card->contentLayout()->addWidget(m_card);
    auto *history = new TextActionButton(QStringLiteral("See earlier Digests"), [&context] {
        if (context.navigator)
            context.navigator->push(QStringLiteral("/digests"));
    });
    history->setObjectName(QStringLiteral("cccDigestHistory"));
    card->contentLayout()->addWidget(history, 0, Qt::AlignHCenter);
    column->addWidget(card);
    redraw();
    load();
}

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

QString CommandCenterDigest::briefName() const
{
    return DigestService::digestNameOf(DigestService::digestTypeAt(m_context.now().time().hour()));
}

void CommandCenterDigest::load()
{
    detachTask(fetchLatestDigest(), this, "loading the latest digest", [this](std::optional<Digest> digest) {
        m_digest = std::move(digest);
        m_loading = false;
        redraw();
    });
}

void CommandCenterDigest::redraw()
{
    const bool playing = m_player && m_player->isPlaying();
    const MediaPlayback::Processing processing = m_player ? m_player->processing() : MediaPlayback::Processing::Idle;
    const bool buffering
        = processing == MediaPlayback::Processing::Loading || processing == MediaPlayback::Processing::Buffering;
    const qint64 position = m_player ? m_player->positionMs() : 0;
    m_card->setStatus(statusText(playing, position, m_loading, m_generating));
    m_card->display(m_digest.has_value(), m_generating, playing, buffering, m_player ? m_player->positionMs() : 0,
        m_player ? m_player->durationMs() : std::nullopt);
    m_card->setEnabled(m_digest.has_value());
}

QCoro::Task<void> CommandCenterDigest::togglePlayPause()
{
    if (!m_digest || m_generating)
        co_return;
    if (m_player && m_player->isPlaying()) {
        m_player->pause();
        redraw();
        co_return;
    }
    QPointer<CommandCenterDigest> self(this);
    if (!playableLink(m_digest->audioUrl)) {
        const Digest before = *m_digest;
        m_generating = true;
        redraw();
        std::optional<QJsonObject> answer;
        try {
            answer = co_await DigestRepository().generateAudio(before.id);
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("[CCC] Audio error: ") + QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        m_generating = false;
        const QJsonValue url = answer ? answer->value(QStringLiteral("audioUrl")) : QJsonValue();
        // An address the player may not open is no address: back to the
        // play button, as when the service made none.
        const std::optional<QString> link = url.isString() ? playableLink(url.toString()) : std::optional<QString>();
        if (!link) {
            redraw();
            co_return;
        }
        m_digest = digestrules::withAudio(before, *link);
    }
    if (!m_player) {
        const QString link = *playableLink(m_digest->audioUrl);
        MediaPlayback *player = m_playback ? m_playback(link, this) : new DeviceMediaPlayback(link, false, this);
        m_player = player;
        connect(player, &MediaPlayback::changed, this, [this] {
            // A source that failed is let go, so the next tap sets it again
            // instead of resuming a dead one.
            if (m_player && m_player->hasFailed()) {
                qDebug().noquote() << QStringLiteral("[CCC] Audio error: the player failed");
                m_player->deleteLater();
                m_player = nullptr;
            }
            redraw();
        });
    }
    m_player->play();
    redraw();
}
