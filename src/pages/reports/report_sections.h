#pragma once

#include "models/reports/report_detail.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

// The five section views of a periodic report, each under its label. A
// tappable row hands open() the base ("/goals", "/notes", "/conversation")
// and the id to push there.
namespace reportsections {

using Open = std::function<void(const QString &base, const QString &id)>;

QWidget *whatImSeeing(const WhatImSeeing &section);
QWidget *whereYouStand(const WhereYouStand &section, const QDateTime &now, const Open &open);
QWidget *whatMoved(const WhatMoved &section, const Open &open);
QWidget *whoElseMoved(const WhoElseMoved &section);
QWidget *whatIdDoNext(const WhatIdDoNext &section, ReportPeriod period);

} // namespace reportsections
