/*
 * Builds and paints the clickable card for one document: a kind chip, a title, a file name pill
 * and, for some expiring links, a note. The static helpers turn the BoundArtifact into texts and
 * flags, which the constructor lays out once. Later the border follows the panel, whose changed
 * signal leads to refreshSelected, and the shadow follows the pointer, which drives m_hover
 * through m_animation; paintEvent reads both. A left click ends in open, which hands the document
 * to the current ArtifactPanelController or shows a toast when there is no link.
 */
#include "widgets/chat/cards/artifact_message_card.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/notice_sink.h"
#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/link_classifier.h"
#include "widgets/chat/cards/card_glyphs.h"
#include "widgets/chat/cards/card_surface.h"
#include "widgets/chat/cards/card_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The border colour of a card while its document is open in the panel.
constexpr QRgb kAccent = 0xFFD97548;

// Paints a short label over a CardTile; the label is also the accessible name, since the text is
// drawn by hand and not held by a child label.
class KindChip : public CardTile
{
public:
    KindChip(const QString &label, QWidget *parent)
        : CardTile(parent)
        , m_label(label)
    {
        setObjectName(QStringLiteral("artifactKind"));
        setAccessibleName(label);
        QFont f = font();
        f.setFamily(AppTheme::fontFamily());
        // Four letters need a smaller size to fit: "PDF" gets 10 px, "DOCX" gets 9 px.
        f.setPixelSize(label.size() > 3 ? 9 : 10);
        f.setWeight(QFont::DemiBold);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The tile goes first, or it would cover the text.
        CardTile::paintEvent(event);
        SmoothPainter p(this);
        p.setPen(AppTheme::txtSecondary());
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
};

// The raw file name on a rounded background, so it stays visible when the title comes from the
// summary.
class FilePill : public QWidget
{
public:
    FilePill(const QString &text, QWidget *parent)
        : QWidget(parent)
    {
        auto *l = kit::rowLayout(this, { 6, 1, 6, 1 });
        auto *label = new CardLabel(
            text, 11, 500, [] { return AppTheme::txtSecondary(); }, this);
        label->setObjectName(QStringLiteral("artifactFileName"));
        // Works together with the maximum width below: a long name is cut short instead of
        // widening the card.
        label->setElided(true);
        l->addWidget(label);
        setMaximumWidth(260);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // A radius of half the height makes the ends full half circles at whatever height the
        // layout gives.
        paintFilledRoundedRect(p, QRectF(rect()), AppTheme::bgSecondary(), height() / 2.0);
    }
};

} // namespace

ArtifactMessageCard::ArtifactMessageCard(BoundArtifact artifact, QWidget *parent)
    : QWidget(parent)
    , m_artifact(std::move(artifact))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("artifactMessageCard"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_animation->setDuration(KitMotion::duration(120));
    // m_hover is the animated value that paintEvent blends with; each step stores it and asks for
    // a repaint.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hover = value.toReal();
        update();
    });

    auto *row = new QHBoxLayout(this);
    // Room for the shadow around the painted box.
    row->setContentsMargins(16, 14, 16, 16);
    row->setSpacing(12);
    // Read from m_artifact, because the constructor's parameter has already been moved from.
    row->addWidget(new KindChip(kindLabel(m_artifact.kind), this));
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *title = new CardLabel(
        primaryTitle(m_artifact), 14, 600, [] { return AppTheme::txtPrimary(); }, this);
    title->setObjectName(QStringLiteral("artifactTitle"));
    title->setElided(true);
    column->addWidget(title);
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(new FilePill(m_artifact.fileName, this));
    if (showsTemporaryNote(m_artifact)) {
        auto *note = new CardLabel(
            QStringLiteral("Temporary link. Open to view or download."), 11, 400,
            [] { return AppTheme::txtTertiary(); }, this);
        note->setObjectName(QStringLiteral("artifactTemporaryNote"));
        note->setElided(true);
        second->addWidget(note, 1);
    } else {
        // Takes the place of the note, so the pill stays at the left.
        second->addStretch(1);
    }
    column->addLayout(second);
    row->addLayout(column, 1);
    row->addWidget(new GlyphView(
        card_glyphs::kExternal, 16, [] { return AppTheme::txtTertiary(); }, 20, this));

    if (ArtifactPanelController *panel = ArtifactPanelController::current())
        connect(panel, &ArtifactPanelController::changed, this, &ArtifactMessageCard::refreshSelected);
    // The signal reports only later changes, so a card made while its document is already open
    // needs this first check.
    refreshSelected();
}

QString ArtifactMessageCard::kindLabel(const QString &kind)
{
    // Plain text shares the Markdown label. The keys are lower case, which is why the lookup
    // lowers its input: "PDF" finds "pdf", and an unknown or empty kind gives "FILE".
    static const QHash<QString, QString> kLabels { { QStringLiteral("markdown"), QStringLiteral("MD") },
        { QStringLiteral("md"), QStringLiteral("MD") }, { QStringLiteral("txt"), QStringLiteral("MD") },
        { QStringLiteral("csv"), QStringLiteral("CSV") }, { QStringLiteral("xlsx"), QStringLiteral("XLSX") },
        { QStringLiteral("pdf"), QStringLiteral("PDF") }, { QStringLiteral("docx"), QStringLiteral("DOCX") },
        { QStringLiteral("pptx"), QStringLiteral("PPTX") }, { QStringLiteral("image"), QStringLiteral("IMG") },
        { QStringLiteral("video"), QStringLiteral("VID") }, { QStringLiteral("audio"), QStringLiteral("AUD") } };
    return kLabels.value(kind.toLower(), QStringLiteral("FILE"));
}

