#pragma once

#include <QList>
#include <QString>
#include <functional>

class ElegantCard;
class ElegantLabel;
class QColor;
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
// "Decline" and the primary action at the end of a clean container.
QWidget *approveRejectRow(const ApproveRow &row);

// A column of the given blocks (null ones skipped) with a stretch below.
QWidget *column(const QList<QWidget *> &children);
ElegantCard *card();
// A label in a fixed column beside its value.
QWidget *keyValue(const QString &label, const QString &value);
// The provider icon of a platform word in one colour; a globe without one.
QWidget *platformGlyph(const QString &platform, const QColor &color, int size);

} // namespace reviewblocks
