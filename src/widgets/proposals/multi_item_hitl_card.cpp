/*
 * Builds the approval card for a batch of items and keeps its widgets in step with the decisions
 * taken. The constructor lays the card out once; after that, pills and blanket chips write into
 * m_decisions through setDecision() or setBlanket(), and refresh() copies that state back to the
 * pills, notes and submit button. Items are joined by key, not by position, so items with one key
 * share a decision, a note and an open state. Width takes another path: resize and show events
 * reach updateBanner(), which switches the banner and lays out the post lists again. submit()
 * passes the finished JSON text to the caller's callback.
 */
#include "widgets/proposals/multi_item_hitl_card.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/notice_sink.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QDebug>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {

// Runs parallel to kPillLabels: a pill's index picks the word here, so both lists must keep the
// same order. The pill labelled "Decline" (index 1) stores "reject".
const QStringList kWords { QStringLiteral("approve"), QStringLiteral("reject"), QStringLiteral("rework") };
const QStringList kPillLabels { QStringLiteral("Approve"), QStringLiteral("Decline"), QStringLiteral("Rework") };

ElegantLabel *line(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(text, style, std::move(color), parent);
}

// Gives the text of a string or number; a map, list, boolean, null or missing value becomes empty,
// which the constructor treats as not given.
QString textOf(const QJsonValue &value)
{
    if (value.isString() || value.isDouble())
        return json::textForm(value);
    return {};
}

// The box of the whole card: the approval background and hairline, with a
// soft shadow in the light theme only.
class HitlBox : public QWidget
{
public:
    explicit HitlBox(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // The half-pixel inset centres the one-pixel outline on whole pixels. The extra 2 at the
        // bottom leave room for the shadow, which is shifted down by up to 2.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
        if (!AppTheme::isDark()) {
            p.setPen(Qt::NoPen);
            // Two faint layers drawn before the card, so its fill covers all but their lower edge.
            // The division is whole-number: alpha 10 at offset 1, then 5 at offset 2.
            for (int i = 1; i <= 2; ++i) {
                p.setBrush(QColor(0, 0, 0, 10 / i));
                p.drawRoundedRect(box.translated(0, i), 12, 12);
            }
        }
        p.setPen(QPen(AppTheme::hitlBorderColor(), 1));
        p.setBrush(AppTheme::hitlCardBg());
        p.drawRoundedRect(box, 12, 12);
    }
};

// A small accent text button; underlined where it opens something.
class LinkToggle : public KitButtonBase
{
public:
    explicit LinkToggle(QString text, bool underline, QWidget *parent)
        : KitButtonBase(parent)
        , m_text(std::move(text))
        , m_underline(underline)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(m_text);
    }
    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        m_text = text;
        setAccessibleName(text);
        // The size policy is fixed and sizeHint() follows the text, so the layout must be told
        // when the label changes, or the new text would be cut to the old width.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetrics m(labelFont());
        return QSize(m.horizontalAdvance(m_text) + 4, m.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(labelFont());
        p.setPen(AppTheme::accent());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    // Used for measuring as well as painting, so the size hint fits the text that is drawn.
    QFont labelFont() const
    {
        QFont f = TextStyle { 13, 500, 0.1, 1.3, {} }.font();
        f.setUnderline(m_underline);
        return f;
    }

    QString m_text;
    bool m_underline;
};

// A rounded box whose colours are functions called at each paint, so a repaint picks up the
// current theme. An empty border function means no outline; the fill function is called unchecked
// and must be given.
class TintedBox : public QWidget
{
public:
    TintedBox(std::function<QColor()> fill, std::function<QColor()> border, qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_border(std::move(border))
        , m_radius(radius)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setPen(m_border ? QPen(m_border(), 1) : QPen(Qt::NoPen));
        p.setBrush(m_fill());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    std::function<QColor()> m_fill;
    std::function<QColor()> m_border;
    qreal m_radius;
};

// A post's text: selectable, and always plain text.
QLabel *selectableText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Left to detect the format itself, QLabel would render a post containing tags as rich text
    // instead of showing the characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(TextStyle { 13, 400, 0.1, 1.4, {} }.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::txtSecondary());
    label->setPalette(palette);
    return label;
}

} // namespace

