#pragma once

#include "theme/ui/elegant/surfaces.h"

#include <QJsonValue>
#include <QString>
#include <QWidget>
#include <functional>

class TextActionButton;
struct PageContext;

// Small views the rule, strategy and watch-list pages share.
namespace rulepieces {

// A dot of the tone's colour, `size` pixels across.
QWidget *statusDot(ElegantTone tone, int size = 7);
// "LABEL  value" pairs of a facts line; "Critical" in the accent colour.
QWidget *factsLine(const QList<QPair<QString, QString>> &facts);
// A compact text button with a tooltip and an object name.
TextActionButton *compactButton(
    const QString &text, const QString &tooltip, const QString &objectName, std::function<void()> onPressed);
// A centred card: a title, a sentence and at most one primary button.
QWidget *emptyCard(const QString &title, const QString &text, const QString &buttonLabel = {},
    std::function<void()> onButton = {}, const QString &buttonName = {});
// The card of a failed load: a heading, the failure's words and Retry.
QWidget *errorCard(
    const QString &heading, const QString &message, const QString &retryLabel, std::function<void()> onRetry);

// Whether the signed-in member may do what the permission names; every
// permission holds in the own workspace, where the context has no checks.
bool permits(const PageContext &context, const QString &permission);

// A page of a list reply ({"data": {"items": [...]}}) with only the items
// `keep` holds to; a reply of any other shape is returned as it came, so
// the list reader reports it.
QJsonValue keepItems(const QJsonValue &reply, const std::function<bool(const QJsonValue &item)> &keep);

} // namespace rulepieces
