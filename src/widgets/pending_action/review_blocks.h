#pragma once

#include <QString>
#include <functional>

class ElegantLabel;
class QWidget;

// The pieces every review layout shares: the kind header, the card shown
// once nothing is left to decide, the approve/decline row and the boxed
// texts.
namespace reviewblocks {

ElegantLabel *text(const QString &text, bool secondary = false, int weight = 400, qreal px = 14);
ElegantLabel *heading(const QString &text);

// A tinted, bordered box around a wrapped text.
QWidget *tintedBox(const QString &text);

QWidget *actionTypeHeader(const QString &title, const QString &glyph, const QString &subtitle, const QString &badge);
QWidget *alreadyProcessedCard(const QString &status);
// "What I'd send" above the exact text that goes out.
QWidget *draftMessageBlock(const QString &text);

struct ApproveRow
{
    QString approveLabel;
    bool busy = false;
    bool approveEnabled = true;
    std::function<void()> onApprove;
    std::function<void()> onDecline;
};
QWidget *approveRejectRow(const ApproveRow &row);

} // namespace reviewblocks
