/*
 * Shows one onboarding step as a card whose content is thrown away and built again whenever new
 * inputs arrive. rebuild() makes the header and description, lets bodyFor() pick the body from the
 * step's state, and then adds the answer field, a short note or an OnboardingStepStatus panel with
 * the substeps below it. The answer field is the one widget that can outlive a rebuild, so it is
 * moved out of the old content first and placed again afterwards. User actions leave through the
 * callbacks in the inputs; the card changes no step state itself.
 */
#include "widgets/onboarding/onboarding_step_card.h"

#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_input_field.h"
#include "widgets/onboarding/onboarding_text.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// Colour of a substep's glyph. The return after the switch covers a value outside the enum and
// treats it like a pending one.
QColor stateTint(OnboardingStepState state)
{
    switch (state) {
    case OnboardingStepState::pending:
        return AppTheme::txtTertiary();
    case OnboardingStepState::inProgress:
        return AppTheme::accent();
    case OnboardingStepState::completed:
        return AppTheme::successClr();
    case OnboardingStepState::failed:
        return AppTheme::error();
    case OnboardingStepState::skipped:
        return AppTheme::warningClr();
    }
    return AppTheme::txtTertiary();
}

// Zero stands for no glyph: buildSubsteps() puts a spinning loader in that place and doesn't ask
// for a glyph while a substep is in progress.
char32_t substepGlyph(OnboardingStepState state)
{
    switch (state) {
    case OnboardingStepState::pending:
        return onboardingglyph::kDot;
    case OnboardingStepState::inProgress:
        return 0;
    case OnboardingStepState::completed:
        return onboardingglyph::kCheck;
    case OnboardingStepState::failed:
        return onboardingglyph::kFailure;
    case OnboardingStepState::skipped:
        return onboardingglyph::kSkipped;
    }
    return onboardingglyph::kDot;
}

} // namespace

// Lays out an icon and the message in one line, and below it the buttons of a failed step. The
// type is fixed for the panel's life, so a change of state needs a new panel.
OnboardingStepStatus::OnboardingStepStatus(
    Type type, QString message, std::function<void()> onRetry, std::function<void()> onSkip, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_message(std::move(message))
{
    setObjectName(QStringLiteral("onboardingStepStatus"));
    auto *column = kit::columnLayout(this, { 14, 12, 14, 12 }, 10);
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    if (type == Type::processing) {
        line->addWidget(new CircularLoader(this, 18, 2, AppTheme::accent()));
    } else {
        const char32_t glyph = type == Type::completed ? onboardingglyph::kCheck
            : type == Type::failed                     ? onboardingglyph::kFailure
                                                       : onboardingglyph::kSkip;
        auto *icon = new OnboardingGlyph(
            glyph, [] { return QColor(Qt::white); }, 12, this);
        // The backdrop callback holds its own copy of the type, so it needs nothing from the panel
        // when it is called later.
        const Type kind = type;
        icon->setBackdrop(
            OnboardingGlyph::Backdrop::circle,
            [kind] {
                return kind == Type::completed ? AppTheme::successClr()
                    : kind == Type::failed     ? AppTheme::error()
                                               : AppTheme::txtTertiary();
            },
            20);
        line->addWidget(icon);
    }
    // Read m_message from here on, since the parameter was moved from in the initialiser list. The
    // callback may hold `this` because the label is a child of the panel and goes away with it.
    auto *text = onboardingtext::colored(
        m_message, [this] { return tone(); }, 14, 500, this);
    text->setObjectName(QStringLiteral("stepStatusMessage"));
    line->addWidget(text, 1);
    column->addLayout(line);
    // With neither callback the whole button row is left out, so no empty line of spacing remains.
    // Each button also depends on its own callback, and two buttons share the width equally.
    if (type == Type::failed && (onRetry || onSkip)) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        if (onRetry) {
            auto *retry = new PrimaryButton(QStringLiteral("Retry"), std::move(onRetry), this);
            retry->setObjectName(QStringLiteral("stepRetry"));
            retry->setWidth(PrimaryButton::fullWidth);
            buttons->addWidget(retry, 1);
        }
        if (onSkip) {
            auto *skip = new CleanButton(QStringLiteral("Skip"), CleanButtonVariant::Outline, std::move(onSkip), this);
            skip->setObjectName(QStringLiteral("stepSkipFailed"));
            skip->setPadding({ 16, 10, 16, 10 });
            buttons->addWidget(skip, 1);
        }
        column->addLayout(buttons);
    }
}

