/*
 * Lays out, paints and opens the attachments of a chat message, set against the right edge. A lone
 * attachment is a picture or a file card; several become square tiles in rows. layout() has to run
 * before paint() and attachmentAt(), which both use the rectangles it stores in the block's own
 * coordinates. Pictures come from a thumbnail decoded in the constructor or, for remote images,
 * from the shared loader during painting. The open functions choose between the side panel and the
 * system's handler for web addresses.
 */
#include "widgets/chat/attachments_block.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/external_url_opener.h"
#include "services/notice_sink.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/media/cover_fit.h"
#include "utils/detached_task.h"
#include "widgets/chat/attachment_image_loader.h"
#include "widgets/chat/chat_style.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

constexpr qreal kSingleImage = 200;
constexpr qreal kTile = 80;
constexpr qreal kGap = 8;
constexpr int kDecodeLimitMb = 64;

// The panel and the view may be destroyed while the task waits, hence the QPointers. The notice
// sink is a plain pointer, so it has to outlive the task.
QCoro::Task<void> openInPanel(
    QPointer<ArtifactPanelController> panel, ArtifactOpenRequest request, QPointer<QWidget> view, NoticeSink *notices)
{
    // Copied first, because the request is moved away below and the error message still needs its
    // URL.
    const QString url = request.url;
    try {
        if (!panel)
            co_return;
        QCoro::Task<void> opening = panel->openFromUrl(std::move(request));
        co_await std::move(opening);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[DocPanel] attachment openFromUrl failed for %1: %2")
                                  .arg(url, QString::fromUtf8(error.what()));
        // The failure is logged in any case, but the toast appears only while the view still
        // exists and is on screen.
        if (view && view->isVisible() && notices)
            notices->showToast(Toast {
                QStringLiteral("Could not open attachment"), QString::fromUtf8(error.what()), ToastVariant::Error });
    }
}