// Members are initialised in the order the class declares them. m_items must stay declared ahead
// of m_decisions, m_csvUrl, m_anyPosts and m_total, which are computed from it after the parameter
// has been moved away.
MultiItemHitlCard::MultiItemHitlCard(QString interruptId, QList<QJsonObject> items, QString header,
    std::optional<QJsonObject> ruleContext, Submit submit, QWidget *parent)
    : QWidget(parent)
    , m_interruptId(std::move(interruptId))
    , m_items(std::move(items))
    , m_onSubmit(std::move(submit))
    , m_decisions(m_items)
    , m_csvUrl(multi_item::findCsvUrl(m_items))
    , m_anyPosts(multi_item::anyPosts(m_items))
    , m_total(multi_item::totalActions(m_items))
    , m_submit(new PrimaryButton(QStringLiteral("Submit decisions")))
{
    setObjectName(QStringLiteral("multiItemHitlCard"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto *box = new HitlBox(this);
    outer->addWidget(box);
    auto *column = kit::columnLayout(box, { 16, 14, 16, 16 }, 10);

    auto *title = line(
        headerLine(m_items.size()), TextStyle { 11, 700, 1.2, 1.3, {} }, [] { return AppTheme::hitlHeaderColor(); },
        box);
    title->setObjectName(QStringLiteral("multiItemHeaderLine"));
    column->addWidget(title);
    // A missing rule context gives a null value here, so it fails the same string test as a name
    // that is not text, and no rule line is added.
    const QJsonValue ruleName = ruleContext ? ruleContext->value(QStringLiteral("name")) : QJsonValue();
    if (ruleName.isString()) {
        m_hasRule = true;
        column->addWidget(line(
            QStringLiteral("From rule: ") + ruleName.toString(), TextStyle { 13, 400, 0.1, 1.4, {} },
            [] { return AppTheme::txtTertiary(); }, box));
    }
    // Trimming serves only the test, so a header of mere blanks adds nothing; the markdown view
    // gets the text untrimmed.
    if (!header.trimmed().isEmpty()) {
        // The markdown view reads no raw HTML and loads no resources.
        m_hasHeader = true;
        auto *markdown = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Conversation, box);
        markdown->setText(header);
        column->addWidget(markdown);
    }
    if (m_items.size() >= 2) {
        m_hasBlanket = true;
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new ChoiceChip(
            QStringLiteral("Approve all"), [this] { setBlanket(kWords[0]); }, box));
        row->addWidget(new ChoiceChip(
            QStringLiteral("Decline all"), [this] { setBlanket(kWords[1]); }, box));
        row->addStretch(1);
        column->addLayout(row);
    }

    // The banner is built even when there is no review file and starts hidden; updateBanner()
    // alone decides whether it shows, so the other methods can rely on m_banner being set.
    m_banner = new TintedBox([] { return AppTheme::withOpacity(AppTheme::accent(), 0.08); }, {}, 8, box);
    m_banner->setObjectName(QStringLiteral("csvBanner"));
    auto *bannerRow = kit::rowLayout(m_banner, { 12, 10, 12, 10 }, 10);
    auto *mark = new QLabel(m_banner);
    mark->setPixmap(Icon::pixmap(QStringLiteral("newspaper"), AppTheme::accent(), 16, devicePixelRatioF()));
    bannerRow->addWidget(mark);
    bannerRow->addWidget(line(
                             QStringLiteral("%1 posts ready for your review").arg(m_total),
                             TextStyle { 13, 400, 0.1, 1.4, {} }, [] { return AppTheme::txtSecondary(); }, m_banner),
        1);
    auto *link = new LinkToggle(QStringLiteral("Review all %1 posts").arg(m_total), true, m_banner);
    link->setObjectName(QStringLiteral("reviewAllPosts"));
    link->setOnPressed([this] {
        // Guards the dereference below. The coroutine is detached because a press handler cannot
        // wait for it.
        if (m_csvUrl)
            detachTask(openCsvInPanel(*m_csvUrl), this, "open the review file");
    });
    m_bannerLink = link;
    bannerRow->addWidget(link);
    m_banner->hide();
    column->addWidget(m_banner);

    column->addWidget(new ElegantDivider({}, box));

    // Each pass appends one entry to m_itemKeys, m_views and m_pills, so an index means the same
    // item in all three. refresh() and the index-based getters depend on that.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QJsonObject &item = m_items[i];
        const QString key = MultiItemDecisions::itemKey(item);
        m_itemKeys << key;
        auto *itemBox = new TintedBox(
            [] { return AppTheme::subtleOverlay(0.03); }, [] { return AppTheme::bdrNeutral(); }, 8, box);
        itemBox->setObjectName(QStringLiteral("multiItem"));
        auto *itemRow = kit::rowLayout(itemBox, { 12, 10, 12, 10 }, 8);
        auto *number = line(
            QString::number(i + 1) + QLatin1Char('.'), TextStyle { 14, 500, 0, 1.4, {} },
            [] { return AppTheme::txtTertiary(); }, itemBox);
        number->setFixedWidth(24);
        itemRow->addWidget(number, 0, Qt::AlignTop);
        // Everything below the summary sits in the summary's column.
        auto *itemColumn = new QVBoxLayout;
        itemColumn->setSpacing(8);
        itemRow->addLayout(itemColumn, 1);
        const QString summary = textOf(item.value(QStringLiteral("summary")));
        itemColumn->addWidget(line(
            summary.isEmpty() ? QStringLiteral("(no summary)") : summary, TextStyle { 14, 500, 0.1, 1.4, {} },
            [] { return AppTheme::txtPrimary(); }, itemBox));
        // Joins what is present: "mail" and "send" give "mail · send", while one part alone
        // appears without the dot.
        QStringList toolParts;
        for (const char *keyName : { "tool", "operation" }) {
            const QString part = textOf(item.value(QLatin1String(keyName)));
            if (!part.isEmpty())
                toolParts << part;
        }
        if (!toolParts.isEmpty())
            itemColumn->addWidget(line(
                toolParts.join(QStringLiteral(" · ")), TextStyle { 12, 400, 0.1, 1.3, {} },
                [] { return AppTheme::txtTertiary(); }, itemBox));

        ItemView view;
        view.key = key;
        // The payload picks one of three forms: posts go into an accordion, another value that is
        // not null goes behind a details toggle, and a missing or null payload adds nothing. A map
        // whose "posts" list holds no maps counts as the second case and is shown as JSON.
        const QJsonValue payload = item.value(QStringLiteral("payload"));
        view.posts = multi_item::postMaps(payload);
        if (!view.posts.isEmpty()) {
            const qsizetype n = view.posts.size();
            auto *postsHeader = line(
                QStringLiteral("%1 %2 to send").arg(n).arg(n == 1 ? "post" : "posts"),
                TextStyle { 13, 500, 0.1, 1.3, {} }, [] { return AppTheme::txtPrimary(); }, itemBox);
            postsHeader->setObjectName(QStringLiteral("postsHeader"));
            // Stays empty here; the updateBanner() call at the end of the constructor fills it
            // through layoutPosts().
            view.postsBody = new QWidget(itemBox);
            auto *bodyColumn = new QVBoxLayout(view.postsBody);
            bodyColumn->setContentsMargins(0, 0, 0, 0);
            bodyColumn->setSpacing(6);
            ElegantAccordionOptions options;
            options.header = postsHeader;
            options.body = view.postsBody;
            options.expanded = false;
            options.headerPadding = { 10, 8, 10, 8 };
            options.bodyPadding = { 10, 0, 10, 10 };
            // The reported state is ignored, since m_expanded is the record that toggleExpanded()
            // flips and applies to all items with this key.
            options.onExpansionChanged = [this, key](bool) { toggleExpanded(key); };
            view.accordion = new ElegantAccordion(options, itemBox);
            view.accordion->setObjectName(QStringLiteral("postsAccordion"));
            itemColumn->addWidget(view.accordion);
        } else if (!payload.isUndefined() && !payload.isNull()) {
            auto *details = line(
                multi_item::prettyPayload(payload), TextStyle { 12, 400, 0, 1.35, {} },
                [] { return AppTheme::txtSecondary(); }, itemBox);
            details->setObjectName(QStringLiteral("itemDetails"));
            details->setMonospace(true);
            details->hide();
            auto *toggle = new LinkToggle(QStringLiteral("Show details"), false, itemBox);
            toggle->setObjectName(QStringLiteral("detailsToggle"));
            toggle->setOnPressed([this, key] { toggleExpanded(key); });
            view.detailsToggle = toggle;
            view.details = details;
            itemColumn->addWidget(toggle, 0, Qt::AlignLeft);
            itemColumn->addWidget(details);
        }
        m_views << view;

        auto *pills = new ChoiceChips(
            kPillLabels, [this, key](int index) { setDecision(key, kWords[index]); }, itemBox);
        pills->setObjectName(QStringLiteral("decisionPills"));
        m_pills << pills;
        itemColumn->addWidget(pills);
        // Only the first item with a key gets a note field. Later items with that key share it,
        // which keeps one note per decision.
        if (!m_feedback.contains(key)) {
            auto *note = new ProposalTextField(
                QString(), { QStringLiteral("What should change about this action? (optional)"), 2 }, itemBox);
            QPlainTextEdit *edit = note->plainTextEdit();
            // The field is also the context object, so the connection ends when the field is
            // destroyed.
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit] {
                m_touched = true;
                const QString text = edit->toPlainText();
                // Keeps a note to 500 UTF-16 units: pasting 620 leaves the first 500. Setting the
                // text fires textChanged again, but that nested call finds 500 and stops.
                if (text.size() > 500)
                    edit->setPlainText(text.left(500));
            });
            m_feedback.insert(key, note);
            itemColumn->addWidget(note);
        }
        column->addWidget(itemBox);
    }
    column->addWidget(new ElegantDivider({}, box));
    auto *submitRow = new QHBoxLayout;
    submitRow->addStretch(1);
    // The button was created without a parent because the box did not exist yet in the initialiser
    // list; from here on the box owns it.
    m_submit->setParent(box);
    m_submit->setObjectName(QStringLiteral("submitDecisions"));
    m_submit->setHeight(36);
    submitRow->addWidget(m_submit);
    column->addLayout(submitRow);
    // Needed even if the banner stays hidden: m_bannerShown is still empty and equals neither true
    // nor false, so this first call gets past the early return and fills the post lists. refresh()
    // then hides the notes, as nothing is marked for rework yet.
    updateBanner();
    refresh();
}

