#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

// A round avatar showing the first character of a name, upper-cased ("?"
// for an empty name), for people who have no picture.
class LetterAvatar : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        std::function<QColor()> fill;
        std::function<QColor()> letter;
    };

    LetterAvatar(const QString &name, int radius, Look look, QWidget *parent = nullptr);

    QString letter() const { return m_letter; }
    static QString letterOf(const QString &name);
    // The accent at 10 % behind the accent letter.
    static Look accentLook(QColor accent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letter;
    int m_radius;
    Look m_look;
};
