/*
 * Runs one onboarding substep as a loop of coroutines: fetchNext stores the server's response and
 * picks a view, the user's control ends in startSubmit, and submit posts the answer and goes back
 * to fetchNext. Two methods keep the screen in step with the members: rebuild replaces the whole
 * body when the view or the question changes, while refresh only updates the controls already
 * there. The picks live in members and so outlast a rebuild, but typed text lives in the widgets
 * and has to be carried over through PendingAnswer. While m_submitting is set, no second answer
 * can start.
 */
#include "widgets/onboarding/onboarding_qa_card.h"

#include "services/external_url_opener.h"
#include "services/http/dio_client.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_input_field.h"
#include "widgets/onboarding/onboarding_text.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPlainTextEdit>
#include <QUrl>
#include <cmath>

using proposal_fields::ChoiceChip;

namespace {

// What the connect row needs to show one sign-in provider and open its authorization page.
struct OAuthProviderMeta
{
    QString label;
    // Written as ARGB with the alpha byte first, and read back with QColor::fromRgba, so the
    // leading 0xFF is what makes the tile opaque.
    QRgb tile;
    QString icon;
    // A path only; launchConnect joins it to the auth host through DioClient::url.
    QString connectPath;
};

// The lookup ignores case because the key is lowered first, so "LinkedIn" finds the "linkedin"
// entry. An unknown provider gives nullopt, which buildConnect turns into an error box and
// launchConnect into a no-op. New keys in the table must be lower case or they can't be found.
std::optional<OAuthProviderMeta> providerMeta(const QString &provider)
{
    static const QHash<QString, OAuthProviderMeta> table {
        { QStringLiteral("twitter"),
            { QStringLiteral("X"), 0xFF000000, QStringLiteral("assets/icons/x.svg"),
                QStringLiteral("/auth/twitter/connect") } },
        { QStringLiteral("x"),
            { QStringLiteral("X"), 0xFF000000, QStringLiteral("assets/icons/x.svg"),
                QStringLiteral("/auth/twitter/connect") } },
        { QStringLiteral("linkedin"),
            { QStringLiteral("LinkedIn"), 0xFF0A66C2, QStringLiteral("assets/icons/linkedin.svg"),
                QStringLiteral("/auth/linkedin/connect") } },
        { QStringLiteral("meta"),
            { QStringLiteral("Meta"), 0xFF0866FF, QStringLiteral("assets/icons/facebook.svg"),
                QStringLiteral("/auth/facebook/connect") } },
    };
    const auto it = table.constFind(provider.toLower());
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

// A number as the server wrote it: whole numbers without an exponent.
QString numberText(double value)
{
    // The bound lies just under 2^53 (about 9.007e15), where a double still holds each whole
    // number exactly, so the cast to qint64 loses nothing. The isfinite test has to stay: infinity
    // equals its own trunc. 5.0 gives "5", while 2.5 falls through and gives "2.5".
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9.0e15)
        return QString::number(qint64(value));
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
    return QString::number(value, 'g', 15);
}

// Turns an extracted JSON value into text for a row, or nullopt when it has no plain one-line form
// (null, undefined, an object), in which case extractedRows leaves the row out.
std::optional<QString> valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // One item that is neither a string nor a number rejects the whole list, so a row doesn't show
    // part of the data as if it were all. ["a", 2] gives "a, 2"; ["a", true] gives nullopt. An
    // empty array gives an empty string, which still counts as a value.
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue &item : value.toArray()) {
            if (item.isString())
                items.append(item.toString());
            else if (item.isDouble())
                items.append(numberText(item.toDouble()));
            else
                return std::nullopt;
        }
        return items.join(QStringLiteral(", "));
    }
    default:
        return std::nullopt;
    }
}

// A bordered box (the tell-me box and the connect row).
class BorderedBox : public QWidget
{
public:
    using QWidget::QWidget;
    // Asked again at each paint rather than stored as a colour, so a repaint after a theme change
    // picks up the new one. Left empty, the box uses the secondary background.
    std::function<QColor()> fill;

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        paintOutlinedRoundedRect(
            painter, QRectF(rect()), fill ? fill() : AppTheme::bgSecondary(), AppTheme::bdrMedium(), 10);
    }
};

} // namespace

