#pragma once

#include "theme/ui/letter_avatar.h"

#include <QCoroTask>
#include <QImage>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

// A round avatar: the name's initial until the picture has loaded through
// the installed ImageLoader; a picture that fails leaves the initial, drawn
// in the look given (the avatar colours without one).
class PictureAvatar : public QWidget
{
    Q_OBJECT
public:
    PictureAvatar(const QString &name, std::optional<QUrl> picture, int radius, LetterAvatar::Look look = {},
        QWidget *parent = nullptr);

    bool showsPicture() const { return !m_image.isNull(); }
    // An icon in place of the initial until the picture shows (and when it
    // fails): the bundled SVG asset, tinted.
    void setFallbackIcon(const QString &svgAsset, std::function<QColor()> tint);
    bool showsFallbackIcon() const { return m_image.isNull() && !m_fallbackIcon.isEmpty(); }
    // The picture's address when it may be loaded: http or https with a host.
    static std::optional<QUrl> pictureUrl(const QString &address);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> load(QUrl url);

    LetterAvatar *m_letter = nullptr;
    QImage m_image;
    QString m_fallbackIcon;
    std::function<QColor()> m_fallbackTint;
};
