/*
 * Stacks one card per document in a column, indented beside a thin rule when showsRule() says so.
 * The constructor and setArtifacts both go through rebuild, which replaces the cards and has
 * placeCards position them. During the entrance each animation step runs through setProgress,
 * which sets the opacity and places the cards again. heightForWidth and placeCards must use the
 * same card width and gaps, or the cards won't fit the height asked for.
 */
#include "widgets/chat/cards/artifact_card_stack.h"

#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "widgets/chat/cards/artifact_message_card.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

namespace {

// The records' own equality compares ids only; a revision may change a
// link, a name or a summary of the same document.
bool sameDocuments(const QList<BoundArtifact> &a, const QList<BoundArtifact> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Compared by position, so the same documents in another order count as a change.
        if (a[i].toJson() != b[i].toJson())
            return false;
    }
    return true;
}

} // namespace

ArtifactCardStack::ArtifactCardStack(QList<BoundArtifact> artifacts, QWidget *parent)
    : QWidget(parent)
    , m_artifacts(std::move(artifacts))
    , m_entrance(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("artifactCardStack"));
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    connect(m_entrance, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setProgress(value.toReal()); });
    connect(m_entrance, &QVariantAnimation::finished, this, [this] { setProgress(1); });
    rebuild();
}

void ArtifactCardStack::setArtifacts(QList<BoundArtifact> artifacts)
{
    // Streaming can push the same list many times; leaving early keeps the existing cards and
    // their hover state.
    if (sameDocuments(artifacts, m_artifacts))
        return;
    m_artifacts = std::move(artifacts);
    rebuild();
    updateGeometry();
}

void ArtifactCardStack::rebuild()
{
    qDeleteAll(m_cards);
    m_cards.clear();
    for (const BoundArtifact &artifact : std::as_const(m_artifacts)) {
        auto *card = new ArtifactMessageCard(artifact, this);
        // Qt keeps a child hidden when it is added to a parent that is already visible, so cards
        // made by a later revision need this.
        card->show();
        m_cards.append(card);
    }
    placeCards();
    update();
}

int ArtifactCardStack::heightForWidth(int width) const
{
    const int cardWidth = std::max(0, showsRule() ? width - kIndent : width);
    int height = 0;
    for (const ArtifactMessageCard *card : m_cards)
        height += card->hasHeightForWidth() ? card->heightForWidth(cardWidth) : card->sizeHint().height();
    // Gaps lie between cards: three cards have two, a single card none.
    if (m_cards.size() > 1)
        height += kGap * int(m_cards.size() - 1);
    return height;
}

QSize ArtifactCardStack::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 480;
    return { width, heightForWidth(width) };
}

void ArtifactCardStack::placeCards()
{
    const int left = showsRule() ? kIndent : 0;
    const int cardWidth = std::max(0, width() - left);
    // Sliding up from 1.5 % of the height while it comes in.
    int y = qRound((1 - m_progress) * 0.015 * height());
    for (ArtifactMessageCard *card : std::as_const(m_cards)) {
        const int h = card->hasHeightForWidth() ? card->heightForWidth(cardWidth) : card->sizeHint().height();
        card->setGeometry(left, y, cardWidth, h);
        y += h + kGap;
    }
}

void ArtifactCardStack::playEntrance()
{
    const int duration = KitMotion::duration(kEntranceMs);
    // With no animation time the stack goes straight to its final state, and no effect is created.
    if (duration <= 0) {
        setProgress(1);
        return;
    }
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_fade);
    }
    m_entrance->stop();
    m_entrance->setDuration(duration);
    m_entrance->setEasingCurve(KitMotion::easeOut());
    // Set before the start, so the stack isn't painted at full opacity first.
    setProgress(0);
    m_entrance->start();
}

bool ArtifactCardStack::isEntering() const
{
    return m_entrance->state() == QAbstractAnimation::Running;
}

void ArtifactCardStack::setProgress(qreal progress)
{
    // Stored before placeCards runs, which works out the slide from it.
    m_progress = progress;
    if (m_fade) {
        m_fade->setOpacity(progress);
        // At rest the effect goes: it renders the whole stack off screen.
        if (progress >= 1) {
            // Qt deletes the effect when it is removed, so m_fade is cleared too and a later
            // playEntrance creates a new one.
            setGraphicsEffect(nullptr);
            m_fade = nullptr;
        }
    }
    placeCards();
}

void ArtifactCardStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

void ArtifactCardStack::paintEvent(QPaintEvent *)
{
    if (!showsRule())
        return;
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, 1, height()), AppTheme::bdrLight());
}
