#pragma once

#include "utils/user_facing_error.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <optional>

class PictureAvatar;

// What the roster, the member profile and the member editor share.
namespace teammember {

// The service answers none for a missing member and a failed read alike.
class NotLoaded : public UserFacingError
{
public:
    explicit NotLoaded(QString message = QStringLiteral("Member not found"))
        : UserFacingError(QStringLiteral("MemberNotLoaded"), std::move(message))
    { }
};

// Role words are compared exactly: "admin" gets the neutral colour.
QColor roleColor(const QString &role);

// A round avatar on a diagonal gradient, edged by a ring when one is given,
// showing its letters; with a picture address, the picture in place of the
// letters once it has loaded (the letters stay when it fails).
class MemberAvatar : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QColor from;
        QColor to;
        std::optional<QColor> ring;
        QColor letters;
    };

    MemberAvatar(int diameter, QString letters, Look look, std::optional<QUrl> picture = std::nullopt,
        QWidget *parent = nullptr);

    QString letters() const { return m_letters; }
    const Look &look() const { return m_look; }
    bool showsPicture() const;

    QSize sizeHint() const override { return { m_diameter, m_diameter }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_diameter;
    QString m_letters;
    Look m_look;
    PictureAvatar *m_picture = nullptr;
};

} // namespace teammember
