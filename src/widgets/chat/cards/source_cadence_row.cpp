/*
 * Shows one stream's name beside its checking interval and lets the user change that interval from
 * a popup. A pick is shown at once and sent in the background; the earlier value travels along
 * with the save so that a failure can put it back. The value and the saving flag sit in a shared
 * state object, and the widgets are redrawn from it after each change. While the flag is set, the
 * picker does not open and further picks are ignored.
 */
#include "widgets/chat/cards/source_cadence_row.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/notice_sink.h"
#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/chat/cards/card_glyphs.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/strategy_draft_parts.h"
#include "widgets/chat/cards/strategy_draft_text.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPointer>

namespace {

const QString kGenericFailure = QStringLiteral("Could not update — please try again.");

QColor cadenceAccent()
{
    return QColor::fromRgba(strategy_parts::kAccent);
}

} // namespace

SourceCadenceRow::SourceCadenceRow(
    DioClient *http, CommittedStreamRef stream, std::shared_ptr<State> state, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_stream(std::move(stream))
    , m_state(std::move(state))
{
    // A state handed in wins over the stream's own interval, so a rebuilt row shows the user's
    // pick and not the older value in the stream reference. Only a fresh state starts from the
    // stream, passed through the snapping function.
    if (!m_state) {
        m_state = std::make_shared<State>();
        m_state->minutes = strategy_text::snapCadence(m_stream.cadenceMinutes);
    }
    setObjectName(QStringLiteral("sourceCadenceRow"));
    auto *row = kit::rowLayout(this, { 0, 4, 0, 4 }, 8);
    row->addWidget(new GlyphView(card_glyphs::kRss, 14, cadenceAccent, 18, this));
    auto *label = new CardLabel(
        m_stream.label, 15, 400, [] { return AppTheme::txtPrimary(); }, this);
    label->setElided(true);
    row->addWidget(label, 1);

    m_control = new QWidget(this);
    m_control->setObjectName(QStringLiteral("cadenceControl"));
    m_control->setCursor(Qt::PointingHandCursor);
    auto *control = kit::rowLayout(m_control, { 0, 0, 0, 0 }, 4);
    m_value = new CardLabel(
        QString(), 14, 600, [] { return QColor::fromRgba(strategy_parts::kAccent); }, m_control);
    m_value->setObjectName(QStringLiteral("cadenceValue"));
    m_value->setWordWrap(false);
    control->addWidget(m_value);
    control->addWidget(new GlyphView(card_glyphs::kChevronDown, 12, cadenceAccent, 16, m_control));
    // Control and spinner share the right end of the row; refresh() shows one and hides the other,
    // so the closing call also settles which is visible at first.
    m_spinner = new CircularLoader(this, 16, 2);
    row->addWidget(m_control);
    row->addWidget(m_spinner);
    refresh();
}

QString SourceCadenceRow::shownLabel() const
{
    return strategy_text::cadenceLabel(m_state->minutes);
}

// Must follow each change of the state: nothing watches the shared object, so a row that skips
// this keeps showing the old text and control.
void SourceCadenceRow::refresh()
{
    m_value->setFullText(shownLabel());
    m_control->setVisible(!m_state->saving);
    m_spinner->setVisible(m_state->saving);
}

void SourceCadenceRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The row handles the click for its control. Both the control's geometry and the event
    // position are in the row's coordinates, so they compare directly; a click on the stream's
    // name opens nothing.
    if (event->button() == Qt::LeftButton && m_control->geometry().contains(event->position().toPoint()))
        showPicker();
    QWidget::mouseReleaseEvent(event);
}

