#pragma once

#include "models/attachment.h"
#include "services/media/chat_image_compression.h"

#include <QCoroTask>

// Before a local image is attached to a chat message: a photo over the size
// or pixel limits becomes a JPEG in the temporary folder, compressed on a
// background worker; anything else comes back unchanged. Never fails.
// The JPEG belongs to the caller, who deletes it once it has been uploaded
// or the attachment is dropped.
QCoro::Task<Attachment> compressAttachmentIfImage(Attachment attachment, ImageCompressionLimits limits = {});

// Deletes the temporary JPEG that compressAttachmentIfImage made for
// `original`, once the upload ended or the attachment was dropped. Does
// nothing when `compressed` still points at the user's own file.
void releaseCompressedCopy(const Attachment &original, const Attachment &compressed);

// "photo.png" → "photo.jpg", "scan" → "scan.jpg", ".hidden" → ".hidden.jpg".
QString jpgFileName(const QString &fileName);