// Sends no request: m_view starts as loading, so the rebuild here only puts up the placeholder,
// and the first fetch waits for showEvent.
OnboardingQACard::OnboardingQACard(QString stepId, QString substepId,
    std::function<void(const QANextResponse &)> onDone, OnboardingRepository repository, QWidget *parent)
    : ElegantCard(parent)
    , m_stepId(std::move(stepId))
    , m_substepId(std::move(substepId))
    , m_onDone(std::move(onDone))
    , m_repository(std::move(repository))
    , m_column(contentLayout())
{
    setObjectName(QStringLiteral("onboardingQACard"));
    m_column->setSpacing(12);
    rebuild();
}

// Each capital A to Z becomes a space and its lower-case letter, then the first character is
// raised. Capitals in a row are split one by one: "siteURL" gives "Site u r l". Digits,
// underscores and non-ASCII letters pass through unchanged.
QString OnboardingQACard::humanizeKey(const QString &key)
{
    if (key.isEmpty())
        return key;
    QString spaced;
    for (const QChar c : key) {
        if (c >= u'A' && c <= u'Z') {
            spaced.append(u' ');
            spaced.append(c.toLower());
        } else {
            spaced.append(c);
        }
    }
    // A key that starts with a capital gains a leading space ("Name" becomes " name"), and
    // trimming it lets the next step raise the letter and not the space. A key of blanks only is
    // empty after this, hence the check before indexing.
    spaced = spaced.trimmed();
    if (!spaced.isEmpty())
        spaced[0] = spaced.at(0).toUpper();
    return spaced;
}

QList<OnboardingQACard::ExtractedRow> OnboardingQACard::extractedRows(const QANextResponse &response)
{
    QList<ExtractedRow> rows;
    if (!response.extractedData)
        return rows;
    for (const QString &key : response.orderedExtractedKeys()) {
        // A key without a value reads as undefined here, so it is skipped like the other values
        // that have no text.
        if (const std::optional<QString> text = valueText(response.extractedData->value(key)))
            rows.append({ humanizeKey(key), *text });
    }
    return rows;
}

// Show events come again whenever the card is hidden and shown, so m_started limits this to one
// fetch; otherwise coming back to the page would reload the question and drop what was entered.
void OnboardingQACard::showEvent(QShowEvent *event)
{
    ElegantCard::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    detachTask(fetchNext(), this, "onboarding question fetch");
}

// Works only from the error view. fetchNext switches the view to loading before it first suspends,
// so a second click finds another view and starts nothing. After a failed send this doesn't post
// the answer again: it fetches the question and puts the entries back for the user to send.
void OnboardingQACard::retry()
{
    if (m_view != View::error)
        return;
    detachTask(fetchNext(), this, "onboarding question fetch");
}

// Shows the loading body, awaits the next question and then replaces all state that belonged to
// the previous one. A failed request ends in the error view and leaves m_pending alone, so entries
// kept from a failed send survive several failed retries.
QCoro::Task<void> OnboardingQACard::fetchNext()
{
    // The card can be destroyed while the request is in flight. This guard lives in the
    // coroutine's frame, so it can still be tested after the await, and no member may be touched
    // before that test.
    QPointer<OnboardingQACard> self(this);
    m_view = View::loading;
    m_error.reset();
    rebuild();
    std::optional<QANextResponse> next;
    try {
        QCoro::Task<QANextResponse> fetching = m_repository.getQANext(m_stepId, m_substepId);
        next = co_await std::move(fetching);
    } catch (const std::exception &) {
        next.reset();
    }
    if (!self)
        co_return;
    if (!next) {
        m_view = View::error;
        m_error = QStringLiteral("Couldn't load the next question. Tap to retry.");
        rebuild();
        co_return;
    }
    // Picks and connect state belong to a single question, so they are cleared before the new one
    // is built; otherwise an old pick would count as an answer to it.
    m_response = next;
    m_single.reset();
    m_multi.clear();
    m_tellMeOpen = false;
    m_connectOpened = false;
    m_connectError.reset();
    // Taken out of the member whether or not it fits, so entries are offered to the first question
    // that loads and not to a later one. They fit only when the question text is equal; if the
    // server has moved on, they are dropped.
    std::optional<PendingAnswer> pending = std::exchange(m_pending, std::nullopt);
    if (pending && !next->done && pending->question == next->question) {
        // The same question again after a failed send: keep what was entered.
        m_single = pending->single;
        m_multi = pending->multi;
        m_tellMeOpen = pending->tellMeOpen;
    } else {
        pending.reset();
    }
    // The view must be set before rebuild, which chooses the body by it, and m_response must be
    // filled by then, since the done and question bodies read it unchecked.
    m_view = next->done ? View::done : View::question;
    rebuild();
    // Text can only go back after rebuild, because the fields that hold it were just created; the
    // picks above went in earlier, as they are plain members. The refresh then matches the Send
    // button to the restored text.
    if (pending) {
        if (m_textAnswer)
            m_textAnswer->setText(pending->text);
        if (m_tellMeText)
            m_tellMeText->setPlainText(pending->tellMe);
        refresh();
    }
    // Runs last, with the done view already in place, and is handed the coroutine's own copy of
    // the response. Nothing in this method reads a member after the callback returns.
    if (next->done && m_onDone)
        m_onDone(*next);
}

