/*
 * Reads the bytes of an xlsx workbook into one rectangular grid of texts per sheet, and writes a
 * sheet out as CSV. XlsxBuffer::fromBytes leads the way: the workbook part lists sheet names with
 * relation ids, the relations part maps those ids to paths, and each path leads to a sheet part.
 * The shared strings must be read before the sheets, because cells refer to them by index. A part
 * that is absent just leaves the result emptier, while a broken archive, bad UTF-8, malformed XML
 * or too much data throws with a sentence that says so.
 */
#include "services/documents/xlsx_buffer.h"

#include <QBuffer>
#include <QHash>
#include <QMap>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <quazip.h>
#include <quazipfile.h>

namespace {

[[noreturn]] void fail(const QString &sentence)
{
    throw std::runtime_error(sentence.toStdString());
}

// The archive's parts by full path, each read only when asked for.
class Archive
{
public:
    explicit Archive(const QByteArray &bytes)
        : m_bytes(bytes)
        , m_device(&m_bytes)
        , m_zip(&m_device)
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            fail(QStringLiteral("This file is not a spreadsheet workbook (it is not a zip archive)."));
        for (const QuaZipFileInfo64 &info : m_zip.getFileInfoList64())
            m_sizes.insert(info.name, info.uncompressedSize);
    }

    // Nullopt means the archive has no such part, which callers accept; a part that is there but
    // too large or unreadable throws. The name must match exactly, case included. The size listed
    // in the archive is tested first, so an oversized part is refused before it is unpacked.
    std::optional<QByteArray> read(const QString &path)
    {
        if (!m_sizes.contains(path))
            return std::nullopt;
        if (m_sizes.value(path) > XlsxBuffer::kMaxPartBytes)
            fail(QStringLiteral("This spreadsheet is too large to open here."));
        if (!m_zip.setCurrentFile(path))
            return std::nullopt;
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("A part of this spreadsheet could not be read: ") + path);
        // The declared size can lie: never read past the cap.
        QByteArray content = file.read(XlsxBuffer::kMaxPartBytes + 1);
        // One byte more than the cap was asked for, so a part of exactly kMaxPartBytes passes and
        // a longer one is noticed here.
        if (content.size() > XlsxBuffer::kMaxPartBytes)
            fail(QStringLiteral("This spreadsheet is too large to open here."));
        // Damaged data shows in the zip status and not in the returned bytes, which may simply be
        // short, so the status is checked before the content is handed out.
        if (file.getZipError() != UNZ_OK)
            fail(QStringLiteral("A part of this spreadsheet is damaged: ") + path);
        return content;
    }

private:
    // The order of these members matters: the device reads from m_bytes and the zip reads from the
    // device, so each must be built before the next and destroyed after it.
    QByteArray m_bytes;
    QBuffer m_device;
    QuaZip m_zip;
    QHash<QString, qint64> m_sizes;
};

QString decodeUtf8(const QByteArray &bytes, const QString &path)
{
    // Parts are read as UTF-8 whatever their XML declaration says. Without the error check,
    // invalid bytes would quietly turn into replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        fail(QStringLiteral("A part of this spreadsheet is not valid UTF-8: ") + path);
    return text;
}

// The reading loops end in the same way on an error as at the end of the text, so this has to be
// called after them; otherwise half a part would pass for a whole one.
void checkXml(const QXmlStreamReader &xml, const QString &path)
{
    if (xml.hasError())
        fail(QStringLiteral("A part of this spreadsheet is not well-formed XML: ") + path + QStringLiteral(" (")
            + xml.errorString() + QLatin1Char(')'));
}

// The concatenated texts of every "t" inside the element the reader is on,
// phonetic guides left out; leaves the reader on the element's end.
QString runsText(QXmlStreamReader &xml)
{
    QString text;
    // Counts the elements open below the starting one, so an end tag at depth 0 is the starting
    // element's own. Two runs with the texts "ab" and "cd" give "abcd".
    int depth = 0;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            if (xml.name() == QLatin1String("t") && phonetic == 0) {
                // This also consumes the end tag of the "t", so depth must not be raised for it.
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                break;
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            --depth;
        }
    }
    return text;
}

