/*
 * Turns the fields of one watched source into the words the page shows: labels for its enums, a
 * heading, a cadence sentence and the rows of the detail grid. The functions change nothing and
 * build on one another, so the heading and the grid share providerLabel, and the heading uses
 * formatSource. Missing or blank values fall back to a general wording. The input streams page
 * also puts several of these texts into its row fingerprint and its search, so a change of wording
 * here reaches both.
 */
#include "pages/rules/input_stream_texts.h"

namespace streamtexts {

// The switch has no default, so a compiler that checks enum switches can point out a provider
// added without a label. The return after it covers a value outside the named ones.
QString providerLabel(InputStreamProvider provider)
{
    switch (provider) {
    case InputStreamProvider::Twitter:
        return QStringLiteral("Twitter");
    case InputStreamProvider::Youtube:
        return QStringLiteral("YouTube");
    case InputStreamProvider::Linkedin:
        return QStringLiteral("LinkedIn");
    case InputStreamProvider::Reddit:
        return QStringLiteral("Reddit");
    case InputStreamProvider::Instagram:
        return QStringLiteral("Instagram");
    case InputStreamProvider::Facebook:
        return QStringLiteral("Facebook");
    case InputStreamProvider::MetaAds:
        return QStringLiteral("Meta Ads");
    case InputStreamProvider::News:
        return QStringLiteral("News");
    case InputStreamProvider::RtspCamera:
        return QStringLiteral("RTSP camera");
    case InputStreamProvider::Email:
        return QStringLiteral("Email");
    case InputStreamProvider::Connection:
        return QStringLiteral("Connected source");
    case InputStreamProvider::ManualCsv:
        return QStringLiteral("CSV upload");
    case InputStreamProvider::WebhookGeneric:
        return QStringLiteral("Webhook");
    }
    return QStringLiteral("Webhook");
}

QString kindLabel(InputStreamKind kind)
{
    switch (kind) {
    case InputStreamKind::Webhook:
        return QStringLiteral("Push (webhook)");
    case InputStreamKind::Poll:
        return QStringLiteral("Poll");
    case InputStreamKind::Clock:
        return QStringLiteral("Scheduled");
    case InputStreamKind::Push:
        return QStringLiteral("Live connection");
    case InputStreamKind::Manual:
        return QStringLiteral("Manual upload");
    }
    return QStringLiteral("Poll");
}

QString statusLabel(InputStreamRowStatus status)
{
    switch (status) {
    case InputStreamRowStatus::active:
        return QStringLiteral("Watching");
    case InputStreamRowStatus::paused:
        return QStringLiteral("Paused");
    case InputStreamRowStatus::failed:
        return QStringLiteral("Failing");
    case InputStreamRowStatus::archived:
        return QStringLiteral("Stopped");
    }
    return QStringLiteral("Watching");
}

// Adds the customary prefix only where it is missing: " acme " on Twitter becomes "@acme", "@acme"
// stays as it is, and "python" on Reddit becomes "r/python". A blank source stays empty, so no
// lone "@" is shown.
QString formatSource(const InputStreamRow &row)
{
    QString source = row.source.trimmed();
    if (source.isEmpty())
        return source;
    if ((row.provider == InputStreamProvider::Twitter || row.provider == InputStreamProvider::Instagram)
        && !source.startsWith(u'@'))
        return u'@' + source;
    if (row.provider == InputStreamProvider::Reddit && !source.startsWith(QLatin1String("r/")))
        return QStringLiteral("r/") + source;
    return source;
}

// Tries the display name, then the formatted source, then the row's name, then the provider alone.
// The first two follow the provider label, as in "Twitter — @acme"; the row's name stands by
// itself. Display names are not given a prefix.
QString focalHeading(const InputStreamRow &row)
{
    const QString label = providerLabel(row.provider);
    QString shown = row.displayName.value_or(QString()).trimmed();
    if (shown.isEmpty()) {
        if (row.source.trimmed().isEmpty())
            return row.name.isEmpty() ? label : row.name;
        shown = formatSource(row);
    }
    return label + QStringLiteral(" — ") + shown;
}

QString cadenceLine(const InputStreamRow &row)
{
    switch (row.kind) {
    case InputStreamKind::Manual:
        return QStringLiteral("When you upload");
    case InputStreamKind::Push:
        return QStringLiteral("Stay connected");
    case InputStreamKind::Clock:
        return QStringLiteral("On a schedule");
    case InputStreamKind::Webhook: {
        if (row.webhookMode == InputStreamWebhookMode::Realtime)
            return QStringLiteral("Push, real-time");
        // A missing window counts as 10 minutes, so it reads the same as an explicit 10; a window
        // of 30 gives "Push, batched every 30 min". detailRows uses the same fallback, and the two
        // have to agree.
        const qint64 window = row.aggregationWindowMinutes.value_or(10);
        if (window == 10)
            return QStringLiteral("Push, batched every 10 min (Tavo default)");
        return QStringLiteral("Push, batched every ") + QString::number(window) + QStringLiteral(" min");
    }
    // Polling is the one kind whose text depends on cadenceMinutes, so it leaves the switch for
    // the arithmetic below.
    case InputStreamKind::Poll:
        break;
    }
    // A cadence of none, zero or less is no cadence a person could read.
    if (!row.cadenceMinutes || *row.cadenceMinutes <= 0)
        return QStringLiteral("Checking on a cadence");
    const qint64 minutes = *row.cadenceMinutes;
    // Whole days are tested before whole hours, because 1440 divides by 60 as well and would
    // otherwise read "24 hours". So 2880 gives "every 2 days", 120 "every 2 hours", and 90, which
    // is neither, stays "every 90 min".
    if (minutes % 1440 == 0) {
        const qint64 days = minutes / 1440;
        return days == 1 ? QStringLiteral("Checking every day")
                         : QStringLiteral("Checking every ") + QString::number(days) + QStringLiteral(" days");
    }
    if (minutes % 60 != 0)
        return QStringLiteral("Checking every ") + QString::number(minutes) + QStringLiteral(" min");
    const qint64 hours = minutes / 60;
    return hours == 1 ? QStringLiteral("Checking every hour")
                      : QStringLiteral("Checking every ") + QString::number(hours) + QStringLiteral(" hours");
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QList<QPair<int, QString>> &cadenceOptions()
{
    static const QList<QPair<int, QString>> kOptions { { 15, QStringLiteral("Every 15 min") },
        { 30, QStringLiteral("Every 30 min") }, { 60, QStringLiteral("Every hour") },
        { 360, QStringLiteral("Every 6 hours") }, { 1440, QStringLiteral("Every 24 hours") } };
    return kOptions;
}

// Uses the wording of the offered choices on an exact match, so 360 gives "Every 6 hours". Other
// values stay in minutes: 45 gives "Every 45 min", and 120 gives "Every 120 min" with no
// conversion to hours.
QString cadenceLabel(qint64 minutes)
{
    for (const auto &[value, label] : cadenceOptions())
        if (value == minutes)
            return label;
    return QStringLiteral("Every ") + QString::number(minutes) + QStringLiteral(" min");
}

// Provider, Source and How are present for every row; the others appear only when they apply to
// the kind or have a value. The source is shown as stored, without the prefix formatSource adds.
QList<QPair<QString, QString>> detailRows(const InputStreamRow &row)
{
    QList<QPair<QString, QString>> rows { { QStringLiteral("Provider"), providerLabel(row.provider) },
        { QStringLiteral("Source"), row.source.isEmpty() ? QStringLiteral("—") : row.source },
        { QStringLiteral("How"), kindLabel(row.kind) } };
    if (row.kind == InputStreamKind::Poll && row.cadenceMinutes)
        rows.append({ QStringLiteral("Cadence"), QString::number(*row.cadenceMinutes) + QStringLiteral(" min") });
    if (row.kind == InputStreamKind::Webhook) {
        // Whatever is not marked real-time, a missing mode included, is described as batched and
        // therefore gets a Window row.
        const bool realtime = row.webhookMode == InputStreamWebhookMode::Realtime;
        rows.append({ QStringLiteral("Mode"), realtime ? QStringLiteral("Real-time") : QStringLiteral("Batched") });
        if (!realtime)
            rows.append({ QStringLiteral("Window"),
                QString::number(row.aggregationWindowMinutes.value_or(10)) + QStringLiteral(" min") });
    }
    if (!row.tags.isEmpty())
        rows.append({ QStringLiteral("Tags"), row.tags.join(QStringLiteral(", ")) });
    // The subject's id decides whether the row appears; a missing or blank name only changes its
    // text to "a subject".
    if (row.subjectId) {
        const QString name = row.subjectName.value_or(QString()).trimmed();
        rows.append({ QStringLiteral("Anchored to"), name.isEmpty() ? QStringLiteral("a subject") : name });
    }
    return rows;
}

} // namespace streamtexts
