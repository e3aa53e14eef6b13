#include "services/documents/markdown_buffer.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>

namespace {

// QTextDocument keeps paragraphs apart with U+2029; the file has line feeds.
QString plainFrom(const QTextDocument &document)
{
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

MarkdownBuffer::MarkdownBuffer()
    : m_document(new QTextDocument(this))
{ }

MarkdownBuffer::~MarkdownBuffer()
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
}

QString MarkdownBuffer::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

std::unique_ptr<MarkdownBuffer> MarkdownBuffer::fromBytes(const QByteArray &bytes)
{
    std::unique_ptr<MarkdownBuffer> buffer(new MarkdownBuffer);
    const QString text = decode(bytes);
    buffer->m_document->setPlainText(text);
    buffer->m_document->clearUndoRedoStacks();
    buffer->m_document->setModified(false);
    buffer->m_savedText = plainFrom(*buffer->m_document);
    buffer->m_lastSeenText = buffer->m_savedText;
    buffer->setOriginalBytes(bytes);
    connect(buffer->m_document, &QTextDocument::contentsChanged, buffer.get(), &MarkdownBuffer::onTextChanged);
    return buffer;
}

QString MarkdownBuffer::rawMarkdown() const
{
    return m_document ? plainFrom(*m_document) : m_lastSeenText;
}

QByteArray MarkdownBuffer::serialize() const
{
    return rawMarkdown().toUtf8();
}

void MarkdownBuffer::onTextChanged()
{
    QString text = plainFrom(*m_document);
    if (text.size() == m_lastSeenText.size() && text == m_lastSeenText)
        return;
    m_lastSeenText = std::move(text);
    contentChanged();
    const bool differs = m_lastSeenText.size() != m_savedText.size() || m_lastSeenText != m_savedText;
    if (differs) {
        if (!isDirty())
            markDirty();
        else
            emit changed();
    } else {
        if (isDirty())
            EditableArtifact::markClean();
        else
            emit changed();
    }
}

void MarkdownBuffer::markManuscript(bool manuscript)
{
    if (m_manuscript == manuscript)
        return;
    m_manuscript = manuscript;
    emit changed();
}

void MarkdownBuffer::markClean(std::optional<QByteArray> newOriginalBytes)
{
    m_savedText = rawMarkdown();
    EditableArtifact::markClean(std::move(newOriginalBytes));
}

void MarkdownBuffer::markSaved(const QByteArray &savedBytes)
{
    m_savedText = decode(savedBytes);
    if (rawMarkdown() == m_savedText)
        EditableArtifact::markClean(savedBytes);
    else
        setOriginalBytes(savedBytes);
}

QList<ManuscriptChapterHeading> ManuscriptToc::parse(const QString &markdown)
{
    static const QRegularExpression heading(QStringLiteral("^## (.+)$"), QRegularExpression::MultilineOption);
    QList<ManuscriptChapterHeading> chapters;
    QRegularExpressionMatchIterator it = heading.globalMatch(markdown);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString title = match.captured(1).trimmed();
        if (!title.isEmpty())
            chapters.append({ title, match.capturedStart(0) });
    }
    return chapters;
}
