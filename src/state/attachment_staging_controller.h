#pragma once

#include "models/attachment.h"

#include <QList>
#include <QObject>

// The attachments an input bar has staged before sending.
class AttachmentStagingController : public QObject
{
    Q_OBJECT

public:
    explicit AttachmentStagingController(QObject *parent = nullptr)
        : QObject(parent)
    { }

    void add(const Attachment &attachment);
    // An id that is not staged is ignored.
    void update(const QString &id, const Attachment &attachment);
    void remove(const QString &id);
    void clear();

    QList<Attachment> attachments() const { return m_items; }
    bool hasActiveUploads() const;

signals:
    void changed();

private:
    QList<Attachment> m_items;
};
