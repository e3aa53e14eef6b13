/*
 * Asks where the user operates and sends either a list of named locations or a skipped answer for
 * a single place. bootstrap turns the step's config into m_rows, the texts and the mode, and
 * rebuild draws one of four views from that state. Adding, removing or marking a row changes
 * m_rows and redraws everything, while typing only stores the name and updates Continue, so the
 * field in use survives. Both kinds of answer go through commit, which redraws the page as
 * m_saving and m_saveFailed change.
 */
#include "pages/onboarding_v2/onboarding_footprint_page.h"

#include "models/onboarding/onboarding_json.h"
#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Named apart: the folder's sources are compiled in batches, where two
// pages' file-local pieces would otherwise meet.
namespace footprintview {

const QString kModule = QStringLiteral("footprint");
const QString kSubstep = QStringLiteral("locations");
const QString kDefaultTitle = QStringLiteral("Where do you operate?");
constexpr QRgb kHqAccent = 0xFF3D4A94;

// "Head office": accent check and tint when marked, a plain outline when not.
// The fill, border and ink ease between the two on the page's tween of
// `key`; the mark and the weight switch at once.
class HeadOfficeChip : public QWidget
{
public:
    HeadOfficeChip(bool marked, KeyedTweens *tweens, QString key, std::function<void()> onTap)
        : m_marked(marked)
        , m_tweens(tweens)
        , m_key(std::move(key))
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("head-office"));
        setCursor(Qt::PointingHandCursor);
        setFont(AppTheme::textStyle(TextRole::LabelMedium).withWeight(marked ? 600 : 400).font());
        // Each toggle replaces the chip with a new one, so the animation lives in the page's
        // tweens under m_key. The new chip picks up the value its predecessor left there and eases
        // on to 1 or 0.
        m_tweens->track(m_key, marked ? 1 : 0, OnboardingFootprintPage::kChipChangeMs, QEasingCurve::Linear);
        m_tweens->repaintOnStep(m_key, this);
    }
    bool marked() const { return m_marked; }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The text is drawn centred, so the extra 24 and 10 pixels leave about 12 at either side
        // and 5 above and below. The constructor has already set the font, so a marked chip is
        // measured at its heavier weight.
        return { metrics.horizontalAdvance(QStringLiteral("✓  Head office")) + 24, metrics.height() + 10 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppTheme::accentAdapted(QColor::fromRgba(kHqAccent));
        // Runs from 0 (plain) to 1 (marked). At 0.5 the fill, border and ink are each between
        // their two colours, while the text already shows the new mark.
        const qreal shown = m_tweens->value(m_key, m_marked ? 1 : 0);
        paintOutlinedRoundedRect(painter, QRectF(rect()),
            KeyedTweens::blend(Qt::transparent, AppTheme::withOpacity(accent, 0.1), shown),
            KeyedTweens::blend(AppTheme::bdrLight(), AppTheme::withOpacity(accent, 0.5), shown), 8);
        painter.setPen(KeyedTweens::blend(AppTheme::txtTertiary(), accent, shown));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter,
            (m_marked ? QStringLiteral("✓  ") : QStringLiteral("○  ")) + QStringLiteral("Head office"));
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // The tap reaches toggleHq, whose rebuild clears the column this chip sits in, so no
        // member may be used after the call.
        if (m_onTap)
            m_onTap();
    }

private:
    bool m_marked;
    KeyedTweens *m_tweens;
    QString m_key;
    std::function<void()> m_onTap;
};

} // namespace footprintview
} // namespace

OnboardingFootprintPage::OnboardingFootprintPage(DioClient &http, QWidget *parent)
    : QWidget(parent)
    , m_api(std::make_shared<OnboardingWalkerApi>(http))
    , m_tweens(new KeyedTweens(this))
    , m_title(footprintview::kDefaultTitle)
{
    setObjectName(QStringLiteral("onboarding-footprint-page"));
    // rebuild draws into the frame's column, so the frame must exist before the first drawing.
    m_frame = stepframe::withProgress(this, m_api);
    rebuild();
    detachTask(bootstrap(), this, "[OnboardingFootprint] load");
}

OnboardingFootprintPage::~OnboardingFootprintPage() = default;

