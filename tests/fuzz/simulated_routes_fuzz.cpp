// Feeds arbitrary requests to the simulated onboarding route table. The
// input is read as lines, each one request: a first character that picks
// the method by remainder, the path up to the first blank, and a JSON body
// after it. One session answers all lines of an input, so sequences of
// commits and back steps are explored too. A request may only be answered
// or refused with SimulatedSessionError, JsonShapeError or, for a step the
// walk has not got, DemoRunRefusal; after each one
// the walker state must report a progress within its total.
#include "record_fuzz.h"
#include "services/onboarding/demo_run_refusal.h"
#include "services/onboarding/simulated/simulated_onboarding_routes.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"

#include <QJsonDocument>
#include <QList>
#include <QUrlQuery>

namespace {

const char *const kTarget = "simulated_routes_fuzz";
const char *const kMethods[] = { "GET", "POST", "PUT", "PATCH", "DELETE", "post" };
const char *const kPersonas[] = { "FOUNDER", "POLITICIAN", "RESTAURANT_OWNER", "BRAND", "OTHER", "ASTRONAUT" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const bool personaLess = data[0] & 0x80;
    const QString persona = QString::fromLatin1(kPersonas[(data[0] & 0x7F) % std::size(kPersonas)]);
    SimulatedOnboardingSession session(personaLess ? std::nullopt : std::optional<QString>(persona), data[0] % 17);
    for (const QByteArray &line : input.split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray method = kMethods[static_cast<unsigned char>(line.at(0)) % std::size(kMethods)];
        const QByteArray rest = line.mid(1);
        const qsizetype blank = rest.indexOf(' ');
        const QString path = QString::fromUtf8(blank < 0 ? rest : rest.left(blank));
        const QJsonDocument body = QJsonDocument::fromJson(blank < 0 ? QByteArray() : rest.mid(blank + 1));
        try {
            const SimulatedFixtureResponse answer
                = answerSimulatedRequest(session, method, path, QUrlQuery(), body.object());
            if (answer.body)
                (void)QJsonDocument(*answer.body).toJson(QJsonDocument::Compact);
            if (answer.statusCode != 200 && answer.statusCode != 204)
                recordfuzz::fault(kTarget, "a route answered a status it has no reason for");
        } catch (const SimulatedSessionError &) {
        } catch (const JsonShapeError &) {
        } catch (const DemoRunRefusal &) {
        } catch (...) {
            recordfuzz::fault(kTarget, "a route failed with an unexpected exception");
        }
        const QJsonObject progress = session.stateJson().value("progress").toObject();
        const int completed = progress.value("completed").toInt();
        const int total = progress.value("total").toInt();
        if (completed < 0 || completed > total)
            recordfuzz::fault(kTarget, "the progress left its range");
    }
    return 0;
}
