#pragma once

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "widgets/social/social_cards.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;

// The platforms a tracked profile can come from, in this order.
enum class SocialPlatform { facebook, instagram, twitter, youtube, reddit };

namespace trackercards {
// The platform of a tracker type word; none for "news" and unknown words.
std::optional<SocialPlatform> platformOf(const QString &type);
QString platformName(SocialPlatform platform);
// "SocialPlatform.facebook", ...
QString platformText(SocialPlatform platform);
// A JSON value as plain text: a text as it is, a whole number without a
// fraction, true or false; none for null, a list or an object.
std::optional<QString> plainText(const QJsonValue &value);

// One tracked profile as the cards show it, whatever the platform calls its fields.
struct Profile
{
    QString title;
    std::optional<QString> subtitle;
    QString description;
    QString imageUrl;
    std::optional<QString> extraLine;
};
Profile profileOf(const QJsonObject &item, SocialPlatform platform);
// The header's counts: "Followers", then "Fans" (Facebook) or "Posts"
// (Instagram), each only when the item has it.
QList<ProfileStat> headerStats(const QJsonObject &item, SocialPlatform platform);
// A count of the header: compacted when a whole number above 0, else as it came.
QString statValue(const QJsonValue &value);
// Past 120 characters or across lines: the description folds.
bool foldsDescription(const QString &text);

// What a news card shows of its item.
struct NewsItem
{
    QString name;
    QString address;
    std::optional<QString> kind;
    std::optional<QString> language;
};
NewsItem newsOf(const QJsonObject &item);
} // namespace trackercards

// A description of six lines with "more" and "less" when it is long.
class FoldingText : public QWidget
{
    Q_OBJECT
public:
    FoldingText(const QString &text, TextRole role, QWidget *parent = nullptr);
    bool isExpanded() const { return m_expanded; }
    TextActionButton *toggle() const { return m_toggle; }
    void flip();

private:
    QString m_text;
    bool m_expanded = false;
    ElegantLabel *m_label = nullptr;
    TextActionButton *m_toggle = nullptr;
};

// A tracked social profile: the compact card of the tracker list (tappable
// for the pages that open, with a remove button) or the large header of a
// tracked page with its counts.
class SocialProfileCard : public QWidget
{
    Q_OBJECT
public:
    SocialProfileCard(const QJsonObject &item, SocialPlatform platform, std::function<void()> onTap,
        std::function<void()> onRemove, bool headerMode, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<TextActionButton> m_remove;
};

// A tracked news feed: its name, kind and language, address and a remove button.
class NewsCard : public QWidget
{
    Q_OBJECT
public:
    NewsCard(const QJsonObject &item, std::function<void()> onRemove, QWidget *parent = nullptr);
};
