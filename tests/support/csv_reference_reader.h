#pragma once

// A plain eager CSV reader and writer, character by character over the
// whole decoded text: what CsvBuffer's lazy reading and its save must agree
// with, cell for cell and byte for byte. Slow on purpose; tests and the fuzz
// target only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace csvreference {

struct Table
{
    QStringList headers;
    QList<QStringList> rows;

    bool operator==(const Table &other) const = default;
};

inline QList<QStringList> records(const QByteArray &input)
{
    // One decoding of the whole input: a leading byte-order mark dropped,
    // malformed sequences (a cut one at the end too) replaced.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(input);
    QList<QStringList> out;
    QStringList record;
    QString field;
    bool started = false;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        const QChar c = text[i];
        if (c == u'"' && field.isEmpty()) {
            started = true;
            ++i;
            while (i < size) {
                if (text[i] == u'"') {
                    if (i + 1 < size && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == u'\r') {
                    field += u'\n';
                    i += (i + 1 < size && text[i + 1] == u'\n') ? 2 : 1;
                    continue;
                }
                field += text[i++];
            }
            continue;
        }
        if (c == u',') {
            started = true;
            record.append(field);
            field.clear();
            ++i;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            i += (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ? 2 : 1;
            record.append(field);
            field.clear();
            out.append(record);
            record.clear();
            started = false;
            continue;
        }
        started = true;
        field += c;
        ++i;
    }
    if (started || !field.isEmpty() || !record.isEmpty()) {
        record.append(field);
        out.append(record);
    }
    return out;
}

// Headers from the first record, widened with column_N to the widest
// record; every row padded to that width.
inline Table table(const QByteArray &input)
{
    const QList<QStringList> all = records(input);
    Table out;
    if (all.isEmpty()) {
        out.headers = { QStringLiteral("column_1") };
        return out;
    }
    out.headers = all.first();
    qsizetype widest = 0;
    for (const QStringList &record : all)
        widest = std::max(widest, record.size());
    while (out.headers.size() < widest)
        out.headers.append(QStringLiteral("column_") + QString::number(out.headers.size() + 1));
    for (qsizetype r = 1; r < all.size(); ++r) {
        QStringList row = all[r];
        while (row.size() < widest)
            row.append(QString());
        out.rows.append(row);
    }
    return out;
}

inline QString field(const QString &cell, bool startsFile)
{
    const bool quoted = cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\r') || cell.contains(u'\n')
        || (startsFile && cell.startsWith(QChar(0xFEFF)));
    if (!quoted)
        return cell;
    QString out = cell;
    out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// Minimal quoting, CR LF between records, none after the last; a record of
// one empty field is written "".
inline QByteArray written(const Table &table)
{
    QString text;
    QList<QStringList> all { table.headers };
    all.append(table.rows);
    for (qsizetype r = 0; r < all.size(); ++r) {
        if (r > 0)
            text += QStringLiteral("\r\n");
        const QStringList &cells = all[r];
        if (cells.size() == 1 && cells.first().isEmpty()) {
            text += QStringLiteral("\"\"");
            continue;
        }
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                text += u',';
            text += field(cells[c], r == 0 && c == 0);
        }
    }
    return text.toUtf8();
}

} // namespace csvreference
