#include "pages/onboarding_v2/onboarding_research_page.h"

#include "pages/onboarding_v2/onboarding_frame.h"
#include "pages/onboarding_v2/research_drafts.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/notice_sink.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "services/onboarding/vertical_onboarding_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/retired_widgets.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"
#include "widgets/composer/dictation_engine.h"
#include "widgets/composer/voice_dictation_controller.h"
#include "widgets/onboarding/ingestion_progress_strip.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/onboarding_flavor_strip.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace research_page {
namespace {

using PieceState = OnboardingResearchPage::PieceState;

constexpr int kBodyMaxWidth = 1008;
constexpr QRgb kAccentRgb = 0xFFD97548;
constexpr QRgb kCriticalRgb = 0xFFD9534F;
constexpr QRgb kIndigoRgb = 0xFF3D4A94;
const QString kModule = QStringLiteral("research");

struct PieceCopy
{
    QString chip;
    ElegantTone tone;
    QString line;
};

PieceCopy copyFor(PieceState state)
{
    switch (state) {
    case PieceState::lookingIntoIt:
        return { QStringLiteral("Looking into this\u2026"), ElegantTone::Neutral, {} };
    case PieceState::good:
        return { QStringLiteral("Ready"), ElegantTone::Success, {} };
    case PieceState::thin:
        return { QStringLiteral("Found little"), ElegantTone::Warning, QStringLiteral("I found very little on this.") };
    case PieceState::couldNotFind:
        return { QStringLiteral("Couldn't find"), ElegantTone::Critical,
            QStringLiteral("I couldn't find much here \u2014 want to tell me?") };
    case PieceState::troubleLoading:
        return { QStringLiteral("Couldn't load"), ElegantTone::Critical,
            QStringLiteral("I had trouble loading this.") };
    }
    return {};
}

// A small painted icon: a check, a skip arrow, a more mark, a microphone.
class Glyph : public QWidget
{
public:
    enum class Kind { check, skip, more, mic, close, ring };

    Glyph(Kind kind, std::function<QColor()> color, int size = 18)
        : m_kind(kind)
        , m_color(std::move(color))
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setKind(Kind kind)
    {
        m_kind = kind;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = m_color();
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        switch (m_kind) {
        case Kind::check:
            p.drawPolyline(QPolygonF({ QPointF(r.left(), r.center().y()),
                QPointF(r.left() + r.width() * 0.38, r.bottom() - r.height() * 0.15),
                QPointF(r.right(), r.top() + r.height() * 0.15) }));
            break;
        case Kind::skip:
            p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right() - 2, r.center().y()));
            p.drawPolyline(QPolygonF({ QPointF(r.center().x(), r.top() + 2), QPointF(r.right() - 2, r.center().y()),
                QPointF(r.center().x(), r.bottom() - 2) }));
            p.drawLine(QPointF(r.right(), r.top()), QPointF(r.right(), r.bottom()));
            break;
        case Kind::more:
            p.setBrush(c);
            for (int i = -1; i <= 1; ++i)
                p.drawEllipse(QPointF(r.center().x() + i * r.width() / 3, r.center().y()), 1.2, 1.2);
            break;
        case Kind::mic: {
            const QRectF capsule(r.center().x() - 3.5, r.top(), 7, r.height() * 0.62);
            p.drawRoundedRect(capsule, 3.5, 3.5);
            p.drawArc(QRectF(r.left() + 1, r.top() + 2, r.width() - 2, r.height() * 0.62), 180 * 16, 180 * 16);
            p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.82), QPointF(r.center().x(), r.bottom()));
            break;
        }
        case Kind::close:
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
            break;
        case Kind::ring:
            p.drawArc(r, 90 * 16, 270 * 16);
            break;
        }
    }

private:
    Kind m_kind;
    std::function<QColor()> m_color;
};

// One line for a piece that needs no editor: locked on the service,
// skipped here or marked right. Tapping it runs the given action.
class CompactPieceRow : public ElegantCard
{
public:
    CompactPieceRow()
    {
        setPadding({ 16, 12, 16, 12 });
        setElevation(ElegantElevation::Flat);
        auto [row, layout] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 10);
        m_icon = new Glyph(Glyph::Kind::check, [this] { return m_iconColor(); });
        layout->addWidget(m_icon, 0, Qt::AlignVCenter);
        m_title = kit::text(
            TextRole::BodyMedium, {}, [] { return AppTheme::txtPrimary(); }, 600);
        layout->addWidget(m_title, 1);
        m_word = kit::text(TextRole::LabelSmall, {}, [] { return AppTheme::txtTertiary(); });
        m_word->setWordWrap(false);
        layout->addWidget(m_word, 0, Qt::AlignVCenter);
        setChild(row);
    }
    void show(const QString &title, Glyph::Kind icon, std::function<QColor()> iconColor, const QString &word,
        std::function<void()> onTap)
    {
        m_title->setText(title);
        m_icon->setKind(icon);
        m_iconColor = std::move(iconColor);
        m_word->setText(word);
        setOnTap(std::move(onTap));
        m_icon->update();
    }
    QString word() const { return m_word->text(); }

private:
    Glyph *m_icon;
    ElegantLabel *m_title;
    ElegantLabel *m_word;
    std::function<QColor()> m_iconColor = [] { return AppTheme::txtTertiary(); };
};

// A bullet editor that grows from 4 to 14 lines with its text.
class SectionEditor : public QPlainTextEdit
{
public:
    SectionEditor()
    {
        setPlaceholderText(
            QStringLiteral("We couldn't find much about you online. Add what we should know, one per line."));
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
    }
    void bind(QTextDocument *document)
    {
        if (document == QPlainTextEdit::document())
            return;
        QObject::disconnect(m_grow);
        setDocument(document);
        m_grow = QObject::connect(document, &QTextDocument::contentsChanged, this, [this] { fit(); });
        fit();
    }
    void fit()
    {
        const int lineHeight = fontMetrics().lineSpacing();
        const int lines = std::clamp(document()->lineCount(), 4, 14);
        setFixedHeight(lines * lineHeight + int(document()->documentMargin() * 2) + 8);
    }

private:
    QMetaObject::Connection m_grow;
};

struct SectionView
{
    enum class Mode { compactSkipped, compactConfirmed, compactLocked, card };
    Mode mode = Mode::card;
    QString title;
    QString description;
    PieceState state = PieceState::lookingIntoIt;
    bool retryAllowed = false;
    QTextDocument *controller = nullptr;
    std::optional<QString> generatedText;
    QString lockedWord;
    bool lockedSkipped = false;
};

struct SectionActions
{
    std::function<void()> looksRight;
    std::function<void()> reopen;
    std::function<void()> answer;
    std::function<void()> retry;
    std::function<void()> skip;
    std::function<void()> unskip;
    std::function<void()> reopenLocked;
};

