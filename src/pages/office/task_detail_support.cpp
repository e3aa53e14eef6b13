/*
 * Builds the small pieces that the task page's sections share: file tiles, assignee rows, words
 * and tones for chips, and the temporary copy of a picked photo. A FileTile picks a media preview
 * or a drawn glyph from the file's type and keeps its remove badge outside the layout. An
 * AssigneeRow carries no callback: it closes the modal it sits in and hands over its value that
 * way. photoAtQuality and discard work as a pair, with the ours flag of LocalFile telling the
 * second whether the first made the file.
 */
#include "pages/office/task_detail_support.h"

#include "models/media_asset.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/media_tile.h"
#include "theme/ui/modal_host.h"
#include "utils/task_visuals.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

namespace taskdetail {

namespace {

// The office's purple, behind and in a file's glyph.
const QColor kFileInk(0x6A, 0x3D, 0x94);

// The tinted box with the glyph of a file that has no picture.
class GlyphBox : public QWidget
{
public:
    explicit GlyphBox(QString glyph)
        : m_glyph(std::move(glyph))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A copy of the ink, because only the background is thinned to 10 percent; the glyph below
        // is drawn with the full colour.
        QColor tint = kFileInk;
        tint.setAlphaF(0.10);
        paintFilledRoundedRect(painter, QRectF(rect()), tint, 6);
        QFont font = this->font();
        font.setPixelSize(28);
        painter.setFont(font);
        painter.setPen(kFileInk);
        painter.drawText(rect(), Qt::AlignCenter, m_glyph);
    }

private:
    QString m_glyph;
};

} // namespace

QString fileExtension(const QString &fileName)
{
    // The last dot counts, so "Plan.v2.PDF" gives "pdf". Without a dot lastIndexOf answers -1 and
    // the result is empty.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

QString fileGlyph(const Attachment &file, bool playing)
{
    // Audio is settled by the file type before the name is looked at, and playing matters only in
    // this branch.
    if (file.fileType == AttachmentFileType::AUDIO)
        return playing ? QStringLiteral("❚❚") : QStringLiteral("▶");
    const QString extension = fileExtension(file.fileName);
    if (extension == QLatin1String("csv") || extension == QLatin1String("xls") || extension == QLatin1String("xlsx"))
        return QStringLiteral("▦");
    return QStringLiteral("▤");
}

FileTile::FileTile(const Attachment &file, bool playing, std::function<void()> onOpen, std::function<void()> onRemove)
{
    setFixedWidth(96);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    QWidget *preview = nullptr;
    if (file.fileType == AttachmentFileType::IMAGE || file.fileType == AttachmentFileType::VIDEO) {
        MediaAsset asset;
        asset.type = file.fileType == AttachmentFileType::VIDEO ? MediaAssetType::video : MediaAssetType::image;
        asset.url = file.url.value_or(QString());
        // onOpen is copied here on purpose: the card further down takes the original by move, so
        // this use has to come first.
        preview = new MediaTile(asset, QSize(96, 86), onOpen);
    } else {
        // Kept in the member as well as in the box, so glyph() stays empty for a picture or video.
        m_glyph = fileGlyph(file, playing);
        preview = new GlyphBox(m_glyph);
    }
    preview->setObjectName(QStringLiteral("filePreview"));
    auto *card = new ElegantCard;
    card->setPadding({ 0, 0, 0, 0 });
    card->setRadius(6);
    card->setChild(preview);
    if (onOpen)
        card->setOnTap(std::move(onOpen));
    stack->addWidget(card, 1);
    auto *name = kit::text(TextRole::BodySmall, file.fileName, [] { return AppTheme::txtSecondary(); });
    name->setObjectName(QStringLiteral("fileName"));
    name->setMaxLines(1);
    stack->addWidget(name);
    // The badge gets the tile as its parent but is not added to the stack, so it can float over
    // the card without taking room. It starts hidden, and resizeEvent gives it its place.
    auto *badge = new TextActionButton(QStringLiteral("×"), std::move(onRemove), this);
    badge->setObjectName(QStringLiteral("removeFile"));
    badge->setToolTip(QStringLiteral("Remove"));
    badge->hide();
    m_badge = badge;
}

void FileTile::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_badge->show();
    // Raised each time so that the card, a sibling of the badge, cannot cover it.
    m_badge->raise();
}

void FileTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_badge->hide();
}