// One sheet as the workbook lists it; the order of the list becomes the order of the sheets.
struct SheetRef
{
    QString name;
    QString relationId;
};

QList<SheetRef> readSheetRefs(const QString &xmlText, const QString &path)
{
    QList<SheetRef> refs;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
            continue;
        QString name;
        QString relationId;
        QString plainId;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (attribute.qualifiedName() == QLatin1String("name"))
                name = attribute.value().toString();
            else if (attribute.qualifiedName() == QLatin1String("r:id"))
                relationId = attribute.value().toString();
            else if (attribute.qualifiedName() == QLatin1String("id"))
                plainId = attribute.value().toString();
        }
        // The prefixed "r:id" wins, and a plain "id" only fills in when that is missing or empty.
        // An entry left without a name or an id is dropped.
        if (relationId.isEmpty())
            relationId = plainId;
        if (!name.isEmpty() && !relationId.isEmpty())
            refs.append({ name, relationId });
    }
    checkXml(xml, path);
    return refs;
}

QHash<QString, QString> readRelations(const QString &xmlText, const QString &path)
{
    QHash<QString, QString> targets;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.hasAttribute(QLatin1String("Id")) && attributes.hasAttribute(QLatin1String("Target")))
            targets.insert(
                attributes.value(QLatin1String("Id")).toString(), attributes.value(QLatin1String("Target")).toString());
    }
    checkXml(xml, path);
    return targets;
}

QStringList readSharedStrings(const QString &xmlText, const QString &path)
{
    QStringList strings;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        // Every "si" adds an entry, even an empty one, because cells count positions in this list
        // and a gap would shift all later texts.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings.append(runsText(xml));
    }
    checkXml(xml, path);
    return strings;
}

// The raw content of a cell, kept apart from its type until cellValue decides which of the two
// texts counts.
struct Cell
{
    QString type;
    std::optional<QString> value; // the first "v"
    std::optional<QString> inlineText; // the runs of the first "is"
};

// Reads the "c" element the reader is on, up to its end.
Cell readCell(QXmlStreamReader &xml)
{
    Cell cell;
    cell.type = xml.attributes().value(QLatin1String("t")).toString();
    // Only direct children of the cell are taken at depth 0; others, such as a formula, are walked
    // through and ignored, so a formula cell yields its stored result. The reader must end on the
    // cell's end tag, or readSheet would lose its place in the row.
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0 && xml.name() == QLatin1String("v") && !cell.value) {
                cell.value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            if (depth == 0 && xml.name() == QLatin1String("is") && !cell.inlineText) {
                cell.inlineText = runsText(xml);
                continue;
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                break;
            --depth;
        }
    }
    return cell;
}

QString cellValue(const Cell &cell, const QStringList &shared)
{
    if (cell.type == QLatin1String("inlineStr"))
        return cell.inlineText.value_or(QString());
    QString raw = cell.value.value_or(QString());
    // The value is a position in the shared strings: "3" gives the fourth text. An index that is
    // not a number or lies outside the list gives an empty cell.
    if (cell.type == QLatin1String("s")) {
        bool ok = false;
        const qint64 index = raw.toLongLong(&ok);
        return ok && index >= 0 && index < shared.size() ? shared[index] : QString();
    }
    if (cell.type == QLatin1String("b"))
        return raw == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // Numbers come out just as they are stored, since no cell formats are read; a date kept as a
    // number stays a number.
    return raw;
}

