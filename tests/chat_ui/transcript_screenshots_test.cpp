// Lays a transcript read from the stand-in service out as the conversation
// view would (painted rows, live widgets only for interactive ones) and
// writes PNGs, light and dark, wide and compact, under /tmp/shots/bubbles/.
#include "chat_ui_fixture.h"
#include "theme/app_theme.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/payload_kind_registry.h"
#include "widgets/chat/resolved_interrupt_bar.h"
#include "widgets/chat/screen_snapshot_accordion.h"
#include "widgets/chat/setup_session_context_accordion.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A transcript as a plain column: rows painted at their offsets, live
// widgets placed where their rows say.
class TranscriptHost : public QWidget
{
public:
    // Takes over the rows and lays them out at once, so the offsets match the rows before the
    // first paint.
    void setRows(std::vector<std::unique_ptr<MessageRow>> rows)
    {
        m_rows = std::move(rows);
        relayout();
    }
    // Stacks the rows and notes where each one starts: heights of 40 and 60 give tops 0 and 40 and
    // a host 116 high, with the 16 pixels of space at the end. It can be called again, since a row
    // that has its live widget does not get another.
    void relayout()
    {
        qreal y = 0;
        m_tops.clear();
        for (auto &row : m_rows) {
            if (row->wantsLiveWidget() && !row->liveWidget()) {
                QWidget *widget = row->createLiveWidget(this);
                widget->show();
            }
            // The order matters: the widget exists before the row is measured, and its place is
            // read only after the layout at the current width.
            const qreal h = row->layout(width());
            if (QWidget *widget = row->liveWidget())
                widget->setGeometry(row->liveWidgetGeometry().translated(0, int(y)));
            m_tops.append(y);
            y += h;
        }
        setFixedHeight(int(y) + 16);
    }

protected:
    // Needs one top for each row, so a change to the rows must be followed by a relayout. Rows
    // paint from their own origin; the save and restore around each keep one row's offset from
    // adding to the next.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bg());
        for (size_t i = 0; i < m_rows.size(); ++i) {
            p.save();
            p.translate(0, m_tops[int(i)]);
            m_rows[i]->paint(p, QRectF(0, 0, width(), m_rows[i]->height()));
            p.restore();
        }
    }

private:
    std::vector<std::unique_ptr<MessageRow>> m_rows;
    // The top of each row, by the same index as the rows.
    QList<qreal> m_tops;
};

struct TitleState : HitlControllerState
{
    QString title;
};

// Reads the title from the message's payload, keeps it in the controller's state and shows it in a
// line edit. A payload without a title gives an empty field.
QWidget *titleBody(const HitlCardEnvironment &, const Message &message, HitlPayloadController &controller)
{
    auto state = std::make_shared<TitleState>();
    state->title = hitlPayload(message).toObject().value("title").toString();
    controller.state = state;
    auto *edit = new QLineEdit(state->title);
    return edit;
}

// Registering a kind takes a composer beside the body; this one passes everything on to the
// default cancel event.
std::shared_ptr<const ChatResumeEvent> titleCompose(
    const HitlCardEnvironment &card, const Message &m, HitlPayloadController &c)
{
    return defaultCancelEvent(card, m, c);
}

class TranscriptShots : public ChatUiTest
{
protected:
    void SetUp() override
    {
        ChatUiTest::SetUp();
        // Stand-ins for the kinds other families draw, so the frame shows.
        PayloadKindRegistry::instance().registerKind(ChatPayloadKind::goalProposalV1, titleBody, titleCompose);
        PayloadKindRegistry::instance().registerKind(
            ChatPayloadKind::connectionPrerequisiteV1, titleBody, titleCompose);
    }
    void TearDown() override
    {
        qApp->setPalette(AppTheme::palette());
        ChatUiTest::TearDown();
    }
};

} // namespace

TEST_F(TranscriptShots, ScreenshotsLightAndDarkWideAndCompact)
{
    QFile file(QStringLiteral(CLIENT_TEST_FIXTURES "/chat_ui/transcript.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject conversation = QJsonDocument::fromJson(file.readAll()).object();
    // Pending cards older than an hour expire on reading; these are recent.
    QJsonArray messages = conversation["messages"].toArray();
    // The object is a copy, so the changed message is written back through the reference, and the
    // list is put back into the conversation after the loop.
    for (QJsonValueRef entry : messages) {
        QJsonObject m = entry.toObject();
        if (m["metadata"].toObject()["interruptStatus"].toString() == "PENDING")
            m["createdAt"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        entry = m;
    }
    conversation["messages"] = messages;
    serveConversation(conversation);
    // An empty 500 gives the chat no run state to show.
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));
    // The size check keeps a nearly empty transcript from passing as a good shot. The two after it
    // must stop the test, because both values are dereferenced when the accordions are built.
    ASSERT_GT(chat->messages().size(), 10);
    ASSERT_TRUE(chat->screenSnapshot().has_value());
    ASSERT_TRUE(chat->setupSessionContext().has_value());

    QDir().mkpath("/tmp/shots/bubbles");
    // The theme, the palette and the style sheet are set before any row is built, so painted rows
    // and live widgets are made under the same colors.
    for (const bool dark : { false, true }) {
        AppTheme::setDark(dark);
        qApp->setPalette(AppTheme::palette());
        qApp->setStyleSheet(AppTheme::styleSheet());
        for (const int width : { 900, 420 }) {
            // Declared before the host, so it outlives the rows, which were given a pointer to it.
            MessageRowStateStore store;
            // Open the accordions and the first resolved bar, as a user would.
            store.setExpanded(ScreenSnapshotAccordion::kExpandedKey, true);
            store.setExpanded(SetupSessionContextAccordion::kExpandedKey, true);
            store.setExpanded(ResolvedInterruptBarRow::expandedKey(messageWithId("r1")), true);
            store.setExpanded(ResolvedInterruptBarRow::expandedKey(messageWithId("r2")), true);
            const MessageRowEnvironment environment { chat.get(), &store };
            std::vector<std::unique_ptr<MessageRow>> rows;
            rows.push_back(std::make_unique<ScreenSnapshotAccordion>(*chat->screenSnapshot(), environment));
            rows.push_back(std::make_unique<SetupSessionContextAccordion>(*chat->setupSessionContext(), environment));
            const QList<Message> messages = chat->messages();
            ChatMessageBubbleBuilder builder({ messages, chat->conversationId(), QString("me") }, environment);
            for (int i = 0; i < messages.size(); ++i)
                rows.push_back(builder.buildRow(i));
            TranscriptHost host;
            // Only the width counts here; the layout replaces the height of 100 with the height of
            // the rows.
            host.resize(width, 100);
            host.setRows(std::move(rows));
            host.show();
            host.relayout();
            // Lets the events queued by showing and resizing be handled before the picture is
            // taken.
            QApplication::processEvents();
            // Four files come out of the two loops: 900 is above 600 and named wide, 420 compact,
            // as in transcript-dark-compact.png.
            const QString name = QStringLiteral("/tmp/shots/bubbles/transcript-%1-%2.png")
                                     .arg(dark ? "dark" : "light", width > 600 ? "wide" : "compact");
            ASSERT_TRUE(host.grab().save(name));
        }
    }
}