// The row of one research piece. Every part is made once and only shown,
// hidden or re-texted, so an answer landing on this section never touches
// the editor another section's user is typing in, nor this one's focus.
class SectionCard : public QWidget
{
public:
    explicit SectionCard(SectionActions actions)
        : m_actions(std::move(actions))
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        m_compact = new CompactPieceRow;
        outer->addWidget(m_compact);

        m_card = new ElegantCard;
        m_card->setObjectName(QStringLiteral("research-section-card"));
        // Flat: a dozen blurred shadows repainted on every answer that moves
        // the cards below it would cost more than the answer itself.
        m_card->setElevation(ElegantElevation::Flat);
        auto [content, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        m_title = kit::text(
            TextRole::BodyLarge, {}, [] { return AppTheme::txtPrimary(); }, 700);
        head->addWidget(m_title, 1);
        m_chip = new ElegantToneChip(copyFor(PieceState::lookingIntoIt).chip, ElegantTone::Neutral, false);
        head->addWidget(m_chip);
        column->addLayout(head);
        m_description = kit::text(TextRole::BodyMedium, {}, [] { return AppTheme::txtSecondary(); });
        column->addWidget(m_description);
        m_line = kit::text(TextRole::BodyMedium, {}, [] { return AppTheme::txtSecondary(); });
        column->addWidget(m_line);
        m_skeleton = new OnboardingStepListSkeleton(1);
        column->addWidget(m_skeleton);
        m_errorLine = kit::text(TextRole::BodyMedium, QStringLiteral("I had trouble loading this."),
            [] { return AppTheme::txtSecondary(); });
        column->addWidget(m_errorLine);
        // The editor box and "Looks right" come and go together: one widget
        // shown once when an answer lands lays the page out once, where
        // showing each part would lay out the whole column per part.
        m_readyBody = new QWidget;
        auto *readyColumn = new QVBoxLayout(m_readyBody);
        readyColumn->setContentsMargins(0, 0, 0, 0);
        readyColumn->setSpacing(8);
        m_editorBox = new QFrame;
        m_editorBox->setObjectName(QStringLiteral("research-section-editor-box"));
        auto *boxLayout = new QVBoxLayout(m_editorBox);
        boxLayout->setContentsMargins(10, 6, 10, 6);
        m_editor = new SectionEditor;
        boxLayout->addWidget(m_editor);
        readyColumn->addWidget(m_editorBox);
        auto *looksRow = new QHBoxLayout;
        looksRow->addStretch(1);
        m_looksRight = new TextActionButton(QStringLiteral("Looks right"), [this] { m_actions.looksRight(); });
        looksRow->addWidget(m_looksRight);
        readyColumn->addLayout(looksRow);
        column->addWidget(m_readyBody);
        m_controls = new QWidget;
        auto *controls = new QHBoxLayout(m_controls);
        controls->setContentsMargins(0, 0, 0, 0);
        controls->setSpacing(8);
        m_answer = new PrimaryButton(QStringLiteral("Answer"), [this] { m_actions.answer(); });
        controls->addWidget(m_answer);
        m_retry = new TextActionButton(QStringLiteral("Try again"));
        controls->addWidget(m_retry);
        m_skip = new TextActionButton(QStringLiteral("Skip for now"), [this] { m_actions.skip(); });
        controls->addWidget(m_skip);
        m_kebab = new TextActionButton(QString(), [this] { openKebab(); });
        m_kebab->setObjectName(QStringLiteral("research-piece-more"));
        m_kebab->setToolTip(QStringLiteral("More"));
        auto *kebabLayout = new QHBoxLayout(m_kebab);
        kebabLayout->setContentsMargins(8, 6, 8, 6);
        kebabLayout->addWidget(new Glyph(
            Glyph::Kind::more, [] { return AppTheme::txtSecondary(); }, 20));
        controls->addWidget(m_kebab);
        controls->addStretch(1);
        column->addWidget(m_controls);
        m_card->setChild(content);
        outer->addWidget(m_card);
        restyleEditorBox();
    }

    void apply(const SectionView &view)
    {
        m_view = view;
        switch (view.mode) {
        case SectionView::Mode::compactSkipped:
            m_compact->show(
                view.title, Glyph::Kind::skip, [] { return AppTheme::txtTertiary(); },
                QStringLiteral("Skipped for now"), m_actions.unskip);
            break;
        case SectionView::Mode::compactConfirmed:
            m_compact->show(
                view.title, Glyph::Kind::check, [] { return QColor::fromRgba(kAccentRgb); },
                QStringLiteral("Looks right"), m_actions.reopen);
            break;
        case SectionView::Mode::compactLocked:
            if (view.lockedSkipped)
                m_compact->show(
                    view.title, Glyph::Kind::skip, [] { return AppTheme::txtTertiary(); }, view.lockedWord,
                    m_actions.reopenLocked);
            else
                m_compact->show(
                    view.title, Glyph::Kind::check, [] { return QColor::fromRgba(kAccentRgb); }, view.lockedWord,
                    m_actions.reopenLocked);
            break;
        case SectionView::Mode::card:
            break;
        }
        const bool card = view.mode == SectionView::Mode::card;
        m_compact->setVisible(!card);
        m_card->setVisible(card);
        if (!card)
            return;

        m_title->setText(view.title);
        const PieceCopy copy = copyFor(view.state);
        m_chip->setLabel(copy.chip, copy.tone);
        m_description->setText(view.description);
        m_description->setVisible(!view.description.isEmpty());
        m_line->setText(copy.line);
        m_line->setVisible(!copy.line.isEmpty() && view.state != PieceState::troubleLoading);
        m_skeleton->setVisible(view.state == PieceState::lookingIntoIt);
        m_errorLine->setVisible(view.state == PieceState::troubleLoading);
        const bool editing = view.state != PieceState::lookingIntoIt && view.state != PieceState::troubleLoading;
        if (view.controller) {
            m_editor->bind(view.controller);
            QObject::disconnect(m_textWatch);
            m_textWatch = QObject::connect(
                view.controller, &QTextDocument::contentsChanged, m_looksRight, [this] { refreshLooksRight(); });
        }
        const bool choice = OnboardingResearchPage::needsChoice(view.state);
        m_retry->setOnPressed(view.retryAllowed ? m_actions.retry : std::function<void()>());
        m_retry->setTextStyleColor(view.retryAllowed
                ? std::function<QColor()>([] { return AppTheme::accentAdapted(QColor::fromRgba(kIndigoRgb)); })
                : std::function<QColor()>([] { return AppTheme::txtTertiary(); }));
        if (choice)
            m_card->setAccent(
                copy.tone == ElegantTone::Warning ? QColor::fromRgba(kAccentRgb) : QColor::fromRgba(kCriticalRgb));
        else
            m_card->setAccent(std::nullopt);
        // "Looks right" is settled while the ready body may still be hidden,
        // so showing the body costs one layout pass. The controls pick their
        // form from the width they get once shown.
        refreshLooksRight();
        m_readyBody->setVisible(editing);
        m_controls->setVisible(choice);
        placeControls();
    }

