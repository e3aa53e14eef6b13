#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

enum class PeriodReportStatus { ready, empty };
enum class PeriodReportScope { subject, module, global };

namespace period_report_words {
// "PeriodReportStatus.ready": the form used in debug output.
QString debugName(PeriodReportStatus status);
QString debugName(PeriodReportScope scope);
} // namespace period_report_words

// The assistant's summary of one window (today, yesterday, last week, last
// month) for the account, a subject or a dashboard module. Its content is
// plain text, often a list of "• " bullets. A non-text under a text key
// throws JsonShapeError.
struct PeriodActivityReport
{
    PeriodReportStatus status = PeriodReportStatus::empty; // exactly "ready" is ready
    PeriodReportScope scope = PeriodReportScope::global; // exactly "subject" or "module"
    std::optional<QDateTime> generatedAt; // none when missing or unreadable
    std::optional<QString> content;
    std::optional<QString> title;
    std::optional<QString> subjectName;

    static PeriodActivityReport fromJson(const QJsonObject &json);
    // A window without activity; keeps nothing of the window it stands for.
    static PeriodActivityReport emptyForWindow();

    // The content's lines, trimmed, without empty ones.
    QStringList nonEmptyLines() const;
    // Every non-empty line begins with "• ", and there is at least one.
    bool isBulletedContent() const;
    // The bullet lines without their bullet, or none when not bulleted.
    QStringList bulletLines() const;

    bool operator==(const PeriodActivityReport &) const = default;
};
