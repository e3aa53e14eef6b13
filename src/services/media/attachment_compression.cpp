#include "services/media/attachment_compression.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>
#include <stdexcept>

namespace {

// Only the last segment of a name may reach a path: a name that comes from
// elsewhere ("../../x.png") must not place the file outside the temp folder.
QString baseName(const QString &fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("image");
    return name;
}

void logFailure(const QString &error)
{
    qDebug().noquote() << QStringLiteral("[ImageCompression] compression failed, using original: ") + error;
}

} // namespace

QString jpgFileName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        return fileName.left(dot) + QStringLiteral(".jpg");
    return fileName + QStringLiteral(".jpg");
}

QCoro::Task<Attachment> compressAttachmentIfImage(Attachment attachment, ImageCompressionLimits limits)
{
    if (attachment.fileType != AttachmentFileType::IMAGE || !attachment.localPath || attachment.localPath->isEmpty())
        co_return attachment;

    QFile source(*attachment.localPath);
    if (!source.open(QIODevice::ReadOnly)) {
        logFailure(source.errorString());
        co_return attachment;
    }
    ImageCompressionRequest request { source.readAll() };
    source.close();

    // The pixel work runs on the worker pool; only the bytes cross over.
    const std::optional<ImageCompressionResult> result
        = co_await QtConcurrent::run(compressImageForChatAttachment, std::move(request), limits);
    if (!result)
        co_return attachment;

    const QString newName = jpgFileName(baseName(attachment.fileName));
    const QString outputPath = QDir::tempPath() + QLatin1Char('/') + Attachment::generateId(newName);
    QFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(result->bytes) != result->bytes.size()
        || !output.flush()) {
        logFailure(output.errorString());
        output.remove();
        co_return attachment;
    }
    output.close();

    Attachment::Changes changes;
    changes.localPath = outputPath;
    changes.size = result->bytes.size();
    changes.mimeType = QStringLiteral("image/jpeg");
    changes.fileName = newName;
    co_return attachment.copyWith(changes);
}

void releaseCompressedCopy(const Attachment &original, const Attachment &compressed)
{
    if (!compressed.localPath || compressed.localPath == original.localPath)
        return;
    // Only a file of ours in the temp folder is ever removed here.
    const QFileInfo copy(*compressed.localPath);
    if (copy.absolutePath() != QFileInfo(QDir::tempPath()).absoluteFilePath())
        return;
    QFile::remove(copy.absoluteFilePath());
}
