#pragma once

#include "widgets/chat/cards/content_extraction.h"

#include <QDateTime>
#include <QJsonObject>
#include <QWidget>
#include <memory>

class QVBoxLayout;

// A found item the assistant reports (a news story, a post, a video): its
// source, date and relevance, the rules it matched, the material itself and
// up to three summaries. The three open flags live in the state handed in,
// so the transcript's rebuilds keep them. Links open only as web links.
class ContentMessageCard : public QWidget
{
    Q_OBJECT
public:
    struct Flags
    {
        bool rulesOpen = false;
        bool whyOpen = false;
        bool extendedOpen = false;
    };

    ContentMessageCard(QString content, QJsonObject metadata, QDateTime createdAt,
        std::shared_ptr<Flags> flags = nullptr, QWidget *parent = nullptr);

    const content_card::Derived &derived() const { return m_derived; }
    const Flags &flags() const { return *m_flags; }
    void toggleRules();
    void toggleWhy();
    void toggleExtended();
    // What a tap on the source name, headline or video does.
    void launchSource() const;

private:
    void rebuild();
    QWidget *header(QWidget *parent);
    QWidget *sourceZone(QWidget *parent);
    QWidget *toggleSection(const QString &title, bool open, const QString &openLabel, const QString &closedLabel,
        void (ContentMessageCard::*toggle)(), QWidget *body, QWidget *parent);

    QString m_content;
    QJsonObject m_metadata;
    QDateTime m_createdAt;
    std::shared_ptr<Flags> m_flags;
    content_card::Derived m_derived;
    QWidget *m_surface = nullptr;
};
