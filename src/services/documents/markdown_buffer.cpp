/*
 * Tracks whether the text of a QTextDocument differs from a saved baseline, and finds chapter
 * headings in markdown. Loading sets the baseline and only then connects the change handler, which
 * drives the dirty state from there on. Saving moves the baseline. The handler compares lengths
 * first and reads the text only when they cannot settle the matter.
 */
#include "services/documents/markdown_buffer.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <algorithm>

namespace {

// QTextDocument keeps paragraphs apart with U+2029; the file has line feeds.
QString plainFrom(const QTextDocument &document)
{
    // toRawText() keeps non-breaking spaces, which toPlainText() would turn into ordinary ones.
    // The replacement is one character for one, so positions stay those of the document.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

MarkdownBuffer::MarkdownBuffer()
    : m_document(new QTextDocument(this))
{ }

// The child document is deleted by the QObject base, after this class's members are gone;
// disconnecting first keeps a late signal from reaching onTextChanged().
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
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<MarkdownBuffer> buffer(new MarkdownBuffer);
    const QString text = decode(bytes);
    buffer->m_document->setPlainText(text);
    buffer->m_document->clearUndoRedoStacks();
    buffer->m_document->setModified(false);
    // Read back from the document because setPlainText() folds CR LF into one paragraph break;
    // compared with the decoded text, such a file would look dirty at once.
    buffer->m_savedText = plainFrom(*buffer->m_document);
    buffer->m_lastSeenText = buffer->m_savedText;
    buffer->m_lastSeenLength = buffer->m_savedText.size();
    buffer->m_lastSeenValid = true;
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
    // A keystroke in a long manuscript must not copy the whole text: a change
    // of length is a change of text, and only a text as long as the saved
    // one needs reading to tell dirty from clean.
    const qsizetype length = std::max(0, m_document->characterCount() - 1);
    // With "abc" saved, typing "d" gives length 4 and the buffer is dirty without a read. Deleting
    // it gives 3 again, the saved length, so the text is read below and the buffer can become
    // clean.
    if (length != m_lastSeenLength) {
        m_lastSeenLength = length;
        m_lastSeenValid = false;
        if (length != m_savedText.size()) {
            contentChanged();
            if (!isDirty())
                markDirty();
            else
                emit changed();
            return;
        }
    }
    QString text = plainFrom(*m_document);
    // Formatting changes also raise contentsChanged; with the same text they end here.
    if (m_lastSeenValid && text == m_lastSeenText)
        return;
    m_lastSeenText = std::move(text);
    m_lastSeenValid = true;
    m_lastSeenLength = m_lastSeenText.size();
    contentChanged();
    if (m_lastSeenText != m_savedText) {
        if (!isDirty())
            markDirty();
        else
            emit changed();
    } else {
        // The base version is enough: the override would read the whole text again to set a
        // baseline it already equals.
        if (isDirty())
            EditableArtifact::markClean();
        else
            emit changed();
    }
}

void MarkdownBuffer::markManuscript(bool manuscript)
{
    // The unset state equals neither value, so the first call goes on even for false.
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
    // If "abc" was sent and the editor now holds "abcd", only the original bytes are replaced;
    // deleting the "d" later lets onTextChanged() find the text clean.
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
        // In "Intro", "## One", "### Two" on three lines only "One" is kept, at offset 6, after
        // five letters and a line feed. The offset fits the document when the text comes from
        // rawMarkdown().
        if (!title.isEmpty())
            chapters.append({ title, match.capturedStart(0) });
    }
    return chapters;
}
