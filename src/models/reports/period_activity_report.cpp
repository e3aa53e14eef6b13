#include "models/reports/period_activity_report.h"

#include "models/reports/report_readers.h"
#include "utils/wire_words.h"

#include <array>
#include <tuple>

namespace {

constexpr std::array kPeriodStatusWords { WireWord { PeriodReportStatus::ready, "ready" },
    WireWord { PeriodReportStatus::empty, "empty" } };
constexpr std::array kPeriodScopeWords { WireWord { PeriodReportScope::subject, "subject" },
    WireWord { PeriodReportScope::module, "module" }, WireWord { PeriodReportScope::global, "global" } };

// Exact words: "Ready" is not ready.
PeriodReportStatus periodStatusField(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> word = json::optString(json, key);
    return word == QLatin1String("ready") ? PeriodReportStatus::ready : PeriodReportStatus::empty;
}

PeriodReportScope periodScopeField(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> word = json::optString(json, key);
    if (word == QLatin1String("subject"))
        return PeriodReportScope::subject;
    if (word == QLatin1String("module"))
        return PeriodReportScope::module;
    return PeriodReportScope::global;
}

constexpr std::tuple kPeriodReportFields {
    record::field<periodStatusField>("status", &PeriodActivityReport::status),
    record::field<periodScopeField>("scope", &PeriodActivityReport::scope),
    record::field<report_rules::dateField>("generatedAt", &PeriodActivityReport::generatedAt),
    record::field<json::optString>("content", &PeriodActivityReport::content),
    record::field<json::optString>("title", &PeriodActivityReport::title),
    record::field<json::optString>("subjectName", &PeriodActivityReport::subjectName),
    record::checked<json::optString>("window"),
    record::checked<json::optString>("periodLabel"),
};

const QString &bulletPrefix()
{
    static const QString prefix = QString(QChar(0x2022)) + QLatin1Char(' ');
    return prefix;
}

} // namespace

namespace period_report_words {

QString debugName(PeriodReportStatus status)
{
    return QStringLiteral("PeriodReportStatus.") + wire::wordOf(kPeriodStatusWords, status);
}

QString debugName(PeriodReportScope scope)
{
    return QStringLiteral("PeriodReportScope.") + wire::wordOf(kPeriodScopeWords, scope);
}

} // namespace period_report_words

PeriodActivityReport PeriodActivityReport::fromJson(const QJsonObject &json)
{
    return record::read<PeriodActivityReport>(json, kPeriodReportFields);
}

PeriodActivityReport PeriodActivityReport::emptyForWindow()
{
    PeriodActivityReport report;
    report.status = PeriodReportStatus::empty;
    report.scope = PeriodReportScope::subject;
    return report;
}

QStringList PeriodActivityReport::nonEmptyLines() const
{
    QStringList lines;
    if (!content || content->trimmed().isEmpty())
        return lines;
    for (const QString &rawLine : content->split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

bool PeriodActivityReport::isBulletedContent() const
{
    const QStringList lines = nonEmptyLines();
    if (lines.isEmpty())
        return false;
    for (const QString &line : lines) {
        if (!line.startsWith(bulletPrefix()))
            return false;
    }
    return true;
}

QStringList PeriodActivityReport::bulletLines() const
{
    QStringList bullets;
    if (!isBulletedContent())
        return bullets;
    for (const QString &line : nonEmptyLines()) {
        QString rest = line.mid(bulletPrefix().size());
        qsizetype start = 0;
        while (start < rest.size() && rest.at(start).isSpace())
            ++start;
        bullets.append(rest.mid(start));
    }
    return bullets;
}
