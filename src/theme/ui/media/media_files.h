#pragma once

#include <QByteArray>
#include <QString>

// Names and types for media the user saves or shares.
namespace MediaFiles {
// The last non-empty path segment of the address; "image.jpg" when there is none.
QString filenameFor(const QString &url);
// By the extension of the name: png, gif, webp, heic, else image/jpeg.
QString mimeTypeFor(const QString &name);
// A name in the folder that no file has yet: "image.jpg", "image (1).jpg" …
QString uniquePath(const QString &folder, const QString &base, const QString &extension);
} // namespace MediaFiles

// Where saved and shared pictures go. The desktop has no picture library
// or share sheet: saving writes into the Pictures folder, sharing puts the
// picture on the clipboard. Tests install a recording one.
class MediaSink
{
public:
    enum class SaveResult { Saved, AccessDenied, Failed };

    virtual ~MediaSink() = default;
    // The bytes are an image in the given format ("png", "jpeg").
    virtual SaveResult save(const QByteArray &bytes, const QByteArray &format) = 0;
    virtual bool share(const QByteArray &bytes, const QString &mimeType) = 0;

    static MediaSink *current();
    static void install(MediaSink *sink);
};

class DesktopMediaSink : public MediaSink
{
public:
    // An empty folder means the user's Pictures folder.
    explicit DesktopMediaSink(QString folder = {});
    SaveResult save(const QByteArray &bytes, const QByteArray &format) override;
    bool share(const QByteArray &bytes, const QString &mimeType) override;

private:
    QString m_folder;
};
