#include "async_wait.h"
#include "fake_service_fixture.h"
#include "platform/core/installer_launcher.h"
#include "routes/update_routes.h"
#include "services/update/sha256_digest.h"
#include "services/update/update_service.h"
#include "utils/detached_task.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Stands in for the platform's installer launcher: it starts nothing, answers from its flags and
// keeps each path and argument list it was given. Tests change the flags after the service is
// built, which works because the service is set up with a pointer to this object.
class RecordingLauncher : public InstallerLauncher
{
public:
    // Must agree with the rest of the test data: the manifests put the installer under
    // "windows-x64", and one expected console line ends in "(platform=windows)".
    QString platformName() const override { return QStringLiteral("windows"); }
    bool canInstall() const override { return installs; }
    bool launch(const QString &path, const QStringList &arguments, QString *error) override
    {
        // Recorded before the outcome is decided, so a launch that fails still counts as one. That
        // separates a launcher that was tried and failed (1 launch) from one that reported it
        // cannot install (0 launches).
        launches.append({ path, arguments });
        // The caller may pass no error string. The text set here is expected to come back in the
        // console line after "Process.start failed: ".
        if (!succeeds && error)
            *error = QStringLiteral("the system cannot run it");
        return succeeds;
    }

    bool installs = true;
    bool succeeds = true;
    QList<QPair<QString, QStringList>> launches;
};

// Expected digests come from Qt's hash directly rather than from Sha256Digest, so the class under
// test is not compared with itself. The hex is lower case, which is why one test converts it to
// upper case to show that letter case does not matter.
QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The closures handed to the service capture this fixture, so a service must not outlive it. Tests
// keep theirs in a local variable, which is gone before the fixture is torn down.
class UpdateServiceTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(tempRoot.isValid());
    }

    QString origin() const { return service->baseUrl(fake::Host::Api); }
    QString installerUrl() const { return origin() + QStringLiteral("/dunmir/downloads/setup.exe"); }

    // Builds a service wired to the fixture's records. Routes need not exist yet, but they must be
    // in place before the first check is awaited.
    std::unique_ptr<UpdateService> makeUpdates(QString running = QStringLiteral("1.4.0"))
    {
        UpdateService::Setup setup;
        setup.downloadOrigin = QUrl(origin());
        setup.allowLoopbackHttp = true;
        // Tidy takes the closure's copy constructor for a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        setup.runningVersion = [running] { return running; };
        setup.launcher = &launcher;
        // Reads quitAccepted when the quit is requested, not when the service is built, so a test
        // can still refuse the quit after the download. As with any coroutine lambda, the captured
        // pointer lives in the closure and not in the coroutine frame, so the closure must outlast
        // the task it returns.
        setup.requestQuit = [this]() -> QCoro::Task<bool> {
            ++quitRequests;
            co_return quitAccepted;
        };
        // Records the exit code instead of ending the process, which would take the test run with
        // it. Control therefore returns to the service after its "exit".
        setup.exitProcess = [this](int code) { exitCodes.append(code); };
        // Keeps downloads below a folder of the fixture's own, which is what lets leftoverFiles()
        // see whatever a failed download leaves.
        setup.temporaryRoot = tempRoot.path();
        setup.console = [this](QString line) { lines.append(line); };
        // Kept well under the 3000 ms by which the stalled replies are delayed, so those cases end
        // in a time-out after about 400 ms rather than in a late success.
        setup.manifestTimeout = 400ms;
        setup.downloadConnectTimeout = 400ms;
        setup.downloadReceiveTimeout = 400ms;
        return std::make_unique<UpdateService>(std::move(setup));
    }

    // Tests call this again to change the manifest between checks, and rely on the latest body
    // being the one served.
    void serveManifest(const QByteArray &body, int status = 200)
    {
        // Captured by value because the handler answers requests long after this call has
        // returned.
        service->route(fake::Host::Api, "GET", QStringLiteral("/dunmir/latest.json"),
            [body, status](const fake::Request &) { return fake::Response::text(body, status, "application/json"); });
    }

    void serveInstaller(fake::Response response)
    {
        service->route(fake::Host::Api, "GET", QStringLiteral("/dunmir/downloads/setup.exe"),
            [response](const fake::Request &) { return response; });
    }

    // A manifest offering 1.5.0 whose installer is `installer`.
    QJsonObject manifestFor(const QByteArray &installer, const QString &sha = {}) const
    {
        QJsonObject manifest = fake::updateManifest(QStringLiteral("1.5.0"), installerUrl(), installer);
        // Tests for null, not for empty: the default argument is a null string and keeps the
        // digest that belongs to `installer`, while an empty but non-null string would replace it.
        if (!sha.isNull()) {
            // toObject() returns a copy, so the changed entry has to be put back into `platforms`,
            // and `platforms` back into the manifest. Without both inserts the edit would be lost.
            QJsonObject platforms = manifest.value(QStringLiteral("platforms")).toObject();
            QJsonObject entry = platforms.value(QStringLiteral("windows-x64")).toObject();
            entry.insert(QStringLiteral("sha256"), sha);
            platforms.insert(QStringLiteral("windows-x64"), entry);
            manifest.insert(QStringLiteral("platforms"), platforms);
        }
        return manifest;
    }

    // Everything below the temporary root, folders included.
    QStringList leftoverFiles() const
    {
        // Folders and hidden entries count as well, so a download that deletes its file but leaves
        // its private folder behind still fails a comparison with an empty list.
        QStringList entries;
        QDirIterator it(
            tempRoot.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(QDir(tempRoot.path()).relativeFilePath(it.next()));
        return entries;
    }

    // Looks for a case-sensitive substring in any one line. It says nothing about the order of
    // lines or how often one was written; tests that need that compare `lines` as a whole.
    bool hasLine(const QString &text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); });
    }

    // Downloads `installer` against the manifest's digest and returns the service ready to install.
    std::unique_ptr<UpdateService> prepared(const QByteArray &installer)
    {
        serveManifest(jsonBytes(manifestFor(installer)));
        serveInstaller(fake::Response::text(installer, 200, "application/octet-stream"));
        auto updates = makeUpdates();
        // The check has to finish first, since the download takes its URL and digest from the
        // update it found. Nothing is asserted here, so callers confirm for themselves that the
        // phase is ReadyToInstall.
        testsupport::await(updates->checkForUpdate());
        testsupport::await(updates->startDownloadAndPrepare());
        return updates;
    }

    // QTemporaryDir deletes the folder and what is in it when the fixture goes.
    QTemporaryDir tempRoot;
    RecordingLauncher launcher;
    QStringList lines;
    int quitRequests = 0;
    bool quitAccepted = true;
    QList<int> exitCodes;
};