QString ArtifactMessageCard::prettifyFileName(const QString &fileName)
{
    // Matches the last dot and what follows it, so "archive.tar.gz" loses only ".gz".
    static const QRegularExpression kExtension(QStringLiteral("\\.[^.]+$"));
    static const QRegularExpression kDashes(QStringLiteral("[-_]+"));
    static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
    // Example: "q3_sales-report.xlsx" becomes "q3_sales-report", then "q3 sales report", and at
    // last "Q3 Sales Report".
    QString name = fileName;
    name.replace(kExtension, QString());
    name = name.replace(kDashes, QStringLiteral(" ")).trimmed();
    // A name such as ".env" is all extension and leaves nothing, so it is shown unchanged.
    if (name.isEmpty())
        return fileName;
    QStringList words = name.split(kSpaces, Qt::SkipEmptyParts);
    // Only the first letter is raised; the rest keeps its case, so "API" is not turned into "Api".
    for (QString &word : words)
        word = word.left(1).toUpper() + word.mid(1);
    return words.join(QLatin1Char(' '));
}

QString ArtifactMessageCard::primaryTitle(const BoundArtifact &artifact)
{
    // A summary of nothing but spaces counts as none, so the title falls back to the file name.
    if (artifact.summary && !artifact.summary->trimmed().isEmpty())
        return artifact.summary->trimmed();
    return prettifyFileName(artifact.fileName);
}

bool ArtifactMessageCard::isOpenInPanel(const BoundArtifact &artifact)
{
    const ArtifactPanelController *panel = ArtifactPanelController::current();
    // An empty id must not be compared: it would match an open document that has no backend id
    // either.
    if (!panel || !panel->isShown() || artifact.artifactId.isEmpty() || !panel->openDocument())
        return false;
    return panel->openDocument()->backendArtifactId == artifact.artifactId;
}

bool ArtifactMessageCard::showsTemporaryNote(const BoundArtifact &artifact)
{
    static const QStringList kKinds { QStringLiteral("pdf"), QStringLiteral("docx"), QStringLiteral("pptx") };
    // All three must hold: one of these kinds, a link, and a link that isSignedExpiringUrl
    // recognises.
    return kKinds.contains(artifact.kind) && artifact.downloadUrl && isSignedExpiringUrl(*artifact.downloadUrl);
}

void ArtifactMessageCard::refreshSelected()
{
    const bool selected = ArtifactMessageCard::isOpenInPanel(m_artifact);
    // The panel's signal may have nothing to do with this card, so it repaints only when its own
    // state flips.
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

void ArtifactMessageCard::open()
{
    // A missing link and an empty one are treated alike and lead to the toast. With a link but no
    // current panel, the click has no effect.
    if (m_artifact.downloadUrl && !m_artifact.downloadUrl->isEmpty()) {
        if (ArtifactPanelController *panel = ArtifactPanelController::current())
            detachTask(
                panel->openFromBoundArtifact(m_artifact, panel->activeConversationId()), panel, "artifact card open");
        return;
    }
    NoticeSink::toast(ToastVariant::Info, QStringLiteral("This file's link isn't available anymore."),
        QStringLiteral("Ask for it again in chat."));
}

void ArtifactMessageCard::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // The inset leaves room for the shadow. Fully hovered, its largest layer reaches 3.5 px
    // sideways and 6.5 px down, within the 6 and 8 px kept here; larger shadow values need a
    // larger inset.
    const QRectF box = QRectF(rect()).adjusted(6, 4, -6, -8);
    // Shadow: 5 % / 1 px / 6 px at rest, 9 % / 3 px / 14 px hovered.
    const qreal alpha = 0.05 + 0.04 * m_hover;
    const qreal dy = 1 + 2 * m_hover;
    const qreal blur = 6 + 8 * m_hover;
    // Three translucent layers imitate a blur, the widest first. At rest the spreads are 3, 2 and
    // 1 px with alpha 4 each (255 * 0.05 / 3, cut to an integer); they add up where they overlap,
    // so the shadow is darkest near the box.
    for (int i = 3; i >= 1; --i) {
        const qreal spread = blur * i / 6.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(255 * alpha / 3)));
        p.drawRoundedRect(box.translated(0, dy).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2), 12, 12);
    }
    p.setBrush(AppTheme::bgCard());
    p.setPen(QPen(m_selected ? QColor::fromRgba(kAccent) : AppTheme::bdrHairline(), m_selected ? 1.5 : 1));
    p.drawRoundedRect(box, 10, 10);
}

void ArtifactMessageCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    m_animation->stop();
    // Starts from the present value and not from 0, so a pointer that returns during the fade-out
    // causes no jump.
    m_animation->setStartValue(m_hover);
    m_animation->setEndValue(1.0);
    m_animation->start();
}

void ArtifactMessageCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // The flag drops at once, while m_hover takes the length of the animation to reach 0.
    m_hovered = false;
    m_animation->stop();
    m_animation->setStartValue(m_hover);
    m_animation->setEndValue(0.0);
    m_animation->start();
}

void ArtifactMessageCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the card and released outside does not open anything.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}
