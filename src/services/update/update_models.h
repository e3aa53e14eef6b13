#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

// Where the update's installer is downloaded from and what it must hash to.
struct PlatformDownloadDescriptor
{
    QString url;
    QString sha256; // hexadecimal, any letter case
    std::optional<QString> version; // the version of this platform's build
    std::optional<qint64> size; // bytes; a download longer than this is cut off

    bool operator==(const PlatformDownloadDescriptor &) const = default;
};

// An update the manifest offers.
struct UpdateInfo
{
    QString version;
    bool forced = false;
    std::optional<QString> notes;
    std::optional<PlatformDownloadDescriptor> descriptor;

    bool operator==(const UpdateInfo &) const = default;
};

enum class UpdatePhase { Idle, Downloading, ReadyToInstall, Installing, Error };

// "UpdatePhase.idle", ... as the console lines name a phase.
QString updatePhaseText(UpdatePhase phase);

struct UpdateProgress
{
    UpdatePhase phase = UpdatePhase::Idle;
    std::optional<double> fraction; // only while downloading
    std::optional<QString> message; // only in the error phase

    static UpdateProgress idle() { return {}; }
    static UpdateProgress downloading(double fraction) { return { UpdatePhase::Downloading, fraction, std::nullopt }; }
    static UpdateProgress readyToInstall() { return { UpdatePhase::ReadyToInstall, std::nullopt, std::nullopt }; }
    static UpdateProgress installing() { return { UpdatePhase::Installing, std::nullopt, std::nullopt }; }
    static UpdateProgress error(const QString &message) { return { UpdatePhase::Error, std::nullopt, message }; }

    bool operator==(const UpdateProgress &) const = default;
};

// The messages of the error phase.
namespace UpdateMessages {
inline const char *const kVerificationFailed = "File verification failed. Please try again.";
inline const char *const kDownloadFailed = "Download failed. Please try again.";
inline const char *const kInstallerStartFailed = "Couldn't start the installer. Please try again.";
inline const char *const kApplyFailed = "Something went wrong while applying the update. Please try again.";
} // namespace UpdateMessages

// What "latest.json" says, after its types were checked.
struct UpdateManifest
{
    QString version;
    QString minSupported;
    std::optional<QString> notes;
    std::optional<PlatformDownloadDescriptor> descriptor;

    // Throws JsonShapeError when a key the check relies on has the wrong type.
    static UpdateManifest fromJson(const QJsonObject &json);
    // The "windows-x64" entry, or none when it is missing, not an object, or
    // lacks a url or digest.
    static std::optional<PlatformDownloadDescriptor> parsePlatformDescriptor(const QJsonObject &manifest);
};

// Compares two version texts by their first three numeric pieces, ignoring
// pre-release and build labels: negative, zero or positive.
int semverCompare(const QString &a, const QString &b);

// A file name for the installer that no manifest can steer: a fixed stem and
// the version reduced to digits, letters, dots and dashes.
QString installerFileName(const QString &version);

Q_DECLARE_METATYPE(UpdateProgress)
