/*
 * Keeps staged attachments in the order they were added and emits changed() after an edit; an
 * unknown id or clearing an empty list stays silent.
 */
#include "state/attachment_staging_controller.h"

// Ids are not compared here: of two equal ids, update() replaces the first, while remove() drops
// both.
void AttachmentStagingController::add(const Attachment &attachment)
{
    m_items.append(attachment);
    emit changed();
}

void AttachmentStagingController::update(const QString &id, const Attachment &attachment)
{
    for (Attachment &item : m_items) {
        if (item.id == id) {
            item = attachment;
            emit changed();
            return;
        }
    }
}

void AttachmentStagingController::remove(const QString &id)
{
    if (m_items.removeIf([&](const Attachment &a) { return a.id == id; }) > 0)
        emit changed();
}

void AttachmentStagingController::clear()
{
    if (m_items.isEmpty())
        return;
    m_items.clear();
    emit changed();
}

bool AttachmentStagingController::hasActiveUploads() const
{
    for (const Attachment &a : m_items)
        if (a.uploadStatus == UploadStatus::pending || a.uploadStatus == UploadStatus::uploading)
            return true;
    return false;
}
