/*
 * Runs the optional brand kit step: it loads the default kit into a form, uploads a logo, and
 * saves or skips with an acknowledgement. The constructor builds the loading, form and done views
 * once, and showState() picks the visible one from m_loading and m_done. User actions set a flag,
 * redraw, and detach a coroutine that checks the page still exists after each wait. A save pressed
 * during an upload is held back and restarted by runPick(). Save and skip share m_saving, so they
 * exclude each other, and both end in maybeNavigateToWalker().
 */
#include "pages/onboarding_v2/onboarding_brand_kit_page.h"

#include "pages/onboarding_v2/plan_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "repositories/brand_kit_repository.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/shimmer_loader.h"
#include "utils/context_utils.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"
#include "widgets/composer/file_picker.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_glyph.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <chrono>

namespace {

using namespace planpage;

constexpr char32_t kUploadGlyphKit = 0xE1D4;
constexpr char32_t kCheckGlyphKit = 0xE06C;
constexpr char32_t kChevronGlyphKit = 0xE06F;
// The fallback for saves and for every failed skip; refusals that carry their own message replace
// it when saving.
const QString kSomethingWrongKit = QStringLiteral("Something went wrong. Please try again.");
const QString kUploadFailedKit = QStringLiteral("Upload failed. Please try again.");

QString fieldSheet(const char *type)
{
    // The theme's colours are written into the sheet as text, so a sheet made under one theme
    // keeps its colours until it is built again. The class name serves as the selector.
    return QStringLiteral("%1 { background: %2; color: %3; border: none; border-radius: 8px; padding: 8px 10px; "
                          "selection-background-color: %4; }")
        .arg(QLatin1String(type), AppTheme::bgSecondary().name(QColor::HexArgb), AppTheme::txtPrimary().name(),
            AppTheme::withOpacity(AppTheme::accent(), 0.3).name(QColor::HexArgb));
}

// The page's dense, filled fields; they follow a theme change.
template<typename Base> class FilledField : public Base
{
public:
    // The pointer is stored, not the text, so it must outlive the widget; the string literals
    // passed here do.
    explicit FilledField(const char *type)
        : m_type(type)
    {
        applyLook();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        Base::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyLook();
    }

private:
    void applyLook()
    {
        const QString sheet = fieldSheet(m_type);
        // The new sheet is remembered before it is applied. Should setStyleSheet() bring on a
        // palette change itself, the nested call finds the same text and stops instead of
        // recursing.
        if (sheet != m_sheet) {
            m_sheet = sheet;
            this->setStyleSheet(sheet);
        }
    }
    const char *m_type;
    QString m_sheet;
};

QLineEdit *lineField(const QString &hint, const QString &name)
{
    auto *field = new FilledField<QLineEdit>("QLineEdit");
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    return field;
}

} // namespace

const QStringList &OnboardingBrandKitPage::logoExtensions()
{
    // Kept in lower case, because runPick() lowers the file's suffix before looking it up here.
    // The dialog filter is built from the same list.
    static const QStringList kExtensions { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("svg"), QStringLiteral("webp") };
    return kExtensions;
}

