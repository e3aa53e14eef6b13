#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <optional>
#include <vector>

// Where each record of CSV bytes starts, found in one pass when it is built,
// and one record's fields decoded when they are asked for. The bytes are
// shared, never copied, and nothing is decoded up front, so opening a large
// file costs about as much as counting its lines.
//
// The reading: records end at LF, CR or CR LF outside quotes. A field that
// starts with a double quote is quoted: commas and line ends inside it are
// literal, two quotes stand for one, CR and CR LF become LF, and a missing
// closing quote takes the rest of the input; text after the closing quote
// belongs to the same field. A quote anywhere else is literal. A final line
// end adds no record; an empty line elsewhere is a record of one empty
// field. A leading UTF-8 byte-order mark is skipped; malformed UTF-8 becomes
// U+FFFD.
class CsvRecordIndex
{
public:
    CsvRecordIndex();
    explicit CsvRecordIndex(QByteArray bytes);
    // The same index with its record starts held in 64 bits whatever the
    // size, as an input of 4 GiB or more has them: the two forms must read
    // alike.
    static CsvRecordIndex withWideOffsets(QByteArray bytes);
    // The same index read in parts at once, cut at the first line end at or
    // after each of `cuts` (and after the cut before it), as a large input is
    // read: the parts must read as the one pass does wherever the cuts fall.
    static CsvRecordIndex inPartsFrom(QByteArray bytes, std::vector<qsizetype> cuts, bool wide = false);

    const QByteArray &bytes() const { return m_bytes; }
    qsizetype recordCount() const { return m_recordCount; }
    // The most fields of any record; 0 without records.
    qsizetype widestRecord() const { return m_widest; }
    // The record's bytes as in the file, without its line end.
    QByteArrayView recordBytes(qsizetype record) const;
    // The record's fields, decoded; empty outside the records.
    QStringList fields(qsizetype record) const;

    // The fields of one record's bytes (no line end outside quotes).
    static QStringList decodeRecord(QByteArrayView record);

private:
    // No cuts: in parts of its own choosing when the input is large.
    CsvRecordIndex(QByteArray bytes, bool wide, std::optional<std::vector<qsizetype>> cuts);
    qsizetype start(qsizetype record) const
    {
        size_t part = 0;
        while (part + 1 < m_partFirst.size() && record >= m_partFirst[part + 1])
            ++part;
        const auto at = size_t(record - m_partFirst[part]);
        return m_wide ? m_wideParts[part][at] : qsizetype(m_narrowParts[part][at]);
    }

    QByteArray m_bytes;
    // The start of every record, then the end of the input: in 32 bits
    // while the input is under 4 GiB, which halves what the open writes
    // and the pages it touches beside the bytes it reads. An input read in
    // parts keeps each part's starts where its pass wrote them, so they are
    // written once; a part's list ends with the start of the next part's
    // first record, which that part's list begins with.
    std::vector<std::vector<quint32>> m_narrowParts;
    std::vector<std::vector<qsizetype>> m_wideParts;
    // The first record of each part.
    std::vector<qsizetype> m_partFirst { 0 };
    qsizetype m_recordCount = 0;
    bool m_wide = false;
    qsizetype m_widest = 0;
    // The last record ends in a line end (false when the input just stops).
    bool m_lastTerminated = true;
};
