/*
 * Derives a linked document's fingerprint from its format and link, and keeps an editable buffer's
 * dirty flag, original bytes and cached content hash, with changed() sent only when the flag
 * flips.
 */
#include "services/documents/artifact.h"

#include <QCryptographicHash>

LinkedArtifact::LinkedArtifact(DocumentFormat format, QString url, QObject *parent)
    : Artifact(parent)
    , m_format(format)
    , m_url(std::move(url))
{ }

QString LinkedArtifact::kind() const
{
    return DocumentFormatDetector::wireName(m_format);
}

QString LinkedArtifact::fingerprint() const
{
    return kind() + QLatin1Char(':') + m_url;
}

void EditableArtifact::markDirty()
{
    if (m_dirty)
        return;
    m_dirty = true;
    emit changed();
}

void EditableArtifact::markClean(std::optional<QByteArray> newOriginalBytes)
{
    // Stored before the early return, so a buffer that is already clean still gets its new
    // baseline.
    if (newOriginalBytes)
        m_originalBytes = std::move(*newOriginalBytes);
    if (!m_dirty)
        return;
    m_dirty = false;
    emit changed();
}

void EditableArtifact::markSaved(const QByteArray &savedBytes)
{
    if (serialize() == savedBytes)
        markClean(savedBytes);
    else
        m_originalBytes = savedBytes;
}

QCoro::Task<void> EditableArtifact::flush()
{
    co_return;
}

QString EditableArtifact::fingerprint() const
{
    // Hashing happens on the first request after contentChanged() has emptied the cache.
    if (!m_fingerprint)
        m_fingerprint = QString::fromLatin1(QCryptographicHash::hash(serialize(), QCryptographicHash::Sha256).toHex());
    return *m_fingerprint;
}