// The empty callbacks matter little here, as the constructor adds buttons to a failed panel only.
OnboardingStepStatus *OnboardingStepStatus::processing(const QString &message, QWidget *parent)
{
    return new OnboardingStepStatus(Type::processing, message, {}, {}, parent);
}

OnboardingStepStatus *OnboardingStepStatus::completed(const QString &message, QWidget *parent)
{
    return new OnboardingStepStatus(Type::completed, message, {}, {}, parent);
}

OnboardingStepStatus *OnboardingStepStatus::skipped(const QString &message, QWidget *parent)
{
    return new OnboardingStepStatus(Type::skipped, message, {}, {}, parent);
}

// Either callback may be empty, which drops just that button.
OnboardingStepStatus *OnboardingStepStatus::failed(
    const QString &message, std::function<void()> onRetry, std::function<void()> onSkip, QWidget *parent)
{
    return new OnboardingStepStatus(Type::failed, message, std::move(onRetry), std::move(onSkip), parent);
}

// Colour of the message text. The icon has its own colours: a processing panel pairs an accent
// loader with info-coloured text.
QColor OnboardingStepStatus::tone() const
{
    switch (m_type) {
    case Type::processing:
        return AppTheme::infoClr();
    case Type::completed:
        return AppTheme::successClr();
    case Type::failed:
        return AppTheme::error();
    case Type::skipped:
        return AppTheme::txtSecondary();
    }
    return AppTheme::txtSecondary();
}

// Background that goes with tone(). It is looked up during each paint, not stored, so a repaint
// picks up the current theme.
QColor OnboardingStepStatus::fill() const
{
    switch (m_type) {
    case Type::processing:
        return AppTheme::infoBg();
    case Type::completed:
        return AppTheme::successBg();
    case Type::failed:
        return AppTheme::errorBg();
    case Type::skipped:
        return AppTheme::bgSecondary();
    }
    return AppTheme::bgSecondary();
}

void OnboardingStepStatus::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    paintFilledRoundedRect(painter, QRectF(rect()), fill(), 10);
}

// contentLayout() belongs to the ElegantCard base, which is already constructed when the members
// are initialised. The layout stays for the card's life; rebuild() only swaps the content widget
// inside it.
OnboardingStepCard::OnboardingStepCard(Inputs inputs, QWidget *parent)
    : ElegantCard(parent)
    , m_inputs(std::move(inputs))
    , m_column(contentLayout())
{
    setObjectName(QStringLiteral("onboardingStepCard"));
    m_column->setSpacing(12);
    rebuild();
}

// Replaces the inputs as a whole, so a value left out falls back to its default and isn't carried
// over. Fetch statusPanel() and inputField() again afterwards: the panel is always a new one, and
// the field may be new or gone.
void OnboardingStepCard::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

// A step that needs input shows the field both while pending and while in progress, so the field
// stays in place during a submission. For example, inProgress gives input with the flag set and
// processing without it. The three finished states ignore the flag.
OnboardingStepCard::Body OnboardingStepCard::bodyFor(OnboardingStepState state, bool requiresUserInput)
{
    switch (state) {
    case OnboardingStepState::pending:
        return requiresUserInput ? Body::input : Body::automaticStart;
    case OnboardingStepState::inProgress:
        return requiresUserInput ? Body::input : Body::processing;
    case OnboardingStepState::completed:
        return Body::completed;
    case OnboardingStepState::failed:
        return Body::failed;
    case OnboardingStepState::skipped:
        return Body::skipped;
    }
    return Body::automaticStart;
}

