#pragma once

#include "theme/ui/media/image_loader.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QUrl>
#include <stdexcept>

namespace testsupport {

// Installed for its lifetime: answers at once with a plain picture of the
// size served for a known address, and a failure for any other. Remembers
// what was asked.
class ServedImages : public ImageLoader
{
public:
    ServedImages() { ImageLoader::install(this); }
    ~ServedImages() override { ImageLoader::install(nullptr); }
    ServedImages(const ServedImages &) = delete;
    ServedImages &operator=(const ServedImages &) = delete;

    void serve(const QString &address, QSize size = QSize(64, 64)) { m_served.insert(address, size); }

    QCoro::Task<QImage> load(QUrl url, QSize) override
    {
        asked.append(url.toString());
        const auto found = m_served.constFind(url.toString());
        if (found == m_served.constEnd())
            throw std::runtime_error("404");
        QImage image(*found, QImage::Format_ARGB32);
        image.fill(QColor(0x40, 0x80, 0xC0));
        co_return image;
    }
    QCoro::Task<QByteArray> fetch(QUrl) override { throw std::runtime_error("not served"); }

    QStringList asked;

private:
    QHash<QString, QSize> m_served;
};

} // namespace testsupport
