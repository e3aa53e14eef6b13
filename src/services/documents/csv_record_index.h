#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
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
    // The same index read in two halves at once, split at the first line end
    // at or after `middle`, as a large input is read: the halves must read
    // as the one pass does wherever the split falls.
    static CsvRecordIndex inHalvesFrom(QByteArray bytes, qsizetype middle, bool wide = false);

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
    // middle < 0: in halves from the middle when the input is large.
    CsvRecordIndex(QByteArray bytes, bool wide, qsizetype middle);
    qsizetype start(qsizetype record) const
    {
        if (record < m_headEnd)
            return m_wide ? m_wideStarts[size_t(record)] : qsizetype(m_narrowStarts[size_t(record)]);
        const auto at = size_t(record - m_headEnd);
        return m_wide ? m_wideTail[at] : qsizetype(m_narrowTail[at]);
    }

    QByteArray m_bytes;
    // The start of every record, then the end of the input: in 32 bits
    // while the input is under 4 GiB, which halves what the open writes
    // and the pages it touches beside the bytes it reads. A large input's
    // second half keeps its starts where its pass wrote them (the tail,
    // from the start of its first record on), so they are written once.
    std::vector<quint32> m_narrowStarts;
    std::vector<qsizetype> m_wideStarts;
    std::vector<quint32> m_narrowTail;
    std::vector<qsizetype> m_wideTail;
    // The starts before this one are in the first list, the rest in the
    // tail (all of them without one).
    qsizetype m_headEnd = 1;
    qsizetype m_recordCount = 0;
    bool m_wide = false;
    qsizetype m_widest = 0;
    // The last record ends in a line end (false when the input just stops).
    bool m_lastTerminated = true;
};
