#pragma once

#include "models/brand_kit.h"
#include "repositories/brand_kit_repository.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// One asset a kit holds as an uploaded file.
struct BrandAssetSlot
{
    QString key; // "logo", also the key of its uploading mark
    QString label;
    QString hint;
    QStringList extensions; // what the file dialog offers
    QString wireKey; // the kit's field, "logoFileId"
};

namespace brandkit {

// Logo, monogram, letterhead, deck template and watermark, in the order
// the editor shows them.
const QList<BrandAssetSlot> &assetSlots();
const BrandAssetSlot *slotOf(const QString &key);
// The key of the font upload's mark.
inline const QString kFontSlot = QStringLiteral("font");
// By the text after a file name's last "." (the whole name without one),
// without regard to case.
QString assetMimeType(const QString &fileName);
QString fontMimeType(const QString &fileName);
// The name filter of the file dialog for these extensions.
QString nameFilter(const QString &label, const QStringList &extensions);

} // namespace brandkit

// What the user typed and uploaded into one kit's form, kept by the page
// while the card is closed (so reopening shows the input again) and edited
// in place by the form; uploads finish into it even after its card closed.
// Nothing reaches the service until the page saves it.
class BrandKitDraft : public QObject
{
    Q_OBJECT

public:
    explicit BrandKitDraft(QObject *parent = nullptr);
    BrandKitDraft(const BrandKit &kit, QObject *parent);

    QString name;
    QString bodyFont;
    QString headingFont;
    QString legalFooter;
    QString houseTone;
    QString primaryColor;
    QString secondaryColor;
    QString accentColor;
    bool isDefault = false;
    bool saving = false;
    bool fontLicenseAttested = false;
    QStringList fontFileIds;

    std::optional<QString> fileId(const QString &slot) const { return m_files.value(slot); }
    void setFileId(const QString &slot, const std::optional<QString> &id);
    bool isUploading(const QString &slot) const { return m_uploading.contains(slot); }
    void setUploading(const QString &slot, bool uploading);

    // The three colours that are not blank, trimmed, as "primary",
    // "secondary" and "accent"; the texts are not checked.
    QJsonObject brandColors() const;
    // A new kit: every value that is set (the default flag always; the
    // licence flag only with fonts). The name goes apart.
    BrandKitFields fieldsForCreate() const;
    // An existing kit: only what differs from the kit as stored, a value
    // the user cleared sent as null (fonts as an empty list), so the saved
    // kit is what the form shows.
    BrandKitFields fieldsForUpdate(const BrandKit &stored) const;

    // The kit as stored when the draft was made or last saved; none for a
    // new kit.
    const std::optional<BrandKit> &base() const { return m_base; }
    // The stored kit changed (a save, another kit made the default): the
    // draft takes the new values, keeping every change the user made.
    void rebase(const BrandKit &stored);
    static bool sendsNothing(const BrandKitFields &fields);

    // Tells the open form to show the draft again (an upload ended).
    void notify() { emit changed(); }

signals:
    void changed();

private:
    void take(const BrandKit &kit);
    void apply(const BrandKitFields &fields);

    std::optional<BrandKit> m_base;
    QMap<QString, std::optional<QString>> m_files;
    QSet<QString> m_uploading;
};
