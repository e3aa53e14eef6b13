#include "services/update/update_models.h"

#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <QJsonValue>
#include <QStringList>
#include <array>

namespace {
// Debug names are "UpdatePhase.member".
constexpr std::array kUpdatePhaseMembers { WireWord { UpdatePhase::Idle, "idle" },
    WireWord { UpdatePhase::Downloading, "downloading" }, WireWord { UpdatePhase::ReadyToInstall, "readyToInstall" },
    WireWord { UpdatePhase::Installing, "installing" }, WireWord { UpdatePhase::Error, "error" } };
} // namespace

QString updatePhaseText(UpdatePhase phase)
{
    return QStringLiteral("UpdatePhase.") + wire::wordOf(kUpdatePhaseMembers, phase, "idle");
}

namespace {
// A missing or null text key reads as empty; any other type fails the check.
QString textOrEmpty(const QJsonObject &object, const QString &key)
{
    return json::optString(object, key).value_or(QString());
}

std::optional<qint64> positiveSize(const QJsonObject &object)
{
    // The size only bounds the download; a value that is not a positive
    // whole number bounds nothing.
    const QJsonValue value = object.value(QStringLiteral("size"));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 1 || number > 9.0e15 || number != static_cast<double>(static_cast<qint64>(number)))
        return std::nullopt;
    return static_cast<qint64>(number);
}
} // namespace

std::optional<PlatformDownloadDescriptor> UpdateManifest::parsePlatformDescriptor(const QJsonObject &manifest)
{
    const QJsonValue platforms = manifest.value(QStringLiteral("platforms"));
    if (!platforms.isObject())
        return std::nullopt;
    const QJsonValue entryValue = platforms.toObject().value(QStringLiteral("windows-x64"));
    if (!entryValue.isObject())
        return std::nullopt;
    const QJsonObject entry = entryValue.toObject();
    const QJsonValue update = entry.value(QStringLiteral("update"));
    const QJsonObject source = update.isObject() ? update.toObject() : entry;

    const QString url = textOrEmpty(source, QStringLiteral("url"));
    const QString sha256 = textOrEmpty(source, QStringLiteral("sha256"));
    const std::optional<QString> version = json::optString(entry, QStringLiteral("version"));
    if (url.isEmpty() || sha256.isEmpty())
        return std::nullopt;
    PlatformDownloadDescriptor descriptor;
    descriptor.url = url;
    descriptor.sha256 = sha256;
    descriptor.version = version && !version->isEmpty() ? version : std::nullopt;
    descriptor.size = positiveSize(source);
    return descriptor;
}

UpdateManifest UpdateManifest::fromJson(const QJsonObject &json)
{
    UpdateManifest manifest;
    manifest.version = textOrEmpty(json, QStringLiteral("version"));
    manifest.minSupported = textOrEmpty(json, QStringLiteral("minSupported"));
    manifest.notes = json::optString(json, QStringLiteral("notes"));
    manifest.descriptor = parsePlatformDescriptor(json);
    return manifest;
}

namespace {
std::array<qint64, 3> versionNumbers(QString text)
{
    text = text.section(QLatin1Char('+'), 0, 0);
    text = text.section(QLatin1Char('-'), 0, 0);
    const QStringList pieces = text.split(QLatin1Char('.'));
    std::array<qint64, 3> numbers { 0, 0, 0 };
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool ok = false;
        const qint64 value = pieces.at(i).toLongLong(&ok);
        numbers[std::size_t(i)] = ok && value >= 0 ? value : 0;
    }
    return numbers;
}
} // namespace

int semverCompare(const QString &a, const QString &b)
{
    const auto left = versionNumbers(a);
    const auto right = versionNumbers(b);
    for (std::size_t i = 0; i < 3; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

QString installerFileName(const QString &version)
{
    QString safe;
    for (const QChar c : version.left(40)) {
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || c == QLatin1Char('.') || c == QLatin1Char('-');
        safe += allowed ? c : QLatin1Char('_');
    }
    if (safe.isEmpty())
        return QStringLiteral("update.exe");
    return QStringLiteral("update-") + safe + QStringLiteral(".exe");
}
