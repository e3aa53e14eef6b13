#pragma once

#include "services/http/http_types.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DioClient;

// Who the diagnostics copy sheet speaks for, taken from the team context and
// the signed-in user when the sheet opens.
struct DiagnosticsIdentity
{
    std::optional<QString> leaderId; // the leader acted for, if any
    bool hasSelectedMembership = false;
    QString selectedLeaderName; // the selected membership's leader name
    std::optional<QString> userId; // the signed-in user's id
    std::optional<QString> userName;
};

// The identifier the "User ID" row copies and whose it is.
struct CopyTarget
{
    std::optional<QString> identifier;
    QString ownerName;
};

struct CopyOptionRow
{
    QString title;
    std::optional<QString> subtitle;
    bool enabled = true;
};

// Acting for a leader: the leader's id and name ("Leader" without a selected
// membership); otherwise the user's own id and name ("You" without one).
CopyTarget copyTargetFor(const DiagnosticsIdentity &identity);
// "User ID", "Auth Token", "Version Number", in that order.
QList<CopyOptionRow> copyOptionRows(const CopyTarget &target, const QString &versionDisplay);

// The dialog shown while the log upload runs. A tap outside or back
// dismisses it (the upload goes on); the kit provides the real one.
class LogUploadDialog
{
public:
    virtual ~LogUploadDialog() = default;
    // Shows "Uploading logs…" / "Tap back to cancel"; onDismissed runs when
    // the user dismisses it.
    virtual void show(std::function<void()> onDismissed) = 0;
    virtual void close() = 0;
};

// The diagnostics actions of the settings pages. Each takes the calling page:
// toasts show only while it still exists.
class DiagnosticsActions
{
public:
    struct Dependencies
    {
        // The stored access token (secure storage by default).
        std::function<QCoro::Task<std::optional<QString>>()> readAccessToken;
        // The log upload (FileLogger's, over the client, by default). The token is cancelled when
        // the time limit passes, so an upload the user was told failed does
        // not go on to succeed behind their back.
        std::function<QCoro::Task<void>(std::shared_ptr<CancelToken>)> uploadLogs;
        std::chrono::milliseconds uploadLimit { 30000 };
    };
    // The stored token and FileLogger's upload over `http`.
    static Dependencies defaultDependencies(DioClient &http);

    static void copyUserId(QPointer<QObject> page, const CopyTarget &target);
    static QCoro::Task<void> copyAuthToken(QPointer<QObject> page, Dependencies dependencies);
    static void copyVersion(QPointer<QObject> page, QString versionDisplay);

    // Runs the upload with its dialog; completes when the upload ended,
    // failed or ran out of time.
    static QCoro::Task<void> handleUploadLogs(
        QPointer<QObject> page, LogUploadDialog *dialog, Dependencies dependencies);
};
