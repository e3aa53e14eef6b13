#pragma once

#include "models/onboarding/walker_records.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

// The end of the setup walk: what the assistant now does for the user, when
// the first morning report comes, and the way to the dashboard. It shows the
// walk's completion counts when the walker could finish the walk, and a
// neutral form with zeros when it could not.
class OnboardingCompletePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxBodyWidth = 560;

    struct Row
    {
        QString title;
        QString count;
        QString detail;
    };

    // Leaving: drops the held session context, so the home decides afresh.
    using DropSession = std::function<void()>;

    explicit OnboardingCompletePage(
        std::optional<WalkerCompletion> completion, DropSession dropSession = {}, QWidget *parent = nullptr);

    // "today at 7:05 AM", "tomorrow at …", "Friday at …", or none when the
    // text is no date-time. Days are calendar days in local time.
    static std::optional<QString> formatFirstBriefingAt(const QString &text, const QDateTime &now);
    // The line under the heading.
    static QString heroLine(const std::optional<WalkerCompletion> &completion, const QDateTime &now);
    static QList<Row> summaryRows(const std::optional<WalkerCompletion> &completion);

    const std::optional<WalkerCompletion> &completion() const { return m_completion; }
    void openDashboard();

private:
    std::optional<WalkerCompletion> m_completion;
    DropSession m_dropSession;
};