OnboardingFootprintPage::View OnboardingFootprintPage::view() const
{
    // Loading is tested before the error, so a running retry shows the loading look whatever error
    // is still stored. The mode counts only once a load has succeeded.
    if (m_load.loading)
        return View::loading;
    if (m_load.error)
        return View::error;
    if (m_singleMode)
        return View::confirm;
    return View::rows;
}

bool OnboardingFootprintPage::canContinue() const
{
    if (m_saving || m_load.loading)
        return false;
    // One named row is enough. Blank rows do not block Continue, because buildLocations leaves
    // them out.
    return std::any_of(m_rows.begin(), m_rows.end(), [](const LocationRow &row) { return row.hasName(); });
}

// Rows named " Leeds " (head office), "" and "York" give two entries: "Leeds" with isHq true, and
// "York" with no isHq key at all. A head office mark on an unnamed row is dropped along with the
// row.
QJsonArray OnboardingFootprintPage::buildLocations() const
{
    QJsonArray locations;
    for (const LocationRow &row : m_rows) {
        if (!row.hasName())
            continue;
        QJsonObject location { { QStringLiteral("name"), row.name.trimmed() } };
        if (row.isHq)
            location.insert(QStringLiteral("isHq"), true);
        locations.append(location);
    }
    return locations;
}

QCoro::Task<void> OnboardingFootprintPage::bootstrap()
{
    QCoro::Task<void> loading = walkerstep::loadOwnStep(
        &m_load, [this] { rebuild(); }, this, m_api, footprintview::kModule,
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a closure beside a coroutine
        [this](const WalkerState &state) {
            const QJsonObject config = walkerstep::substepConfig(state);
            const QString title = json::string(config, QStringLiteral("title"), footprintview::kDefaultTitle);
            // Anything but an object counts as an empty one.
            const QJsonValue footprintValue = config.value(QStringLiteral("footprintConfig"));
            const QJsonObject footprint = footprintValue.toObject();
            // Only a whole number counts; a real number or another type keeps 8.
            int maxLocations = kDefaultMaxLocations;
            const QJsonValue maxValue = footprint.value(QStringLiteral("maxLocations"));
            if (maxValue.isDouble()) {
                const double max = maxValue.toDouble();
                // The number must also lie between 1 and 1000: 12 is taken, while 0, 1001 and 2.5
                // keep the default.
                if (max == double(qint64(max)) && max >= 1 && max <= 1000)
                    maxLocations = int(max);
            }
            const QString description = json::string(footprint, QStringLiteral("description"));
            QList<LocationRow> rows;
            // A missing or wrongly typed list reads as an empty array. The rows are not cut to
            // maxLocations: ten given rows under a limit of 8 all show, and only adding is closed.
            for (const QJsonValue &item : footprint.value(QStringLiteral("locations")).toArray()) {
                if (!item.isObject())
                    continue;
                const QJsonObject location = item.toObject();
                rows.append({ json::string(location, QStringLiteral("name")),
                    json::boolean(location, QStringLiteral("isHq")) });
            }
            const bool prefilled = json::boolean(footprint, QStringLiteral("prefilled"));
            const bool likely = json::boolean(footprint, QStringLiteral("singleLocationLikely"));
            // Rows that are not marked as prefilled count as the user's own answer and rule out
            // the one-place question. With singleLocationLikely set, one prefilled row leads to
            // the confirm card, while the same row without prefilled opens the list. This must be
            // worked out before the blank row is added below, which would otherwise count as
            // given.
            const bool userGiven = !prefilled && !rows.isEmpty();
            // The list keeps at least one row, so there is a field to type in; removeRow holds to
            // the same minimum.
            if (rows.isEmpty())
                rows.append(LocationRow {});
            // Members are assigned only after the whole config has been read, so an exception on
            // the way leaves the page's earlier values in place.
            m_title = title;
            m_maxLocations = maxLocations;
            m_description = description;
            m_progress = state.progress;
            m_singleMode = likely && !userGiven;
            m_rows = rows;
        },
        m_frame->progress);
    co_await loading;
}

void OnboardingFootprintPage::retry()
{
    detachTask(bootstrap(), this, "[OnboardingFootprint] load");
}

// Stores the name without a rebuild, which would replace the field and take the focus away in the
// middle of typing.
void OnboardingFootprintPage::setRowName(int index, const QString &name)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].name = name;
    // When the call comes from the field itself the texts already match, and skipping setText
    // keeps the cursor where it is instead of moving it to the end. A call from elsewhere does
    // update the field.
    if (auto *field = findChild<QLineEdit *>(QStringLiteral("location-%1").arg(index)); field && field->text() != name)
        field->setText(name);
    refreshContinue();
}