// Gathers picks from the members and text from the live widgets. It has to be called while the
// question body is still up, since the fields are gone after a rebuild; a control the question
// doesn't have gives an empty string.
OnboardingQACard::PendingAnswer OnboardingQACard::currentAnswer() const
{
    PendingAnswer answer;
    if (m_response)
        answer.question = m_response->question;
    answer.single = m_single;
    answer.multi = m_multi;
    answer.text = m_textAnswer ? m_textAnswer->text() : QString();
    answer.tellMeOpen = m_tellMeOpen;
    answer.tellMe = m_tellMeText ? m_tellMeText->toPlainText() : QString();
    return answer;
}

// The one way into submit, shared by chips, text field, tell-me box and connect row. The flag is
// set before the coroutine starts, so a double click posts once, and the refresh shows the busy
// state at once.
void OnboardingQACard::startSubmit(QJsonValue answer, QString mode, std::optional<QString> rawContent)
{
    if (m_submitting)
        return;
    m_submitting = true;
    refresh();
    detachTask(submit(std::move(answer), std::move(mode), std::move(rawContent)), this, "onboarding answer submit");
}

// Posts the answer, then either fetches the next question or shows the error view with the entries
// kept in m_pending for the retry.
QCoro::Task<void> OnboardingQACard::submit(QJsonValue answer, QString mode, std::optional<QString> rawContent)
{
    QPointer<OnboardingQACard> self(this);
    // Copied before the await, while the controls still hold what is being sent.
    const PendingAnswer entered = currentAnswer();
    bool failed = false;
    try {
        QCoro::Task<int> sending = m_repository.submitQAAnswer(
            m_stepId, m_substepId, std::move(answer), std::move(mode), std::move(rawContent));
        co_await std::move(sending);
    } catch (const std::exception &) {
        failed = true;
    }
    if (!self)
        co_return;
    // Cleared on both paths, and before the next question is built; left set, refresh would build
    // its controls disabled and startSubmit would refuse the next answer.
    m_submitting = false;
    if (failed) {
        m_pending = entered;
        m_view = View::error;
        m_error = QStringLiteral("Couldn't submit your answer. Try again.");
        rebuild();
        co_return;
    }
    QCoro::Task<void> fetching = fetchNext();
    co_await std::move(fetching);
}

// A response without an answer type counts as text, the same default buildQuestion uses.
bool OnboardingQACard::isSelectType() const
{
    const QAAnswerType type = m_response ? m_response->answerType.value_or(QAAnswerType::text) : QAAnswerType::text;
    return type == QAAnswerType::singleSelect || type == QAAnswerType::multiSelect;
}

// A missing answer type matches neither case, since an empty optional is unequal to any value, so
// the result is false.
bool OnboardingQACard::canContinueWithChips() const
{
    if (!m_response)
        return false;
    if (m_response->answerType == QAAnswerType::singleSelect)
        return m_single.has_value();
    if (m_response->answerType == QAAnswerType::multiSelect)
        return !m_multi.isEmpty();
    return false;
}