// An empty title counts as a missing one. The id "news_feeds" then becomes "News Feeds"; only
// first letters change, and a doubled underscore leaves two spaces.
QString OnboardingStepCard::displayTitle(const SubstepStatus &substep)
{
    QString title = substep.title.value_or(QString());
    if (!title.isEmpty())
        return title;
    QStringList pieces = substep.id.split(u'_');
    for (QString &piece : pieces) {
        // A leading, trailing or doubled underscore gives an empty piece, which has no first
        // character to read.
        if (!piece.isEmpty())
            piece[0] = piece.at(0).toUpper();
    }
    return pieces.join(u' ');
}

std::optional<QString> OnboardingStepCard::stepImage(const std::optional<QString> &icon)
{
    if (!icon)
        return std::nullopt;
    return AppTheme::providerIconAsset(icon->toLower());
}

// The table is built once, on the first call, and its keys are lower case to match the lowered
// icon word: "News_Feeds" finds the feed glyph. An absent or unknown word gives the general step
// glyph.
char32_t OnboardingStepCard::stepGlyph(const std::optional<QString> &icon)
{
    static const QHash<QString, char32_t> table {
        { QStringLiteral("person"), onboardingglyph::kPerson },
        { QStringLiteral("introduction"), onboardingglyph::kPerson },
        { QStringLiteral("search"), onboardingglyph::kSearch },
        { QStringLiteral("research"), onboardingglyph::kSearch },
        { QStringLiteral("article"), onboardingglyph::kArticle },
        { QStringLiteral("narrative"), onboardingglyph::kArticle },
        { QStringLiteral("rss_feed"), onboardingglyph::kFeed },
        { QStringLiteral("news"), onboardingglyph::kFeed },
        { QStringLiteral("news_feeds"), onboardingglyph::kFeed },
        { QStringLiteral("calendar"), onboardingglyph::kCalendar },
        { QStringLiteral("calendar_today"), onboardingglyph::kCalendar },
        { QStringLiteral("chat"), onboardingglyph::kChat },
        { QStringLiteral("settings"), onboardingglyph::kGear },
        { QStringLiteral("check"), onboardingglyph::kCheck },
        { QStringLiteral("done"), onboardingglyph::kCheck },
    };
    if (!icon)
        return onboardingglyph::kStep;
    return table.value(icon->toLower(), onboardingglyph::kStep);
}

// Builds the row with glyph, title and optional Skip as a child of the current m_content, which
// must therefore exist before the call.
QWidget *OnboardingStepCard::buildHeader()
{
    auto *header = new QWidget(m_content);
    auto *line = kit::rowLayout(header, { 0, 0, 0, 0 }, 12);
    const OnboardingStepState state = m_inputs.stepStatus.status;
    // Holds the state by value, so the callbacks don't depend on m_inputs, which setInputs()
    // replaces. A skipped step counts as a success here, unlike a skipped substep in stateTint().
    const auto tone = [state] {
        if (state == OnboardingStepState::completed || state == OnboardingStepState::skipped)
            return AppTheme::successClr();
        if (state == OnboardingStepState::failed)
            return AppTheme::error();
        return AppTheme::accent();
    };
    auto *icon = new OnboardingGlyph(stepGlyph(m_inputs.step.icon), tone, 20, header);
    icon->setObjectName(QStringLiteral("stepGlyph"));
    if (const std::optional<QString> image = stepImage(m_inputs.step.icon))
        icon->setSvgAsset(*image);
    icon->setBackdrop(
        OnboardingGlyph::Backdrop::tile, [tone] { return AppTheme::withOpacity(tone(), 0.12); }, 40);
    line->addWidget(icon);
    auto *title = onboardingtext::heading(m_inputs.step.title, header, 17);
    title->setObjectName(QStringLiteral("stepTitle"));
    line->addWidget(title, 1);
    // Skip appears here only before the step starts. For a failed step rebuild() hands the same
    // callback to the status panel instead.
    if (m_inputs.step.canSkip && state == OnboardingStepState::pending) {
        auto *skip = new TextActionButton(QStringLiteral("Skip"), m_inputs.onSkip, header);
        skip->setObjectName(QStringLiteral("stepSkip"));
        line->addWidget(skip);
    }
    return header;
}

