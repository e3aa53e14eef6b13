#pragma once

#include "pages/trackers/tracker_card_records.h"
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
