#include "services/documents/csv_record_index.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CSV_SCAN_AVX2 1
#endif

namespace {

constexpr qsizetype kCsvBlock = 64;

// One bit per byte of a 64-byte block, lowest bit first.
struct CsvBlockMasks
{
    quint64 quote = 0;
    quint64 comma = 0;
    quint64 lf = 0;
    quint64 cr = 0;
};

#if defined(__SSE2__)
quint64 csvBlockMaskOf(const __m128i (&lanes)[4], char wanted)
{
    const __m128i needle = _mm_set1_epi8(wanted);
    quint64 mask = 0;
    for (int k = 0; k < 4; ++k)
        mask |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(lanes[k], needle)))) << (16 * k);
    return mask;
}

CsvBlockMasks csvBlockMasksAt(const char *at)
{
    __m128i lanes[4];
    for (int k = 0; k < 4; ++k)
        std::memcpy(&lanes[k], at + 16 * k, sizeof(__m128i));
    return { csvBlockMaskOf(lanes, '"'), csvBlockMaskOf(lanes, ','), csvBlockMaskOf(lanes, '\n'),
        csvBlockMaskOf(lanes, '\r') };
}
#else
CsvBlockMasks csvBlockMasksAt(const char *at)
{
    CsvBlockMasks masks;
    for (int k = 0; k < kCsvBlock; ++k) {
        const quint64 bit = quint64(1) << k;
        switch (at[k]) {
        case '"':
            masks.quote |= bit;
            break;
        case ',':
            masks.comma |= bit;
            break;
        case '\n':
            masks.lf |= bit;
            break;
        case '\r':
            masks.cr |= bit;
            break;
        default:
            break;
        }
    }
    return masks;
}
#endif

#if defined(CSV_SCAN_AVX2)
__attribute__((target("avx2"))) quint64 csvBlockMaskOfAvx2(__m256i low, __m256i high, char wanted)
{
    const __m256i needle = _mm256_set1_epi8(wanted);
    return quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, needle))))
        | (quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, needle)))) << 32);
}

__attribute__((target("avx2"))) CsvBlockMasks csvBlockMasksAvx2(const char *at)
{
    __m256i low;
    __m256i high;
    std::memcpy(&low, at, sizeof(__m256i));
    std::memcpy(&high, at + 32, sizeof(__m256i));
    return { csvBlockMaskOfAvx2(low, high, '"'), csvBlockMaskOfAvx2(low, high, ','),
        csvBlockMaskOfAvx2(low, high, '\n'), csvBlockMaskOfAvx2(low, high, '\r') };
}
#endif

// Room for the record starts, so they are allocated once: growing them
// copies them and touches fresh pages for each copy. The line ends of a
// first stretch of the input give its records per byte; line ends inside
// quotes only make the guess larger, which costs address space but not
// pages, as room never written is never touched. The guess is capped at a
// record per four bytes, so a stretch of blank lines cannot ask for many
// times the input; past the room the starts grow as before.
size_t estimatedRecordStarts(const char *data, qsizetype size, qsizetype begin)
{
    constexpr qsizetype kSample = 64 * 1024;
    const qsizetype rest = size - begin;
    const qsizetype sample = std::min(kSample, rest);
    const char *from = data + begin;
    qsizetype ends = std::count(from, from + sample, '\n');
    if (ends == 0)
        ends = std::count(from, from + sample, '\r');
    // One start per record and one for the end of the input.
    const qsizetype margin = 16;
    if (sample == rest)
        return size_t(ends + margin);
    const double perByte = double(ends) / double(sample);
    const double guess = perByte * double(rest) * 1.125;
    return size_t(std::min(guess, double(rest) / 4) + margin);
}

// Bit i of the result is the parity of bits 0..i.
quint64 csvPrefixParity(quint64 bits)
{
    bits ^= bits << 1;
    bits ^= bits << 2;
    bits ^= bits << 4;
    bits ^= bits << 8;
    bits ^= bits << 16;
    bits ^= bits << 32;
    return bits;
}

