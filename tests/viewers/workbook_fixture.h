/*
 * Builds an xlsx archive in memory from sheet names and rows of text and reads it back through
 * XlsxBuffer, so tests need no workbook file. The loop makes one part for each sheet and gathers
 * their names and relations, from which the two parts that tie the workbook together are made
 * before all are zipped.
 */
#pragma once

#include "services/documents/xlsx_buffer.h"

#include <QBuffer>
#include <QList>
#include <QPair>
#include <QStringList>
#include <memory>
#include <quazip.h>
#include <quazipfile.h>

// A real workbook archive: each sheet a list of rows of inline-string cells;
// an empty text leaves the cell out.
inline std::unique_ptr<XlsxBuffer> workbookOf(const QList<QPair<QString, QList<QStringList>>> &sheets)
{
    QByteArray names;
    QByteArray relations;
    QList<QPair<QString, QByteArray>> parts;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // Counted from 1 and used for the sheet's id, its relation and its file name, which must
        // agree: the first sheet is rId1 in sheet1.xml.
        const QByteArray number = QByteArray::number(i + 1);
        names += "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + number + "\" r:id=\"rId" + number
            + "\"/>";
        relations += "<Relationship Id=\"rId" + number + "\" Target=\"worksheets/sheet" + number + ".xml\"/>";
        QByteArray rows;
        for (qsizetype r = 0; r < sheets[i].second.size(); ++r) {
            rows += "<row r=\"" + QByteArray::number(r + 1) + "\">";
            const QStringList &cells = sheets[i].second[r];
            for (qsizetype c = 0; c < cells.size(); ++c) {
                // The column still counts, so in a row of "a", "" and "b" the last lands in C1.
                if (cells[c].isEmpty())
                    continue;
                // Row 1, column 2 gives C2; a single letter reaches from A to Z, so 26 cells a
                // row.
                const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
                rows += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + cells[c].toUtf8() + "</t></is></c>";
            }
            rows += "</row>";
        }
        parts.append({ "xl/worksheets/sheet" + number + ".xml",
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
                + "</sheetData></worksheet>" });
    }
    parts.append({ "xl/workbook.xml",
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
            + names + "</sheets></workbook>" });
    parts.append({ "xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relations
            + "</Relationships>" });
    QByteArray bytes;
    QBuffer device(&bytes);
    QuaZip zip(&device);
    zip.open(QuaZip::mdCreate);
    for (const auto &[name, content] : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(content);
        file.close();
    }
    // Closing writes the archive's directory, without which the bytes could not be read as a zip.
    zip.close();
    return XlsxBuffer::fromBytes(bytes);
}
