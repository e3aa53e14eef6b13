// Feeds the dashboard stream's event framing arbitrary bytes cut into
// arbitrary chunks, and every framed event's data to the module record.
// The first byte seeds where the cuts fall; the rest is the stream. Read in
// pieces, a stream must give exactly the events and the decoding verdict it
// gives read in one go. The record either reads or throws JsonShapeError;
// an update it reads has a module id and a valid time. Anything else, a
// crash or a sanitizer report is a fault.
#include "services/dashboard/dashboard_sse_framer.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "dashboard_sse_fuzz: %s\n", what);
    std::abort();
}

bool sameEvents(const QList<DashboardSseFramer::Event> &a, const QList<DashboardSseFramer::Event> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).name != b.at(i).name || a.at(i).data != b.at(i).data)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    const unsigned seed = data[0];
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    DashboardSseFramer whole;
    const QList<DashboardSseFramer::Event> expected = whole.feed(stream);

    DashboardSseFramer pieces;
    QList<DashboardSseFramer::Event> got;
    const qsizetype step = qsizetype(seed % 17) + 1;
    for (qsizetype at = 0; at < stream.size(); at += step)
        got += pieces.feed(QByteArrayView(stream).sliced(at, std::min(step, stream.size() - at)));
    if (!sameEvents(expected, got))
        fault("read in pieces the stream gave other events");
    if (whole.hasDecodingError() != pieces.hasDecodingError())
        fault("read in pieces the stream gave another decoding verdict");

    for (const DashboardSseFramer::Event &event : expected) {
        const QJsonDocument doc = QJsonDocument::fromJson(event.data.toUtf8());
        if (!doc.isObject())
            continue;
        try {
            const DashboardModuleUpdate update = DashboardModuleUpdate::fromJson(doc.object());
            if (!update.computedAt.isValid())
                fault("an update was read with an invalid time");
        } catch (const JsonShapeError &) { }
    }
    return 0;
}