// The pass over the bytes that finds the record starts and counts fields.
// Blocks of 64 bytes go through bit masks: quotes toggle the quoted state
// (a doubled quote toggles twice, which leaves every other byte where it
// was), so the separators and line ends outside quotes fall out of a prefix
// parity. That holds while every quote that opens stands at the start of a
// field; a block with a quote elsewhere, which the reading takes literally,
// and the last partial block go byte by byte.
template<typename Offset, CsvBlockMasks (*blockMasks)(const char *)> class CsvRecordScanner
{
public:
    CsvRecordScanner(const char *data, qsizetype size, std::vector<Offset> &starts)
        : m_data(data)
        , m_size(size)
        , m_starts(starts)
    { }

    void run(qsizetype begin)
    {
        m_starts.clear();
        m_starts.reserve(estimatedRecordStarts(m_data, m_size, begin));
        m_starts.push_back(Offset(begin));
        qsizetype at = begin;
        while (at + kCsvBlock <= m_size) {
            if (block(at)) {
                at += kCsvBlock;
                continue;
            }
            // A quote that a toggle would misread: this block byte by byte.
            if (m_afterCloser && m_data[at] == '"') {
                // The quote before was the first of a doubled pair.
                m_inQuote = true;
                ++at;
            }
            m_afterCloser = false;
            at = bytewise(at, at + kCsvBlock);
        }
        if (m_afterCloser && at < m_size && m_data[at] == '"') {
            m_inQuote = true;
            ++at;
        }
        m_afterCloser = false;
        bytewise(at, m_size);
        if (qsizetype(m_starts.back()) < m_size) {
            m_widest = std::max(m_widest, m_commas + 1);
            m_starts.push_back(Offset(m_size));
            m_lastTerminated = false;
        }
    }

    qsizetype widest() const { return m_widest; }
    bool lastTerminated() const { return m_lastTerminated; }

private:
    void endRecord(qsizetype next)
    {
        m_widest = std::max(m_widest, m_commas + 1);
        m_commas = 0;
        m_starts.push_back(Offset(next));
    }

    // False when the block holds a quote that does not open a field and is
    // not the second of a doubled pair; the state is then left as it was.
    bool block(qsizetype at)
    {
        const CsvBlockMasks masks = blockMasks(m_data + at);
        if (m_inQuote && masks.quote == 0)
            return true;
        // Bit i set when byte i is read outside quotes (a quote that opens
        // counts as outside, one that closes as inside).
        const quint64 toggled = masks.quote == 0 ? 0 : csvPrefixParity(masks.quote) ^ masks.quote;
        const quint64 outside = m_inQuote ? toggled : ~toggled;
        const quint64 separators = (masks.comma | masks.lf | masks.cr) & outside;
        quint64 closers = 0;
        if (masks.quote != 0) {
            const quint64 openers = masks.quote & outside;
            closers = masks.quote & ~outside;
            const quint64 mayOpen = (separators << 1) | (closers << 1) | quint64(m_fieldStart) | quint64(m_afterCloser);
            if ((openers & ~mayOpen) != 0)
                return false;
        }
        const quint64 lf = masks.lf & outside;
        const quint64 cr = masks.cr & outside;
        const bool lfNext = at + kCsvBlock < m_size && m_data[at + kCsvBlock] == '\n';
        // A CR followed by LF ends its record at the LF.
        quint64 ends = lf | (cr & ~((masks.lf >> 1) | (quint64(lfNext) << 63)));
        quint64 commas = masks.comma & outside;
        while (ends != 0) {
            const int bit = std::countr_zero(ends);
            const quint64 upTo = (quint64(2) << bit) - 1;
            m_commas += std::popcount(commas & upTo);
            commas &= ~upTo;
            endRecord(at + bit + 1);
            ends &= ends - 1;
        }
        m_commas += std::popcount(commas);
        const quint64 last = quint64(1) << 63;
        m_fieldStart = (separators & last) != 0;
        m_afterCloser = (closers & last) != 0;
        // The state after the last byte: inside when it was inside and no
        // quote closed it, or it is a quote that opened.
        const bool lastOutside = (outside & last) != 0;
        const bool lastQuote = (masks.quote & last) != 0;
        m_inQuote = lastOutside == lastQuote;
        return true;
    }

    // Reads from `at` until at least `stop`; returns where it stopped.
    qsizetype bytewise(qsizetype at, qsizetype stop)
    {
        while (at < stop) {
            if (m_inQuote) {
                const void *found = std::memchr(m_data + at, '"', size_t(m_size - at));
                if (!found)
                    return m_size;
                at = static_cast<const char *>(found) - m_data + 1;
                if (at < m_size && m_data[at] == '"') {
                    ++at;
                    continue;
                }
                m_inQuote = false;
                m_fieldStart = false;
                continue;
            }
            const char c = m_data[at];
            if (c == ',') {
                ++m_commas;
                m_fieldStart = true;
                ++at;
            } else if (c == '\n' || c == '\r') {
                at += (c == '\r' && at + 1 < m_size && m_data[at + 1] == '\n') ? 2 : 1;
                endRecord(at);
                m_fieldStart = true;
            } else if (c == '"' && m_fieldStart) {
                m_inQuote = true;
                m_fieldStart = false;
                ++at;
            } else {
                m_fieldStart = false;
                ++at;
            }
        }
        return at;
    }

    const char *m_data;
    qsizetype m_size;
    std::vector<Offset> &m_starts;
    bool m_inQuote = false;
    // The next byte starts a field: the record's start or after a comma.
    bool m_fieldStart = true;
    // The last byte of the block before was a quote that closed (in the
    // toggle's reading), so a quote now is the second of a doubled pair.
    bool m_afterCloser = false;
    qsizetype m_commas = 0;
    qsizetype m_widest = 0;
    bool m_lastTerminated = true;
};