    bool showsLooksRight() const
    {
        return m_view.mode == SectionView::Mode::card && m_view.state != PieceState::lookingIntoIt
            && m_view.state != PieceState::troubleLoading && m_view.generatedText && m_view.controller
            && m_view.controller->toPlainText() == *m_view.generatedText;
    }
    QPlainTextEdit *editor() const { return m_view.mode == SectionView::Mode::card ? m_editor : nullptr; }
    bool usesWideControls() const { return m_retry->isVisibleTo(m_controls); }
    QString compactWord() const { return m_compact->isVisibleTo(this) ? m_compact->word() : QString(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        placeControls();
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
            restyleEditorBox();
    }

private:
    void refreshLooksRight() { m_looksRight->setVisible(showsLooksRight()); }

    void placeControls()
    {
        const bool wide = m_controls->width() >= OnboardingResearchPage::kWideControlsFrom
            || (m_controls->width() == 0 && width() >= OnboardingResearchPage::kWideControlsFrom);
        m_retry->setVisible(wide);
        m_skip->setVisible(wide);
        m_kebab->setVisible(!wide);
    }

    void openKebab()
    {
        const bool canRetry = m_view.retryAllowed;
        QList<ElegantPopupItem<QString>> items;
        items.append({ QStringLiteral("retry"), QStringLiteral("Try again"), std::nullopt, std::nullopt, canRetry });
        items.append({ QStringLiteral("skip"), QStringLiteral("Skip for now"), std::nullopt, std::nullopt, true });
        ElegantPopupOptions options;
        options.align = PopupAlign::end;
        const SectionActions actions = m_actions;
        showElegantPopup<QString>(
            m_kebab, items,
            [actions, canRetry](const QString &value) {
                if (value == QLatin1String("retry") && canRetry)
                    actions.retry();
                else if (value == QLatin1String("skip"))
                    actions.skip();
            },
            options);
    }

    void restyleEditorBox()
    {
        m_editorBox->setStyleSheet(
            QStringLiteral("#research-section-editor-box { background: %1; border: 1px solid %2; "
                           "border-radius: 8px; } QPlainTextEdit { background: transparent; border: none; }")
                .arg(AppTheme::bgCard().name(QColor::HexArgb), AppTheme::bdrMedium().name(QColor::HexArgb)));
    }

    SectionActions m_actions;
    SectionView m_view;
    CompactPieceRow *m_compact;
    ElegantCard *m_card;
    ElegantLabel *m_title;
    ElegantToneChip *m_chip;
    ElegantLabel *m_description;
    ElegantLabel *m_line;
    QWidget *m_skeleton;
    ElegantLabel *m_errorLine;
    QWidget *m_readyBody;
    QFrame *m_editorBox;
    SectionEditor *m_editor;
    TextActionButton *m_looksRight;
    QWidget *m_controls;
    PrimaryButton *m_answer;
    TextActionButton *m_retry;
    TextActionButton *m_skip;
    TextActionButton *m_kebab;
    QMetaObject::Connection m_textWatch;
};

class HeroHeader : public QWidget
{
public:
    HeroHeader()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(8);
        column->addWidget(kit::text(
            TextRole::HeadlineSmall, QStringLiteral("Here's what we found about you"),
            [] { return AppTheme::txtPrimary(); }, 700));
        column->addWidget(kit::text(TextRole::BodyMedium,
            QStringLiteral("We read up on you so you don't have to type it out. Skim it, remove "
                           "anything wrong, and add what we missed. That is what the engine will "
                           "work from."),
            [] { return AppTheme::txtSecondary(); }));
    }
};

// The microphone at the end of the shared box.
class MicAffordance : public QWidget
{
public:
    explicit MicAffordance(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("research-page-mic"));
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Dictate"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        m_glyph = new Glyph(
            Glyph::Kind::mic, [this] { return colour(); }, 20);
        layout->addWidget(m_glyph);
    }
    void setState(DictationEngine::State state)
    {
        m_state = state;
        using S = DictationEngine::State;
        if (state == S::Connecting || state == S::Stopping || state == S::Transcribing)
            m_glyph->setKind(Glyph::Kind::ring);
        else if (state == S::Recording)
            m_glyph->setKind(Glyph::Kind::close);
        else
            m_glyph->setKind(Glyph::Kind::mic);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    QColor colour() const
    {
        using S = DictationEngine::State;
        const bool busy = m_state == S::Recording || m_state == S::Connecting || m_state == S::Stopping
            || m_state == S::Transcribing;
        return busy ? AppTheme::accentAdapted(QColor::fromRgba(kIndigoRgb)) : AppTheme::txtTertiary();
    }

    std::function<void()> m_onTap;
    Glyph *m_glyph;
    DictationEngine::State m_state = DictationEngine::State::Idle;
};

QString withoutScheme(QString website)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    website.remove(scheme);
    if (website.endsWith(QLatin1Char('/')))
        website.chop(1);
    return website;
}

