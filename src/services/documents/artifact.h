#pragma once

#include "utils/document_format_detector.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

// What a format view draws: a medium shown from its link, or an editable
// buffer. changed() is the one notification every view listens to.
class Artifact : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString kind() const = 0;
    // Identifies the version of the content; chat turns sent while the
    // document is open carry it.
    virtual QString fingerprint() const = 0;
    // Told when the panel is shown or hidden.
    virtual void onVisibilityChanged(bool visible) { Q_UNUSED(visible); }

signals:
    void changed();
};

// A document shown from its link (picture, pdf, office file, medium, deck):
// nothing is downloaded into the client, so the fingerprint is the link.
class LinkedArtifact : public Artifact
{
    Q_OBJECT

public:
    LinkedArtifact(DocumentFormat format, QString url, QObject *parent = nullptr);

    DocumentFormat format() const { return m_format; }
    QString url() const { return m_url; }
    QString kind() const override;
    QString fingerprint() const override;

private:
    DocumentFormat m_format;
    QString m_url;
};

// The base of the editing buffers. The dirty flag notifies only when it
// changes; the original bytes are what discarding returns to.
class EditableArtifact : public Artifact
{
    Q_OBJECT

public:
    using Artifact::Artifact;

    const std::optional<QByteArray> &originalBytes() const { return m_originalBytes; }
    bool isDirty() const { return m_dirty; }
    void markDirty();
    // New original bytes replace the old ones (without a notification);
    // then a dirty buffer turns clean and notifies.
    virtual void markClean(std::optional<QByteArray> newOriginalBytes = std::nullopt);
    // After a save of savedBytes (taken before the request went out): clean
    // when the buffer still holds exactly those bytes, else it stays dirty
    // with them as its new baseline, so text typed during the save is kept.
    virtual void markSaved(const QByteArray &savedBytes);

    // The content in the buffer's own format.
    virtual QByteArray serialize() const = 0;
    // Brings serialize() up to date; the text buffers are always current.
    virtual QCoro::Task<void> flush();
    // Lower-case hex SHA-256 of serialize(), remembered until the next edit
    // (a chat turn asks for it; a large table is not hashed on every turn).
    QString fingerprint() const override;

protected:
    void setOriginalBytes(QByteArray bytes) { m_originalBytes = std::move(bytes); }
    // Every change of content calls it, so the cached fingerprint goes stale.
    void contentChanged() { m_fingerprint.reset(); }

private:
    std::optional<QByteArray> m_originalBytes;
    bool m_dirty = false;
    mutable std::optional<QString> m_fingerprint;
};
