#pragma once

#include "services/documents/artifact.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

// An open presentation: a page the service serves, shown from its link.
// What the client knows of it is the address and the content hash of the
// last save, which the next save sends as the hash it expects.
class DeckArtifact : public Artifact
{
    Q_OBJECT

public:
    // Throws DocumentIoException without a backend id.
    DeckArtifact(QString backendArtifactId, QString title, QString url, std::optional<QString> fingerprint,
        QObject *parent = nullptr);

    QString kind() const override { return QStringLiteral("deck"); }
    QString fingerprint() const override;
    QString backendArtifactId() const { return m_backendArtifactId; }
    QString title() const { return m_title; }
    QString url() const { return m_url; }
    const std::optional<QString> &contentHash() const { return m_contentHash; }

    void updateAfterSave(QString fingerprint, QString url);
    // The next save goes without an expected hash.
    void forgetFingerprint();

private:
    QString m_backendArtifactId;
    QString m_title;
    QString m_url;
    std::optional<QString> m_contentHash;
};

// The reply of a deck save; each text empty when absent.
struct DeckSaveResult
{
    QString fileId;
    QString downloadUrl;
    QString fingerprint;
    QString fileName;

    static DeckSaveResult fromJson(const QJsonObject &json);
};

namespace ArtifactIO {
// PUT /documents/deck/{fileId} with {"docJson": ...} and the expected hash
// when known; sent once. 409: StaleDocumentException; other failures
// DocumentIoException.
QCoro::Task<DeckSaveResult> saveDeck(QJsonObject docJson, std::optional<QString> expectedHash, QString fileId);
} // namespace ArtifactIO
