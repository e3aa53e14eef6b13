/*
 * Turns JSON text into the dashboard cards that the tile tests run on. A test parses a blob with
 * `json` and hands the object to `cardFrom`, which fills in fixed card fields and lets
 * `buildWidgetMetadata` derive the rest. The sample blobs range from a full card to one with a
 * queue only and one that parses but has the wrong types inside. Nothing here keeps state, and
 * everything is inline so that several test sources can include it.
 */
#pragma once

#include "models/dashboard/home_widget.h"
#include "models/dashboard/widget_metadata.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace tiletest {

// A typo in a test's JSON stops the run with the text itself, in builds where Qt's asserts are
// active. Valid JSON that is not an object, such as a list, gives an empty object.
inline QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    Q_ASSERT_X(error.error == QJsonParseError::NoError, "tiletest::json", text);
    return doc.object();
}

// A card as a provider makes it from a module's data blob.
inline HomeWidget cardFrom(
    const QString &id, const QJsonObject &moduleData, const QString &title = QStringLiteral("Inbox"))
{
    HomeWidget widget;
    widget.id = id;
    widget.title = title;
    widget.subtitle = QStringLiteral("3 need a reply");
    widget.color = 0xFF3D7BD9;
    widget.icon = 0xE0BE;
    widget.isDismissible = true;
    // A fixed moment, so nothing built from the card depends on the day the tests run.
    widget.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // The only part that depends on `moduleData`.
    widget.metadata = buildWidgetMetadata(moduleData);
    return widget;
}

// Realistic module blobs: what the service streams for a few modules.
inline const char *const kRichInbox = R"({
  "shapeId": "inbox",
  "module": "inbox",
  "supportedSizes": ["small", "medium", "large"],
  "previewItems": [
    {"id": "m1", "title": "Dana Ortiz", "subtitle": "Can we move Thursday?", "trailing": {"kind": "count", "value": 2, "tone": "warning"}, "meta": {"priority": "HIGH"}},
    {"id": "m2", "title": "Supplier invoice.pdf", "subtitle": "Due Friday", "meta": {"processed": false},
     "expansion": {"blocks": [{"kind": "text", "label": "Amount", "value": "4,120.00"}, {"kind": "meter", "label": "Paid", "value": 1.7, "tone": "success"}]}},
    {"id": "m3", "title": "New review on the shop page", "meta": {"platform": "facebook"}},
    {"id": "m4", "title": "Weekly numbers", "trailing": {"kind": "badge", "value": "new"}}
  ],
  "previewRemainder": 5,
  "previewVisual": {"kind": "sparkline", "series": [4, 6, 5, 9, 12, 10, 14]},
  "analysis": {"headline": "Replies are slower this week", "bullets": ["Two threads waited over a day", "Invoices are on time"]},
  "suggestedActions": [
    {"title": "Reply to Dana", "description": "She asked twice", "tone": "critical", "actionLabel": "Reply", "route": "/inbox/m1"},
    {"title": "File the invoice", "route": "/documents"},
    {"title": "Review the week", "route": "/reports"}
  ]
})";

// No rows, visual, analysis or queue, so it offers nothing to preview.
inline const char *const kSmallPulse = R"({"shapeId": "pulse", "module": "pulse", "supportedSizes": ["small"]})";

// The synthesis is empty on purpose of the case: the two items alone make this a queue.
inline const char *const kQueueOnly = R"({
  "shapeId": "replies",
  "actionQueue": {
    "items": [
      {"id": "pa1", "source": "email", "context": "Dana asked to move the call", "draft": "Thursday 3pm works."},
      {"id": "pa2", "source": "whatsapp", "context": "Order 1182 is late", "draft": "Sorry, it ships tomorrow."}
    ],
    "synthesisOnEmpty": ""
  }
})";

// Wrong kinds everywhere: rows that are not objects or lack an id, a visual
// with a text in its series, a queue that is a list.
inline const char *const kMalformed = R"({
  "previewItems": [17, {"title": "no id"}, {"id": 5, "title": "numeric id"}],
  "previewVisual": {"kind": "sparkline", "series": [1, "two", 3]},
  "actionQueue": [1, 2],
  "analysis": "not a map",
  "previewRemainder": "many"
})";

} // namespace tiletest