void OnboardingFootprintPage::addRow()
{
    if (m_rows.size() >= m_maxLocations)
        return;
    m_rows.append(LocationRow {});
    rebuild();
    // The rebuild has replaced the fields, so the new one is found by its name: with three rows
    // after adding, that is location-2.
    if (auto *field = findChild<QLineEdit *>(QStringLiteral("location-%1").arg(m_rows.size() - 1)))
        field->setFocus();
}

void OnboardingFootprintPage::removeRow(int index)
{
    // The last row cannot be removed. The ✕ is drawn only from two rows on, and the check here
    // holds the rule for other callers too.
    if (m_rows.size() < 2 || index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    // The chips are keyed by position: the rows that moved up show their
    // own look at once instead of easing from their neighbour's.
    m_tweens->forget(QStringLiteral("head-office-"));
    rebuild();
}

void OnboardingFootprintPage::toggleHq(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // Read before the loop clears the marks, so that tapping the marked row leaves no head office.
    // With row 0 marked, tapping row 2 moves the mark there, and tapping row 2 again removes it.
    // Clearing every row first also settles a config that marked several.
    const bool wasHq = m_rows.at(index).isHq;
    for (LocationRow &row : m_rows)
        row.isHq = false;
    if (!wasHq)
        m_rows[index].isHq = true;
    rebuild();
}

void OnboardingFootprintPage::showRows()
{
    if (m_saving)
        return;
    // The rows from the config are kept and come up for editing. Nothing but another load brings
    // the confirm card back.
    m_singleMode = false;
    rebuild();
}

void OnboardingFootprintPage::onContinue()
{
    if (m_saving || !canContinue())
        return;
    // The locations are gathered at the press, so names typed while the answer is on its way reach
    // m_rows but not this send.
    detachTask(commit(QJsonObject { { QStringLiteral("locations"), buildLocations() } }), this,
        "[OnboardingFootprint] commit");
}

void OnboardingFootprintPage::onSkip()
{
    if (m_saving)
        return;
    // Not even the rows on screen go with a single-location answer.
    detachTask(commit(confirmviews::skippedAnswer()), this, "[OnboardingFootprint] skip");
}

QCoro::Task<void> OnboardingFootprintPage::commit(QJsonObject answer)
{
    // On a failure the rows, names and the head office stay for another try.
    QCoro::Task<walkerstep::Sent> sending = walkerstep::sendMarked(this, m_api,
        m_api->commitSubstep(answer, footprintview::kModule, footprintview::kSubstep), [this](bool saving) {
            // A call with true also clears the failure line of an earlier try; a call with false
            // ends the Saving look and turns that line on.
            m_saving = saving;
            m_saveFailed = !saving;
            rebuild();
        });
    co_await sending;
}

void OnboardingFootprintPage::refreshContinue()
{
    // rebuild resets the pointer and only the rows view sets it, so in the other views there is no
    // button to update.
    if (!m_continue)
        return;
    // Typing does not redraw the page, so the button has to gain or lose its action here as the
    // first name appears or the last one goes.
    if (canContinue())
        m_continue->setOnPressed([this] { onContinue(); });
    else
        m_continue->setOnPressed({});
}

// Draws the current view from scratch. The widgets hold nothing that must last: names and marks
// are in m_rows and the chips' easing is in m_tweens, so a change has to be stored there before
// this runs.
void OnboardingFootprintPage::rebuild()
{
    QVBoxLayout *column = m_frame->column;
    // Reset before the old widgets are cleared, so that it does not keep pointing at a button of
    // the previous drawing.
    m_continue = nullptr;
    stepframe::clear(column);
    switch (view()) {
    case View::loading:
    case View::error:
        // Both states share one helper: without an error it gets none to show, and with one it
        // gets the message and the retry.
        confirmviews::addLoadState(column, view() == View::error ? m_load.error : std::nullopt,
            QStringLiteral("We couldn't load your location details."), [this] { retry(); });
        return;
    case View::confirm: {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("single-location-card"));
        QVBoxLayout *box = card->contentLayout();
        box->setSpacing(10);
        box->addWidget(confirmviews::heading(QStringLiteral("You run from one place, right?")));
        // A description from the config replaces the built-in wording, here and in the rows view
        // alike.
        box->addWidget(confirmviews::bodyLine(m_description.isEmpty()
                ? QStringLiteral("Confirm and I'll treat this as your one location. If that is not right, you can add "
                                 "the rest yourself.")
                : m_description));
        if (m_saveFailed)
            box->addWidget(confirmviews::errorLine(
                QStringLiteral("Couldn't save this. Please try again."), QStringLiteral("save-error")));
        auto *actions = new QWidget;
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 8, 0, 0);
        row->addStretch(1);
        // While an answer is being sent, both buttons get an empty action, so neither the view can
        // change nor a second answer start. showRows and onSkip check m_saving as well.
        auto *more = new TextActionButton(
            QStringLiteral("Actually, I have more locations"),
            m_saving ? std::function<void()>() : [this] { showRows(); });
        more->setObjectName(QStringLiteral("more-locations"));
        row->addWidget(more);
        auto *yes = new PrimaryButton(
            m_saving ? QStringLiteral("Saving...") : QStringLiteral("Yes, just one place"),
            m_saving ? std::function<void()>() : [this] { onSkip(); });
        yes->setObjectName(QStringLiteral("just-one-place"));
        row->addWidget(yes);
        box->addWidget(actions);
        column->addWidget(card);
        return;
    }
    case View::rows:
        break;
    }
    column->addWidget(confirmviews::hero(m_title,
        m_description.isEmpty()
            ? QStringLiteral("Add each location, site, or outlet. You can mark one as your head office.")
            : m_description));
    // The callbacks capture the row's position, which stays right because adding or removing a row
    // rebuilds them all. setRowName and addRow find the fields by the names given here.
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("location-row-%1").arg(i));
        card->setElevation(ElegantElevation::Flat);
        QVBoxLayout *box = card->contentLayout();
        box->setSpacing(8);
        auto [top, line] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 8);
        auto *field = new QLineEdit(m_rows.at(i).name);
        field->setObjectName(QStringLiteral("location-%1").arg(i));
        field->setPlaceholderText(i == 0 ? QStringLiteral("Main location name") : QStringLiteral("Location name"));
        // textEdited fires for the user's typing and not for setText, so setRowName filling the
        // field does not call itself again.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString &text) { setRowName(i, text); });
        line->addWidget(field, 1);
        if (m_rows.size() >= 2) {
            auto *remove = new TextActionButton(QStringLiteral("✕"), [this, i] { removeRow(i); });
            remove->setObjectName(QStringLiteral("remove-%1").arg(i));
            remove->setToolTip(QStringLiteral("Remove"));
            line->addWidget(remove);
        }
        box->addWidget(top);
        box->addWidget(new footprintview::HeadOfficeChip(m_rows.at(i).isHq, m_tweens,
                           QStringLiteral("head-office-%1").arg(i), [this, i] { toggleHq(i); }),
            0, Qt::AlignLeft);
        column->addWidget(card);
    }
    // The same limit as in addRow: with a limit of 8, the button is gone once the eighth row is
    // there.
    if (m_rows.size() < m_maxLocations) {
        auto *add
            = new CleanButton(QStringLiteral("+  Add location"), CleanButtonVariant::Outline, [this] { addRow(); });
        add->setObjectName(QStringLiteral("add-location"));
        column->addWidget(add, 0, Qt::AlignLeft);
    }
    if (m_saveFailed)
        column->addWidget(confirmviews::errorLine(
            QStringLiteral("Couldn't save your locations. Please try again."), QStringLiteral("save-error")));
    auto [footer, box] = kit::columnBox(QStringLiteral("footer"), { 0, 12, 0, 0 }, 6);
    PrimaryButton *primary
        = confirmviews::continueButton(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Continue"));
    primary->setHeight(44);
    m_continue = primary;
    // The button is made without an action and gets one here if a row has a name, so m_continue
    // must be set first. During a save canContinue is false, which leaves the Saving... button
    // without one.
    refreshContinue();
    box->addWidget(primary, 0, Qt::AlignRight);
    // Needs no name, so it can be used while Continue has no action; it sends the same skipped
    // answer as the confirm card.
    auto *single = new TextActionButton(
        QStringLiteral("I run from a single location"), m_saving ? std::function<void()>() : [this] { onSkip(); });
    single->setObjectName(QStringLiteral("single-location"));
    box->addWidget(single, 0, Qt::AlignHCenter);
    column->addWidget(footer);
}
