#pragma once

#include "models/work/sequence.h"
#include "widgets/page/list_page.h"

enum class ElegantTone;

// "/sequences", "Follow-up plans": the timed series of approved messages
// the assistant sends to people the user waits on, searched by name, each
// paused, resumed or archived (asked first) from its menu, and opened on
// its own page. The assistant makes plans in chat; this page makes none.
class FollowUpPlansPage : public ListPage<Sequence>
{
    Q_OBJECT

public:
    enum class PlanAction { Pause, Resume, Archive };

    explicit FollowUpPlansPage(const PageContext &context, QWidget *parent = nullptr);

    static QString statusLabel(SequenceStatus status);
    static ElegantTone statusTone(SequenceStatus status);
    // The steps a plan sends: its steps, or its maximum when that is smaller.
    static qint64 touchesOf(const Sequence &plan);
    // "3 touches · 2 people"; the people only when the service counted them.
    static QString footerOf(const Sequence &plan);
    // What a plan's menu offers; none: the menu does not open.
    static QList<PlanAction> actionsFor(SequenceStatus status);

    QCoro::Task<void> act(Sequence plan, PlanAction action);

private:
    static Spec spec();
    static Rows rows(FollowUpPlansPage *page, DioClient *http);
    QWidget *rowOf(const Sequence &plan);
    QCoro::Task<void> openMenu(QWidget *anchor, Sequence plan);
};