// Works in two steps: the cells are first gathered in a sparse map, and the full grid is made only
// after its size has been checked. A sheet whose only cell is B3 with "x" becomes 3 rows of 2
// columns with "x" at [2][1]. No "sheetData", or no cell with text, gives an empty list.
QList<QStringList> readSheet(const QString &xmlText, const QStringList &shared, const QString &path)
{
    QXmlStreamReader xml(xmlText);
    bool found = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheetData")) {
            found = true;
            break;
        }
    }
    checkXml(xml, path);
    if (!found)
        return {};
    QMap<qint64, QHash<qint64, QString>> stored;
    qint64 maxColumn = -1;
    // Each element met here must be read to its end or skipped, otherwise the next call would step
    // into its children. The loop also ends on an XML error, hence the check after it.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("row")) {
            xml.skipCurrentElement();
            continue;
        }
        // Not a number reads as 0, so it is skipped like a missing index.
        const qint64 rowIndex = xml.attributes().value(QLatin1String("r")).toLongLong() - 1;
        if (!xml.attributes().hasAttribute(QLatin1String("r")) || rowIndex < 0) {
            xml.skipCurrentElement();
            continue;
        }
        QHash<qint64, QString> values;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("c") || !xml.attributes().hasAttribute(QLatin1String("r"))) {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 column = XlsxBuffer::columnRefToIndex(xml.attributes().value(QLatin1String("r")).toString());
            const Cell cell = readCell(xml);
            // Tested only after readCell, which has to move the reader past the cell in either
            // case.
            if (column < 0)
                continue;
            // Empty cells widen the grid too: a text in A1 and an empty D1 give 4 columns. Rows
            // without text are not stored, so empty rows at the bottom do not count.
            maxColumn = std::max(maxColumn, column);
            const QString value = cellValue(cell, shared);
            if (!value.isEmpty())
                values.insert(column, value);
        }
        // Merges instead of replacing, so a row number that appears twice keeps the cells of both,
        // the later one winning where they overlap.
        if (!values.isEmpty())
            stored[rowIndex].insert(values);
    }
    checkXml(xml, path);
    if (stored.isEmpty() || maxColumn < 0)
        return {};
    const qint64 rowCount = stored.lastKey() + 1;
    const qint64 width = maxColumn + 1;
    // Rows and columns are each capped before they are multiplied, which keeps a huge row number
    // in the file from overflowing the product.
    if (rowCount > XlsxBuffer::kMaxSheetCells || width > XlsxBuffer::kMaxSheetCells
        || rowCount * width > XlsxBuffer::kMaxSheetCells)
        fail(QStringLiteral("This spreadsheet is too large to open here."));
    // Every row gets the full width, with empty strings where nothing was stored. The cell count
    // in fromBytes relies on this when it takes the width from the first row.
    QList<QStringList> rows(rowCount);
    for (QStringList &row : rows)
        row.resize(width);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        for (auto cell = it->cbegin(); cell != it->cend(); ++cell)
            rows[it.key()][cell.key()] = cell.value();
    }
    return rows;
}

QString resolveTarget(const QString &target)
{
    // A target with a leading slash counts from the archive root, others from "xl/". Both
    // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml", the
    // form in which Archive looks parts up.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

QString csvEscape(const QString &cell)
{
    if (!cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char('\n'))
        && !cell.contains(QLatin1Char('\r')))
        return cell;
    QString out = cell;
    // Inner quotes are doubled before the outer ones are added, so the outer pair stays single: 5"
    // becomes "5""".
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace

qint64 XlsxBuffer::columnRefToIndex(const QString &reference)
{
    // Reads the leading letters as a base-26 number with A as 1 and Z as 26, then subtracts 1. For
    // "AB12" that is 1, then 1 * 26 + 2 = 28, so the index is 27. A reference that does not begin
    // with a letter gives -1, and an overlong one gives an index beyond the width readSheet
    // accepts.
    qint64 number = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        const char16_t u = c.unicode();
        qint64 digit = 0;
        if (u >= u'A' && u <= u'Z')
            digit = u - u'A' + 1;
        else if (u >= u'a' && u <= u'z')
            digit = u - u'a' + 1;
        else
            break;
        // Far past any real sheet: stop before the number overflows.
        if (number > kMaxSheetCells)
            return kMaxSheetCells + 1;
        number = number * 26 + digit;
        ++letters;
    }
    return letters == 0 ? -1 : number - 1;
}