void SourceCadenceRow::showPicker()
{
    if (m_state->saving)
        return;
    QList<ElegantPopupRow> rows;
    for (int i = 0; i < strategy_text::kCadenceOptions.size(); ++i) {
        const int minutes = strategy_text::kCadenceOptions.at(i);
        ElegantPopupRow row;
        row.label = strategy_text::cadenceLabel(minutes);
        row.icon = card_glyphs::kClock;
        // Compared by exact minutes, so a state whose value is not among the options leaves every
        // entry unselected.
        row.selected = minutes == m_state->minutes;
        row.group = i;
        rows.append(row);
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.header
        = new CardLabel(QStringLiteral("How often I check"), 13, 600, [] { return AppTheme::txtSecondary(); });
    options.header->setContentsMargins(12, 8, 12, 4);
    // The popup's callback may run after the row is gone, hence the guarded pointer. The index is
    // checked too, so a value outside the options, such as -1, picks nothing.
    QPointer<SourceCadenceRow> self(this);
    showElegantPopupRows(
        m_control, rows,
        [self](int index) {
            if (self && index >= 0 && index < strategy_text::kCadenceOptions.size())
                self->pickCadence(strategy_text::kCadenceOptions.at(index));
        },
        options);
}

void SourceCadenceRow::pickCadence(int minutes)
{
    // Picking the current value again sends no request and emits no signal. The saving check is
    // repeated here because a popup opened earlier can still deliver a pick, and this method is
    // also public.
    if (m_state->saving || minutes == m_state->minutes)
        return;
    // Read before the overwrite, as it is the only record of what to restore. Going from 1440 to
    // 60, the row shows 60 during the save and returns to 1440 if it fails.
    const int previous = m_state->minutes;
    m_state->minutes = minutes;
    m_state->saving = true;
    refresh();
    emit savingChanged(true);
    detachTask(save(previous, minutes), this, "cadence save");
}

QCoro::Task<void> SourceCadenceRow::save(int previous, int chosen)
{
    QPointer<SourceCadenceRow> self(this);
    // The id goes into the path as one encoded segment; one that cannot name
    // a record is refused before anything is sent.
    if (!ConversationService::isUsableId(m_stream.id)) {
        qDebug().noquote() << "[SourceCadenceRow] refused a cadence save for stream id" << m_stream.id;
        fail(previous, kGenericFailure);
        co_return;
    }
    if (!m_http) {
        qDebug().noquote() << "[SourceCadenceRow] no client to save the cadence of stream" << m_stream.id;
        fail(previous, kGenericFailure);
        co_return;
    }
    const QString url
        = DioClient::url(QStringLiteral("/bios/input-streams/") + ConversationService::segment(m_stream.id));
    QJsonObject body;
    body.insert(QStringLiteral("cadenceMinutes"), chosen);
    QString failure;
    try {
        auto request = m_http->patch(url, RequestBody::json(body));
        co_await std::move(request);
    } catch (const HttpError &error) {
        // The service's own words are preferred, but only when the reply is a JSON object whose
        // "message" is text. An array, or a number under that name, gives the generic sentence.
        const QJsonValue reply = error.jsonBody();
        const QJsonValue message = reply.isObject() ? reply.toObject().value(QStringLiteral("message")) : QJsonValue();
        failure = message.isString() ? message.toString() : kGenericFailure;
    } catch (const std::exception &error) {
        // Other errors carry technical text, which goes to the log while the user reads the
        // generic sentence.
        qDebug().noquote() << "[SourceCadenceRow] cadence save failed:" << error.what();
        failure = kGenericFailure;
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        fail(previous, failure);
        co_return;
    }
    // The chosen minutes are already in the state, so success only has to end the saving phase.
    m_state->saving = false;
    refresh();
    emit savingChanged(false);
}

// Restores the state before it signals, so a listener that asks for the cadence in its handler
// gets the restored value. The rollback does not depend on the toast: with no sink installed the
// row still recovers, only without a message.
void SourceCadenceRow::fail(int previous, const QString &message)
{
    m_state->minutes = previous;
    m_state->saving = false;
    refresh();
    emit savingChanged(false);
    if (NoticeSink *sink = NoticeSink::current()) {
        Toast toast;
        toast.title = message;
        toast.variant = ToastVariant::Error;
        toast.duration = std::chrono::milliseconds(3000);
        sink->showToast(toast);
    }
}