QString OnboardingBrandKitPage::guessImageMime(const QString &extension)
{
    // "JPG" gives image/jpeg. Whatever matches no branch becomes image/png; runPick() admits just
    // the listed extensions, so from there only png reaches that last line.
    const QString lower = extension.toLower();
    if (lower == QLatin1String("svg"))
        return QStringLiteral("image/svg+xml");
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (lower == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/png");
}

OnboardingBrandKitPage::OnboardingBrandKitPage(
    QString routePath, DioClient &client, std::shared_ptr<OnboardingHttp> http, QWidget *parent)
    : QWidget(parent)
    , m_routePath(std::move(routePath))
    , m_repo(std::make_unique<BrandKitRepository>(client))
    , m_ackApi(std::make_unique<OnboardingBrandKitAckApi>(http))
    , m_walkerApi(std::make_unique<OnboardingWalkerApi>(http))
    , m_leaveTimer(KitTimer::create())
{
    setObjectName(QStringLiteral("onboardingBrandKitPage"));
    // Decides whether Back is offered; maybeNavigateToWalker() asks the same question of the route
    // before it leaves the page. Skip in the frame is offered in both cases.
    const bool inside = walkerstep::isInsideWalk(m_routePath);
    PlanPageFrameParams frame;
    frame.showBack = inside;
    frame.showSkip = true;
    if (inside)
        frame.onBack = [this] { detachTask(goBack(), this, "brand kit back"); };
    frame.progressApi = std::make_shared<OnboardingWalkerApi>(http);
    m_column = buildPlanPageFrame(this, std::move(frame)).column;

    // Loading: the page's shape in placeholders.
    m_loadingView = new QWidget;
    m_loadingView->setObjectName(QStringLiteral("brandKitLoading"));
    auto *loading = new QVBoxLayout(m_loadingView);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->setSpacing(12);
    // The page's light band sweeps every 1600 ms, eased in and out
    // (cubic-bezier(0.42, 0, 0.58, 1)).
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    // The three points are the two control points and the end of the curve; an easing spline has
    // to finish at (1, 1).
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    // Returns the block it was given, so that it can wrap the placeholder inside the addWidget()
    // calls. The curve is captured by copy.
    const auto sweeping = [easeInOut](ShimmerLoader *block) {
        block->setSweep(kShimmerMs, easeInOut);
        return block;
    };
    loading->addWidget(sweeping(bar(220, 28)));
    loading->addWidget(sweeping(bar(ShimmerLoader::fill, 16)));
    auto *loadingCard = new ElegantCard;
    loadingCard->contentLayout()->setSpacing(14);
    for (int i = 0; i < 3; ++i)
        loadingCard->contentLayout()->addWidget(sweeping(bar(ShimmerLoader::fill, 38)));
    loading->addWidget(loadingCard);
    m_column->addWidget(m_loadingView);

    // The form.
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("brandKitForm"));
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);
    form->addWidget(text(QStringLiteral("Your brand kit"), TextRole::HeadlineSmall, &AppTheme::txtPrimary, 700));
    form->addWidget(
        text(QStringLiteral("Optional. Give me your logo, colors, and voice and I'll keep your drafts on-brand. "
                            "You can add this anytime from Setup."),
            TextRole::BodyMedium, &AppTheme::txtSecondary));
    auto *card = new ElegantCard;
    card->contentLayout()->setSpacing(8);
    card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("Name")));
    m_name = lineField(QStringLiteral("e.g. Acme Inc."), QStringLiteral("brandKitName"));
    card->contentLayout()->addWidget(m_name);
    card->contentLayout()->addSpacing(8);
    card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("Logo")));
    // Left empty here: refreshForm() fills this zone, and fills it anew at every state change.
    m_logoZone = new QWidget;
    m_logoZone->setObjectName(QStringLiteral("brandKitLogoZone"));
    card->contentLayout()->addWidget(m_logoZone);
    card->contentLayout()->addSpacing(8);
    card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("Colors")));
    auto *colorsRow = new QHBoxLayout;
    colorsRow->setSpacing(8);
    m_primary = lineField(QStringLiteral("Primary #D97548"), QStringLiteral("brandKitPrimary"));
    m_secondary = lineField(QStringLiteral("Secondary #1A1A1A"), QStringLiteral("brandKitSecondary"));
    m_accent = lineField(QStringLiteral("Accent #E94560"), QStringLiteral("brandKitAccent"));
    colorsRow->addWidget(m_primary);
    colorsRow->addWidget(m_secondary);
    colorsRow->addWidget(m_accent);
    card->contentLayout()->addLayout(colorsRow);
    card->contentLayout()->addSpacing(8);
    card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("Voice")));
    auto *voice = new FilledField<QPlainTextEdit>("QPlainTextEdit");
    voice->setObjectName(QStringLiteral("brandKitVoice"));
    voice->setPlaceholderText(QStringLiteral("Warm, direct, no jargon..."));
    // Tab moves on to the next control instead of typing a tab character into the voice text.
    voice->setTabChangesFocus(true);
    const int lineHeight = voice->fontMetrics().lineSpacing();
    // Room for three lines plus 24 pixels for padding and margins; a line spacing of 17 gives 75
    // pixels. It is measured once, at construction.
    voice->setFixedHeight(lineHeight * 3 + 24);
    m_voice = voice;
    card->contentLayout()->addWidget(m_voice);
    form->addWidget(card);

    // Needs its QVBoxLayout from the start, because refreshForm() casts the holder's layout to
    // that type without checking.
    m_errorHolder = new QWidget;
    auto *errorColumn = new QVBoxLayout(m_errorHolder);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    form->addWidget(m_errorHolder);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    footer->addStretch(1);
    m_skipButton = new TextActionButton(QStringLiteral("Skip for now"));
    m_skipButton->setObjectName(QStringLiteral("brandKitSkip"));
    footer->addWidget(m_skipButton);
    m_saveButton = new OnboardingBusyButton(QStringLiteral("Save and continue"));
    m_saveButton->setObjectName(QStringLiteral("brandKitSave"));
    footer->addWidget(m_saveButton);
    form->addLayout(footer);
    m_column->addWidget(m_form);

    // Done.
    auto *done = new ElegantCard;
    done->setObjectName(QStringLiteral("brandKitDone"));
    done->setAccent(QColor::fromRgba(kSuccessGreen));
    auto *doneRow = new QHBoxLayout;
    doneRow->setSpacing(12);
    doneRow->addWidget(new OnboardingGlyph(
        kCheckGlyphKit, [] { return QColor::fromRgba(kSuccessGreen); }, 22));
    m_doneText = text(QString(), TextRole::BodyLarge, &AppTheme::txtPrimary, 600);
    doneRow->addWidget(m_doneText, 1);
    done->contentLayout()->addLayout(doneRow);
    m_doneView = done;
    m_column->addWidget(m_doneView);
    m_column->addStretch(1);

    // Comes after all three views are built, since showState() touches widgets in each of them.
    // The load starts last and reports through the same method.
    showState();
    detachTask(bootstrap(), this, "brand kit load");
}