void OnboardingQACard::tapChip(const QString &option)
{
    if (m_submitting || !m_response || m_view != View::question)
        return;
    // Multi-select toggles and keeps the order of the taps, which is also the order sent: tapping
    // A, B, then A again leaves only B. In a single choice, tapping the chosen option again keeps
    // it; it can be changed but not cleared.
    if (m_response->answerType == QAAnswerType::multiSelect) {
        if (m_multi.contains(option))
            m_multi.removeAll(option);
        else
            m_multi.append(option);
    } else {
        m_single = option;
    }
    refresh();
}

// The check also guards the dereference below: for a single choice it is true only when m_single
// holds a value. A multiple choice is sent as a JSON array, even with one pick.
void OnboardingQACard::continueWithChips()
{
    if (m_submitting || !canContinueWithChips())
        return;
    if (m_response->answerType == QAAnswerType::multiSelect)
        startSubmit(QJsonArray::fromStringList(m_multi), QStringLiteral("answer"), std::nullopt);
    else
        startSubmit(*m_single, QStringLiteral("answer"), std::nullopt);
}

// The box already exists, hidden, so opening it only changes visibility. The refresh comes first
// because a hidden widget can't take the keyboard focus.
void OnboardingQACard::openTellMe()
{
    if (m_submitting || m_tellMeOpen)
        return;
    m_tellMeOpen = true;
    refresh();
    if (m_tellMeText)
        m_tellMeText->setFocus();
}

// Text made of blanks only sends nothing. The trimmed text goes out both as the answer and as the
// raw content, under its own mode, and the picks made on the chips are not sent with it.
void OnboardingQACard::sendTellMe()
{
    if (m_submitting || !m_tellMeText)
        return;
    const QString text = m_tellMeText->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    startSubmit(text, QStringLiteral("tell-me"), text);
}

// Sends the provider as the server named it, not the display label, so "linkedin" goes out with
// the raw content "Connected linkedin".
void OnboardingQACard::connected()
{
    if (m_submitting || !m_response || !m_response->requiredConnection)
        return;
    const QString provider = *m_response->requiredConnection;
    startSubmit(QJsonObject { { QStringLiteral("provider"), provider }, { QStringLiteral("connected"), true } },
        QStringLiteral("answer"), QStringLiteral("Connected ") + provider);
}

// Opens the provider's page in the browser and records how that went; it posts nothing. The
// question moves on only when the user presses the button that calls connected.
void OnboardingQACard::launchConnect()
{
    if (!m_response || !m_response->requiredConnection)
        return;
    const std::optional<OAuthProviderMeta> meta = providerMeta(*m_response->requiredConnection);
    if (!meta)
        return;
    // Strict parsing refuses a malformed address instead of repairing it, and the scheme test
    // catches a relative one, which QUrl would count as valid.
    const QUrl url(DioClient::url(meta->connectPath, MicroserviceHost::Auth), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        m_connectError = QStringLiteral("Invalid auth URL");
    } else if (!ExternalUrlOpener::open(url)) {
        m_connectError = QStringLiteral("Couldn't open your browser. Try again.");
    } else {
        m_connectError.reset();
        m_connectOpened = true;
    }
    rebuild();
}

// Swaps the body for one that fits m_view. It suits changes of view, question or connect state;
// for a pick or a busy state use refresh, as a rebuild throws away typed text.
void OnboardingQACard::rebuild()
{
    if (m_body) {
        // May be the sender of the click that got us here.
        m_body->hide();
        m_body->deleteLater();
    }
    // These are raw pointers into the old body and would dangle once it is deleted; the QPointer
    // members turn null by themselves.
    m_chips.clear();
    switch (m_view) {
    case View::loading:
        m_body = buildLoading();
        break;
    case View::error:
        m_body = buildError();
        break;
    case View::done:
        m_body = buildDone();
        break;
    case View::question:
        m_body = buildQuestion();
        break;
    }
    m_column->addWidget(m_body);
    // A widget added to a parent that is already visible stays hidden until it is shown.
    m_body->show();
    // The builders leave chip marks, button actions and the visibility of the tell-me parts to
    // this call.
    refresh();
}

