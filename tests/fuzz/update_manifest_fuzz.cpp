// Feeds arbitrary bytes to the update manifest reader and the version
// comparison. The manifest may parse or fail with JsonShapeError, nothing
// else; versions must compare as a consistent order; the installer's file
// name must stay one plain name whatever version text it is built from.
#include "services/update/update_models.h"
#include "utils/json_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "update_manifest_fuzz: %s\n", what);
    std::abort();
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<QJsonObject> object = json::parseObject(bytes)) {
        try {
            const UpdateManifest manifest = UpdateManifest::fromJson(*object);
            if (manifest.descriptor && (manifest.descriptor->url.isEmpty() || manifest.descriptor->sha256.isEmpty()))
                fault("a descriptor without url or digest");
        } catch (const JsonShapeError &) {
        } catch (...) {
            fault("an exception other than JsonShapeError");
        }
    }

    // Split the bytes into two version texts at the first newline.
    const qsizetype split = bytes.indexOf('\n');
    const QString a = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString b = QString::fromUtf8(split < 0 ? QByteArray() : bytes.mid(split + 1));
    if (sign(semverCompare(a, b)) != -sign(semverCompare(b, a)) || semverCompare(a, a) != 0)
        fault("semverCompare is not an order");
    const QString name = installerFileName(a);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || !name.startsWith(QLatin1String("update"))
        || !name.endsWith(QLatin1String(".exe")))
        fault("the installer name escapes its folder");
    return 0;
}
