#pragma once

#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "widgets/page/list_page.h"

#include <QColor>
#include <QJsonValue>
#include <QSet>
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

// What a rule list's page starts from: its title, its search field's hint
// and the heading of a failed load; the search reads the rows loaded, so it
// answers at once, and F5, Ctrl+R or a pull past the top read page 1 again.
ListPageBase::Spec listSpec(const QString &title, const QString &searchHint, const QString &failureTitle);

// A list row's card with `gap` pixels under it.
QWidget *spacedRow(QWidget *card, int gap);
// A tap on the card opens its details or closes them: its id goes into or
// out of `open`, then `redraw` draws the rows again.
void toggleOnTap(ElegantCard *card, const QString &id, QSet<QString> &open, std::function<void()> redraw);
// How an opened row's detail lines look: the label's text and the value's.
struct DetailLook
{
    TextRole labelRole = TextRole::BodySmall;
    std::function<QColor()> labelColor;
    int labelWeight = 0;
    TextRole valueRole = TextRole::BodySmall;
    std::function<QColor()> valueColor;
    // Each value's object name is this followed by its label.
    QString valuePrefix;
};
// An opened row's "label  value" lines, the labels in one column 96 wide.
QWidget *detailLines(const QList<QPair<QString, QString>> &lines, const QString &objectName, const DetailLook &look);

// Whether the signed-in member may do what the permission names; every
// permission holds in the own workspace, where the context has no checks.
bool permits(const PageContext &context, const QString &permission);

// A page of a list reply ({"data": {"items": [...]}}) with only the items
// `keep` holds to; a reply of any other shape is returned as it came, so
// the list reader reports it.
QJsonValue keepItems(const QJsonValue &reply, const std::function<bool(const QJsonValue &item)> &keep);

} // namespace rulepieces
