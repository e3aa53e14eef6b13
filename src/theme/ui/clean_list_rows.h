#pragma once

#include "theme/ui/press_tracked.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;

// "Just now", "5m ago", "3h ago", "2d ago", then "05 Mar" (local day, no
// year), counted in whole units; a time in the future is "Just now". An
// invalid time reads "Just now" too rather than a made-up date.
QString cleanListRelativeTime(const QDateTime &timestamp, const QDateTime &now);
// The icon-font glyph for a notification's type word, matched upper-cased.
char32_t notificationGlyphFor(const std::optional<QString> &type);
// "author | date", or the date alone without an author.
QString formatAuthorAndDate(const std::optional<QString> &author, const QString &date);
// The badge icon of a platform word ("news" reads as "newspaper").
QString platformIconPath(const QString &platform);
// "Relevance: 7.5/10"; nothing for a score that is not a number.
std::optional<QString> relevanceText(double score);

// A tappable row with the press tint every clean row shares.
class CleanTapRow : public PressTracked<QWidget>
{
    Q_OBJECT
public:
    explicit CleanTapRow(qreal radius, QWidget *parent = nullptr);
    void setOnTap(std::function<void()> onTap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void pressReleased() override;
    // The row's own fill, under the press tint.
    virtual QColor fill() const { return Qt::transparent; }

private:
    qreal m_radius;
    std::function<void()> m_onTap;
};

class CleanChatListItem : public CleanTapRow
{
    Q_OBJECT
public:
    struct Params
    {
        QString title;
        std::optional<QString> lastMessage;
        QString iconAsset;
        QDateTime updatedAt;
        // Every caller passes false; the look does not depend on it.
        bool selected = false;
        std::function<void()> onTap;
    };
    explicit CleanChatListItem(Params params, QWidget *parent = nullptr, QDateTime now = QDateTime::currentDateTime());

    ElegantLabel *titleLabel() const { return m_title; }
    ElegantLabel *timeLabel() const { return m_time; }
    ElegantLabel *messageLabel() const { return m_message; }

private:
    ElegantLabel *m_title;
    ElegantLabel *m_time;
    ElegantLabel *m_message = nullptr;
};

class CleanNotificationListItem : public CleanTapRow
{
    Q_OBJECT
public:
    struct Params
    {
        QString title;
        QString body;
        QDateTime timestamp;
        bool isRead = false;
        std::optional<QString> type;
        std::function<void()> onTap;
    };
    explicit CleanNotificationListItem(
        Params params, QWidget *parent = nullptr, QDateTime now = QDateTime::currentDateTime());

    bool hasUnreadDot() const { return !m_read; }
    char32_t glyph() const { return m_glyph; }
    ElegantLabel *titleLabel() const { return m_title; }

protected:
    QColor fill() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_read;
    char32_t m_glyph;
    ElegantLabel *m_title;
};

class CleanUpdateListItem : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        QString title;
        QString summary;
        QString platform;
        QString date;
        std::optional<QString> imageUrl;
        std::optional<QString> author;
        std::function<void()> onTap;
        std::optional<double> relevanceScore;
        std::optional<QString> relevanceReason;
    };
    explicit CleanUpdateListItem(Params params, QWidget *parent = nullptr);

    // The picture once the page has it; without one the box shows its
    // failure glyph for an empty address and its plain fill while waiting.
    void setImage(const QImage &image);
    // Fetches the picture at the address through the installed image loader
    // and shows it; none installed, the box keeps its plain fill.
    void loadImage(const QString &address);
    bool showsImageFailure() const;
    QWidget *relevanceStrip() const { return m_strip; }
    ElegantLabel *metaLabel() const { return m_meta; }

private:
    QWidget *m_picture = nullptr;
    QWidget *m_strip = nullptr;
    ElegantLabel *m_meta = nullptr;
};
