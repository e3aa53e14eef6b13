#pragma once

#include <QString>

// The part of an attachment the composer's staging and the new-conversation
// hand-off read: its id and where its upload stands.
enum class AttachmentUploadStatus { Pending, Uploading, Success, Error };

struct Attachment
{
    QString id;
    QString fileName;
    AttachmentUploadStatus status = AttachmentUploadStatus::Pending;
};
