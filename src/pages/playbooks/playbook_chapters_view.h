#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ElegantAccordion;

// A playbook's markdown as a short introduction and one collapsible chapter
// per "## " heading, the first one open. A text without such headings is one
// markdown block. Stateless: everything is drawn from the text it is given.
class PlaybookChaptersView : public QWidget
{
    Q_OBJECT

public:
    struct Chapter
    {
        QString title;
        QString body;
        bool operator==(const Chapter &) const = default;
    };
    struct Parsed
    {
        QString preamble;
        QList<Chapter> chapters;
        bool operator==(const Parsed &) const = default;
    };

    explicit PlaybookChaptersView(const QString &markdown, QWidget *parent = nullptr);

    // Whether some line starts, at its first character, with "## ".
    static bool hasChapters(const QString &markdown);
    static Parsed parse(const QString &markdown);
    // The text without its first non-blank line when that line is a "# " title.
    static QString stripLeadingTitle(const QString &text);

    QList<ElegantAccordion *> chapterViews() const { return m_chapters; }

private:
    QList<ElegantAccordion *> m_chapters;
};