// Only a count of 1 takes the singular: 1 gives "1 ITEM", while 0 and 3 give "0 ITEMS" and "3
// ITEMS".
QString MultiItemHitlCard::headerLine(qsizetype count)
{
    return QStringLiteral("APPROVAL NEEDED  ·  %1 %2").arg(count).arg(count == 1 ? "ITEM" : "ITEMS");
}

void MultiItemHitlCard::setDecision(const QString &key, const QString &word)
{
    m_touched = true;
    m_decisions.setDecision(key, word);
    refresh();
}

void MultiItemHitlCard::setBlanket(const QString &word)
{
    m_touched = true;
    m_decisions.setBlanket(word);
    refresh();
}

// Reads the note fields at the moment of the call. The callback returns a field's text whatever
// the decision for its key is, and an empty text for a key without a field.
QString MultiItemHitlCard::decisionsJson() const
{
    return QString::fromUtf8(m_decisions.toJsonText([this](const QString &key) {
        const ProposalTextField *field = m_feedback.value(key);
        return field ? field->text() : QString();
    }));
}

// Checks for itself that all is decided, because it is public and can be called without the
// button. An empty callback would throw if called. Nothing here records that an answer was sent,
// so a second call runs the callback again and the caller must cope with repeats.
void MultiItemHitlCard::submit()
{
    if (!m_decisions.allDecided() || !m_onSubmit)
        return;
    m_onSubmit(m_interruptId, decisionsJson());
}