struct CsvScanResult
{
    qsizetype widest = 0;
    bool lastTerminated = true;
};

template<typename Offset, CsvBlockMasks (*blockMasks)(const char *)>
CsvScanResult scanCsvRecordsWith(const char *data, qsizetype size, qsizetype begin, std::vector<Offset> &starts)
{
    CsvRecordScanner<Offset, blockMasks> scanner(data, size, starts);
    scanner.run(begin);
    return { scanner.widest(), scanner.lastTerminated() };
}

#if defined(CSV_SCAN_AVX2)
// Everything inlined into one function built for AVX2, taken when the
// processor has it.
template<typename Offset>
__attribute__((target("avx2"), flatten)) CsvScanResult scanCsvRecordsAvx2(
    const char *data, qsizetype size, qsizetype begin, std::vector<Offset> &starts)
{
    return scanCsvRecordsWith<Offset, csvBlockMasksAvx2>(data, size, begin, starts);
}
#endif

template<typename Offset>
CsvScanResult scanCsvRecordsOnce(const char *data, qsizetype size, qsizetype begin, std::vector<Offset> &starts)
{
#if defined(CSV_SCAN_AVX2)
    if (__builtin_cpu_supports("avx2"))
        return scanCsvRecordsAvx2(data, size, begin, starts);
#endif
    return scanCsvRecordsWith<Offset, csvBlockMasksAt>(data, size, begin, starts);
}

// From here an input is read in parts at once, each but the first on a
// thread of its own: the pass is most of the time from a large file's bytes
// to its first frame, and one thread reads the bytes at about half the
// speed the memory gives several.
constexpr qsizetype kPartsFrom = 4 * 1024 * 1024;
constexpr qsizetype kPartBytes = 2 * 1024 * 1024;
constexpr qsizetype kMostParts = 4;