QWidget *OnboardingQACard::buildLoading()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("qaLoading"));
    auto *column = kit::columnLayout(body, { 0, 0, 0, 0 }, 10);
    column->addWidget(
        onboardingtext::muted(QStringLiteral("Looking you up first. This takes about twenty seconds."), body, 13));
    column->addWidget(new ShimmerLoader(ShimmerLoader::fill, 16, 6, ShimmerShape::Rectangle, std::nullopt, body));
    column->addWidget(new ShimmerLoader(220.0, 16, 6, ShimmerShape::Rectangle, std::nullopt, body));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const qreal width : { 90.0, 120.0, 100.0 })
        chips->addWidget(new ShimmerLoader(width, 32, 16, ShimmerShape::Rectangle, std::nullopt, body));
    chips->addStretch(1);
    column->addLayout(chips);
    return body;
}

QWidget *OnboardingQACard::buildError()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("qaError"));
    auto *column = kit::columnLayout(body, { 0, 0, 0, 0 }, 10);
    column->addWidget(onboardingtext::error(m_error.value_or(QStringLiteral("Something went wrong")), body));
    // The local name hides the method inside the lambda, so the call has to go through this->.
    auto *retry = new PrimaryButton(
        QStringLiteral("Retry"), [this] { this->retry(); }, body);
    retry->setObjectName(QStringLiteral("qaRetry"));
    column->addWidget(retry, 0, Qt::AlignRight);
    return body;
}

// Needs m_response, which fetchNext fills before it selects the done view.
QWidget *OnboardingQACard::buildDone()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("qaDone"));
    auto *column = kit::columnLayout(body, { 0, 0, 0, 0 }, 10);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new OnboardingGlyph(
        onboardingglyph::kCheckCircle, [] { return AppTheme::successClr(); }, 20, body));
    header->addWidget(onboardingtext::heading(QStringLiteral("All set"), body, 16), 1);
    column->addLayout(header);
    const QString summary = m_response->summary.value_or(QString());
    if (!summary.isEmpty())
        column->addWidget(onboardingtext::body(summary, body));
    const QList<ExtractedRow> rows = extractedRows(*m_response);
    if (!rows.isEmpty()) {
        column->addWidget(onboardingtext::colored(
            QStringLiteral("Here's what I'll work from:"), [] { return AppTheme::txtPrimary(); }, 13, 600, body));
        // The count is capped at four, so with six rows the last two are not shown, and with two
        // the loop ends after two.
        for (qsizetype i = 0; i < std::min<qsizetype>(rows.size(), 4); ++i) {
            auto *line = new QHBoxLayout;
            line->setSpacing(12);
            auto *label = onboardingtext::muted(rows.at(i).label, body, 13);
            label->setObjectName(QStringLiteral("qaExtractedLabel"));
            // The fixed width lines up the values in one column across the rows.
            label->setFixedWidth(140);
            line->addWidget(label, 0, Qt::AlignTop);
            auto *value = onboardingtext::colored(
                rows.at(i).value, [] { return AppTheme::txtPrimary(); }, 13, 500, body);
            value->setObjectName(QStringLiteral("qaExtractedValue"));
            line->addWidget(value, 1);
            column->addLayout(line);
        }
    }
    return body;
}

