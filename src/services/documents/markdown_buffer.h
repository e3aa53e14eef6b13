#pragma once

#include "services/documents/artifact.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextDocument>

// A markdown or plain-text document. The text lives in one QTextDocument
// that the panel's editor and the studio both edit directly, so there is no
// second copy to keep in step. The buffer is dirty exactly while the text
// differs from the text last loaded or saved, and notifies once per change
// of the text (never for a cursor move).
class MarkdownBuffer : public EditableArtifact
{
    Q_OBJECT

public:
    static std::unique_ptr<MarkdownBuffer> fromBytes(const QByteArray &bytes);
    ~MarkdownBuffer() override;

    QString kind() const override { return QStringLiteral("markdown"); }
    QTextDocument *textDocument() const { return m_document; }
    QString rawMarkdown() const;
    QByteArray serialize() const override;
    // None until a view has read the document record's "manuscript" flag.
    std::optional<bool> isManuscript() const { return m_manuscript; }
    void markManuscript(bool manuscript);
    // The current text becomes the saved text.
    void markClean(std::optional<QByteArray> newOriginalBytes = std::nullopt) override;
    // The text that was sent becomes the saved text; typing that went on
    // during the save keeps the buffer dirty.
    void markSaved(const QByteArray &savedBytes) override;

    // Malformed UTF-8 becomes U+FFFD; line ends stay as they are.
    static QString decode(const QByteArray &bytes);

private:
    MarkdownBuffer();
    void onTextChanged();

    QPointer<QTextDocument> m_document;
    QString m_savedText;
    // The text as last read; after a change of length it is not read again
    // until the length matches the saved text's.
    QString m_lastSeenText;
    qsizetype m_lastSeenLength = 0;
    bool m_lastSeenValid = false;
    std::optional<bool> m_manuscript;
};

struct ManuscriptChapterHeading
{
    QString title;
    // Position of the heading line's first character, in QTextDocument units.
    qsizetype offset = 0;

    bool operator==(const ManuscriptChapterHeading &) const = default;
};

namespace ManuscriptToc {
// A chapter is a line beginning with exactly "## " and a title that is not
// blank.
QList<ManuscriptChapterHeading> parse(const QString &markdown);
} // namespace ManuscriptToc
