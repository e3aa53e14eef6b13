#pragma once

#include <QList>
#include <QSet>
#include <QString>

// The assistant's special lines in a markdown reply, found before the text
// is rendered: "Why This Matters" paragraphs, relevance and source lines,
// bare URL lines and standalone links to the system's own entities or
// files. Pure, so the transcript and the tests can run it without widgets.
struct MarkdownPiece
{
    enum class Kind { Markdown, WhyThisMatters, Relevance, LinkCard, UrlBox };

    Kind kind = Kind::Markdown;
    QString text; // markdown or box content; the URL box's whole line
    QString url; // link cards and URL boxes
    QString label; // link cards

    bool operator==(const MarkdownPiece &) const = default;
};

struct ProcessedMarkdown
{
    QList<MarkdownPiece> pieces;
    bool hasSpecialSections = false;
};

// cardsAvailable: whether link cards can be built; without them a
// standalone link stays ordinary markdown.
ProcessedMarkdown processSpecialSections(const QString &text, const QSet<QString> &artifactUrls, bool cardsAvailable);

// The URL a URL box opens: the first http(s) URL in the line, else the line.
QString urlBoxTarget(const QString &line);
// What a URL box shows: the whole URL up to 50 characters, else its first
// 27, "..." and its last 20 (never cutting a surrogate pair).
QString urlBoxDisplayText(const QString &url);
