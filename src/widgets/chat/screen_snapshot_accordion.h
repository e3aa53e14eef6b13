#pragma once

#include "models/screen_snapshot.h"
#include "widgets/chat/painted_accordion_row.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// What the screen showed when the conversation started, as a card at the
// top of the transcript: "Started from … at …", opening onto a few preview
// lines per module. Painted; the expanded flags live in the row-state store.
namespace snapshot_view {
QString sourceLabel(const QString &source);
// "just now", "today, 14:05", "yesterday, 18:05", "03 Mar 09:30", or the
// text unchanged when it is no date.
QString formatTimestamp(const QString &capturedAt, const QDateTime &now);
// The envelope's preview lines: its "previewItems" titles, else its scalar
// entries (the first alone, the others as "key: value") in the envelope's
// own order. QJsonObject sorts keys, so that order comes alongside; keys it
// does not name follow sorted.
QStringList previewItemTitles(const QJsonObject &envelope, const QStringList &order = {});

struct ModuleLines
{
    QStringList shown; // summary and the first three previews
    QStringList more; // the previews from the fourth on
};
ModuleLines moduleLines(const ScreenSnapshotModule &module);
QString moduleCountText(qint64 itemCount); // "  ·  1 item", "  ·  0 items"
} // namespace snapshot_view

class ScreenSnapshotAccordion : public PaintedAccordionRow
{
public:
    static constexpr char kExpandedKey[] = "screen-snapshot";
    static QString moduleKey(int index);

    ScreenSnapshotAccordion(ScreenSnapshot snapshot, MessageRowEnvironment environment, QDateTime now = {});

protected:
    qreal layoutBody(qreal top, qreal left, qreal innerWidth) override;
    void clearBody() override { m_lines.clear(); }
    void paintMark(QPainter &painter) const override;
    void paintBody(QPainter &painter) const override;
    bool clickBody(const QPointF &pos) override;
    bool isBodyClickableAt(const QPointF &pos) const override;

private:
    struct Line
    {
        PaintedText text;
        QPointF origin;
        enum class Kind { Title, Count, Bullet, Toggle, Empty } kind = Kind::Bullet;
        int module = -1;
        QRectF hit;
    };
    ScreenSnapshot m_snapshot;
    QList<Line> m_lines;
};