std::unique_ptr<XlsxBuffer> XlsxBuffer::fromBytes(const QByteArray &bytes)
{
    Archive archive(bytes);
    std::unique_ptr<XlsxBuffer> buffer(new XlsxBuffer);
    const QString workbookPath = QStringLiteral("xl/workbook.xml");
    QList<SheetRef> refs;
    if (const std::optional<QByteArray> workbook = archive.read(workbookPath))
        refs = readSheetRefs(decodeUtf8(*workbook, workbookPath), workbookPath);
    QHash<QString, QString> relations;
    const QString relsPath = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (const std::optional<QByteArray> rels = archive.read(relsPath))
        relations = readRelations(decodeUtf8(*rels, relsPath), relsPath);
    QStringList shared;
    const QString sharedPath = QStringLiteral("xl/sharedStrings.xml");
    if (const std::optional<QByteArray> strings = archive.read(sharedPath))
        shared = readSharedStrings(decodeUtf8(*strings, sharedPath), sharedPath);
    qint64 cells = 0;
    for (const SheetRef &ref : refs) {
        const auto target = relations.constFind(ref.relationId);
        // A sheet whose relation or part is not found is left out, so its name does not appear in
        // sheetNames either.
        if (target == relations.cend())
            continue;
        const QString path = resolveTarget(*target);
        const std::optional<QByteArray> part = archive.read(path);
        if (!part)
            continue;
        QList<QStringList> rows = readSheet(decodeUtf8(*part, path), shared, path);
        // Besides the limit on each sheet, all sheets together may hold at most twice that many
        // cells.
        cells += rows.isEmpty() ? 0 : qint64(rows.size()) * rows.first().size();
        if (cells > kMaxSheetCells * 2)
            fail(QStringLiteral("This spreadsheet is too large to open here."));
        // When a name occurs twice, the later sheet's rows replace the earlier ones in the earlier
        // position. Names therefore stay unique, which lookup by name depends on.
        auto same = std::find_if(buffer->m_sheets.begin(), buffer->m_sheets.end(),
            [&ref](const QPair<QString, QList<QStringList>> &sheet) { return sheet.first == ref.name; });
        if (same != buffer->m_sheets.end())
            same->second = std::move(rows);
        else
            buffer->m_sheets.append({ ref.name, std::move(rows) });
    }
    if (!buffer->m_sheets.isEmpty())
        buffer->m_activeSheet = buffer->m_sheets.first().first;
    buffer->setOriginalBytes(bytes);
    return buffer;
}

// Null means there is no sheet of that name, while an empty sheet gives a pointer to an empty
// list. The pointer leads into m_sheets and is good only as long as that list is unchanged.
const QList<QStringList> *XlsxBuffer::sheet(const QString &name) const
{
    for (const auto &entry : m_sheets) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}

QStringList XlsxBuffer::sheetNames() const
{
    QStringList names;
    for (const auto &entry : m_sheets)
        names.append(entry.first);
    return names;
}

void XlsxBuffer::setActiveSheetName(const QString &name)
{
    if (m_activeSheet == name)
        return;
    // The name is stored without a lookup; for one that matches no sheet, the methods below answer
    // with empty results.
    m_activeSheet = name;
    emit changed();
}

QStringList XlsxBuffer::headersFor(const QString &sheetName) const
{
    const QList<QStringList> *rows = sheet(sheetName);
    // The first grid row serves as the header, and bodyFor returns the rest. The grid starts at
    // row 1 of the sheet, so a table that begins further down has a header of empty strings.
    return rows && !rows->isEmpty() ? rows->first() : QStringList();
}

QList<QStringList> XlsxBuffer::bodyFor(const QString &sheetName) const
{
    const QList<QStringList> *rows = sheet(sheetName);
    return rows && rows->size() > 1 ? rows->mid(1) : QList<QStringList>();
}

QByteArray XlsxBuffer::exportSheetAsCsv(const QString &sheetName) const
{
    const QList<QStringList> *rows = sheet(sheetName);
    if (!rows)
        return {};
    QString text;
    for (const QStringList &row : *rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text.append(QLatin1Char(','));
            text.append(csvEscape(row[c]));
        }
        // Every row ends with CRLF, the last one included, and the header row is part of the
        // output. The cells a and b,c give the line a,"b,c".
        text.append(QLatin1String("\r\n"));
    }
    return text.toUtf8();
}
