#pragma once

#include "services/documents/artifact.h"

#include <QList>
#include <QStringList>
#include <stdexcept>

// A spreadsheet workbook, read once into text grids, one per sheet, and
// never edited: serialize() gives back the bytes it was built from. A sheet
// exports as CSV, which the panel opens as an editable table.
class XlsxBuffer : public EditableArtifact
{
    Q_OBJECT

public:
    // Largest uncompressed part read from the archive, and largest grid of
    // one sheet: a few kilobytes of zip must not fill the memory.
    static constexpr qint64 kMaxPartBytes = 64LL * 1024 * 1024;
    static constexpr qint64 kMaxSheetCells = 4LL * 1000 * 1000;

    // Throws std::runtime_error with a sentence to show when the bytes are
    // not a zip archive, a part is not UTF-8 or not well-formed XML, or the
    // workbook is too large to open; no partial buffer is made.
    static std::unique_ptr<XlsxBuffer> fromBytes(const QByteArray &bytes);

    QString kind() const override { return QStringLiteral("xlsx"); }
    QStringList sheetNames() const;
    std::optional<QString> activeSheetName() const { return m_activeSheet; }
    void setActiveSheetName(const QString &name);
    // The sheet's first row; empty for an unknown sheet or one without rows.
    QStringList headersFor(const QString &sheetName) const;
    // The rows after the first.
    QList<QStringList> bodyFor(const QString &sheetName) const;
    // CR LF after every row; zero bytes for an unknown sheet.
    QByteArray exportSheetAsCsv(const QString &sheetName) const;
    QByteArray serialize() const override { return originalBytes().value_or(QByteArray()); }

    // "A1" is 0, "AA3" 26; -1 when it does not begin with a letter.
    static qint64 columnRefToIndex(const QString &reference);

private:
    XlsxBuffer() = default;
    const QList<QStringList> *sheet(const QString &name) const;

    QList<QPair<QString, QList<QStringList>>> m_sheets;
    std::optional<QString> m_activeSheet;
};