// Scales while decoding, so the longer side is at most the given edge: 4000 x 3000 with an edge of
// 400 gives 400 x 300. A file that cannot be read gives a null image, and paint() then draws the
// icon.
QImage decodeThumbnail(const QString &path, int edge)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kDecodeLimitMb);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > edge || full.height() > edge))
        reader.setScaledSize(full.scaled(edge, edge, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

AttachmentsBlock::AttachmentsBlock(QList<Attachment> attachments)
{
    m_items.reserve(attachments.size());
    const bool single = attachments.size() == 1;
    for (Attachment &attachment : attachments) {
        Item item;
        // The attachment is moved into the item, so from here on only the item's copy may be read.
        item.attachment = std::move(attachment);
        // The disk is checked once; paint() relies on this flag to decide whether a remote image
        // is needed.
        item.localFile = item.attachment.localPath && QFileInfo::exists(*item.attachment.localPath);
        // Only a single image is decoded now; tiles decode the few that fit
        // a screen in the first paint.
        if (item.localFile && isImage(item.attachment) && single)
            item.thumbnail = decodeThumbnail(*item.attachment.localPath, int(kSingleImage * 2));
        m_items.append(std::move(item));
    }
}

bool AttachmentsBlock::isImage(const Attachment &attachment)
{
    return attachment.fileType == AttachmentFileType::IMAGE;
}

QColor AttachmentsBlock::iconColor(const Attachment &attachment)
{
    // The file type decides first, and the extension matters only for the types not listed here.
    // The extension comparisons are case-sensitive, in lower case.
    switch (attachment.fileType) {
    case AttachmentFileType::IMAGE:
        return QColor::fromRgba(0xFF5B8FB9);
    case AttachmentFileType::VIDEO:
        return QColor::fromRgba(0xFF8B6CAE);
    case AttachmentFileType::AUDIO:
        return QColor::fromRgba(0xFFBF7B3F);
    default:
        break;
    }
    const QString ext = attachment.extension();
    if (ext == QLatin1String("pdf"))
        return QColor::fromRgba(0xFFC05746);
    if (ext == QLatin1String("doc") || ext == QLatin1String("docx"))
        return QColor::fromRgba(0xFF5B8FB9);
    if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx"))
        return QColor::fromRgba(0xFF5B9A6B);
    if (ext == QLatin1String("ppt") || ext == QLatin1String("pptx"))
        return QColor::fromRgba(0xFFBF7B3F);
    return AppTheme::warmTextMutedClr();
}

QSizeF AttachmentsBlock::layout(qreal width)
{
    m_size = {};
    if (m_items.isEmpty())
        return m_size;
    if (m_items.size() == 1) {
        Item &item = m_items.first();
        QSizeF size;
        if (isImage(item.attachment)) {
            // A 400 x 300 thumbnail is shown at 200 x 150. Without a thumbnail the box is 200 x
            // 150 as well; a remote picture is not stored in the item, so the box keeps that size
            // when it arrives.
            size = item.thumbnail.isNull()
                ? QSizeF(kSingleImage, kSingleImage * 0.75)
                : QSizeF(item.thumbnail.size()).scaled(kSingleImage, kSingleImage, Qt::KeepAspectRatio);
        } else {
            const QFontMetricsF name(chat_style::font(13, 500));
            const QFontMetricsF meta(chat_style::font(11));
            const qreal text = qMax(name.horizontalAdvance(item.attachment.fileName),
                meta.horizontalAdvance(item.attachment.formattedSize()));
            // 12 margin, 24 icon, 10 gap and 14 margin add 60 to the wider text. A text of 140
            // makes a card of 200, and paint() then has 200 - 56 = 144 for it, so the name is cut
            // only when the width is limited.
            size = QSizeF(qMin(width, 12 + 24 + 10 + text + 14), 52);
        }
        // Only the width is limited; the height stays, and paint() clips the picture to the
        // resulting box.
        size.setWidth(qMin(size.width(), width));
        item.rect = QRectF(QPointF(width - size.width(), 0), size);
        m_size = QSizeF(width, size.height());
        m_usedWidth = size.width();
        return m_size;
    }
    // Tiles fill rows from the right edge, like the bubble they sit in.
    const int perRow = qMax(1, int((width + kGap) / (kTile + kGap)));
    const int rows = int((m_items.size() + perRow - 1) / perRow);
    for (int i = 0; i < m_items.size(); ++i) {
        const int row = i / perRow;
        // The last row may be shorter. Five tiles at three per row leave 5 - 3 = 2, which take
        // 168; in a width of 300 they start at 132 and 220, one row (88) down.
        const int inRow = int(qMin<qsizetype>(perRow, m_items.size() - qsizetype(row) * perRow));
        const int col = i % perRow;
        const qreal rowWidth = inRow * kTile + (inRow - 1) * kGap;
        const qreal x = width - rowWidth + col * (kTile + kGap);
        m_items[i].rect = QRectF(x, row * (kTile + kGap), kTile, kTile);
    }
    m_size = QSizeF(width, rows * kTile + (rows - 1) * kGap);
    // The first row is the widest. For the same five tiles the used width is 3 * 80 + 2 * 8 = 256
    // and the height 2 * 80 + 8 = 168.
    const int widest = int(qMin<qsizetype>(perRow, m_items.size()));
    m_usedWidth = widest * kTile + (widest - 1) * kGap;
    return m_size;
}

void AttachmentsBlock::paintIcon(
    QPainter &painter, const QRectF &rect, const Item &item, qreal iconPx, bool withExtension) const
{
    const QColor color = iconColor(item.attachment);
    // Moves up by 8 to make room for the extension. In an 80 px tile a 28 px icon spans 18 to 46
    // and the text starts at 50.
    const QRectF icon(
        rect.center().x() - iconPx / 2, rect.center().y() - iconPx / 2 - (withExtension ? 8 : 0), iconPx, iconPx);
    // A sheet with a folded corner, in the file's colour.
    QPainterPath sheet;
    // The outline cuts straight across the top right corner by this much, which makes the fold.
    const qreal fold = iconPx * 0.3;
    sheet.moveTo(icon.left() + iconPx * 0.15, icon.top());
    sheet.lineTo(icon.right() - iconPx * 0.15 - fold, icon.top());
    sheet.lineTo(icon.right() - iconPx * 0.15, icon.top() + fold);
    sheet.lineTo(icon.right() - iconPx * 0.15, icon.bottom());
    sheet.lineTo(icon.left() + iconPx * 0.15, icon.bottom());
    sheet.closeSubpath();
    painter.setPen(QPen(color, 1.5));
    painter.setBrush(AppTheme::withOpacity(color, 0.12));
    painter.drawPath(sheet);
    if (withExtension) {
        painter.setFont(chat_style::font(10, 600));
        painter.setPen(color);
        painter.drawText(QRectF(rect.left(), icon.bottom() + 4, rect.width(), 14), Qt::AlignHCenter | Qt::AlignTop,
            item.attachment.extension().toUpper());
    }
}

void AttachmentsBlock::paint(QPainter &painter, const QPointF &origin) const
{
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool single = m_items.size() == 1;
    for (const Item &item : m_items) {
        const QRectF r = item.rect;
        const QPainterPath clip = roundedRectPath(r, single ? 12 : 10);
        if (single && !isImage(item.attachment)) {
            painter.setPen(QPen(AppTheme::bdrHairline(), 0.5));
            painter.setBrush(AppTheme::bgCard());
            painter.drawPath(clip);
            // The 24 px icon is centred in a 32 px strip that begins at 8, so it spans 12 to 36.
            // The text starts at 46, the same sums layout() used for the card's width.
            paintIcon(painter, QRectF(r.left() + 8, r.top(), 32, r.height()), item, 24, false);
            painter.setPen(AppTheme::txtPrimary());
            painter.setFont(chat_style::font(13, 500));
            const QRectF textRect(r.left() + 46, r.top() + 8, r.width() - 56, 18);
            // Cutting in the middle keeps both the start of the name and its extension readable.
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(painter.font()).elidedText(item.attachment.fileName, Qt::ElideMiddle, textRect.width()));
            painter.setPen(AppTheme::txtTertiary());
            painter.setFont(chat_style::font(11));
            painter.drawText(QRectF(r.left() + 46, r.top() + 27, r.width() - 56, 16), Qt::AlignLeft | Qt::AlignVCenter,
                item.attachment.formattedSize());
            continue;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgTertiary());
        painter.drawPath(clip);
        QImage picture = item.thumbnail;
        // A remote image loads when its row is first painted.
        if (picture.isNull() && isImage(item.attachment) && !item.localFile && item.attachment.url)
            picture = AttachmentImageLoader::instance().image(*item.attachment.url);
        if (!picture.isNull()) {
            // A save of its own for the clip; without the restore the next tiles would be cut to
            // this tile's shape.
            painter.save();
            painter.setClipPath(clip);
            painter.drawImage(coverRect(QSizeF(picture.size()), r), picture);
            painter.restore();
            continue;
        }
        // Reached when there is no picture, including a remote one still loading or failed. Images
        // get the bare icon; other files in tiles also show their extension.
        paintIcon(painter, r, item, 28, !isImage(item.attachment) && !single);
    }
    painter.restore();
}

int AttachmentsBlock::attachmentAt(const QPointF &pos) const
{
    // The gaps between tiles belong to no attachment and give -1.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].rect.contains(pos))
            return i;
    return -1;
}

bool AttachmentsBlock::open(const Attachment &attachment)
{
    if (!attachment.url || attachment.url->isEmpty())
        return false;
    const QUrl url(*attachment.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Other schemes, such as "file", are logged and refused, and the result is false. Strict
    // parsing also refuses a malformed address.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qDebug().noquote() << QStringLiteral("[MessageAttachments] not opened (only http and https leave the app): ")
                + *attachment.url;
        return false;
    }
    return ExternalUrlOpener::open(url);
}

void AttachmentsBlock::openFrom(
    const Attachment &attachment, QWidget *view, ArtifactPanelController *panel, NoticeSink *notices)
{
    // The uses of the URL below rely on this check.
    if (!attachment.url || attachment.url->isEmpty())
        return;
    const std::optional<DocumentFormat> format = DocumentFormatDetector::fromName(attachment.extension());
    const QUrl url(*attachment.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    // The side panel needs all five: a view, a wide layout, a known format, a web address and a
    // panel. A PDF over https opens there in a wide window and through open() in a narrow one. A
    // non-web address falls through to open(), which refuses it.
    if (view && ResponsiveUtils::isExpanded(view) && format && web && panel) {
        ArtifactOpenRequest request;
        request.url = *attachment.url;
        request.format = format;
        request.title = attachment.fileName;
        request.backendArtifactId = attachment.id;
        // The task runs on after this function returns, so it takes the request by move and
        // reports its own failures.
        detachTask(openInPanel(panel, std::move(request), QPointer<QWidget>(view), notices), nullptr,
            "open attachment in the side panel");
        return;
    }
    open(attachment);
}