void MultiItemHitlCard::toggleExpanded(const QString &key)
{
    m_touched = true;
    // remove() reports whether the key was present, so an open key closes and a closed one opens.
    // The loop then applies the result to each view with the key, whichever of them was pressed.
    if (!m_expanded.remove(key))
        m_expanded.insert(key);
    const bool open = m_expanded.contains(key);
    for (ItemView &view : m_views) {
        if (view.key != key)
            continue;
        if (view.accordion)
            view.accordion->setExpanded(open);
        if (view.details) {
            view.details->setVisible(open);
            // The cast holds because the constructor sets detailsToggle together with details, and
            // only to a LinkToggle.
            static_cast<LinkToggle *>(view.detailsToggle)
                ->setText(open ? QStringLiteral("Hide details") : QStringLiteral("Show details"));
        }
    }
}

// Takes the address by value so that the coroutine keeps its own copy while it is suspended.
// Without a current panel it ends with no message.
QCoro::Task<void> MultiItemHitlCard::openCsvInPanel(QString url)
{
    ArtifactPanelController *panel = ArtifactPanelController::current();
    if (!panel)
        co_return;
    // The card may be deleted while the file is loading, so after the wait this pointer must be
    // checked before members are used.
    QPointer<MultiItemHitlCard> self(this);
    ArtifactOpenRequest open;
    open.url = url;
    open.format = DocumentFormat::Csv;
    open.title = QStringLiteral("Broadcast review");
    QString failure;
    try {
        QCoro::Task<void> opening = panel->openFromUrl(std::move(open));
        co_await std::move(opening);
    } catch (const std::exception &error) {
        // The message is copied out because the exception object does not outlive its handler; the
        // reporting happens below, outside it.
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isEmpty())
        co_return;
    // The panel keeps its own error in place of the file.
    qDebug().noquote() << QStringLiteral("[MultiItemHitlCard] _openCsvInPanel failed: ") + failure;
    // The log line above is written in either case, but the toast is left out once the card is
    // gone.
    if (!self)
        co_return;
    NoticeSink::toast(ToastVariant::Error, QStringLiteral("Could not open the review file"), failure);
}