// "Before I look you up": who the service thinks the user is, confirmed
// as is or with a line of context.
class IdentityConfirmationCard : public QWidget
{
public:
    IdentityConfirmationCard(
        const IdentityHint &hint, std::function<void()> onConfirm, std::function<void(QString)> onContext)
        : m_onConfirm(std::move(onConfirm))
        , m_onContext(std::move(onContext))
    {
        setObjectName(QStringLiteral("research-identity-card"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(kit::text(
            TextRole::HeadlineSmall, QStringLiteral("Before I look you up"), [] { return AppTheme::txtPrimary(); },
            700));
        column->addWidget(kit::text(TextRole::BodyMedium,
            QStringLiteral("I'm about to research this person. Make sure I have the right one."),
            [] { return AppTheme::txtSecondary(); }));

        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("research-identity-hints"));
        box->setStyleSheet(QStringLiteral("#research-identity-hints { background: %1; border-radius: 10px; }")
                               .arg(AppTheme::bgSecondary().name(QColor::HexArgb)));
        auto *rows = new QVBoxLayout(box);
        rows->setContentsMargins(16, 12, 16, 12);
        rows->setSpacing(8);
        for (const auto &[name, value] : hintRows(hint)) {
            auto *row = new QHBoxLayout;
            auto *l = kit::text(
                TextRole::LabelSmall, name, [] { return AppTheme::txtTertiary(); }, 600);
            l->setFixedWidth(84);
            row->addWidget(l, 0, Qt::AlignTop);
            row->addWidget(
                kit::text(TextRole::BodyMedium, value, [] { return AppTheme::txtPrimary(); }), 1, Qt::AlignTop);
            rows->addLayout(row);
        }
        column->addWidget(box);

        m_collapsed = new QWidget;
        auto *collapsed = new QVBoxLayout(m_collapsed);
        collapsed->setContentsMargins(0, 0, 0, 0);
        auto *yes = new PrimaryButton(QStringLiteral("Yes, that's me"), [this] { m_onConfirm(); });
        yes->setWidth(PrimaryButton::fullWidth);
        collapsed->addWidget(yes);
        auto *more = new TextActionButton(QStringLiteral("Add more context"), [this] { setContextOpen(true); });
        more->setTextStyleColor([] { return AppTheme::accentAdapted(QColor::fromRgba(kIndigoRgb)); });
        collapsed->addWidget(more, 0, Qt::AlignHCenter);
        column->addWidget(m_collapsed);

        m_open = new QWidget;
        auto *open = new QVBoxLayout(m_open);
        open->setContentsMargins(0, 0, 0, 0);
        m_context = new QPlainTextEdit;
        m_context->setObjectName(QStringLiteral("research-identity-context"));
        m_context->setPlaceholderText(QStringLiteral("Your name, what you do, and a link if you have one."));
        m_context->setFixedHeight(m_context->fontMetrics().lineSpacing() * 3 + 16);
        open->addWidget(m_context);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_cancel = new TextActionButton(QStringLiteral("Cancel"), [this] { setContextOpen(false); });
        buttons->addWidget(m_cancel);
        m_lookUp = new PrimaryButton(QStringLiteral("Look me up"), [this] { submitContext(); });
        buttons->addWidget(m_lookUp);
        open->addLayout(buttons);
        column->addWidget(m_open);
        setContextOpen(false);
    }

    static QList<QPair<QString, QString>> hintRows(const IdentityHint &hint)
    {
        QList<QPair<QString, QString>> rows;
        if (hint.name)
            rows.append({ QStringLiteral("Name"), *hint.name });
        for (const IdentityHintHandle &handle : hint.handles) {
            const QString shown
                = handle.handle.startsWith(QLatin1Char('@')) ? handle.handle : QLatin1Char('@') + handle.handle;
            rows.append({ handle.platform, shown });
        }
        if (hint.website)
            rows.append({ QStringLiteral("Website"), withoutScheme(*hint.website) });
        if (hint.roleLabel)
            rows.append({ QStringLiteral("Role"), *hint.roleLabel });
        return rows;
    }

private:
    void setContextOpen(bool open)
    {
        m_collapsed->setVisible(!open);
        m_open->setVisible(open);
        if (open)
            m_context->setFocus();
    }
    void submitContext()
    {
        const QString text = m_context->toPlainText().trimmed();
        if (text.isEmpty() || m_submitting)
            return;
        m_submitting = true;
        m_context->setEnabled(false);
        m_cancel->setOnPressed({});
        m_lookUp->setOnPressed({});
        m_lookUp->setText(QStringLiteral("\u2026"));
        m_onContext(text);
    }

    std::function<void()> m_onConfirm;
    std::function<void(QString)> m_onContext;
    QWidget *m_collapsed;
    QWidget *m_open;
    QPlainTextEdit *m_context;
    TextActionButton *m_cancel;
    PrimaryButton *m_lookUp;
    bool m_submitting = false;
};

} // namespace
} // namespace research_page

namespace rp = research_page;

OnboardingResearchPage::OnboardingResearchPage(DioClient &http, OnboardingResearchParams params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_api(m_params.api ? m_params.api : std::make_shared<OnboardingWalkerApi>(http))
{
    setObjectName(QStringLiteral("onboarding-research-page"));

    // The shared box lives as long as the page, whatever the body shows.
    m_sharedBox = new QWidget(this);
    m_sharedBox->hide();
    {
        auto *column = new QVBoxLayout(m_sharedBox);
        column->setContentsMargins(0, 8, 0, 0);
        column->setSpacing(8);
        column->addWidget(kit::text(
            TextRole::BodyLarge, QStringLiteral("Anything we missed across all of the above?"),
            [] { return AppTheme::txtPrimary(); }, 600));
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("research-shared-box"));
        box->setStyleSheet(QStringLiteral("#research-shared-box { border: 1px solid %1; border-radius: 8px; } "
                                          "QPlainTextEdit { background: transparent; border: none; }")
                               .arg(AppTheme::bdrMedium().name(QColor::HexArgb)));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(10, 6, 6, 6);
        m_freeText = new QPlainTextEdit;
        m_freeText->setObjectName(QStringLiteral("research-page-free-text"));
        m_freeText->setPlaceholderText(
            QStringLiteral("Drop anything that didn't fit a section, or tap the mic to dictate."));
        m_freeText->setFrameShape(QFrame::NoFrame);
        m_freeText->setTabChangesFocus(true);
        const auto fitFree = [this] {
            const int lines = std::clamp(m_freeText->document()->lineCount(), 1, 3);
            m_freeText->setFixedHeight(lines * m_freeText->fontMetrics().lineSpacing()
                + int(m_freeText->document()->documentMargin() * 2) + 10);
            m_freeTextSpacer->setFixedHeight(m_freeText->height());
        };
        m_freeTextSpacer = new QWidget;
        m_freeTextSpacer->hide();
        row->addWidget(m_freeText, 1, Qt::AlignBottom);
        row->addWidget(m_freeTextSpacer, 1, Qt::AlignBottom);
        connect(m_freeText->document(), &QTextDocument::contentsChanged, this, fitFree);
        fitFree();
        if (m_params.dictation) {
            m_voice = new VoiceDictationController(m_freeText, m_params.dictation, this);
            connect(m_voice, &VoiceDictationController::changed, this, &OnboardingResearchPage::onVoiceChanged);
            auto *mic = new rp::MicAffordance([this] {
                if (m_voice)
                    m_voice->toggle();
            });
            m_mic = mic;
            row->addWidget(mic, 0, Qt::AlignBottom);
        }
        column->addWidget(box);
    }
    if (m_params.drafts)
        m_freeText->setPlainText(m_params.drafts->freeText());

    OnboardingProgressParams progress;
    progress.api = m_api;
    m_progressStrip = new OnboardingProgressStrip(progress);

    onboardingframe::Options frame;
    frame.progressStrip = m_progressStrip;
    frame.ingestionStrip = new IngestionProgressStrip(OnboardingWalkerApi(m_api->transport()));
    frame.showBack = true;
    frame.onBack = [] { walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute)); };
    frame.showSkip = true;
    frame.maxWidth = rp::kBodyMaxWidth;
    frame.margins = QMargins(24, 16, 24, 32);
    const onboardingframe::Frame built = onboardingframe::build(this, std::move(frame));
    m_bodyColumn = built.column;
    // The column grows with every answer that lands. Its containers paint
    // nothing of their own, so a grown one need not repaint what it already
    // showed: without this each answer repainted the whole visible page
    // (every other section, the headings, the skeletons) rather than only
    // its own section and whatever moved below it.
    for (QWidget *box = built.columnHost; box && box != built.scroll->viewport(); box = box->parentWidget())
        box->setAttribute(Qt::WA_StaticContents);

    m_body = Body::error; // so the first showBody builds
    showBody(Body::loading);
    retryBootstrap();
}

OnboardingResearchPage::~OnboardingResearchPage()
{
    if (m_hookTimer)
        m_hookTimer->stop();
    keepDrafts();
    if (m_voice) {
        disconnect(m_voice, nullptr, this, nullptr);
        m_voice->abandon();
    }
}

