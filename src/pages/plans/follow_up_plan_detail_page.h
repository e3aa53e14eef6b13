#pragma once

#include "models/work/sequence.h"
#include "models/work/sequence_enrollment.h"
#include "widgets/page/detail_page.h"

#include <QAction>
#include <QPointer>
#include <optional>

enum class ElegantTone;

// One plan as the page shows it: the plan (none when the service did not
// send one) and the people on it.
struct FollowUpPlanView
{
    std::optional<Sequence> plan;
    QList<SequenceEnrollment> enrollments;
};

// "/sequences/<id>": one follow-up plan, its steps by day with the brief of
// each message and whether it stops for people who reply, then the people
// on it with where each stands; each person's part is paused, resumed or
// stopped from their menu at once. Plan-wide changes are on the list.
class FollowUpPlanDetailPage : public DetailPage<FollowUpPlanView>
{
    Q_OBJECT

public:
    enum class EnrollAction { Pause, Resume, Stop };

    FollowUpPlanDetailPage(const PageContext &context, QString id, QWidget *parent = nullptr);

    static QString statusLabel(EnrollmentStatus status);
    static ElegantTone statusTone(EnrollmentStatus status);
    // Whole days from the plan's start.
    static qint64 dayOf(qint64 offsetMinutes);
    // "Step <shown> of <total>", none without steps to count.
    static std::optional<QString> stepText(const std::optional<Sequence> &plan, const SequenceEnrollment &enrollment);
    static QList<EnrollAction> actionsFor(EnrollmentStatus status);

    QCoro::Task<void> act(SequenceEnrollment enrollment, EnrollAction action);

private:
    static Spec spec(FollowUpPlanDetailPage *page, DioClient *http, QString id);
    QList<KeyedColumn::Entry> sectionsOf(const FollowUpPlanView &view);
    QWidget *planHeader(const Sequence &plan) const;
    QWidget *enrollmentRow(const std::optional<Sequence> &plan, const SequenceEnrollment &enrollment);
    QCoro::Task<void> openMenu(QWidget *anchor, SequenceEnrollment enrollment);

    QString m_id;
    QPointer<QAction> m_refresh;
};