bool MultiItemHitlCard::showsCsvBanner() const
{
    return m_bannerShown.value_or(false);
}

// Repeats the wording the constructor gives the banner label, so the two must be changed together.
QString MultiItemHitlCard::bannerText() const
{
    return showsCsvBanner() ? QStringLiteral("%1 posts ready for your review").arg(m_total) : QString();
}

// Rebuilds the text of the constructor's accordion header and must keep the same wording. An index
// out of range, or an item without posts, gives an empty text.
QString MultiItemHitlCard::postsHeader(int index) const
{
    if (index < 0 || index >= m_views.size() || !m_views[index].accordion)
        return {};
    const qsizetype n = m_views[index].posts.size();
    return QStringLiteral("%1 %2 to send").arg(n).arg(n == 1 ? "post" : "posts");
}

QStringList MultiItemHitlCard::postsShown(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views[index].postsShown : QStringList();
}

QString MultiItemHitlCard::moreLine(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views[index].more : QString();
}

QWidget *MultiItemHitlCard::detailsToggle(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views[index].detailsToggle : nullptr;
}

QString MultiItemHitlCard::detailsText(int index) const
{
    // isVisibleTo(this) asks whether the details would show if the card did, so open details are
    // reported even while the card itself is off screen.
    if (index < 0 || index >= m_views.size() || !m_views[index].details || !m_views[index].details->isVisibleTo(this))
        return {};
    return static_cast<ElegantLabel *>(m_views[index].details)->text();
}

void MultiItemHitlCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateBanner();
}

// The constructor has already run this check, but the card's window and width can differ by the
// time it is shown, so it is made again.
void MultiItemHitlCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateBanner();
}

void MultiItemHitlCard::updateBanner()
{
    // Needs a review file, at least one item with posts and a wide layout. The same value limits
    // the post lists, because the "see full review above" line makes sense only with the banner in
    // view.
    const bool shown = m_csvUrl && m_anyPosts && ResponsiveUtils::isExpanded(this);
    // Resize events come in quick succession; the lists are rebuilt only when the answer flips,
    // not at each step in width.
    if (m_bannerShown == shown)
        return;
    m_bannerShown = shown;
    m_banner->setVisible(shown);
    for (ItemView &view : m_views)
        if (view.postsBody)
            layoutPosts(view, shown);
}