// Reads the records in parts cut at the first line end at or after each
// cut: each part as an input of its own that ends at the next cut, all at
// once. A part is right when the one before it ended a record at its cut,
// which that part tells (it ends outside quotes with a record start
// there): the state there is then that of a fresh input. Each part's
// starts are left in `parts`, where its pass wrote them. When one is not
// (the line end stood inside a quoted field), the whole input is read
// again in one pass, into one part.
template<typename Offset>
CsvScanResult scanCsvRecordsInParts(const char *data, qsizetype size, qsizetype begin,
    const std::vector<qsizetype> &cuts, std::vector<std::vector<Offset>> &parts)
{
    std::vector<qsizetype> bounds { begin };
    for (const qsizetype cut : cuts) {
        const qsizetype from = std::max(cut, bounds.back());
        const void *found = from < size ? std::memchr(data + from, '\n', size_t(size - from)) : nullptr;
        const qsizetype bound = found ? static_cast<const char *>(found) - data + 1 : size;
        if (bound >= size)
            break;
        bounds.push_back(bound);
    }
    bounds.push_back(size);
    const size_t count = bounds.size() - 1;
    parts.assign(count, {});
    if (count == 1)
        return scanCsvRecordsOnce(data, size, begin, parts[0]);
    std::vector<CsvScanResult> scanned(count);
    std::vector<std::exception_ptr> failed(count);
    {
        std::vector<std::jthread> readers;
        readers.reserve(count - 1);
        for (size_t k = 1; k < count; ++k) {
            readers.emplace_back([&, k] {
                try {
                    scanned[k] = scanCsvRecordsOnce(data, bounds[k + 1], bounds[k], parts[k]);
                } catch (...) {
                    failed[k] = std::current_exception();
                }
            });
        }
        scanned[0] = scanCsvRecordsOnce(data, bounds[1], begin, parts[0]);
    }
    for (const std::exception_ptr &failure : failed) {
        if (failure)
            std::rethrow_exception(failure);
    }
    CsvScanResult whole { 0, scanned.back().lastTerminated };
    for (size_t k = 0; k < count; ++k) {
        const bool endsAtCut = k + 1 == count
            || (scanned[k].lastTerminated && !parts[k].empty() && qsizetype(parts[k].back()) == bounds[k + 1]);
        if (!endsAtCut) {
            parts.assign(1, {});
            return scanCsvRecordsOnce(data, size, begin, parts[0]);
        }
        whole.widest = std::max(whole.widest, scanned[k].widest);
    }
    return whole;
}

template<typename Offset>
CsvScanResult scanCsvRecords(const char *data, qsizetype size, qsizetype begin, std::vector<std::vector<Offset>> &parts)
{
    const qsizetype length = size - begin;
    std::vector<qsizetype> cuts;
    if (length >= kPartsFrom) {
        const qsizetype threads = std::max<qsizetype>(2, qsizetype(std::thread::hardware_concurrency()));
        const qsizetype count = std::clamp<qsizetype>(length / kPartBytes, 2, std::min(threads, kMostParts));
        for (qsizetype k = 1; k < count; ++k)
            cuts.push_back(begin + length / count * k);
    }
    return scanCsvRecordsInParts(data, size, begin, cuts, parts);
}

// Appends quoted content, CR and CR LF turned into LF.
void appendCsvQuotedPiece(QByteArray &out, const char *from, qsizetype length)
{
    const char *end = from + length;
    while (from < end) {
        const void *cr = std::memchr(from, '\r', size_t(end - from));
        if (!cr) {
            out.append(from, end - from);
            return;
        }
        const char *at = static_cast<const char *>(cr);
        out.append(from, at - from);
        out.append('\n');
        from = at + 1;
        if (from < end && *from == '\n')
            ++from;
    }
}

const char *findCsvComma(const char *from, const char *end)
{
    const void *comma = std::memchr(from, ',', size_t(end - from));
    return comma ? static_cast<const char *>(comma) : end;
}

QString decodeCsvField(const char *from, qsizetype length)
{
    // QString::fromUtf8 drops a leading byte-order mark; inside the file it
    // is a cell's content. A whole sequence, so splitting it off changes
    // nothing else.
    QString marks;
    while (length >= 3 && std::memcmp(from, "\xEF\xBB\xBF", 3) == 0) {
        marks.append(QChar(0xFEFF));
        from += 3;
        length -= 3;
    }
    return marks.isEmpty() ? QString::fromUtf8(from, length) : marks + QString::fromUtf8(from, length);
}

} // namespace