QWidget *OnboardingQACard::buildConnect(const QString &provider)
{
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("qaConnect"));
    auto *column = kit::columnLayout(card, { 0, 0, 0, 0 }, 8);
    const std::optional<OAuthProviderMeta> meta = providerMeta(provider);
    // An unknown provider gets the error box alone, without a launch button, since there is no
    // path to open.
    if (!meta) {
        auto *box = new BorderedBox(card);
        box->fill = [] { return AppTheme::errorBg(); };
        auto *inner = kit::columnLayout(box, { 12, 10, 12, 10 });
        inner->addWidget(onboardingtext::error(QStringLiteral("Unsupported provider: ") + provider, box));
        column->addWidget(box);
        return card;
    }
    auto *row = new BorderedBox(card);
    auto *line = kit::rowLayout(row, { 12, 10, 12, 10 }, 12);
    auto *tile = new OnboardingGlyph(
        0, [] { return QColor(Qt::white); }, 18, row);
    tile->setSvgAsset(meta->icon);
    // Copied out because the lambda outlives meta, which is a local of this method.
    const QRgb tileColor = meta->tile;
    tile->setBackdrop(
        OnboardingGlyph::Backdrop::tile, [tileColor] { return QColor::fromRgba(tileColor); }, 36);
    line->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(onboardingtext::heading(QStringLiteral("Connect with ") + meta->label, row, 14));
    texts->addWidget(onboardingtext::muted(m_connectOpened
            ? QStringLiteral("Authorize in your browser, then tap \"I've connected\" below.")
            : QStringLiteral("Opens %1 in your browser to authorize Dunmir Tavo.").arg(meta->label),
        row, 12));
    line->addLayout(texts, 1);
    auto *launch
        = new OnboardingBusyButton(m_connectOpened ? QStringLiteral("Open again") : QStringLiteral("Connect"), row);
    launch->setObjectName(QStringLiteral("qaConnectLaunch"));
    launch->setAction([this] { launchConnect(); });
    line->addWidget(launch);
    column->addWidget(row);
    if (m_connectError) {
        auto *error = onboardingtext::error(*m_connectError, card);
        error->setObjectName(QStringLiteral("qaConnectError"));
        column->addWidget(error);
    }
    if (m_connectOpened) {
        // Kept in m_continue, the same slot as the Continue button of a choice question, so
        // refresh can show it busy during the send.
        m_continue = new OnboardingBusyButton(QStringLiteral("I've connected ") + meta->label, card);
        m_continue->setObjectName(QStringLiteral("qaConnected"));
        m_continue->setAction([this] { connected(); });
        column->addWidget(m_continue, 0, Qt::AlignRight);
    }
    return card;
}

// Chooses the control by answer type. The text field is also the fallback when the data a richer
// control needs is absent: a connect question without a provider, or a choice question without
// options.
QWidget *OnboardingQACard::buildQuestion()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("qaQuestion"));
    auto *column = kit::columnLayout(body, { 0, 0, 0, 0 }, 12);
    const QANextResponse &question = *m_response;
    auto *title = onboardingtext::heading(question.question.value_or(QString()), body, 16);
    title->setObjectName(QStringLiteral("qaQuestionText"));
    column->addWidget(title);
    const QString rationale = question.rationale.value_or(QString());
    if (!rationale.isEmpty())
        column->addWidget(onboardingtext::muted(rationale, body));

    const QAAnswerType type = question.answerType.value_or(QAAnswerType::text);
    const QStringList options = question.options.value_or(QStringList());
    // The old body is only scheduled for deletion, so these pointers may still lead to its
    // controls; without clearing them refresh would work on the old ones. It must come before
    // buildConnect, which sets m_continue.
    m_continue.clear();
    m_textAnswer.clear();
    if (type == QAAnswerType::oauth && question.requiredConnection) {
        column->addWidget(buildConnect(*question.requiredConnection));
    } else if (isSelectType() && !options.isEmpty()) {
        auto *chips = new QWidget(body);
        auto *flow = new FlowLayout(chips, 8, 8);
        for (const QString &option : options) {
            auto *chip = new ChoiceChip(
                option, [this, option] { tapChip(option); }, chips);
            chip->setObjectName(QStringLiteral("qaChip"));
            flow->addWidget(chip);
            m_chips.append(chip);
        }
        column->addWidget(chips);
    } else {
        OnboardingInputField::Params params;
        params.label = QStringLiteral("Your answer");
        params.maxLines = 3;
        params.isLoading = m_submitting;
        params.onSubmit = [this](const QString &text) { startSubmit(text, QStringLiteral("answer"), std::nullopt); };
        m_textAnswer = new OnboardingInputField(std::move(params), body);
        m_textAnswer->setObjectName(QStringLiteral("qa-text-%1-%2").arg(m_stepId, m_substepId));
        column->addWidget(m_textAnswer);
    }

    m_tellMeButton.clear();
    m_tellMeBox.clear();
    m_tellMeText.clear();
    m_tellMeSend.clear();
    // Free text is offered only beside a choice; a text question already has a field to type in.
    if (question.allowFreeText && isSelectType()) {
        m_tellMeButton = new TextActionButton(
            QStringLiteral("Tell me more — type it yourself"), [this] { openTellMe(); }, body);
        m_tellMeButton->setObjectName(QStringLiteral("qaTellMe"));
        column->addWidget(m_tellMeButton, 0, Qt::AlignLeft);
        auto *box = new BorderedBox(body);
        m_tellMeBox = box;
        auto *inner = kit::columnLayout(box, { 10, 10, 10, 10 }, 8);
        m_tellMeText = new QPlainTextEdit(box);
        m_tellMeText->setObjectName(QStringLiteral("qaTellMeText"));
        m_tellMeText->setPlaceholderText(QStringLiteral("Share more in your own words…"));
        // Room for three lines plus 16 pixels: a line spacing of 17 gives 67.
        m_tellMeText->setFixedHeight(QFontMetrics(m_tellMeText->font()).lineSpacing() * 3 + 16);
        m_tellMeText->setFrameShape(QFrame::NoFrame);
        // Lets the Send button follow the typing, as refresh checks whether the text is blank.
        connect(m_tellMeText, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
        inner->addWidget(m_tellMeText);
        m_tellMeSend = new OnboardingBusyButton(QStringLiteral("Send"), box);
        m_tellMeSend->setObjectName(QStringLiteral("qaTellMeSend"));
        inner->addWidget(m_tellMeSend, 0, Qt::AlignRight);
        column->addWidget(box);
    }
    if (isSelectType()) {
        m_continue = new OnboardingBusyButton(QStringLiteral("Continue"), body);
        m_continue->setObjectName(QStringLiteral("qaContinue"));
        column->addWidget(m_continue, 0, Qt::AlignRight);
    }
    return body;
}