void MultiItemHitlCard::layoutPosts(ItemView &view, bool limited)
{
    // Read-only lines, so laying them out again loses nothing.
    QLayout *column = view.postsBody->layout();
    // takeAt() hands over the layout item, which must be deleted here. The item does not own its
    // widget, so that is released separately, once control is back in the event loop.
    while (QLayoutItem *child = column->takeAt(0)) {
        if (QWidget *widget = child->widget())
            widget->deleteLater();
        delete child;
    }
    const qsizetype total = view.posts.size();
    // With the limit on, 5 posts list 2 and leave "+ 3 more", while 2 posts are listed in full
    // without that line. With it off, all are listed.
    const qsizetype listed = limited && total > 2 ? 2 : total;
    view.postsShown.clear();
    view.more.clear();
    for (qsizetype i = 0; i < listed; ++i) {
        const QJsonObject &post = view.posts[i];
        const QString name = json::textForm(post.value(QStringLiteral("name")));
        const QString handle = json::textForm(post.value(QStringLiteral("handle")));
        const QString text = json::textForm(post.value(QStringLiteral("text")));
        // Collects in plain text what the row shows, for postsShown: name "News desk" and handle
        // "desk" give "News desk @desk", and a handle alone gives "@desk". When both are empty no
        // row is added.
        QString heading = name;
        if (!name.isEmpty() || !handle.isEmpty()) {
            auto *row = new QWidget(view.postsBody);
            auto *rowLayout = kit::rowLayout(row, { 0, 0, 0, 0 }, 6);
            if (!name.isEmpty())
                rowLayout->addWidget(line(
                    name, TextStyle { 13, 700, 0.1, 1.4, {} }, [] { return AppTheme::txtPrimary(); }, row));
            if (!handle.isEmpty()) {
                heading += (heading.isEmpty() ? QString() : QStringLiteral(" ")) + QLatin1Char('@') + handle;
                rowLayout->addWidget(line(
                    QLatin1Char('@') + handle, TextStyle { 13, 400, 0.1, 1.4, {} },
                    [] { return AppTheme::txtTertiary(); }, row));
            }
            rowLayout->addStretch(1);
            column->addWidget(row);
        }
        if (!text.isEmpty())
            column->addWidget(selectableText(text, view.postsBody));
        // Heading and text are joined by a colon only if both exist, as in "News desk @desk:
        // Hello"; otherwise the one that is present stands alone.
        view.postsShown << (heading.isEmpty() ? text
                : text.isEmpty()              ? heading
                                              : heading + QStringLiteral(": ") + text);
        // Divides neighbouring posts, and also follows the last listed one when the "more" line
        // comes after it.
        if (i + 1 < listed || listed < total)
            column->addWidget(new ElegantDivider({}, view.postsBody));
    }
    if (listed < total) {
        view.more = QStringLiteral("+ %1 more, see full review above").arg(total - listed);
        column->addWidget(line(
            view.more, TextStyle { 12, 400, 0.1, 1.3, {} }, [] { return AppTheme::txtTertiary(); }, view.postsBody));
    }
}

// Brings the widgets in line with m_decisions and must run after each change to it. It reads state
// and sets widgets only, so repeating it does no harm.
void MultiItemHitlCard::refresh()
{
    for (qsizetype i = 0; i < m_pills.size(); ++i) {
        const std::optional<QString> word = m_decisions.decision(m_itemKeys[i]);
        // -1 stands for no chosen pill. It is used for an undecided key and also results from
        // indexOf() for a word that is not in kWords.
        m_pills[i]->setChosen(word ? int(kWords.indexOf(*word)) : -1);
    }
    // A key's note sits under the first item with that key, shown while rework.
    for (auto it = m_feedback.cbegin(); it != m_feedback.cend(); ++it)
        it.value()->setVisible(m_decisions.decision(it.key()) == QStringLiteral("rework"));
    // Set anew on each refresh, so the button has an action only while allDecided() holds.
    m_submit->setOnPressed(
        m_decisions.allDecided() ? std::function<void()>([this] { submit(); }) : std::function<void()>());
}