// Pins a looser order than semantic versioning: a pre-release ranks equal to its release, and a
// fourth number is ignored.
TEST(UpdateVersionCompare, ComparesTheFirstThreeNumbersOnly)
{
    struct Case
    {
        const char *a;
        const char *b;
        int sign;
    };
    // Parts compare as numbers, so 1.9.5 is below 1.10.0 because 9 < 10, although as text "9"
    // sorts after "10". A part that is missing, not a plain number or too large counts as 0: "1.4"
    // equals 1.4.0, "1.x.3" equals 1.0.3, "v2.0.0" equals 0.0.0, and the 20-digit major number
    // equals 0. What follows "-" or "+" is dropped before the split, so the ".2" in "-beta.2" is
    // not taken for a part.
    const Case cases[] = {
        { "1.4.0+12", "1.4.0", 0 },
        { "1.4", "1.4.0", 0 },
        { "1.4.0", "1.4.0-beta", 0 },
        { "1.9.5", "1.10.0", -1 },
        { "1.4.0.7", "1.4.0.9", 0 },
        { "v2.0.0", "0.0.0", 0 },
        { "1.x.3", "1.0.3", 0 },
        { "2.0.0", "1.99.99", 1 },
        { "1.4.0-beta.2+77", "1.4.0", 0 },
        { "", "0.0.0", 0 },
        { "99999999999999999999.1", "0.1", 0 },
    };
    for (const Case &c : cases) {
        const int result = semverCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Reduces the result to -1, 0 or 1, because only its sign is pinned: 5 gives 1 - 0 = 1,
        // and -3 gives 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// The version comes from the manifest, which is outside data, and it becomes part of a file name.
// Characters such as "/", "\", "?" and "=" each turn into "_", while dots stay.
TEST(UpdateInstallerName, NoManifestTextReachesThePath)
{
    struct Case
    {
        QString version;
        QString name;
    };
    // In "../../evil" the two slashes become "_", giving "update-.._.._evil.exe". The ".." runs
    // that remain cannot climb out of the folder, because without a separator they are just part
    // of one name. With no version the dash goes too, leaving "update.exe".
    const Case cases[] = {
        { QStringLiteral("1.5.0"), QStringLiteral("update-1.5.0.exe") },
        { QStringLiteral("../../evil"), QStringLiteral("update-.._.._evil.exe") },
        { QStringLiteral("1.5\\..\\x?token=1"), QStringLiteral("update-1.5_.._x_token_1.exe") },
        { QString(), QStringLiteral("update.exe") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(installerFileName(c.version), c.name) << c.version.toStdString();
        EXPECT_FALSE(installerFileName(c.version).contains(QLatin1Char('/')));
    }
}

TEST_F(UpdateServiceTest, ManifestChecksSetWhatTheManifestOffers)
{
    // No `version` means that no update is offered. No `url` means that an update is offered
    // without a descriptor, so there is nothing to download. A row that gives `url` must give
    // `sha` too, since both are dereferenced once a descriptor is found.
    struct Expect
    {
        std::optional<QString> version; // of availableUpdate
        bool forced = false;
        std::optional<QString> url; // of its descriptor
        std::optional<QString> sha;
    };
    // `checked` is false where the check could not reach a verdict, which is not the same as
    // finding nothing newer: the "same version" row is checked and still expects no update.
    struct Case
    {
        const char *name;
        QString running;
        QByteArray body;
        bool checked;
        Expect expect;
        QString line; // a console line that must appear
    };
    const QString url = installerUrl();
    // insert() replaces a key that is already there, so a row names only what differs from a valid
    // entry; { "sha256", "" } blanks the digest and keeps the version and URL.
    const auto entry = [&](QJsonObject extra) {
        QJsonObject e { { QStringLiteral("version"), QStringLiteral("1.5.0") }, { QStringLiteral("url"), url },
            { QStringLiteral("sha256"), QStringLiteral("AB12") } };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            e.insert(it.key(), it.value());
        return e;
    };
    const auto manifest = [](QJsonObject top, QJsonValue windows) {
        if (!windows.isUndefined())
            top.insert(QStringLiteral("platforms"), QJsonObject { { QStringLiteral("windows-x64"), windows } });
        return jsonBytes(top);
    };
    const QJsonObject v150 { { QStringLiteral("version"), QStringLiteral("1.5.0") } };
    // Two versions are in play, the top-level one and the build's own in its platform entry. With
    // 1.4.0 running and an entry of 1.5.0, an update is offered even if the top level says 1.4.0.
    // A minSupported of 1.4.1 is above 1.4.0, so the update is forced and takes the top-level
    // name, 1.6.0. A minSupported of 1.5.5 forces it too, but the 1.5.0 build would still be below
    // the minimum after installing, so no descriptor is given.
    const Case cases[] = {
        { "newer version", QStringLiteral("1.4.0"), manifest(v150, entry({})), true,
            { QStringLiteral("1.5.0"), false, url, QStringLiteral("AB12") }, {} },
        { "minimum equal to running", QStringLiteral("1.4.0"),
            manifest({ { "version", "1.5.0" }, { "minSupported", "1.4.0" } }, entry({})), true,
            { QStringLiteral("1.5.0"), false, url, QStringLiteral("AB12") }, {} },
        { "below minimum names the top-level version", QStringLiteral("1.4.0"),
            manifest({ { "version", "1.6.0" }, { "minSupported", "1.4.1" } }, entry({})), true,
            { QStringLiteral("1.6.0"), true, url, QStringLiteral("AB12") }, {} },
        { "below minimum with a build that is below it too", QStringLiteral("1.4.0"),
            manifest({ { "version", "1.6.0" }, { "minSupported", "1.5.5" } }, entry({})), true,
            { QStringLiteral("1.6.0"), true, std::nullopt, std::nullopt }, QStringLiteral("below minSupported") },
        { "entry version is the one compared", QStringLiteral("1.4.0"), manifest({ { "version", "1.4.0" } }, entry({})),
            true, { QStringLiteral("1.5.0"), false, url, QStringLiteral("AB12") }, {} },
        { "update object gives url and digest", QStringLiteral("1.4.0"),
            manifest(v150,
                entry({ { "update", QJsonObject { { "url", url + "?v=2" }, { "sha256", "CD34" }, { "size", 10 } } } })),
            true, { QStringLiteral("1.5.0"), false, url + "?v=2", QStringLiteral("CD34") }, {} },
        { "empty digest gives no descriptor", QStringLiteral("1.4.0"), manifest(v150, entry({ { "sha256", "" } })),
            true, { QStringLiteral("1.5.0"), false, std::nullopt, std::nullopt }, {} },
        { "platforms as a list", QStringLiteral("1.4.0"),
            jsonBytes({ { "version", "1.5.0" }, { "platforms", QJsonArray { entry({}) } } }), true,
            { QStringLiteral("1.5.0"), false, std::nullopt, std::nullopt }, {} },
        { "same version", QStringLiteral("1.5.0"), manifest(v150, entry({})), true, {}, {} },
        { "version of the wrong type", QStringLiteral("1.4.0"), jsonBytes({ { "version", 5 } }), false, {},
            QStringLiteral("[UpdateService] manifest check failed: ") },
        { "url of the wrong type", QStringLiteral("1.4.0"), manifest(v150, entry({ { "url", 7 } })), false, {},
            QStringLiteral("[UpdateService] manifest check failed: ") },
        { "notes of the wrong type", QStringLiteral("1.4.0"),
            manifest({ { "version", "1.5.0" }, { "notes", true } }, entry({})), false, {},
            QStringLiteral("[UpdateService] manifest check failed: ") },
        { "not JSON", QStringLiteral("1.4.0"), QByteArray("<html>maintenance</html>"), false, {},
            QStringLiteral("[UpdateService] manifest check failed: the manifest is not a JSON object") },
        { "a JSON list", QStringLiteral("1.4.0"), QByteArray("[1,2]"), false, {},
            QStringLiteral("[UpdateService] manifest check failed: the manifest is not a JSON object") },
        { "no version key", QStringLiteral("1.4.0"), jsonBytes({ { "notes", "x" } }), false, {},
            QStringLiteral("[UpdateService] manifest check failed: no version in the manifest") },
        { "running version unknown", QString(), manifest(v150, entry({})), false, {},
            QStringLiteral("running version unknown") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        serveManifest(c.body);
        // A new service for each row, so an update found by one row cannot pass for the result of
        // the next.
        auto updates = makeUpdates(c.running);
        // Attached before the check, so that the change is caught: one signal when the update
        // becomes forced, and none when the flag stays false.
        QSignalSpy forcedSpy(updates.get(), &UpdateService::forceUpdateRequiredChanged);
        testsupport::await(updates->checkForUpdate());
        // A failed check and a skipped one, as with an unknown running version, both count as not
        // checked.
        EXPECT_EQ(hasLine(QStringLiteral("manifest check failed")) || hasLine(QStringLiteral("skipped")), !c.checked);
        if (!c.line.isEmpty()) {
            EXPECT_TRUE(hasLine(c.line)) << lines.join('\n').toStdString();
        }
        const std::optional<UpdateInfo> found = updates->availableUpdate();
        // Must stop the test on a mismatch, because the expected version is dereferenced further
        // down.
        ASSERT_EQ(found.has_value(), c.expect.version.has_value());
        EXPECT_EQ(updates->forceUpdateRequired(), c.expect.forced);
        EXPECT_EQ(forcedSpy.count(), c.expect.forced ? 1 : 0);
        if (!found)
            continue;
        EXPECT_EQ(found->version, *c.expect.version);
        EXPECT_EQ(found->forced, c.expect.forced);
        ASSERT_EQ(found->descriptor.has_value(), c.expect.url.has_value());
        if (found->descriptor) {
            EXPECT_EQ(found->descriptor->url, *c.expect.url);
            EXPECT_EQ(found->descriptor->sha256, *c.expect.sha);
            // The descriptor carries the build's own version, 1.5.0, even in the forced row where
            // the update is announced as 1.6.0.
            EXPECT_EQ(found->descriptor->version, std::optional<QString>(QStringLiteral("1.5.0")));
        }
    }
}

TEST_F(UpdateServiceTest, ManifestRequestIsPlainAndFailuresKeepWhatWasFound)
{
    serveManifest(jsonBytes(manifestFor("installer")));
    auto updates = makeUpdates();
    QSignalSpy changed(updates.get(), &UpdateService::availableUpdateChanged);
    testsupport::await(updates->checkForUpdate());
    ASSERT_TRUE(updates->availableUpdate());
    EXPECT_EQ(changed.count(), 1);

    const QList<fake::Request> sent = service->requests(fake::Host::Api, QStringLiteral("/dunmir/latest.json"));
    ASSERT_EQ(sent.size(), 1);
    // The manifest is fetched without the headers that would identify the user or the client.
    for (const QByteArray header : { "authorization", "x-brand", "x-client-type", "cookie" })
        EXPECT_FALSE(sent.first().hasHeader(header)) << header.constData();

    // The periodic checks start after the first check, once.
    EXPECT_TRUE(updates->periodicChecksRunning());
    // 14400 seconds in milliseconds, that is 14,400,000 ms or four hours.
    EXPECT_EQ(updates->periodicInterval(), std::chrono::milliseconds(14400LL * 1000));

    // A host that now fails, or stalls past the limit, leaves the update found.
    struct Failure
    {
        const char *name;
        fake::Fault fault;
        QString line;
    };
    fake::Fault notFound;
    notFound.status = 404;
    fake::Fault stall;
    // Longer than the 400 ms manifest limit set in makeUpdates(), so the service gives up before
    // the reply comes.
    stall.delayMs = 3000;
    for (const Failure &f : { Failure { "404", notFound, QStringLiteral("manifest check failed: HTTP 404") },
             Failure { "stall", stall, QStringLiteral("manifest check failed: timed out") } }) {
        SCOPED_TRACE(f.name);
        service->fault(fake::Host::Api, "GET", QStringLiteral("/dunmir/latest.json"), f.fault);
        lines.clear();
        testsupport::await(updates->checkForUpdate());
        EXPECT_TRUE(hasLine(f.line)) << lines.join('\n').toStdString();
        ASSERT_TRUE(updates->availableUpdate());
        EXPECT_EQ(updates->availableUpdate()->version, QStringLiteral("1.5.0"));
        // Still the one signal from the first check: a failed check neither drops the update nor
        // announces it again.
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST_F(UpdateServiceTest, DownloadsWithProgressVerifiesAndHandsTheInstallerToTheLauncher)
{
    // The same bytes are served with and without a length, so the two cases differ just in whether
    // the service can work out a fraction.
    const QByteArray installer = fake::demoInstallerBytes().repeated(2000);
    struct Case
    {
        const char *name;
        fake::Response response;
        bool knownTotal;
    };
    fake::Response chunked;
    chunked.streamed = true;
    // mid() returns what is left when fewer than 16384 bytes remain, so the last chunk is simply
    // shorter and the chunks add up to the whole installer.
    for (int at = 0; at < installer.size(); at += 16384)
        chunked.chunks.append({ installer.mid(at, 16384), 1 });
    const Case cases[] = {
        { "with a length", fake::Response::text(installer, 200, "application/octet-stream"), true },
        { "chunked, no length", chunked, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        launcher.launches.clear();
        exitCodes.clear();
        // The manifest's digest in upper case still matches.
        serveManifest(jsonBytes(manifestFor(installer, QString::fromLatin1(sha256Hex(installer).toUpper()))));
        serveInstaller(c.response);
        auto updates = makeUpdates();
        testsupport::await(updates->checkForUpdate());

        QList<UpdateProgress> seen;
        // Connected after the check and before the download, so the list starts with the
        // download's own first step, 0.0. The service is also the context object, so the
        // connection ends with it.
        QObject::connect(
            updates.get(), &UpdateService::progressChanged, updates.get(), [&] { seen.append(updates->progress()); });
        testsupport::await(updates->startDownloadAndPrepare());

        ASSERT_EQ(updates->progress().phase, UpdatePhase::ReadyToInstall) << lines.join('\n').toStdString();
        ASSERT_GE(seen.size(), 2);
        EXPECT_EQ(seen.first(), UpdateProgress::downloading(0.0));
        QList<double> fractions;
        // Other phases are passed over because `fraction` is optional and is dereferenced here.
        for (const UpdateProgress &p : seen)
            if (p.phase == UpdatePhase::Downloading)
                fractions.append(*p.fraction);
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
        EXPECT_DOUBLE_EQ(fractions.last(), 1.0);
        if (!c.knownTotal) {
            // Without a total nothing moves until the end.
            fractions.removeLast();
            // The unsized reply thus gives exactly two downloading steps, 0.0 and 1.0, of which
            // the 1.0 was just removed.
            EXPECT_EQ(fractions, QList<double> { 0.0 });
        }

        const QString path = updates->preparedInstallerPath().value_or(QString());
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("update-1.5.0.exe"));
        // The installer lies in a folder of its own below the temporary root, not directly in it,
        // and the next check requires that neither the group nor others can read that folder.
        EXPECT_NE(QFileInfo(path).absolutePath(), QDir(tempRoot.path()).absolutePath());
        EXPECT_EQ(QFile(QFileInfo(path).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), installer);
        EXPECT_TRUE(hasLine(QStringLiteral("[UpdateService] Download verified: ") + path));
        EXPECT_TRUE(hasLine(QStringLiteral("[UpdateService] _applyUpdate: artifact ready at ") + path
            + QStringLiteral(" (platform=windows)")));
        const QList<fake::Request> sent
            = service->requests(fake::Host::Api, QStringLiteral("/dunmir/downloads/setup.exe"));
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_FALSE(sent.last().hasHeader("authorization"));

        testsupport::await(updates->restartToUpdate());
        ASSERT_EQ(launcher.launches.size(), 1);
        EXPECT_EQ(launcher.launches.first().first, path);
        EXPECT_EQ(launcher.launches.first().second, QStringList { QStringLiteral("/S") });
        // Recorded by the exitProcess closure, which is why the service is still there to be asked
        // for its phase afterwards.
        EXPECT_EQ(exitCodes, QList<int> { 0 });
        EXPECT_EQ(updates->progress().phase, UpdatePhase::Installing);
        EXPECT_TRUE(
            hasLine(QStringLiteral("[UpdateService] _applyWindows: launching ") + path + QStringLiteral(" /S")));
        EXPECT_TRUE(hasLine(QStringLiteral("[UpdateService] _applyWindows: installer launched, exiting.")));
        // The launched installer outlives the service and its folder.
        updates.reset();
        EXPECT_TRUE(QFile::exists(path));
        // Once launched, the installer is no longer the service's to delete, so the test clears it
        // away before the next case.
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
    }
}

TEST_F(UpdateServiceTest, FailedDownloadsLeaveNoFileAndSayWhy)
{
    const QByteArray installer = fake::demoInstallerBytes().repeated(200);
    // `response` is a function that builds the reply for its row, and an empty `editEntry` leaves
    // the manifest valid. `message` is what the user is shown, `line` the detail that goes to the
    // console.
    struct Case
    {
        const char *name;
        std::function<fake::Response()> response;
        std::function<void(QJsonObject &entry)> editEntry;
        QString message;
        QString line;
    };
    const QString auth = service->baseUrl(fake::Host::Auth);
    // Sends the first 2000 bytes in two chunks and then drops the connection without a proper end.
    fake::Response cut;
    cut.streamed = true;
    cut.chunks = { { installer.left(1000), 1 }, { installer.mid(1000, 1000), 1 } };
    cut.dropAfterChunks = true;
    fake::Response stalled = fake::Response::text(installer, 200);
    stalled.delayMs = 3000;
    const auto redirectTo = [](QString location) {
        // Captures by value, since the returned function runs after redirectTo() and its parameter
        // are gone.
        return [location] {
            fake::Response r = fake::Response::empty(302);
            r.headers.append({ "Location", location.toUtf8() });
            return r;
        };
    };
    const auto body = [](QByteArray bytes, int status = 200) {
        return [bytes, status] { return fake::Response::text(bytes, status, "application/octet-stream"); };
    };
    const QString verification = QStringLiteral("File verification failed. Please try again.");
    // Changes one byte and keeps the length, so nothing but the digest can tell the two apart.
    // Writing through [] detaches this copy first, which leaves `installer` as it was.
    QByteArray altered = installer;
    altered[0] = '$';
    const QString download = QStringLiteral("Download failed. Please try again.");
    // Rows that fail the digest give the verification message; those that fail earlier, in the
    // transfer or in the checks on URL and size, give the download message. The size row serves
    // the right bytes with the right digest, so it is the stated 100 bytes alone that make it
    // fail. The https row shows that another host is refused whatever its scheme.
    const Case cases[] = {
        { "wrong bytes", body(altered), {}, verification,
            QStringLiteral("[UpdateService] sha256 mismatch: got ") + QString::fromLatin1(sha256Hex(altered))
                + QStringLiteral(", expected ") + QString::fromLatin1(sha256Hex(installer)) },
        { "not hex digest", body(installer), [](QJsonObject &e) { e.insert("sha256", "zz-not-hex"); }, verification,
            QStringLiteral("sha256 mismatch") },
        { "404 page", body("<html>not here</html>", 404), {}, download,
            QStringLiteral("[UpdateService] startDownloadAndPrepare failed: HTTP 404") },
        { "cut mid-body", [cut] { return cut; }, {}, download, QStringLiteral("startDownloadAndPrepare failed: ") },
        { "stalled", [stalled] { return stalled; }, {}, download, QStringLiteral("startDownloadAndPrepare failed: ") },
        { "larger than its size", body(installer), [](QJsonObject &e) { e.insert("size", 100); }, download,
            QStringLiteral("larger than the manifest's size of 100 bytes") },
        { "redirect to another host", redirectTo(auth + "/dunmir/downloads/setup.exe"), {}, download,
            QStringLiteral("startDownloadAndPrepare failed: ") },
        { "installer named on another host", body(installer),
            [auth](QJsonObject &e) { e.insert("url", auth + "/dunmir/downloads/setup.exe"); }, download,
            QStringLiteral("the installer URL is not on the download host") },
        { "installer named over https elsewhere", body(installer),
            [](QJsonObject &e) { e.insert("url", "https://elsewhere.invalid/setup.exe"); }, download,
            QStringLiteral("the installer URL is not on the download host") },
    };
    // The other host would serve the correct installer, so following the redirect or the foreign
    // URL would end in a verified download. The rows can then pass only if the service refuses to
    // go there, which the request count of 0 confirms.
    service->route(fake::Host::Auth, "GET", QStringLiteral("/dunmir/downloads/setup.exe"),
        [installer](const fake::Request &) { return fake::Response::text(installer, 200); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        QJsonObject manifest = manifestFor(installer);
        if (c.editEntry) {
            QJsonObject platforms = manifest.value("platforms").toObject();
            QJsonObject entry = platforms.value("windows-x64").toObject();
            c.editEntry(entry);
            platforms.insert("windows-x64", entry);
            manifest.insert("platforms", platforms);
        }
        serveManifest(jsonBytes(manifest));
        const fake::Response response = c.response();
        serveInstaller(response);
        auto updates = makeUpdates();
        testsupport::await(updates->checkForUpdate());
        testsupport::await(updates->startDownloadAndPrepare());

        // Qt 6.4 may end a reply whose connection was cut after its last
        // chunk as complete; the digest then refuses the short file, which
        // is the same failure told by the check that caught it.
        const bool cutReadAsComplete
            = QLatin1String(c.name) == QLatin1String("cut mid-body") && hasLine(QStringLiteral("sha256 mismatch"));
        const QString message = cutReadAsComplete ? verification : c.message;
        const QString line = cutReadAsComplete ? QStringLiteral("sha256 mismatch") : c.line;
        EXPECT_EQ(updates->progress(), UpdateProgress::error(message)) << lines.join('\n').toStdString();
        EXPECT_TRUE(hasLine(line)) << lines.join('\n').toStdString();
        // The download's folder has to be gone as well, not just the partial file.
        EXPECT_EQ(leftoverFiles(), QStringList());
        EXPECT_FALSE(updates->preparedInstallerPath());
        EXPECT_EQ(service->count(fake::Host::Auth, QStringLiteral("/dunmir/downloads/setup.exe")), 0);

        // No restart is possible from a failed download.
        testsupport::await(updates->restartToUpdate());
        // The list is not cleared between rows, so a launch in any earlier row would show here
        // too.
        EXPECT_TRUE(launcher.launches.isEmpty());
    }
}

TEST_F(UpdateServiceTest, DownloadIsHeldToTheDigestItStartedWith)
{
    const QByteArray installer = fake::demoInstallerBytes().repeated(100);
    serveManifest(jsonBytes(manifestFor(installer)));
    fake::Response slow;
    slow.streamed = true;
    slow.chunks = { { installer.left(500), 1 }, { installer.mid(500), 300 } };
    serveInstaller(slow);
    auto updates = makeUpdates();
    testsupport::await(updates->checkForUpdate());

    // Kept rather than awaited, so the transfer is still under way while the second start and the
    // newer manifest are tried.
    auto download = updates->startDownloadAndPrepare();
    // A second start while downloading is ignored.
    testsupport::await(updates->startDownloadAndPrepare());
    // A newer manifest lands meanwhile, with another digest.
    QJsonObject newer = fake::updateManifest(QStringLiteral("1.6.0"), installerUrl(), "other bytes");
    serveManifest(jsonBytes(newer));
    testsupport::await(updates->checkForUpdate());
    ASSERT_EQ(updates->availableUpdate()->version, QStringLiteral("1.6.0"));
    testsupport::await(std::move(download));

    // Had the service looked up the digest again at the end, it would have compared these bytes
    // with the digest of "other bytes" and reported an error.
    EXPECT_EQ(updates->progress().phase, UpdatePhase::ReadyToInstall) << lines.join('\n').toStdString();
    // One request in total: the second start did not fetch the installer again.
    EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/dunmir/downloads/setup.exe")), 1);
}

TEST_F(UpdateServiceTest, ServiceGoneMidDownloadLeavesNoFile)
{
    const QByteArray installer = fake::demoInstallerBytes().repeated(100);
    serveManifest(jsonBytes(manifestFor(installer)));
    fake::Response endless;
    endless.streamed = true;
    endless.chunks = { { installer.left(500), 1 } };
    // The reply stays open after its first 500 bytes, so the download cannot complete before the
    // service is destroyed.
    endless.neverEnd = true;
    serveInstaller(endless);
    auto updates = makeUpdates();
    testsupport::await(updates->checkForUpdate());
    // Cut short by the reset below.
    bool ended = false;
    // The application is the context here, not the service, because the end of the task has to be
    // noticed after the service is gone.
    detachTask(
        updates->startDownloadAndPrepare(), QCoreApplication::instance(), "the download", [&ended] { ended = true; });
    // Waits until the download has put something on disk; otherwise the check after the reset
    // would pass without proving a clean-up.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !leftoverFiles().isEmpty(); }));
    // The test does not run the event loop between this and the checks, so destroying the service
    // must itself remove the files and end the waiting task.
    updates.reset();
    EXPECT_EQ(leftoverFiles(), QStringList());
    EXPECT_TRUE(ended) << "the download still waits on a reply that went with the service";
}

TEST_F(UpdateServiceTest, RestartLaunchesOnlyAVerifiedInstallerOnceTheAppMayClose)
{
    const QByteArray installer = fake::demoInstallerBytes();
    // `arrange` spoils one thing after the installer has been verified and before the restart;
    // `launches` and `quits` then show how far the restart got.
    struct Case
    {
        const char *name;
        std::function<void(UpdateService &)> arrange;
        UpdatePhase phase;
        std::optional<QString> message;
        int launches;
        int quits;
        QString line;
    };
    // The counts pin the order of the steps. A wrong phase, a changed file or a platform that
    // cannot install stops before the user is asked to quit (0 quits). A refused quit stops before
    // the launch (1 quit, 0 launches) and leaves the installer ready for another try. A failed
    // launch comes after both (1 and 1).
    const Case cases[] = {
        { "dismissed card", [](UpdateService &u) { u.dismissProgress(); }, UpdatePhase::Idle, std::nullopt, 0, 0,
            QStringLiteral(
                "[UpdateService] restartToUpdate: phase is UpdatePhase.idle, expected readyToInstall — no-op.") },
        { "file altered after verification",
            [](UpdateService &u) {
                // Appending changes the content after the download was verified, so the restart
                // can notice it only by hashing the file again.
                QFile file(*u.preparedInstallerPath());
                ASSERT_TRUE(file.open(QIODevice::Append));
                file.write("\nrm -rf ~\n");
            },
            UpdatePhase::Error, QStringLiteral("File verification failed. Please try again."), 0, 0,
            QStringLiteral("installer changed since it was verified") },
        { "user keeps the window open", [this](UpdateService &) { quitAccepted = false; }, UpdatePhase::ReadyToInstall,
            std::nullopt, 0, 1, QStringLiteral("installer not started") },
        { "installer cannot start", [this](UpdateService &) { launcher.succeeds = false; }, UpdatePhase::Error,
            QStringLiteral("Couldn't start the installer. Please try again."), 1, 1,
            QStringLiteral("[UpdateService] _applyWindows: Process.start failed: the system cannot run it") },
        { "platform without an installer", [this](UpdateService &) { launcher.installs = false; }, UpdatePhase::Error,
            QStringLiteral("Couldn't start the installer. Please try again."), 0, 0,
            QStringLiteral(
                "[UpdateService] _applyWindows: Process.start failed: installing updates is not supported") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a new value resets the flags and the record but keeps the object's address,
        // which is the one makeUpdates() hands to the service.
        launcher = RecordingLauncher();
        quitAccepted = true;
        quitRequests = 0;
        exitCodes.clear();
        lines.clear();
        auto updates = prepared(installer);
        ASSERT_EQ(updates->progress().phase, UpdatePhase::ReadyToInstall);
        // Taken before the restart, because the last check needs the path even if the service has
        // given the file up by then.
        const QString path = *updates->preparedInstallerPath();
        c.arrange(*updates);
        testsupport::await(updates->restartToUpdate());
        EXPECT_EQ(updates->progress().phase, c.phase);
        EXPECT_EQ(updates->progress().message, c.message);
        EXPECT_EQ(launcher.launches.size(), c.launches);
        EXPECT_EQ(quitRequests, c.quits);
        // Holds for every row: the process must not exit unless an installer was started.
        EXPECT_TRUE(exitCodes.isEmpty());
        EXPECT_TRUE(hasLine(c.line)) << lines.join('\n').toStdString();
        if (c.message == QStringLiteral("File verification failed. Please try again.")) {
            // A file that fails the second check is deleted, so it cannot be offered again.
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

TEST_F(UpdateServiceTest, NothingToDownloadOrInstallWritesItsLine)
{
    auto updates = makeUpdates();
    testsupport::await(updates->restartToUpdate());
    // Compares the whole list, so an extra line fails as well as a missing one.
    EXPECT_EQ(lines, QStringList { QStringLiteral("[UpdateService] restartToUpdate: no prepared installer — no-op.") });

    // A newer version without "platforms" is still an update, but one without a descriptor and so
    // with nothing to fetch.
    serveManifest(jsonBytes({ { "version", "1.5.0" } }));
    testsupport::await(updates->checkForUpdate());
    ASSERT_TRUE(updates->availableUpdate());
    lines.clear();
    testsupport::await(updates->startDownloadAndPrepare());
    EXPECT_EQ(lines,
        QStringList {
            QStringLiteral("[UpdateService] No platform descriptor in manifest — skipping self-download. Ensure "
                           "latest.json includes a \"platforms\" map for macOS/Windows.") });
    // Skipping is not a failure: the phase stays Idle and no error is shown.
    EXPECT_EQ(updates->progress().phase, UpdatePhase::Idle);
}

TEST(UpdateDigest, StreamedDigestMatchesTheWholeFile)
{
    QTemporaryDir dir;
    // 16 bytes times 40,000, that is 640,000 bytes.
    const QByteArray bytes = QByteArray("0123456789abcdef").repeated(40000);
    QFile file(dir.filePath(QStringLiteral("blob")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes what was written; ofFile() opens the file by name and could otherwise read
    // it short.
    file.close();
    EXPECT_EQ(Sha256Digest::ofFile(file.fileName()), QString::fromLatin1(sha256Hex(bytes)));
    Sha256Digest pieces;
    // A cut after 7 bytes falls inside SHA-256's first 64-byte block, so the digest has to carry
    // the partial block over to the next add().
    pieces.add(bytes.left(7));
    pieces.add(bytes.mid(7));
    EXPECT_EQ(pieces.finishHex(), QString::fromLatin1(sha256Hex(bytes)));
    // A file that cannot be opened gives no digest at all, rather than the digest of zero bytes,
    // which could be mistaken for a real result.
    EXPECT_FALSE(Sha256Digest::ofFile(dir.filePath(QStringLiteral("missing"))));
}

} // namespace
