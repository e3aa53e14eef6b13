#pragma once

#include "services/documents/artifact.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

class DioClient;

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
    // The service's hash of the version shown now, as after a reload.
    void takeContentHash(QString hash);
    // The next save goes without an expected hash.
    void forgetFingerprint();

private:
    QString m_backendArtifactId;
    QString m_title;
    QString m_url;
    std::optional<QString> m_contentHash;
};

// The deck editor's route takes the panel's own deck as its extra.
Q_DECLARE_METATYPE(std::shared_ptr<DeckArtifact>)

// The reply of a deck save; each text empty when absent.
struct DeckSaveResult
{
    QString fileId;
    QString downloadUrl;
    QString fingerprint;
    QString fileName;

    static DeckSaveResult fromJson(const QJsonObject &json);
};

// The reply of a deck export: where the rendered file waits; each text
// empty when absent.
struct DeckExportResult
{
    QString downloadUrl;
    QString fileName;

    static DeckExportResult fromJson(const QJsonObject &json);
};

// One stored version of a deck, as the versions list gives it.
struct DeckVersion
{
    QString artifactId;
    std::optional<QString> downloadUrl;
    std::optional<QString> fileName;
    // The epoch start when missing or unreadable.
    QDateTime boundAt;

    static DeckVersion fromJson(const QJsonObject &json);
};

// The service cannot render that export now (HTTP 501).
class DeckExportUnavailableException : public std::exception
{
public:
    explicit DeckExportUnavailableException(QString message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

namespace ArtifactIO {
// PUT /documents/deck/{fileId} with {"docJson": ...} and the expected hash
// when known; sent once. 409: StaleDocumentException; other failures
// DocumentIoException.
QCoro::Task<DeckSaveResult> saveDeck(
    DioClient *client, QJsonObject docJson, std::optional<QString> expectedHash, QString fileId);
// POST /documents/deck/{fileId}/export?format=..[&scale=..]; sent once.
// 501: DeckExportUnavailableException; other failures DocumentIoException.
QCoro::Task<DeckExportResult> exportDeck(
    DioClient *client, QString fileId, QString format, std::optional<int> scale = std::nullopt);
// GET /documents/{fileId}/versions, in the service's order.
QCoro::Task<QList<DeckVersion>> listDeckVersions(DioClient *client, QString fileId);
// POST /documents/deck/{fileId}/revert/{versionId}: the chosen version stored
// again as the latest; sent once.
QCoro::Task<DeckSaveResult> revertDeck(DioClient *client, QString fileId, QString versionId);
} // namespace ArtifactIO