OnboardingBrandKitPage::~OnboardingBrandKitPage() = default;

QCoro::Task<void> OnboardingBrandKitPage::bootstrap()
{
    QPointer<OnboardingBrandKitPage> self(this);
    // Hides the form while the kit is read, so nothing can be typed that the answer would then
    // overwrite.
    m_loading = true;
    showState();
    std::optional<BrandKit> kit;
    try {
        kit = co_await m_repo->getDefault();
    } catch (...) {
        // No kit to start from: the form starts empty.
    }
    // The page may have been closed during the request; from here on its members are used, so this
    // check has to come first.
    if (!self)
        co_return;
    if (kit) {
        // A known id makes runSave() update this kit. Without one, after a failed or empty load,
        // it creates a new kit.
        m_kitId = kit->id;
        m_name->setText(kit->name);
        m_voice->setPlainText(kit->houseTone.value_or(QString()));
        // A missing colour object or key ends up as an empty field, because toString() gives an
        // empty string for an absent value.
        const QJsonObject colors = kit->brandColors.value_or(QJsonObject());
        m_primary->setText(colors.value(QStringLiteral("primary")).toString());
        m_secondary->setText(colors.value(QStringLiteral("secondary")).toString());
        m_accent->setText(colors.value(QStringLiteral("accent")).toString());
        m_logoFileId = kit->logoFileId;
    }
    m_loading = false;
    showState();
}

void OnboardingBrandKitPage::pickLogo()
{
    if (m_uploading)
        return;
    detachTask(runPick(), this, "brand kit logo");
}