// Returns null when there are no substeps, which the caller has to check before adding the result
// to a layout.
QWidget *OnboardingStepCard::buildSubsteps()
{
    const QList<SubstepStatus> &substeps = m_inputs.stepStatus.substeps;
    if (substeps.isEmpty())
        return nullptr;
    auto *list = new QWidget(m_content);
    list->setObjectName(QStringLiteral("substepList"));
    auto *column = kit::columnLayout(list, { 4, 0, 0, 0 }, 8);
    for (const SubstepStatus &substep : substeps) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        // Copied for the colour callback, because `substep` refers into m_inputs and would dangle
        // after the next setInputs().
        const OnboardingStepState state = substep.status;
        if (state == OnboardingStepState::inProgress) {
            // Loader and glyph are both given the size 14, so the titles line up whichever a row
            // has.
            row->addWidget(new CircularLoader(list, 14, 2, AppTheme::accent()), 0, Qt::AlignTop);
        } else {
            row->addWidget(new OnboardingGlyph(
                               substepGlyph(state), [state] { return stateTint(state); }, 14, list),
                0, Qt::AlignTop);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = onboardingtext::colored(
            displayTitle(substep), [] { return AppTheme::txtPrimary(); }, 13, 500, list);
        title->setObjectName(QStringLiteral("substepTitle"));
        texts->addWidget(title);
        const QString error = substep.error.value_or(QString());
        // An error text on a substep that hasn't failed is ignored.
        if (state == OnboardingStepState::failed && !error.isEmpty()) {
            auto *line = onboardingtext::error(error, list);
            line->setMaxLines(2);
            texts->addWidget(line);
        }
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    return list;
}

// Makes sure m_field holds a field suited to the current step, either by keeping the present one
// or by creating another. It doesn't put the field into the content layout; rebuild() does that
// next.
void OnboardingStepCard::placeInputField()
{
    const bool intro = m_inputs.step.id == QLatin1String("introduction");
    // Step "introduction" with the prefill "Hi" gives "input-introduction-Hi". A missing prefill
    // and an empty one give the same key. Passing both values in one arg() call keeps a "%1"
    // inside the prefill from being replaced.
    const QString key = QStringLiteral("input-%1-%2").arg(m_inputs.step.id, m_inputs.initialValue.value_or(QString()));
    // Looks up onSubmit when the user submits, so it uses the inputs held at that moment.
    const auto submit = [this](const QString &text) {
        if (m_inputs.onSubmit)
            m_inputs.onSubmit(text);
    };
    // Keep the field for the same key, and also for a new initial value once
    // the user has typed: a late prefill must not wipe what they wrote.
    const bool keep = m_field && m_fieldStep == m_inputs.step.id && (m_fieldKey == key || m_field->isEdited());
    // A changed prefill replaces an untouched field but not an edited one. A different step id
    // always brings a new field, even when the old one holds typed text.
    if (!keep) {
        OnboardingInputField::Params params;
        params.label = intro ? QStringLiteral("Tell us about yourself") : QStringLiteral("Your input");
        params.hint = intro ? QStringLiteral("Share your background, interests, and what you'd like to achieve...")
                            : QStringLiteral("Enter your response...");
        if (intro)
            params.supportingText = QStringLiteral("This helps us personalize your experience");
        params.maxLines = 5;
        params.isLoading = m_inputs.isSubmitting;
        params.onSubmit = submit;
        params.initialValue = m_inputs.initialValue;
        params.extraContent = m_inputs.extraContent;
        params.canSubmit = m_inputs.canSubmit;
        auto *field = new OnboardingInputField(std::move(params), this);
        // Deletion is deferred because the old field may still be running the callback that led to
        // this rebuild.
        if (m_field)
            m_field->deleteLater();
        m_field = field;
        m_fieldKey = key;
        m_fieldStep = m_inputs.step.id;
    } else {
        // Only what can change within one step is passed on. The new initial value is deliberately
        // not among it, so typed text stays.
        m_field->setLoading(m_inputs.isSubmitting);
        m_field->setCanSubmit(m_inputs.canSubmit);
        m_field->setOnSubmit(submit);
        m_field->setExtraContent(m_inputs.extraContent);
    }
    // The object name follows the current key, while m_fieldKey keeps the key the field was
    // created with.
    m_field->setObjectName(key);
}

// Order matters throughout: rescue the field, retire the old content, create the new one, then
// fill it from top to bottom.
void OnboardingStepCard::rebuild()
{
    // The field survives the rebuild: take it out before the old content goes.
    if (m_field)
        m_field->setParent(this);
    // deleteLater() waits for the event loop, so the old content is hidden at once to keep both
    // from showing together.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // The old panel is alive until the deferred deletion, so its QPointer isn't null yet. Without
    // this reset an input body would add that old panel to the new content at the end.
    m_status.clear();
    m_content = new QWidget(this);
    auto *column = kit::columnLayout(m_content, { 0, 0, 0, 0 }, 12);
    m_column->addWidget(m_content);
    // A child added to a parent that is already visible isn't shown straight away by itself.
    m_content->show();
    column->addWidget(buildHeader());
    const QString description = m_inputs.step.description.value_or(QString());
    if (!description.isEmpty())
        column->addWidget(onboardingtext::body(description, m_content));

    const StepStatus &status = m_inputs.stepStatus;
    const QString title = m_inputs.step.title;
    m_body = bodyFor(status.status, m_inputs.step.requiresUserInput);
    const QString message = status.message.value_or(QString());
    switch (m_body) {
    case Body::automaticStart: {
        auto *note = new QHBoxLayout;
        note->setSpacing(8);
        note->addWidget(new OnboardingGlyph(
            onboardingglyph::kAutomatic, [] { return AppTheme::infoClr(); }, 16, m_content));
        auto *text = onboardingtext::colored(
            QStringLiteral("This step will start automatically"), [] { return AppTheme::infoClr(); }, 14, 500,
            m_content);
        text->setObjectName(QStringLiteral("stepAutomaticNote"));
        note->addWidget(text, 1);
        column->addLayout(note);
        break;
    }
    case Body::input:
        placeInputField();
        // setParent() hides a widget, even one that was visible before, which is why show()
        // follows.
        m_field->setParent(m_content);
        column->addWidget(m_field);
        m_field->show();
        break;
    case Body::processing:
        m_status = OnboardingStepStatus::processing(
            message.isEmpty() ? QStringLiteral("Processing %1...").arg(title) : message, m_content);
        break;
    case Body::completed:
        m_status = OnboardingStepStatus::completed(
            message.isEmpty() ? title + QStringLiteral(" Complete!") : message, m_content);
        break;
    // The failed panel takes its text from the status error, not from the message the other panels
    // use. Skip is offered only if the step allows it.
    case Body::failed: {
        const QString error = status.error.value_or(QString());
        m_status = OnboardingStepStatus::failed(error.isEmpty() ? QStringLiteral("Failed to complete ") + title : error,
            m_inputs.onRetry, m_inputs.step.canSkip ? m_inputs.onSkip : std::function<void()>(), m_content);
        break;
    }
    case Body::skipped:
        m_status = OnboardingStepStatus::skipped(
            message.isEmpty() ? title + QStringLiteral(" Skipped") : message, m_content);
        break;
    }
    // Leaving the input body drops the field and any text in it. Clearing the pointer at once
    // makes inputField() return null before the deferred deletion runs, and clearing key and step
    // makes a later input body start afresh.
    if (m_body != Body::input && m_field) {
        m_field->deleteLater();
        m_field.clear();
        m_fieldKey.clear();
        m_fieldStep.clear();
    }
    // Substeps are listed only beneath a status panel; the input and automatic-start bodies show
    // none.
    if (m_status) {
        column->addWidget(m_status);
        if (QWidget *substeps = buildSubsteps())
            column->addWidget(substeps);
    }
}
