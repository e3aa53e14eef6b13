// Tooltips of text from the service or a user show that text as it is:
// markup in a name is never drawn (an image fetched, a word made bold).
#include "models/contacts/contact.h"
#include "models/contacts/contact_list.h"
#include "models/message_template.h"
#include "pages/contacts/contact_rows.h"
#include "pages/templates/template_row.h"
#include "shown_labels.h"
#include "theme/ui/elegant_table.h"
#include "theme/ui/kit_text.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::shownToolTip;
using testsupport::showsToolTip;

// Mixes a bold pair, an image tag and a bare ampersand, so a tooltip drawn as rich text would lose
// the tags and no longer equal this string.
const QString kHostile = QStringLiteral("<b>x</b><img src=\"http://127.0.0.1:1/p.png\"> & co");

// Compares what shownToolTip makes of the stored tooltip, not the stored string itself, so the
// helper may encode the text as long as the reader sees the same characters.
TEST(PlainToolTips, TheKitHelperKeepsEveryCharacter)
{
    // The text that already looks escaped must show all nine of its characters; passed through as
    // markup it would shrink to a three-character tag. The two-line text must keep its newline,
    // which HTML would otherwise fold into a space.
    const QString texts[] = { kHostile, QStringLiteral("Tom & Jerry's"), QStringLiteral("&lt;b&gt;"),
        QStringLiteral("first line\nsecond <i>line</i>"), QStringLiteral("plain") };
    for (const QString &text : texts) {
        QWidget widget;
        kit::setPlainToolTip(&widget, text);
        EXPECT_EQ(shownToolTip(widget.toolTip()), text) << text.toStdString();
    }
    // Checks the raw property here: markup wrapped around a null string would leave it non-empty.
    QWidget none;
    kit::setPlainToolTip(&none, QString());
    EXPECT_TRUE(none.toolTip().isEmpty()) << "no text, no tooltip";
}

TEST(PlainToolTips, PageRowsShowTheServersTextAsItIs)
{
    struct Case
    {
        const char *name;
        // Builds the row only when the loop calls it, so one case's widget is gone before the next
        // is made.
        std::function<QWidget *()> make;
    };
    const Case cases[] = {
        { "a contact's name",
            [] {
                Contact contact;
                contact.name = kHostile;
                return contactrows::contactRow(contact);
            } },
        { "a contact's e-mail",
            [] {
                Contact contact;
                // A plain name leaves the e-mail as the only source of the hostile text, so a
                // match can't come from another field.
                contact.name = QStringLiteral("Ann");
                contact.email = kHostile;
                return contactrows::contactRow(contact);
            } },
        { "a contact list's description",
            [] {
                ContactList list;
                list.name = QStringLiteral("Regulars");
                list.description = kHostile;
                return contactrows::listRow(list);
            } },
        { "a template's name",
            [] {
                templaterow::RowSpec spec;
                spec.item.templateName = kHostile;
                return templaterow::templateRow(spec);
            } },
        { "a template's rejection reason",
            [] {
                templaterow::RowSpec spec;
                spec.item.templateName = QStringLiteral("welcome");
                spec.item.status = MessageTemplateStatus::rejected;
                spec.item.rejectionReason = kHostile;
                return templaterow::templateRow(spec);
            } },
    };
    for (const Case &c : cases) {
        const std::unique_ptr<QWidget> row(c.make());
        EXPECT_TRUE(showsToolTip(row.get(), kHostile)) << c.name;
    }
}

TEST(PlainToolTips, ATableCellsTooltipIsShownAsItsText)
{
    // The campaigns table shows an ad's rejection reason this way.
    ElegantTable<QString> table;
    ElegantTableColumn<QString> column;
    column.label = QStringLiteral("Campaign");
    column.text = [](const QString &row) { return row; };
    column.tooltip = [](const QRect &, const QPoint &, const QString &row) { return row; };
    table.setRows({ kHostile }, { column });
    // The table is sized and shown first so that the cell is laid out and visualRect has a real
    // area to return.
    table.resize(400, 200);
    table.show();
    QTableView *view = table.tableView();
    QWidget *viewport = view->viewport();
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    ASSERT_TRUE(cell.isValid());
    // visualRect answers in viewport coordinates, so the event goes to the viewport with that
    // point and its global twin. sendEvent delivers at once, which lets the next line read the
    // tooltip without waiting.
    QHelpEvent help(QEvent::ToolTip, cell.center(), viewport->mapToGlobal(cell.center()));
    QApplication::sendEvent(viewport, &help);
    EXPECT_EQ(shownToolTip(QToolTip::text()), kHostile);
    // QToolTip is shared by the whole application, so the tip is dismissed here instead of
    // lingering into later tests.
    QToolTip::hideText();
}

} // namespace
