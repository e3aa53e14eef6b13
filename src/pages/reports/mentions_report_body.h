#pragma once

#include "models/reports/mentions_report.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class Navigator;

// What both mentions pages draw: the header card with the total, the
// counters and the platforms, the assistant's summary (or that it is being
// written), and the mentions, rich for a dossier's, simple for live ones.
// A mention's link opens only through the one URL opener; a live mention
// without a usable link opens its conversation.
QWidget *mentionsReportBody(const MentionsReportViewModel &model, const std::function<QWidget *()> &empty,
    Navigator *navigator, const QDateTime &now);
