#pragma once

#include "utils/link_classifier.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

// A link that stands in a paragraph of its own becomes a card: a live row
// for an in-app record, a thumbnail row for an image, a row for a video or a
// document, else a plain link. Outside links open only as web links; in-app
// paths go to the router.
namespace LinkCardRouter {

QWidget *buildLinkCard(const QString &href, const QString &label, QWidget *parent = nullptr);
// Makes the markdown view hand its standalone links to buildLinkCard.
void install();

// What a plain link's tap does; the prefix names the card in log lines.
void openLink(const QString &href, const QString &logPrefix);

} // namespace LinkCardRouter

// The underlined accent link: the router's last resort and the entity card's
// fallback.
class PlainHyperlink : public QWidget
{
    Q_OBJECT
public:
    PlainHyperlink(QString href, QString label, QString logPrefix, QWidget *parent = nullptr);
    QString href() const { return m_href; }
    void tap() const;

private:
    QString m_href;
    QString m_logPrefix;
};

// A row for an in-app record: loading, then the record's name and subtitle,
// or the plain link when there is no record.
class EntityLinkCard : public QWidget
{
    Q_OBJECT
public:
    enum class Look { Loading, Loaded, Failed };

    EntityLinkCard(LinkKind kind, QString id, QString href, QString label, QWidget *parent = nullptr);
    Look look() const { return m_look; }
    QString shownName() const { return m_name; }
    QString shownSubtitle() const { return m_subtitle; }
    void tap() const;

private:
    void showLoaded(const QString &name, const QString &subtitle);
    void showFailed();
    void replaceContent(QWidget *content);

    LinkKind m_kind;
    QString m_id;
    QString m_href;
    QString m_label;
    Look m_look = Look::Loading;
    QString m_name;
    QString m_subtitle;
    QWidget *m_content = nullptr;
};

// A document (pdf, doc, spreadsheet) or a video: opens in the side panel on
// the wide layout, else outside.
class FileLinkCard : public QWidget
{
    Q_OBJECT
public:
    FileLinkCard(LinkKind kind, QString href, QString label, QString extension, QWidget *parent = nullptr);
    static QString fallbackTitle(const QString &href, LinkKind kind);
    static QString subtitleFor(LinkKind kind, const QString &href, const QString &extension);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool opensInPanel() const;
    void tap();

private:
    LinkKind m_kind;
    QString m_href;
    QString m_title;
    QString m_subtitle;
    QString m_logPrefix;
};

// An image link with its 44 px thumbnail.
class ImageLinkCard : public QWidget
{
    Q_OBJECT
public:
    ImageLinkCard(QString href, QString label, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    void tap();

private:
    QString m_href;
    QString m_label;
    QString m_title;
};
