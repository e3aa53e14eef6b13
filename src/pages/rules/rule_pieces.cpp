/*
 * Builds the small widgets that list pages put together from the kit's texts, boxes and cards,
 * along with a few helpers without a view: a starting list spec, a permission check and a filter
 * for list replies. Nothing is stored here between calls; what a widget needs later, such as a
 * button's action or a colour, travels inside the closure given to it. Colours are passed as
 * functions instead of values, so they are looked up in the theme when the function is called. The
 * one piece of outside state is the set of opened rows, which toggleOnTap changes through a
 * reference.
 */
#include "pages/rules/rule_pieces.h"

#include "config/routing/route_access.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/colour_dot.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "widgets/page/page_context.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QVBoxLayout>
#include <chrono>

namespace { } // namespace

namespace rulepieces {

QWidget *statusDot(ElegantTone tone, int size)
{
    return new ColourDot([tone] { return toneColor(tone); }, size);
}

QWidget *factsLine(const QList<QPair<QString, QString>> &facts)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("factsLine"));
    // The facts wrap onto a second line where the width runs out.
    auto *row = new FlowLayout(line, 16, 4);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto &[label, value] : facts) {
        auto [fact, pair] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 6);
        auto *named = kit::text(
            TextRole::LabelSmall, label, [] { return AppTheme::txtTertiary(); }, 600);
        // The name is never broken or cut; a long value is cut instead.
        named->setWordWrap(false);
        named->setMaxLines(1);
        // The name asks for at least its full one-line width and its size policy is fixed, so a
        // narrow row takes space from the value beside it.
        named->setMinimumWidth(named->sizeHint().width());
        named->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        pair->addWidget(named);
        // The match is exact and case-sensitive: "Critical" gets the accent colour and weight 700,
        // while "critical" is drawn like any other value.
        const bool critical = value == QLatin1String("Critical");
        auto *shown = kit::text(TextRole::BodySmall, value,
            critical ? std::function<QColor()>([] { return AppTheme::accent(); })
                     : std::function<QColor()>([] { return AppTheme::txtSecondary(); }),
            critical ? 700 : 0);
        shown->setMaxLines(1);
        shown->setMaximumWidth(240);
        // The object name carries the label, so a fact labelled "Priority" is found as
        // "fact:Priority"; changing a label changes this name too.
        shown->setObjectName(QStringLiteral("fact:") + label);
        pair->addWidget(shown);
        row->addWidget(fact);
    }
    return line;
}

TextActionButton *compactButton(
    const QString &text, const QString &tooltip, const QString &objectName, std::function<void()> onPressed)
{
    auto *button = new TextActionButton(text, std::move(onPressed));
    button->setToolTip(tooltip);
    button->setObjectName(objectName);
    return button;
}

QWidget *emptyCard(const QString &title, const QString &text, const QString &buttonLabel,
    std::function<void()> onButton, const QString &buttonName)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("emptyCard"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);
    column->setAlignment(Qt::AlignHCenter);
    auto *heading = kit::text(TextRole::HeadlineSmall, title, {}, 600);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    auto *sentence = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtSecondary(); });
    sentence->setWordWrap(true);
    sentence->setAlignment(Qt::AlignHCenter);
    column->addWidget(sentence);
    // An empty label means no button at all, and onButton and buttonName then go unused.
    if (!buttonLabel.isEmpty()) {
        auto *button = new PrimaryButton(buttonLabel, std::move(onButton));
        button->setObjectName(buttonName);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    return card;
}

QWidget *errorCard(
    const QString &heading, const QString &message, const QString &retryLabel, std::function<void()> onRetry)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("errorCard"));
    card->setAccent([] { return AppTheme::accent(); });
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(8);
    column->addWidget(makeElegantSectionLabel(heading));
    // A failure's message can be of any length, so the card keeps its first 200 characters and
    // wraps them.
    auto *words = kit::text(TextRole::BodyMedium, message.left(200), [] { return AppTheme::txtSecondary(); });
    words->setWordWrap(true);
    words->setObjectName(QStringLiteral("errorMessage"));
    column->addWidget(words);
    auto *retry = new PrimaryButton(retryLabel, std::move(onRetry));
    retry->setObjectName(QStringLiteral("retryButton"));
    column->addWidget(retry, 0, Qt::AlignRight);
    return card;
}

ListPageBase::Spec listSpec(const QString &title, const QString &searchHint, const QString &failureTitle)
{
    ListPageBase::Spec spec;
    spec.title = title;
    spec.searchHint = searchHint;
    spec.debounce = std::chrono::milliseconds(0);
    spec.failure.title = failureTitle;
    spec.pullToRefresh = true;
    return spec;
}

QWidget *spacedRow(QWidget *card, int gap)
{
    // The gap is the bottom inset of a box around the card, so callers must place the returned
    // box, not the card itself, to get the space.
    return kit::insetBox(card, { 0, 0, 0, gap });
}

void toggleOnTap(ElegantCard *card, const QString &id, QSet<QString> &open, std::function<void()> redraw)
{
    // The set is captured by reference and must outlive the card, whereas the id is copied. The
    // set changes before redraw runs, so the rows are drawn from the new state: with {"a"} open, a
    // tap on "b" redraws with both open, and a second tap leaves {"a"}.
    card->setOnTap([&open, id, redraw = std::move(redraw)] {
        if (open.contains(id))
            open.remove(id);
        else
            open.insert(id);
        redraw();
    });
}

QWidget *detailLines(const QList<QPair<QString, QString>> &lines, const QString &objectName, const DetailLook &look)
{
    auto [box, column] = kit::columnBox(objectName, { 0, 0, 0, 0 }, 6);
    for (const auto &[label, value] : lines) {
        auto *line = new QHBoxLayout;
        auto *name = kit::text(look.labelRole, label, look.labelColor, look.labelWeight);
        name->setFixedWidth(96);
        line->addWidget(name, 0, Qt::AlignTop);
        auto *shown = kit::text(look.valueRole, value, look.valueColor);
        shown->setWordWrap(true);
        shown->setObjectName(look.valuePrefix + label);
        // The value takes all the width left beside the fixed label column and wraps there, so
        // long values stay aligned under each other.
        line->addWidget(shown, 1);
        column->addLayout(line);
    }
    return box;
}

bool permits(const PageContext &context, const QString &permission)
{
    // The null test comes first, so a context without access checks permits everything and the
    // pointer is never followed.
    return !context.access || context.access->hasPermission(permission);
}

QJsonValue keepItems(const QJsonValue &reply, const std::function<bool(const QJsonValue &item)> &keep)
{
    if (!reply.isObject())
        return reply;
    QJsonObject body = reply.toObject();
    // A missing or non-object "data" turns into an empty object here, so it fails the array test
    // below and the reply goes back untouched.
    QJsonObject data = body.value(QStringLiteral("data")).toObject();
    const QJsonValue items = data.value(QStringLiteral("items"));
    if (!items.isArray())
        return reply;
    QJsonArray kept;
    for (const QJsonValue &item : items.toArray())
        if (keep(item))
            kept.append(item);
    // Qt's JSON objects are values, so data and body are copies and each level must be put back,
    // inner one first. Other members stay as they came: if 20 items arrive and 2 are dropped, 18
    // remain, but a total sent beside them is not lowered.
    data.insert(QStringLiteral("items"), kept);
    body.insert(QStringLiteral("data"), data);
    return body;
}

} // namespace rulepieces