CsvRecordIndex::CsvRecordIndex()
    : m_narrowParts { { 0 } }
{ }

CsvRecordIndex::CsvRecordIndex(QByteArray bytes)
    : CsvRecordIndex(std::move(bytes), false, std::nullopt)
{ }

CsvRecordIndex CsvRecordIndex::withWideOffsets(QByteArray bytes)
{
    return CsvRecordIndex(std::move(bytes), true, std::nullopt);
}

CsvRecordIndex CsvRecordIndex::inPartsFrom(QByteArray bytes, std::vector<qsizetype> cuts, bool wide)
{
    return CsvRecordIndex(std::move(bytes), wide, std::move(cuts));
}

CsvRecordIndex::CsvRecordIndex(QByteArray bytes, bool wide, std::optional<std::vector<qsizetype>> cuts)
    : m_bytes(std::move(bytes))
    , m_wide(wide || quint64(m_bytes.size()) > std::numeric_limits<quint32>::max())
{
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    const qsizetype begin = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    const auto scan = [&](auto &parts) {
        const CsvScanResult scanned
            = cuts ? scanCsvRecordsInParts(data, size, begin, *cuts, parts) : scanCsvRecords(data, size, begin, parts);
        // Each part's list holds a start per record of its own and one past
        // its last.
        m_partFirst.assign(1, 0);
        for (size_t k = 0; k + 1 < parts.size(); ++k)
            m_partFirst.push_back(m_partFirst.back() + qsizetype(parts[k].size()) - 1);
        m_recordCount = m_partFirst.back() + qsizetype(parts.back().size()) - 1;
        return scanned;
    };
    const CsvScanResult scanned = m_wide ? scan(m_wideParts) : scan(m_narrowParts);
    m_widest = scanned.widest;
    m_lastTerminated = scanned.lastTerminated;
}

QByteArrayView CsvRecordIndex::recordBytes(qsizetype record) const
{
    if (record < 0 || record >= recordCount())
        return {};
    const char *data = m_bytes.constData();
    const qsizetype begin = start(record);
    qsizetype end = start(record + 1);
    if (record + 1 < recordCount() || m_lastTerminated) {
        // Drop the line end: LF, CR or CR LF.
        --end;
        if (data[end] == '\n' && end > begin && data[end - 1] == '\r')
            --end;
    }
    return QByteArrayView(data + begin, end - begin);
}

QStringList CsvRecordIndex::fields(qsizetype record) const
{
    if (record < 0 || record >= recordCount())
        return {};
    return decodeRecord(recordBytes(record));
}

QStringList CsvRecordIndex::decodeRecord(QByteArrayView record)
{
    QStringList out;
    const char *at = record.data();
    const char *end = at + record.size();
    QByteArray unquoted;
    for (;;) {
        if (at < end && *at == '"') {
            ++at;
            unquoted.clear();
            for (;;) {
                const void *found = std::memchr(at, '"', size_t(end - at));
                const char *quote = found ? static_cast<const char *>(found) : end;
                appendCsvQuotedPiece(unquoted, at, quote - at);
                if (!found) {
                    at = end;
                    break;
                }
                if (quote + 1 < end && quote[1] == '"') {
                    unquoted.append('"');
                    at = quote + 2;
                    continue;
                }
                at = quote + 1;
                break;
            }
            // Text after the closing quote belongs to the field. It is decoded
            // on its own: the quote between ends a cut UTF-8 sequence before
            // it, as it does when the whole text is decoded at once.
            const char *comma = findCsvComma(at, end);
            QString field = decodeCsvField(unquoted.constData(), unquoted.size());
            if (comma > at)
                field += decodeCsvField(at, comma - at);
            at = comma;
            out.append(field);
        } else {
            const char *comma = findCsvComma(at, end);
            out.append(decodeCsvField(at, comma - at));
            at = comma;
        }
        if (at >= end)
            break;
        ++at;
    }
    return out;
}