// Brings the existing question controls in line with the members, and can be called at any time:
// in the other views it does nothing, and a control the question lacks is a null pointer and is
// skipped.
void OnboardingQACard::refresh()
{
    if (m_view != View::question || !m_response)
        return;
    const QStringList options = m_response->options.value_or(QStringList());
    // Chips and options are paired by position, which holds because buildQuestion adds one chip
    // per option in the same order. The second bound keeps the index inside the options.
    for (int i = 0; i < m_chips.size() && i < options.size(); ++i) {
        const QString &option = options.at(i);
        // An empty m_single equals no option, not even an empty string, so no chip is marked
        // before the first tap.
        const bool chosen
            = m_response->answerType == QAAnswerType::multiSelect ? m_multi.contains(option) : m_single == option;
        m_chips.at(i)->setChosen(chosen);
        // Replaced by an empty function during a send, so the picks can't change under an answer
        // on its way.
        m_chips.at(i)->setOnPressed(m_submitting ? std::function<void()>() : [this, option] { tapChip(option); });
    }
    if (m_textAnswer)
        m_textAnswer->setLoading(m_submitting);
    if (m_tellMeButton) {
        m_tellMeButton->setVisible(!m_tellMeOpen);
        m_tellMeButton->setOnPressed(m_submitting ? std::function<void()>() : [this] { openTellMe(); });
    }
    if (m_tellMeBox)
        m_tellMeBox->setVisible(m_tellMeOpen);
    if (m_tellMeText)
        m_tellMeText->setEnabled(!m_submitting);
    if (m_tellMeSend) {
        // Blank text is refused here by the same trim as in sendTellMe, so the button has an
        // action only when a press would send something.
        const bool sendable = m_tellMeText && !m_tellMeText->toPlainText().trimmed().isEmpty() && !m_submitting;
        m_tellMeSend->setAction(sendable ? std::function<void()>([this] { sendTellMe(); }) : std::function<void()>());
    }
    if (m_continue) {
        m_continue->setBusy(m_submitting);
        const bool oauth = m_response->answerType == QAAnswerType::oauth;
        // A connect question has no pick to wait for, so its button is ready as soon as it exists,
        // which is after the browser was opened.
        const bool ready = oauth || canContinueWithChips();
        m_continue->setAction(ready ? std::function<void()>([this, oauth] {
            if (oauth)
                connected();
            else
                continueWithChips();
        })
                                    : std::function<void()>());
    }
}
