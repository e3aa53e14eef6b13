#pragma once

#include "models/chat_substrate_contract/chat_contract_kinds.h"
#include "models/work/project.h"
#include "widgets/chat/message_row.h"
#include "widgets/chat/painted_text.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// How a resolved interrupt ended, as its bar says it.
struct ResolutionWord
{
    QString emoji;
    QString title;
    std::optional<QRgb> color; // none: the secondary text colour
};
ResolutionWord resolutionWord(std::optional<ChatInterruptResolutionKind> kind);

// "5 Mar 2025 at 3:07 PM" in local time, with English month names and
// AM/PM whatever the locale; "" for a text that is no ISO-8601 date-time.
QString formatResolvedDate(const QString &text);

// What was answered (question cards, a strategy draft being refined).
std::optional<QString> resolvedAnswerLine(const Message &message);

// One entity the resolution made or changed: a link to its page, a status
// tag, the studio link of a story project, or the text alone.
struct ResolvedEntityRow
{
    QString text;
    QString linkLabel;
    QString route;
    QString tag;
    bool studio = false;
    std::optional<QString> projectId;
};
struct ResolvedEntityDetail
{
    bool gap = false; // the 6 px above the rows (also when no name came)
    QList<ResolvedEntityRow> rows;
};
ResolvedEntityDetail resolvedEntityDetail(const Message &message);

// The route the studio link opens for a project ("/projects" when it has no
// manuscript or its id cannot be one path segment).
QString studioRouteFor(const std::optional<Project> &project);

// Opens a story project's manuscript in the studio, reading the project
// from the api host over `http` first (without a client, or when the read
// fails, the projects list opens), through `navigator` (none: nothing
// opens). key names the link while it opens (a second tap is ignored
// meanwhile).
QCoro::Task<void> openStudioLink(DioClient *http, Navigator *navigator, QString key, std::optional<QString> projectId);
bool isStudioLinkOpening(const QString &key);

// A resolved interrupt: a collapsed title row that expands (the flag lives
// in the row-state store under "resolved:<message id>"). Painted.
class ResolvedInterruptBarRow : public MessageRow
{
public:
    ResolvedInterruptBarRow(Message message, QString interruptStatus, MessageRowEnvironment environment);

    MessageRowKind kind() const override { return MessageRowKind::ResolvedBar; }
    qreal estimatedHeight(qreal width) const override;
    void paint(QPainter &painter, const QRectF &exposed) const override;
    bool click(const QPointF &pos) override;
    bool isClickableAt(const QPointF &pos) const override;

    bool isExpanded() const;
    static QString expandedKey(const Message &message);

protected:
    qreal doLayout(qreal width) override;

private:
    struct Line
    {
        PaintedText text;
        QPointF origin;
        QColor color;
        QRectF linkRect; // the tappable link after the text, when there is one
        int entity = -1;
        bool rule = false; // the content block's rule on its left
    };
    QString m_status;
    ResolutionWord m_word;
    ResolvedEntityDetail m_detail;
    std::optional<QString> m_answer;
    QList<Line> m_lines;
    QRectF m_titleRect;
};
