#pragma once

#include "models/work/competitor.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <optional>

// Words, colours and small views the competitor pages share. Every platform
// word is upper-cased before it is compared.
namespace competitorpieces {

// The platform's brand colour; #0078D4 for one without a row.
QColor platformAccent(const QString &platform);
// The accent as drawn on the current theme: a near-black one reads as the
// primary text colour on the dark theme.
QColor readableAccent(const QString &platform);
// "X", "LinkedIn", ... ; the word as received for one without a row.
QString platformLabel(const QString &platform);
// The handle without a leading "in/" or, failing that, "company/".
QString displayHandle(const QString &handle);
// The first letters of the first and the last word, upper-cased; "?" for
// a blank name.
QString initials(const QString &name);
// "<n> channel<s>".
QString channels(qsizetype count);
// The account's public profile on the https host of its platform, the
// handle's parts each encoded as one path segment; none for a platform
// without profiles or a blank handle.
std::optional<QUrl> profileUrl(const CompetitorAccount &account);
// "Tweet", "News mention", "YouTube video", else "Post".
QString sourceLabel(const QString &source);
// "just now", "<m>m ago", "<h>h ago", "<d>d ago", "<w>w ago" up to four
// weeks, else "<mo>mo ago"; a time in the future is "just now".
QString relativeTime(const QDateTime &at, const QDateTime &now);
// The activity window in whole days, halves away from zero.
qint64 windowDays(qint64 hours);

// The platform's icon tinted with its accent, or a glyph in the accent when
// the table has no icon or its file cannot be read.
class PlatformGlyph : public QWidget
{
public:
    PlatformGlyph(const QString &platform, int size, QWidget *parent = nullptr);
    bool drawsIcon() const { return !m_image.isNull(); }
    QSize sizeHint() const override { return { m_size, m_size }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The platform's icon in the theme's readable accent, tinted again when
    // the theme changes it.
    void tint();

    QString m_platform;
    int m_size;
    QColor m_accent;
    std::optional<QString> m_asset;
    QImage m_image;
};

// A rounded square in the indigo-to-violet gradient with the initials.
class InitialsAvatar : public QWidget
{
public:
    InitialsAvatar(const QString &name, int size, qreal radius, QWidget *parent = nullptr);
    QString initials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_initials;
    qreal m_radius;
};

} // namespace competitorpieces
