/*
 * Serves generated demo media, plus a manifest and download route for the ffmpeg and ffprobe found
 * on this machine. Media are rendered by running ffmpeg on first request and then cached for the
 * life of the process, while the tool binaries are read from disk again on each request. Empty
 * bytes are the common failure signal: helpers return them when something is missing, and the
 * handlers turn them into a 404 or leave the entry out. The caller receives the shared switches
 * that make the handlers send broken replies.
 */
#include "routes/video_tools_routes.h"

#include "fake_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace fake {

namespace {

// ffmpeg's arguments for each demo medium: a test picture with a tone, and
// a spoken-length tone; the index up front so a player can start at once.
QStringList demoMediaArguments(const QString &name, const QString &out)
{
    const QStringList head { QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
        QStringLiteral("error") };
    // Picture and tone are two separate inputs, each needing its own `-f lavfi` before its `-i`,
    // and both last 12 seconds so the tracks end together. The output format is named explicitly
    // because the output path has no extension to infer it from. The `file:` prefix keeps a colon
    // in the path, such as a drive letter, from being read as a protocol.
    if (name == QLatin1String("launch-teaser.mp4"))
        return head
            + QStringList { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=duration=12:size=640x360:rate=25"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=330:duration=12"),
                  QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("5"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                  QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"),
                  QStringLiteral("mp4"), QStringLiteral("file:") + out };
    if (name == QLatin1String("founder-note.m4a"))
        return head
            + QStringList { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=220:duration=95"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                  QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"),
                  QStringLiteral("mp4"), QStringLiteral("file:") + out };
    // The empty list marks an unknown name; `demoMedia` checks for it before starting a process.
    return {};
}

QByteArray demoMediaMime(const QString &name)
{
    // Every name without the .mp4 ending counts as audio, including unknown names, which get here
    // when corrupt media is switched on.
    return name.endsWith(QLatin1String(".mp4")) ? QByteArrayLiteral("video/mp4") : QByteArrayLiteral("audio/mp4");
}

QByteArray videoToolBytes(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    QFile file(path);
    // Empty covers both a tool that is not on the PATH and one that cannot be read.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString videoToolsOrigin(const FakeService &service, const Request &request)
{
    // Named on the origin the client asked, as it downloads only from there.
    const QByteArray host = request.header("host");
    return host.isEmpty() ? service.baseUrl(Host::Api) : QStringLiteral("http://") + QString::fromLatin1(host);
}

} // namespace

QByteArray demoMedia(const QString &name)
{
    // Failures return before the insert below, so they are not remembered and the next request
    // tries again. The hash has no lock, so calls must stay on one thread.
    static QHash<QString, QByteArray> made;
    if (const auto found = made.constFind(name); found != made.constEnd())
        return *found;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // The folder is deleted when this function returns, so the result has to be read into memory
    // first. It is declared before the process and the file, so both are destroyed before the
    // folder goes.
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("medium"));
    const QStringList arguments = demoMediaArguments(name, out);
    if (ffmpeg.isEmpty() || arguments.isEmpty() || !folder.isValid())
        return {};
    QProcess process;
    process.start(ffmpeg, arguments);
    // Blocks the calling thread for up to 60 seconds. A process that fails to start or runs out of
    // time gives false here, and one that ran but failed shows in its exit code.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    made.insert(name, file.readAll());
    return made.value(name);
}

std::shared_ptr<VideoToolsRouteState> installVideoToolsRoutes(FakeService &service)
{
    auto state = std::make_shared<VideoToolsRouteState>();
    service.route(Host::Api, "GET", QStringLiteral("/media/:name"), [state](const Request &request) {
        const QString name = request.params.value(QStringLiteral("name"));
        // Tested before the name is looked up, so even an unknown name gets status 200 and a media
        // type with HTML bytes, and ffmpeg is not needed.
        if (state->corruptMedia)
            return Response::text(QByteArrayLiteral("<html>not a medium</html>"), 200, demoMediaMime(name));
        const QByteArray bytes = demoMedia(name);
        if (bytes.isEmpty())
            return Response::json(QJsonObject { { QStringLiteral("message"), QStringLiteral("No such file.") } }, 404);
        return Response::text(bytes, 200, demoMediaMime(name));
    });
    service.route(
        Host::Api, "GET", QStringLiteral("/video-tools/:arch/latest.json"), [state, &service](const Request &request) {
            // The JSON breaks off inside a string while status and content type look normal, so a
            // client fails at parsing and not at the HTTP level.
            if (state->malformedManifest)
                return Response::text(QByteArrayLiteral("{\"build\": \"7.0-"), 200, "application/json");
            QJsonArray files;
            for (const QString &name : { QStringLiteral("ffmpeg"), QStringLiteral("ffprobe") }) {
                const QByteArray bytes = videoToolBytes(name);
                // A tool that is not installed is left out of the list. With neither present the
                // manifest is still a 200, with an empty `files` array.
                if (bytes.isEmpty())
                    continue;
                // Digest and size come from the bytes on disk now, and the download route reads
                // the file again, so they agree only while the executable stays unchanged between
                // the two requests.
                files.append(QJsonObject { { QStringLiteral("name"), name },
                    { QStringLiteral("url"),
                        videoToolsOrigin(service, request) + QStringLiteral("/video-tools/files/") + name },
                    { QStringLiteral("sha256"),
                        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) },
                    { QStringLiteral("sizeBytes"), bytes.size() } });
            }
            return Response::json(QJsonObject { { QStringLiteral("build"), QStringLiteral("5.1-demo") },
                { QStringLiteral("ffmpegVersion"), QStringLiteral("5.1") },
                { QStringLiteral("license"), QStringLiteral("LGPL-2.1-or-later") },
                { QStringLiteral("files"), files } });
        });
    service.route(Host::Api, "GET", QStringLiteral("/video-tools/files/:name"), [](const Request &request) {
        const QString name = request.params.value(QStringLiteral("name"));
        // Only these two names reach the PATH lookup; without the test the route would serve
        // whatever executable a client named.
        const QByteArray bytes
            = name == QLatin1String("ffmpeg") || name == QLatin1String("ffprobe") ? videoToolBytes(name) : QByteArray();
        if (bytes.isEmpty())
            return Response::empty(404);
        return Response::text(bytes, 200, "application/octet-stream");
    });
    return state;
}

} // namespace fake