QCoro::Task<void> OnboardingBrandKitPage::runPick()
{
    QPointer<OnboardingBrandKitPage> self(this);
    QStringList patterns;
    // Both spellings go in, for dialogs that match patterns by case: the filter begins "Images
    // (*.png *.PNG *.jpg *.JPG".
    for (const QString &extension : logoExtensions())
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    const QString filter = QStringLiteral("Images (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    const QStringList files = co_await FilePicker::current().pick(this, filter);
    // m_uploading is tested again because it isn't set while the dialog is open: two presses could
    // open two dialogs, and the second answer must not start an upload beside the first. An empty
    // list means the dialog was cancelled.
    if (!self || files.isEmpty() || m_uploading)
        co_return;
    const QFileInfo file(files.first());
    // The dialog's filter is only a hint: anything else is not a logo.
    if (!logoExtensions().contains(file.suffix().toLower()))
        co_return;
    m_uploading = true;
    showState();
    // At most one of these two is set after the try block: the new file id on success, or the text
    // to show on failure.
    std::optional<QString> uploaded;
    std::optional<QString> failure;
    try {
        const QString uploadName = file.fileName();
        const QString filePath = file.absoluteFilePath();
        const QString contentType = guessImageMime(file.suffix());
        uploaded = co_await m_repo->uploadFile(uploadName, filePath, contentType);
    } catch (const BrandKitUploadException &refused) {
        failure = refused.message();
    } catch (const DemoRunRefusal &refused) {
        failure = QString::fromUtf8(refused.what());
    } catch (...) {
        failure = kUploadFailedKit;
    }
    if (!self)
        co_return;
    // A failed upload leaves m_logoFileId as it was, so an earlier logo stays with the kit.
    if (uploaded)
        m_logoFileId = uploaded;
    m_uploading = false;
    if (failure)
        ContextUtils::safeShowSnackBar(self.data(), *failure);
    if (m_saveAfterUpload) {
        // The save pressed during the upload goes out now, with the logo
        // when it arrived.
        m_saveAfterUpload = false;
        // Must be false again before save() is called, or its first check would return and the
        // waiting save would be lost. save() starts from the beginning, so the name is checked
        // again and edits made during the upload are included.
        m_saving = false;
        showState();
        save();
        co_return;
    }
    showState();
}

QJsonObject OnboardingBrandKitPage::colors() const
{
    QJsonObject colors;
    for (const auto &[key, field] : { std::pair { "primary", m_primary }, std::pair { "secondary", m_secondary },
             std::pair { "accent", m_accent } }) {
        // Values are trimmed but otherwise taken as typed. " #D97548 " in the first field alone
        // gives {"primary": "#D97548"}; three blank fields give an empty object, and runSave()
        // then leaves brandColors unset.
        const QString value = field->text().trimmed();
        if (!value.isEmpty())
            colors.insert(QLatin1String(key), value);
    }
    return colors;
}

void OnboardingBrandKitPage::save()
{
    if (m_saving || m_done)
        return;
    // Tested before m_saving is set, so a missing name leaves both buttons working. A name made of
    // spaces counts as missing.
    if (m_name->text().trimmed().isEmpty()) {
        m_error = QStringLiteral("Give it a name first.");
        showState();
        return;
    }
    m_error.reset();
    // Set ahead of the upload branch, so a waiting save already shows as busy and blocks both a
    // second save and a skip.
    m_saving = true;
    if (m_uploading) {
        // The kit must not leave without the logo being uploaded.
        m_saveAfterUpload = true;
        showState();
        return;
    }
    showState();
    detachTask(runSave(), this, "brand kit save");
}

QCoro::Task<void> OnboardingBrandKitPage::runSave()
{
    QPointer<OnboardingBrandKitPage> self(this);
    // Everything is read from the widgets before the first wait, so typing during the request
    // doesn't change what is sent. Blank voice text leaves houseTone unset.
    BrandKitFields fields;
    fields.logoFileId = m_logoFileId;
    const QJsonObject colorMap = colors();
    if (!colorMap.isEmpty())
        fields.brandColors = colorMap;
    const QString voice = m_voice->toPlainText().trimmed();
    if (!voice.isEmpty())
        fields.houseTone = voice;
    const QString name = m_name->text().trimmed();
    fields.name = name;
    std::optional<QString> failure;
    try {
        BrandKit saved;
        if (m_kitId)
            saved = co_await m_repo->update(*m_kitId, fields);
        else
            saved = co_await m_repo->create(name, fields);
        // Checked inside the try block too, because the lines below write a member and use
        // m_ackApi, both of which go away with the page.
        if (!self)
            co_return;
        // A retry after a failed acknowledgement updates this kit instead
        // of creating a second one.
        m_kitId = saved.id;
        // Part of the same try block, so the page counts as done only when the kit is stored and
        // acknowledged; a failure in either brings the form back with an error.
        co_await m_ackApi->ack(saved.id);
    } catch (const BrandKitAckValidationException &refused) {
        failure = refused.message();
    } catch (const DemoRunRefusal &refused) {
        failure = QString::fromUtf8(refused.what());
    } catch (...) {
        failure = kSomethingWrongKit;
    }
    if (!self)
        co_return;
    m_saving = false;
    if (failure) {
        m_error = failure;
        showState();
        co_return;
    }
    // Once set, save() and skip() both return at once, so nothing more is sent during the delay
    // before leaving.
    m_done = true;
    m_skipped = false;
    showState();
    maybeNavigateToWalker();
}

void OnboardingBrandKitPage::skip()
{
    if (m_saving || m_done)
        return;
    // Unlike save(), this needs no name and doesn't wait for an upload; a logo still on its way is
    // not part of a skip.
    m_error.reset();
    m_saving = true;
    showState();
    detachTask(runSkip(), this, "brand kit skip");
}

QCoro::Task<void> OnboardingBrandKitPage::runSkip()
{
    QPointer<OnboardingBrandKitPage> self(this);
    bool ok = false;
    try {
        // Acknowledges with no kit id and the skip flag set; no kit is created or updated here.
        co_await m_ackApi->ack(std::nullopt, true);
        ok = true;
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    m_saving = false;
    if (!ok) {
        m_error = kSomethingWrongKit;
        showState();
        co_return;
    }
    m_done = true;
    // Chooses the "Skipped for now" text in showState(), so it is set before the redraw.
    m_skipped = true;
    showState();
    maybeNavigateToWalker();
}

void OnboardingBrandKitPage::maybeNavigateToWalker()
{
    QPointer<OnboardingBrandKitPage> self(this);
    // The delay leaves the done card readable for a moment. Outside the walk nothing happens when
    // it ends and the card stays; the QPointer covers a page closed in the meantime.
    m_leaveTimer->start(kLeaveDelay, [self] {
        if (self && walkerstep::isInsideWalk(self->m_routePath))
            walkerstep::go(QString::fromLatin1(walkerstep::kWalkerRoute));
    });
}

QCoro::Task<void> OnboardingBrandKitPage::goBack()
{
    // Not a coroutine itself: it hands on the task from stepBack(), which the Back handler
    // detaches.
    return walkerstep::stepBack(this, m_walkerApi.get());
}

void OnboardingBrandKitPage::showState()
{
    // The three conditions exclude each other, so exactly one view shows. Loading outranks done,
    // and the done text is set even while its card is hidden.
    m_loadingView->setVisible(m_loading);
    m_form->setVisible(!m_loading && !m_done);
    m_doneView->setVisible(!m_loading && m_done);
    m_doneText->setText(m_skipped ? QStringLiteral("Skipped for now. Add it anytime from Setup.")
                                  : QStringLiteral("Saved. I'll keep your drafts on-brand."));
    refreshForm();
}

void OnboardingBrandKitPage::refreshForm()
{
    // The error card.
    auto *errors = static_cast<QVBoxLayout *>(m_errorHolder->layout());
    // The old card is removed before the new one is added, so repeated redraws never stack up
    // errors.
    RetiredWidgets::clearLayout(errors);
    if (m_error) {
        auto *card = new ElegantAdvisoryCard(QStringLiteral("Error"), *m_error, ElegantTone::Critical);
        card->setObjectName(QStringLiteral("brandKitError"));
        errors->addWidget(card);
    }
    m_errorHolder->setVisible(m_error.has_value());

    // The logo zone.
    delete m_logoZone->layout();
    RetiredWidgets::retireChildren(m_logoZone);
    auto *zoneLayout = new QVBoxLayout(m_logoZone);
    zoneLayout->setContentsMargins(0, 0, 0, 0);
    auto *zone = new ElegantCard;
    zone->setObjectName(QStringLiteral("brandKitLogoButton"));
    zone->setElevation(ElegantElevation::Flat);
    zone->setPadding({ 14, 12, 14, 12 });
    zone->setAccent([] { return AppTheme::txtTertiary(); });
    // Without a tap handler the card can't open the dialog during an upload; pickLogo() has the
    // same check for other callers.
    if (!m_uploading)
        zone->setOnTap([this] { pickLogo(); });
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // An empty id counts as no logo, just like an absent one.
    const bool hasLogo = m_logoFileId.has_value() && !m_logoFileId->isEmpty();
    if (hasLogo && !m_uploading)
        row->addWidget(new OnboardingGlyph(
            kCheckGlyphKit, [] { return QColor::fromRgba(kSuccessGreen); }, 18));
    else
        row->addWidget(new OnboardingGlyph(kUploadGlyphKit, &AppTheme::txtSecondary, 18));
    // Uploading is tested first, so replacing an existing logo reads "Uploading..." and not "Logo
    // uploaded". The icons on either side follow the same order.
    const QString label = m_uploading ? QStringLiteral("Uploading...")
        : hasLogo                     ? QStringLiteral("Logo uploaded")
                                      : QStringLiteral("Upload a logo (PNG or SVG)");
    auto *caption = text(label, TextRole::BodyMedium, &AppTheme::txtPrimary, 500);
    caption->setObjectName(QStringLiteral("brandKitLogoText"));
    row->addWidget(caption, 1);
    if (m_uploading)
        row->addWidget(new CircularLoader(nullptr, 16, 2));
    else
        row->addWidget(new OnboardingGlyph(kChevronGlyphKit, &AppTheme::txtTertiary, 16));
    zone->contentLayout()->addLayout(row);
    zoneLayout->addWidget(zone);

    // The footer.
    m_saveButton->setBusy(m_saving);
    // Both actions are taken away while a save or skip runs and given back by the redraw after a
    // failure.
    m_saveButton->setAction(m_saving ? std::function<void()>() : [this] { save(); });
    m_skipButton->setOnPressed(m_saving ? std::function<void()>() : [this] { skip(); });
}