// No layout manages the badge, so it is sized and placed by hand, 4 pixels from the top and right
// edges. With a tile 96 wide and a badge 20 wide, its left edge lands at 96 - 4 - 20 = 72.
void FileTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize size = m_badge->sizeHint();
    m_badge->setGeometry(width() - 4 - size.width(), 4, size.width(), size.height());
}

AssigneeRow::AssigneeRow(const QString &label, const QString &secondary, bool selected, QString value)
    : m_value(std::move(value))
    , m_selected(selected)
{
    setObjectName(QStringLiteral("assigneeRow"));
    setCursor(Qt::PointingHandCursor);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(8, 10, 8, 10);
    line->setSpacing(12);
    line->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("👤"), [] { return AppTheme::txtSecondary(); }));
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    auto *name = kit::text(
        TextRole::BodyMedium, label, [] { return AppTheme::txtPrimary(); }, selected ? 600 : 400);
    name->setObjectName(QStringLiteral("assigneeName"));
    words->addWidget(name);
    // An empty second line adds no label at all, which leaves the name alone in the column.
    if (!secondary.isEmpty()) {
        auto *mail = kit::text(TextRole::BodySmall, secondary, [] { return AppTheme::txtTertiary(); });
        mail->setObjectName(QStringLiteral("assigneeEmail"));
        words->addWidget(mail);
    }
    line->addLayout(words, 1);
    if (selected) {
        auto *check = kit::text(
            TextRole::BodyLarge, QStringLiteral("✓"), [] { return AppTheme::accent(); }, 600);
        check->setObjectName(QStringLiteral("assigneeCheck"));
        line->addWidget(check);
    }
}

// Acts on the release and only while the pointer is still inside the row, so pressing and then
// dragging off drops the choice. The value goes out through closeModal, to whoever opened the
// sheet.
void AssigneeRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        closeModal(this, m_value);
}

QWidget *column(int spacing)
{
    auto [holder, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, spacing);
    return holder;
}

ElegantLabel *heading(const QString &text)
{
    auto *label = kit::text(
        TextRole::LabelMedium, text, [] { return AppTheme::txtSecondary(); }, 600);
    return label;
}

// Letter case is ignored: "high" and "HIGH" both read "High". A word that is not known, or an
// empty one, falls through to "Medium".
QString priorityLabel(const QString &priority)
{
    const QString word = priority.toUpper();
    if (word == QLatin1String("HIGH"))
        return QStringLiteral("High");
    if (word == QLatin1String("LOW"))
        return QStringLiteral("Low");
    return QStringLiteral("Medium");
}

// The status is put in upper case before it is compared, so the case it arrives in makes no
// difference.
ElegantTone statusChipTone(const QString &status)
{
    const QString word = status.toUpper();
    if (word == taskrules::kInProgress)
        return ElegantTone::Warning;
    if (word == taskrules::kBlocked)
        return ElegantTone::Critical;
    if (word == taskrules::kCompleted)
        return ElegantTone::Success;
    if (word == taskrules::kCancelled)
        return ElegantTone::Neutral;
    return ElegantTone::Info;
}

ElegantTone priorityChipTone(const QString &priority)
{
    const QString word = priority.toUpper();
    if (word == QLatin1String("HIGH"))
        return ElegantTone::Warning;
    if (word == QLatin1String("LOW"))
        return ElegantTone::Neutral;
    return ElegantTone::Info;
}

// Falls back to the picked path with ours false whenever the picture cannot be read, the temporary
// file cannot be opened or the writing fails, so the caller gets a path to send in each case. Only
// a finished copy comes back with ours true, and the caller then has to pass it to discard.
LocalFile photoAtQuality(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg"))
        return { path, false };
    QImageReader reader(path);
    // Applies the orientation stored in the photo to the pixels. The new file is written from the
    // pixels alone, so a picture taken sideways would otherwise lose its turn.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return { path, false };
    QTemporaryFile out(QDir::tempPath() + QStringLiteral("/task-photo-XXXXXX.jpg"));
    // The file has to outlive this function: with auto-removal on, it would vanish when out is
    // destroyed at the return.
    out.setAutoRemove(false);
    if (!out.open())
        return { path, false };
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(85);
    if (!writer.write(image)) {
        // With auto-removal off, a half-written file has to be deleted here by hand.
        out.remove();
        return { path, false };
    }
    // Closed before the path is handed on, so that what was written is flushed to disk. The name
    // stays valid after closing.
    out.close();
    return { out.fileName(), true };
}

void discard(const LocalFile &file)
{
    // A file the user picked has ours false and is left alone.
    if (file.ours)
        QFile::remove(file.path);
}

} // namespace taskdetail
