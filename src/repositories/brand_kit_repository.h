#pragma once

#include "models/brand_kit.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class DioClient;

// The fields a create or update sends; a field left empty sends no key.
// An update clears a stored value by naming its key in `cleared`, which is
// sent as null (a font list is cleared by sending an empty list instead).
struct BrandKitFields
{
    std::optional<QString> name;
    std::optional<bool> isDefault;
    std::optional<QString> logoFileId;
    std::optional<QString> monogramFileId;
    std::optional<QString> letterheadTemplateFileId;
    std::optional<QString> deckTemplateFileId;
    std::optional<QString> watermarkFileId;
    std::optional<QStringList> fontFileIds;
    std::optional<QJsonObject> brandColors;
    std::optional<QString> bodyFont;
    std::optional<QString> headingFont;
    std::optional<QString> legalFooter;
    std::optional<QString> houseTone;
    // The user confirmed the right to use the uploaded fonts.
    std::optional<bool> fontLicenseAttested;
    // Wire keys sent as null where no value is given ("logoFileId").
    QStringList cleared;
};

// A brand asset upload that failed; the text is written for the user.
class BrandKitUploadException : public std::runtime_error
{
public:
    explicit BrandKitUploadException(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The user's brand kits under "/brand-kits", for the brand kit page, its
// editor, the onboarding step and the image editor. Failures are logged
// once and reach the caller, but a missing default kit and a failed delete.
class BrandKitRepository
{
public:
    explicit BrandKitRepository(DioClient &client);

    // None when the user has no default kit (a 404 included).
    QCoro::Task<std::optional<BrandKit>> getDefault();
    QCoro::Task<QList<BrandKit>> list();

    // "name" is always sent, whatever fields.name holds.
    QCoro::Task<BrandKit> create(QString name, BrandKitFields fields = {});
    QCoro::Task<BrandKit> update(QString id, BrandKitFields fields);
    // Whether the server confirmed; false after any failure.
    QCoro::Task<bool> remove(QString id);
    // Uploads one local file as a brand asset and gives its file id, for
    // the id fields above. A refused upload throws BrandKitUploadException.
    QCoro::Task<QString> uploadFile(QString fileName, QString filePath, QString contentType);

private:
    DioClient &m_client;
};