QStringList OnboardingResearchPage::parseBullets(const QString &text)
{
    static const QRegularExpression marks(QStringLiteral("^[\\s\u2022\\-\\*]+"));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(marks);
        line = line.trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QCoro::Task<std::optional<PersonaRole>> OnboardingResearchPage::pickedRoleOnThisDevice()
{
    VerticalOnboardingService store;
    const VerticalOnboardingState state = co_await store.loadState();
    const auto role = state.selections.constFind(QStringLiteral("role"));
    if (role == state.selections.constEnd())
        co_return std::nullopt;
    co_return findRoleById(*role);
}

QString OnboardingResearchPage::asBulletLines(const QString &text)
{
    QStringList lines = parseBullets(text);
    for (QString &line : lines)
        line.prepend(QStringLiteral("- "));
    return lines.join(QLatin1Char('\n'));
}

OnboardingResearchPage::PieceState OnboardingResearchPage::pieceStateOf(
    SectionStatus status, const std::optional<SubstepGenerateResult> &result)
{
    if (status == SectionStatus::error)
        return PieceState::troubleLoading;
    if (status == SectionStatus::loading)
        return PieceState::lookingIntoIt;
    if (!result || result->source == QLatin1String("catalog-defaults"))
        return PieceState::couldNotFind;
    if (result->candidates.isEmpty())
        return PieceState::thin;
    return PieceState::good;
}

QString OnboardingResearchPage::errorText() const
{
    return m_error.value_or(QString());
}

QStringList OnboardingResearchPage::pieceIds() const
{
    QStringList ids;
    for (const ResearchSubstepEntry &entry : m_pieces)
        ids.append(entry.id);
    return ids;
}

std::optional<OnboardingResearchPage::SectionStatus> OnboardingResearchPage::sectionStatus(const QString &pieceId) const
{
    const auto it = m_sections.constFind(pieceId);
    if (it == m_sections.constEnd())
        return std::nullopt;
    return it->status;
}

std::optional<OnboardingResearchPage::PieceState> OnboardingResearchPage::pieceState(const QString &pieceId) const
{
    const auto it = m_sections.constFind(pieceId);
    if (it == m_sections.constEnd())
        return std::nullopt;
    return pieceStateOf(it->status, it->result);
}

QString OnboardingResearchPage::sectionText(const QString &pieceId) const
{
    const auto it = m_sections.constFind(pieceId);
    return it == m_sections.constEnd() || !it->controller ? QString() : it->controller->toPlainText();
}

QPlainTextEdit *OnboardingResearchPage::sectionEditor(const QString &pieceId) const
{
    auto *card = static_cast<rp::SectionCard *>(m_cards.value(pieceId));
    return card ? card->editor() : nullptr;
}

QWidget *OnboardingResearchPage::sectionCard(const QString &pieceId) const
{
    return m_cards.value(pieceId);
}

bool OnboardingResearchPage::showsLooksRight(const QString &pieceId) const
{
    auto *card = static_cast<rp::SectionCard *>(m_cards.value(pieceId));
    return card && card->showsLooksRight();
}

bool OnboardingResearchPage::retryAllowed(const QString &pieceId) const
{
    return m_retryCounts.value(pieceId) < kMaxRetries && !m_retrying.contains(pieceId);
}

QString OnboardingResearchPage::continueLabel() const
{
    if (!m_committing)
        return QStringLiteral("Continue");
    return QStringLiteral("Saving %1 of %2\u2026").arg(m_committedCount.value_or(0)).arg(committablePieces().size());
}

std::optional<QString> OnboardingResearchPage::shownHook() const
{
    if (m_activeHook && m_hookVisible)
        return m_activeHook->text;
    return std::nullopt;
}

bool OnboardingResearchPage::showsOperatesCard() const
{
    return m_operatesCard && m_operatesCard->isVisibleTo(this);
}

QString OnboardingResearchPage::summaryText() const
{
    for (const ResearchSubstepEntry &entry : m_pieces) {
        const auto it = m_sections.constFind(entry.id);
        if (it == m_sections.constEnd() || it->status != SectionStatus::ready || !it->result || !it->result->summary)
            continue;
        QString summary = it->result->summary->trimmed();
        if (!summary.isEmpty())
            return summary;
    }
    return {};
}

QTextDocument *OnboardingResearchPage::newController(const QString &text)
{
    auto *document = new QTextDocument(this);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setPlainText(text);
    return document;
}

std::optional<ResearchSubstepEntry> OnboardingResearchPage::piece(const QString &pieceId) const
{
    for (const ResearchSubstepEntry &entry : m_pieces) {
        if (entry.id == pieceId)
            return entry;
    }
    return std::nullopt;
}

QList<ResearchSubstepEntry> OnboardingResearchPage::committablePieces() const
{
    QList<ResearchSubstepEntry> out;
    for (const ResearchSubstepEntry &entry : m_pieces) {
        if (!m_locked.contains(entry.id))
            out.append(entry);
    }
    return out;
}

void OnboardingResearchPage::keepDrafts()
{
    if (!m_params.drafts || m_committed)
        return;
    m_params.drafts->setFreeText(m_freeText->toPlainText());
    for (auto it = m_sections.constBegin(); it != m_sections.constEnd(); ++it) {
        if (it->status == SectionStatus::ready && it->result && it->controller && !m_locked.contains(it.key()))
            m_params.drafts->keepSection(
                it.key(), { it->controller->toPlainText(), it->generatedText.value_or(QString()), *it->result });
    }
}

// Start-up

void OnboardingResearchPage::retryBootstrap()
{
    detachTask(bootstrap(), this, "research start-up");
}

QCoro::Task<void> OnboardingResearchPage::bootstrap()
{
    QPointer<OnboardingResearchPage> self(this);
    const int serial = ++m_bootSerial;
    m_loading = true;
    m_error.reset();
    showBody(Body::loading);
    emit changed();
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    try {
        if (m_params.pickedRole && !m_role) {
            std::optional<PersonaRole> role = co_await m_params.pickedRole();
            if (!self)
                co_return;
            m_role = std::move(role);
            if (m_body == Body::loading)
                showBody(Body::loading); // now with the role's loading lines
        }
        const QString professionType = m_role ? m_role->professionType : QStringLiteral("OTHER");
        QCoro::Task<QList<ResearchSubstepEntry>> listing = api->listResearchSubsteps(professionType);
        QCoro::Task<WalkerState> reading = api->getState();
        const QList<ResearchSubstepEntry> pieces = co_await std::move(listing);
        const WalkerState state = co_await std::move(reading);
        if (!self || serial != m_bootSerial)
            co_return;
        if (pieces.isEmpty()) {
            // The walker would open this page again while its step is research:
            // say so here, with Retry, rather than bounce between the two.
            throw std::runtime_error("I have no research sections for your line of work yet.");
        }
        if (state.currentSubstep && state.currentSubstep->kind != WalkerSubstepKind::research
            && state.progress.completed < state.progress.total) {
            walkerstep::goAfterFrame(this, QString::fromLatin1(walkerstep::kWalkerRoute));
            co_return;
        }
        QHash<QString, Section> sections;
        QSet<QString> locked;
        for (const ResearchSubstepEntry &entry : pieces) {
            const auto status = state.researchStatuses.constFind(entry.id);
            if (status != state.researchStatuses.constEnd() && status->isTerminal())
                locked.insert(entry.id);
        }
        for (const ResearchSubstepEntry &entry : pieces) {
            const auto previous = m_sections.constFind(entry.id);
            if (previous != m_sections.constEnd() && previous->status == SectionStatus::ready) {
                sections.insert(entry.id, *previous);
                continue;
            }
            const ResearchDrafts::Section *draft
                = m_params.drafts && !locked.contains(entry.id) ? m_params.drafts->section(entry.id) : nullptr;
            if (draft) {
                sections.insert(entry.id,
                    { SectionStatus::ready, newController(draft->text), draft->result, draft->generatedText });
                continue;
            }
            sections.insert(entry.id, { SectionStatus::loading, newController(), std::nullopt, std::nullopt });
        }
        const std::optional<IdentityHint> hint = co_await api->getIdentityHint();
        if (!self || serial != m_bootSerial)
            co_return;
        m_pieces = pieces;
        m_sections = sections;
        m_progress = state.progress;
        m_progressStrip->setProgress(state.progress);
        m_loading = false;
        m_identityHint = hint;
        m_awaitingIdentity = hint.has_value();
        m_researchStatuses = state.researchStatuses;
        m_locked = locked;
        showBody(m_awaitingIdentity ? Body::identity : Body::list);
        emit changed();
        if (!hint)
            startOpenLoads();
    } catch (const std::exception &error) {
        if (!self || serial != m_bootSerial)
            co_return;
        m_error = walkerstep::failureText(error);
        m_loading = false;
        showBody(m_sections.isEmpty() ? Body::error : Body::list);
        emit changed();
    }
}

void OnboardingResearchPage::startOpenLoads()
{
    for (const ResearchSubstepEntry &entry : m_pieces) {
        if (m_locked.contains(entry.id) || m_sections.value(entry.id).status == SectionStatus::ready)
            continue;
        startLoad(entry, false);
    }
}

void OnboardingResearchPage::startLoad(const ResearchSubstepEntry &entry, bool force)
{
    detachTask(loadSection(entry, force), this, "research section");
}

QCoro::Task<void> OnboardingResearchPage::loadSection(ResearchSubstepEntry entry, bool force)
{
    QPointer<OnboardingResearchPage> self(this);
    const int serial = ++m_loadSerials[entry.id];
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    try {
        const SubstepGenerateResult result = co_await api->generateSubstep(rp::kModule, entry.id, force);
        if (!self || serial != m_loadSerials.value(entry.id) || !m_sections.contains(entry.id))
            co_return;
        QStringList bullets;
        for (const SubstepCandidate &candidate : result.candidates)
            bullets.append(QStringLiteral("- ") + candidate.label);
        const QString generated = bullets.join(QLatin1Char('\n'));
        Section &section = m_sections[entry.id];
        if (!section.controller)
            section.controller = newController();
        section.controller->setPlainText(generated);
        section.status = SectionStatus::ready;
        section.generatedText = generated;
        section.result = result;
        if (!m_operates && result.operatesCandidates && !result.operatesCandidates->candidates.isEmpty())
            m_operates = result.operatesCandidates;
        if (result.autoSkipped)
            m_skipped.insert(entry.id);
        refreshSection(entry.id);
        refreshList();
        emit changed();
        enqueueHooks(result.pamperingHooks);
        if (result.autoSkipped && !m_autoSkipPrompted.contains(entry.id)) {
            m_autoSkipPrompted.insert(entry.id);
            showAutoSkipPrompt(entry);
        }
    } catch (const std::exception &) {
        if (!self || serial != m_loadSerials.value(entry.id) || !m_sections.contains(entry.id))
            co_return;
        Section &section = m_sections[entry.id];
        section.status = SectionStatus::error;
        section.result.reset();
        section.generatedText.reset();
        refreshSection(entry.id);
        refreshContinue();
        emit changed();
    }
}

// Actions

void OnboardingResearchPage::showAutoSkipPrompt(const ResearchSubstepEntry &entry)
{
    NoticeSink *sink = NoticeSink::current();
    if (!sink || !isVisible())
        return;
    Toast toast;
    toast.title = QStringLiteral("I couldn't find much on ") + entry.title + QStringLiteral(". Want to tell me?");
    toast.variant = ToastVariant::Info;
    // Stays until the user acts on it or closes it.
    toast.duration = std::chrono::hours(24);
    QPointer<OnboardingResearchPage> self(this);
    const QString id = entry.id;
    toast.actions.append({ QStringLiteral("Tell me"), [self, id] {
                              if (self)
                                  self->answerPiece(id);
                          } });
    sink->showToast(toast);
}

void OnboardingResearchPage::answerPiece(const QString &pieceId)
{
    goToInterview(pieceId, QString::fromLatin1(kOwnRoute));
}

void OnboardingResearchPage::goToInterview(const QString &substepId, const QString &returnTo)
{
    keepDrafts();
    const QVariantMap extra { { QStringLiteral("stepId"), rp::kModule }, { QStringLiteral("substepId"), substepId },
        { QStringLiteral("returnTo"), returnTo.isEmpty() ? QString::fromLatin1(walkerstep::kWalkerRoute) : returnTo } };
    walkerstep::go(QString::fromLatin1(kInterviewRoute), extra);
}

void OnboardingResearchPage::looksRight(const QString &pieceId)
{
    m_confirmed.insert(pieceId);
    refreshSection(pieceId);
    emit changed();
}

void OnboardingResearchPage::reopenConfirmed(const QString &pieceId)
{
    m_confirmed.remove(pieceId);
    refreshSection(pieceId);
    emit changed();
}

void OnboardingResearchPage::retryPiece(const QString &pieceId)
{
    const std::optional<ResearchSubstepEntry> entry = piece(pieceId);
    const int used = m_retryCounts.value(pieceId);
    if (!entry || used >= kMaxRetries || m_retrying.contains(pieceId))
        return;
    m_retryCounts.insert(pieceId, used + 1);
    m_retrying.insert(pieceId);
    refreshSection(pieceId);
    emit changed();
    std::shared_ptr<KitTimer> timer = KitTimer::create();
    m_retryTimers.insert(pieceId, timer);
    QPointer<OnboardingResearchPage> self(this);
    timer->start(kRetryStep * (used + 1), [self, piece = *entry] {
        if (!self)
            return;
        self->m_retrying.remove(piece.id);
        detachTask(self->retrySection(piece), self, "research retry");
    });
}

QCoro::Task<void> OnboardingResearchPage::retrySection(ResearchSubstepEntry entry)
{
    if (!m_sections.contains(entry.id))
        co_return;
    Section &section = m_sections[entry.id];
    section.status = SectionStatus::loading;
    section.result.reset();
    section.generatedText.reset();
    m_confirmed.remove(entry.id);
    refreshSection(entry.id);
    refreshContinue();
    emit changed();
    co_await loadSection(entry, true);
}

void OnboardingResearchPage::skipPiece(const QString &pieceId)
{
    m_skipped.insert(pieceId);
    m_confirmed.remove(pieceId);
    refreshSection(pieceId);
    emit changed();
    detachTask(runSkipCommit(pieceId), this, "research skip");
}

QCoro::Task<void> OnboardingResearchPage::runSkipCommit(QString pieceId)
{
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    try {
        QJsonObject outputs;
        outputs.insert(QStringLiteral("pickedCandidates"), QJsonArray());
        const RequestOptions options = {};
        const QString statusText = QStringLiteral("SKIPPED");
        const QJsonObject reply = co_await api->commitSubstep(outputs, rp::kModule, pieceId, options, statusText);
        Q_UNUSED(reply);
    } catch (const std::exception &) {
        // The piece stays skipped here; Continue sends it as skipped again.
    }
}

void OnboardingResearchPage::unskipPiece(const QString &pieceId)
{
    m_skipped.remove(pieceId);
    refreshSection(pieceId);
    emit changed();
}

void OnboardingResearchPage::reopenLocked(const QString &pieceId)
{
    const std::optional<ResearchSubstepEntry> entry = piece(pieceId);
    if (!entry || !m_locked.contains(pieceId))
        return;
    const std::optional<QString> content = m_researchStatuses.value(pieceId).content;
    Section &section = m_sections[pieceId];
    if (!content || content->trimmed().isEmpty()) {
        m_locked.remove(pieceId);
        section = { SectionStatus::loading, newController(), std::nullopt, std::nullopt };
        refreshSection(pieceId);
        refreshContinue();
        emit changed();
        startLoad(*entry, false);
        return;
    }
    const QString text = asBulletLines(*content);
    SubstepGenerateResult result;
    for (const QString &line : parseBullets(text))
        result.candidates.append({ QString(), line, 1.0 });
    result.source = QStringLiteral("preflight");
    if (!section.controller)
        section.controller = newController();
    section.controller->setPlainText(text);
    section.status = SectionStatus::ready;
    section.generatedText = text;
    section.result = result;
    m_locked.remove(pieceId);
    refreshSection(pieceId);
    refreshContinue();
    emit changed();
}

void OnboardingResearchPage::proceedAfterIdentity()
{
    if (!m_awaitingIdentity)
        return;
    m_awaitingIdentity = false;
    showBody(Body::list);
    emit changed();
    startOpenLoads();
}

void OnboardingResearchPage::submitContextAndProceed(const QString &text)
{
    detachTask(runContext(text), this, "research identity context");
}

QCoro::Task<void> OnboardingResearchPage::runContext(QString text)
{
    QPointer<OnboardingResearchPage> self(this);
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    co_await api->patchResearchContextIdentity(text);
    if (self)
        self->proceedAfterIdentity();
}

void OnboardingResearchPage::continueCommit()
{
    if (m_committing)
        return;
    for (const ResearchSubstepEntry &entry : committablePieces()) {
        if (m_sections.value(entry.id).status == SectionStatus::loading)
            return;
    }
    detachTask(runContinue(), this, "research continue");
}

QCoro::Task<void> OnboardingResearchPage::runContinue()
{
    QPointer<OnboardingResearchPage> self(this);
    const QList<ResearchSubstepEntry> pieces = committablePieces();
    m_committing = true;
    m_committedCount = 0;
    refreshContinue();
    emit changed();
    const QString free = m_freeText->toPlainText().trimmed();
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    try {
        int done = 0;
        for (const ResearchSubstepEntry &entry : pieces) {
            const bool skipped = m_skipped.contains(entry.id);
            const Section section = m_sections.value(entry.id);
            QStringList picked;
            if (!skipped && section.status == SectionStatus::ready && section.controller)
                picked = parseBullets(section.controller->toPlainText());
            QJsonObject outputs { { QStringLiteral("pickedCandidates"), QJsonArray::fromStringList(picked) } };
            if (done == 0 && !free.isEmpty())
                outputs.insert(QStringLiteral("freeText"), free);
            const RequestOptions options = {};
            const std::optional<QString> statusText
                = skipped ? std::optional<QString>(QStringLiteral("SKIPPED")) : std::nullopt;
            const QJsonObject reply = co_await api->commitSubstep(outputs, rp::kModule, entry.id, options, statusText);
            Q_UNUSED(reply);
            if (!self)
                co_return;
            m_committedCount = ++done;
            refreshContinue();
            emit changed();
        }
        m_committed = true;
        if (m_params.drafts)
            m_params.drafts->clear();
        walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_committing = false;
        m_committedCount.reset();
        m_error = walkerstep::failureText(error);
        refreshContinue();
        emit changed();
        // Without this the list would look as if nothing had happened.
        if (NoticeSink *sink = NoticeSink::current(); sink && isVisible())
            sink->showToast({ QStringLiteral("Couldn't save your research. Try again."), std::nullopt,
                ToastVariant::Error, std::chrono::milliseconds(4000), {} });
    }
}

// Hooks

void OnboardingResearchPage::enqueueHooks(const QList<QJsonValue> &raw)
{
    if (m_hooksShown >= kMaxHooks)
        return;
    for (const QJsonValue &item : raw) {
        if (!item.isObject())
            continue;
        PamperingHook hook;
        try {
            hook = PamperingHook::fromJson(item.toObject());
        } catch (const std::exception &) {
            continue;
        }
        if (hook.text.isEmpty() || hook.confidence < kHookConfidence || m_seenHookTexts.contains(hook.text))
            continue;
        if (m_hooksShown + m_hookQueue.size() >= kMaxHooks)
            break;
        m_hookQueue.append(hook);
    }
    maybeShowNextHook();
}

void OnboardingResearchPage::maybeShowNextHook()
{
    if (m_activeHook || m_hookQueue.isEmpty())
        return;
    const PamperingHook hook = m_hookQueue.takeFirst();
    m_seenHookTexts.insert(hook.text);
    ++m_hooksShown;
    setHook(hook, true);
    if (m_hookTimer)
        m_hookTimer->stop();
    m_hookTimer = KitTimer::create();
    QPointer<OnboardingResearchPage> self(this);
    m_hookTimer->start(kHookShown, [self] {
        if (self)
            self->beginHookFadeOut();
    });
}

void OnboardingResearchPage::beginHookFadeOut()
{
    setHook(m_activeHook, false);
    m_hookTimer = KitTimer::create();
    QPointer<OnboardingResearchPage> self(this);
    m_hookTimer->start(kHookGap, [self] {
        if (!self)
            return;
        self->setHook(std::nullopt, false);
        self->maybeShowNextHook();
    });
}

void OnboardingResearchPage::setHook(std::optional<PamperingHook> hook, bool visible)
{
    m_activeHook = std::move(hook);
    m_hookVisible = visible;
    // A finding on its way out fades during the gap before the next one.
    if (m_activeHook && !visible)
        m_progressStrip->fadeOutNote(int(kHookGap.count()));
    else
        m_progressStrip->setNote(shownHook());
    emit changed();
}

// View

void OnboardingResearchPage::showBody(Body body)
{
    if (body == m_body && body != Body::loading)
        return;
    m_body = body;
    m_sharedBox->setParent(this);
    m_sharedBox->hide();
    m_cards.clear();
    m_summary = nullptr;
    m_operatesSlot = nullptr;
    m_continue = nullptr;
    RetiredWidgets::retire(m_bodyWidget);
    m_bodyWidget = new QWidget;
    m_bodyWidget->setAttribute(Qt::WA_StaticContents); // as the column's hosts, see the constructor
    auto *column = new QVBoxLayout(m_bodyWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    switch (body) {
    case Body::loading: {
        column->addWidget(new OnboardingSkeleton);
        if (m_role && !m_role->flavourLines.isEmpty())
            column->addWidget(new OnboardingFlavorStrip(FlavorPersona { m_role->id, m_role->flavourLines }));
        break;
    }
    case Body::error:
        column->addWidget(stepframe::loadErrorView(
            QStringLiteral("research-init-error"), QStringLiteral("We couldn't load your research yet."), errorText(),
            [this] { retryBootstrap(); }, false));
        column->addStretch(1);
        break;
    case Body::identity: {
        if (m_identityHint) {
            column->addWidget(new rp::IdentityConfirmationCard(
                *m_identityHint, [this] { proceedAfterIdentity(); },
                [this](const QString &text) { submitContextAndProceed(text); }));
        }
        column->addStretch(1);
        break;
    }
    case Body::list:
        m_bodyColumn->addWidget(m_bodyWidget);
        buildList();
        m_bodyWidget->show();
        return;
    }
    m_bodyColumn->addWidget(m_bodyWidget);
    m_bodyWidget->show();
}

void OnboardingResearchPage::buildList()
{
    auto *column = static_cast<QVBoxLayout *>(m_bodyWidget->layout());
    column->addWidget(new rp::HeroHeader);
    auto *summary = kit::text(TextRole::BodyMedium, {}, [] { return AppTheme::txtSecondary(); });
    summary->setObjectName(QStringLiteral("research-summary"));
    summary->setItalic(true);
    m_summary = summary;
    column->addWidget(summary);
    auto *operatesSlot = new QWidget;
    operatesSlot->setObjectName(QStringLiteral("research-operates-slot"));
    auto *slotLayout = new QVBoxLayout(operatesSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(operatesSlot);
    m_operatesSlot = operatesSlot;
    for (const ResearchSubstepEntry &entry : m_pieces) {
        const QString id = entry.id;
        rp::SectionActions actions;
        actions.looksRight = [this, id] { looksRight(id); };
        actions.reopen = [this, id] { reopenConfirmed(id); };
        actions.answer = [this, id] { answerPiece(id); };
        actions.retry = [this, id] { retryPiece(id); };
        actions.skip = [this, id] { skipPiece(id); };
        actions.unskip = [this, id] { unskipPiece(id); };
        actions.reopenLocked = [this, id] { reopenLocked(id); };
        auto *card = new rp::SectionCard(std::move(actions));
        card->setObjectName(QStringLiteral("research-section-") + id);
        m_cards.insert(id, card);
        column->addWidget(card);
        refreshSection(id);
    }
    column->addWidget(m_sharedBox);
    m_sharedBox->show();
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *button = new PrimaryButton(QStringLiteral("Continue"));
    button->setObjectName(QStringLiteral("research-continue"));
    m_continue = button;
    footer->addWidget(button);
    column->addLayout(footer);
    column->addStretch(1);
    refreshList();
    refreshContinue();
}

void OnboardingResearchPage::refreshList()
{
    if (m_body != Body::list || !m_bodyWidget)
        return;
    if (auto *summary = static_cast<ElegantLabel *>(m_summary)) {
        const QString text = summaryText();
        summary->setText(text);
        summary->setVisible(!text.isEmpty());
    }
    // Kept rather than searched for: every answer comes through here.
    QWidget *slot = m_operatesSlot;
    const bool wanted = slot && m_operates && !m_operatesResolved && m_params.addOperates;
    if (wanted && !m_operatesCard) {
        QPointer<OnboardingResearchPage> self(this);
        const auto resolve = [self] {
            if (!self)
                return;
            self->m_operatesResolved = true;
            if (self->m_operatesCard)
                self->m_operatesCard->hide();
            emit self->changed();
        };
        auto *card = new OperatesCandidatesCard(*m_operates, m_params.addOperates, resolve, resolve);
        m_operatesCard = card;
        slot->layout()->addWidget(card);
        card->show();
    }
    if (m_operatesCard)
        m_operatesCard->setVisible(wanted);
}

void OnboardingResearchPage::refreshSection(const QString &pieceId)
{
    auto *card = static_cast<rp::SectionCard *>(m_cards.value(pieceId));
    const std::optional<ResearchSubstepEntry> entry = piece(pieceId);
    if (!card || !entry)
        return;
    rp::SectionView view;
    view.title = entry->title;
    view.description = entry->description.value_or(QString());
    const Section section = m_sections.value(pieceId);
    view.state = pieceStateOf(section.status, section.result);
    view.controller = section.controller;
    view.generatedText = section.generatedText;
    view.retryAllowed = retryAllowed(pieceId);
    if (m_locked.contains(pieceId)) {
        view.mode = rp::SectionView::Mode::compactLocked;
        const ResearchPieceStatus status = m_researchStatuses.value(pieceId);
        view.lockedSkipped = status.status == QLatin1String("SKIPPED");
        view.lockedWord = view.lockedSkipped  ? QStringLiteral("Skipped")
            : status.isAnsweredViaInterview() ? QStringLiteral("Answered")
                                              : QStringLiteral("Done");
    } else if (m_skipped.contains(pieceId)) {
        view.mode = rp::SectionView::Mode::compactSkipped;
    } else if (m_confirmed.contains(pieceId)) {
        view.mode = rp::SectionView::Mode::compactConfirmed;
    }
    card->apply(view);
}

void OnboardingResearchPage::refreshContinue()
{
    auto *button = static_cast<PrimaryButton *>(m_continue);
    if (!button)
        return;
    button->setText(continueLabel());
    button->setOnPressed(m_committing ? std::function<void()>() : [this] { continueCommit(); });
}

void OnboardingResearchPage::onVoiceChanged()
{
    if (!m_voice)
        return;
    const DictationEngine::State state = m_voice->state();
    const bool recording = state == DictationEngine::State::Recording;
    m_freeTextSpacer->setFixedHeight(m_freeText->height());
    m_freeText->setVisible(!recording);
    m_freeTextSpacer->setVisible(recording);
    if (m_mic)
        static_cast<rp::MicAffordance *>(m_mic)->setState(state);
    emit changed();
}
