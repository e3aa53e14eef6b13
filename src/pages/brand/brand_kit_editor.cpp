/*
 * Builds the form for one kit and runs the uploads that fill its draft. Widgets hold pointers into
 * the draft and write to it directly. A change that alters what is drawn ends in the draft's
 * notify(), whose signal runs BrandKitEditor::refresh(), and that redraws the upload zones, the
 * font list and the buttons from the draft. Text fields and the default switch are filled once,
 * when the form is built, and refresh() leaves them alone. The two upload coroutines take the
 * draft rather than the form, so they can finish after the form is gone.
 */
#include "pages/brand/brand_kit_editor.h"

#include "pages/brand/brand_kit_draft.h"
#include "repositories/brand_kit_repository.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"
#include "widgets/composer/file_picker.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Shown when the error carries no message of its own for the user; see uploadFailure().
const QString kUploadFailed = QStringLiteral("Upload failed. Please try again.");
const QString kFontUploadFailed = QStringLiteral("Font upload failed. Please try again.");

// Empties a layout and those nested in it, so that a refresh can build its content anew. The
// widgets go through deleteLater(), because the refresh is often started by a click on one of
// them, whose handler is still running.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, so without hiding, the old widgets would stay
            // visible beside the new ones until then.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        // For a nested layout the item is the layout itself, by now emptied; for a widget it is
        // just the layout's wrapper, and the widget lives on until its deferred deletion.
        delete item;
    }
}

ElegantLabel *secondary(const QString &text)
{
    ElegantLabel *label = kit::text(TextRole::BodySmall, text, [] { return AppTheme::txtSecondary(); });
    label->setWordWrap(true);
    return label;
}

// Rethrows the stored exception to sort it by type: a BrandKitUploadException brings its own
// message, while anything else gives the fallback, so technical error texts stay out of the toast.
QString uploadFailure(const std::exception_ptr &error, const QString &fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const BrandKitUploadException &refused) {
        return refused.message();
    } catch (...) {
        return fallback;
    }
}

} // namespace

// Marks the slot, awaits the upload, stores the id and clears the mark. The parameters are taken
// by value because the coroutine goes on after its caller's variables are gone. A second call for
// a slot that is still uploading returns at once, while different slots can upload side by side.
QCoro::Task<void> brandkit::uploadAsset(QPointer<BrandKitDraft> draft, std::shared_ptr<BrandKitRepository> repository,
    QString slot, QString path, FailureToast fail)
{
    if (!draft || draft->isUploading(slot))
        co_return;
    // Set before the first co_await, so that a call arriving during the upload already finds the
    // mark.
    draft->setUploading(slot, true);
    draft->notify();
    const QString fileName = QFileInfo(path).fileName();
    // The error is kept aside instead of being handled in the catch, so that success and failure
    // share the steps that clear the mark.
    std::exception_ptr failure;
    QString id;
    try {
        const QString contentType = assetMimeType(fileName);
        id = co_await repository->uploadFile(fileName, path, contentType);
    } catch (...) {
        failure = std::current_exception();
    }
    // The draft outlives its form: a card closed meanwhile still gets the id.
    if (!draft)
        co_return;
    // The id goes in before the mark is cleared and the form told, so the zone turns from the
    // spinner straight to "Uploaded".
    if (!failure)
        draft->setFileId(slot, id);
    draft->setUploading(slot, false);
    draft->notify();
    // The callback may be empty, and calling an empty std::function throws.
    if (failure && fail)
        fail(uploadFailure(failure, kUploadFailed));
}

// One mark covers the whole batch, so a second batch cannot start while this one runs. With three
// files of which the second fails, the first id is in the list, the third file is not tried, and a
// single message appears.
QCoro::Task<void> brandkit::uploadFonts(
    QPointer<BrandKitDraft> draft, std::shared_ptr<BrandKitRepository> repository, QStringList paths, FailureToast fail)
{
    if (!draft || paths.isEmpty() || draft->isUploading(kFontSlot))
        co_return;
    draft->setUploading(kFontSlot, true);
    draft->notify();
    std::exception_ptr failure;
    for (const QString &path : paths) {
        const QString fileName = QFileInfo(path).fileName();
        QString id;
        try {
            const QString contentType = fontMimeType(fileName);
            id = co_await repository->uploadFile(fileName, path, contentType);
        } catch (...) {
            failure = std::current_exception();
        }
        // Checked after each await, since the draft can be destroyed during any one of the
        // uploads.
        if (!draft)
            co_return;
        if (failure)
            break;
        // The draft is told after each file, so the list grows row by row while the mark keeps the
        // spinner below it.
        draft->fontFileIds.append(id);
        draft->notify();
    }
    draft->setUploading(kFontSlot, false);
    draft->notify();
    if (failure && fail)
        fail(uploadFailure(failure, kFontUploadFailed));
}

// Sets up the frame that stays; refresh() fills the card's content layout and replaces only that.
BrandUploadZone::BrandUploadZone(
    QPointer<BrandKitDraft> draft, QString slot, bool editable, std::function<void()> onPick, QWidget *parent)
    : QWidget(parent)
    , m_draft(std::move(draft))
    , m_slot(std::move(slot))
    , m_editable(editable)
    , m_onPick(std::move(onPick))
{
    // BrandKitEditor::zone() finds a zone by this name, so the prefix has to stay the same in both
    // places.
    setObjectName(QStringLiteral("uploadZone:") + m_slot);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ElegantCard(this);
    card->setPadding({ 14, 12, 14, 12 });
    card->setElevation(ElegantElevation::Flat);
    card->setAccent([] { return AppTheme::bdrNeutral(); });
    m_column = card->contentLayout();
    m_column->setSpacing(6);
    outer->addWidget(card);
    refresh();
}

// Gives an empty text while an upload runs, since refresh() then draws a spinner instead. For an
// empty zone the invitation goes before the slot's hint only when the form can be edited; a
// read-only zone shows the hint alone.
QString BrandUploadZone::statusText() const
{
    const BrandAssetSlot *slot = brandkit::slotOf(m_slot);
    if (!m_draft || !slot)
        return {};
    if (m_draft->isUploading(m_slot))
        return {};
    if (m_draft->fileId(m_slot))
        return QStringLiteral("Uploaded");
    return m_editable ? QStringLiteral("Tap to upload  |  ") + slot->hint : slot->hint;
}

// A zone that holds a file is not tappable: the user removes the file first and then picks
// another.
bool BrandUploadZone::isTappable() const
{
    return m_draft && m_editable && m_onPick && !m_draft->isUploading(m_slot) && !m_draft->fileId(m_slot);
}

// Rebuilds the content from the draft each time, so no widget here has to follow single changes.
// Without a draft, or with a key slotOf() does not know, the zone stays blank.
void BrandUploadZone::refresh()
{
    clearLayout(m_column);
    const BrandAssetSlot *slot = brandkit::slotOf(m_slot);
    if (!m_draft || !slot)
        return;
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(kit::text(
                       TextRole::LabelLarge, slot->label, [] { return AppTheme::txtPrimary(); }, 600),
        1);
    if (m_draft->fileId(m_slot) && m_editable && m_onPick) {
        // The handler holds the draft and the key itself. Its notify() comes back through the
        // editor to refresh(), which takes this very button out of the layout while the click is
        // still being handled.
        QPointer<BrandKitDraft> draft = m_draft;
        auto *clear = new TextActionButton(QStringLiteral("✕"), [draft, key = m_slot] {
            if (!draft)
                return;
            // Changes the draft alone; the stored kit keeps its file until the form is saved.
            draft->setFileId(key, std::nullopt);
            draft->notify();
        });
        clear->setObjectName(QStringLiteral("uploadClear"));
        clear->setToolTip(QStringLiteral("Remove"));
        top->addWidget(clear);
    }
    m_column->addLayout(top);
    if (m_draft->isUploading(m_slot)) {
        auto *spinner = new CircularLoader(nullptr, 14, 2, AppTheme::accent());
        spinner->setObjectName(QStringLiteral("uploadProgress"));
        m_column->addWidget(spinner, 0, Qt::AlignLeft);
    } else {
        // The two colour lambdas have different types, so both are wrapped in std::function to
        // give the conditional expression one common type.
        const bool uploaded = m_draft->fileId(m_slot).has_value();
        ElegantLabel *status = kit::text(TextRole::BodySmall, statusText(),
            uploaded ? std::function<QColor()>([] { return AppTheme::successClr(); })
                     : std::function<QColor()>([] { return AppTheme::txtSecondary(); }));
        status->setObjectName(QStringLiteral("uploadStatus"));
        m_column->addWidget(status);
    }
    // Set on every refresh, because an upload or a removed file changes whether a tap does
    // something.
    setCursor(isTappable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void BrandUploadZone::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the zone cancels the tap. isTappable() also makes sure that m_onPick is
    // set before it is called.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isTappable())
        m_onPick();
}

// Builds the sections from top to bottom, then connects to the draft and refreshes once to fill
// the zones, the fonts and the buttons' state.
BrandKitEditor::BrandKitEditor(Args args, QWidget *parent)
    : QWidget(parent)
    , m_args(std::move(args))
{
    setObjectName(QStringLiteral("brandKitEditor"));
    BrandKitDraft *draft = m_args.draft;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(10);
    // Leaving here, before the connect at the end, also keeps refresh() from running while m_fonts
    // is still null.
    if (!draft)
        return;
    const bool editable = m_args.editable;

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Name")));
    column->addWidget(textField(&draft->name, QStringLiteral("e.g. Main brand, Summer line"), 1, "name"));

    // A read-only form has neither this row nor the buttons at the end, so m_default, m_save and
    // m_cancel stay null there.
    if (editable) {
        QPointer<BrandKitDraft> held = draft;
        auto *row = new TapArea;
        row->setObjectName(QStringLiteral("defaultRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        m_default = new ElegantSwitch(draft->isDefault, [held](bool on) {
            if (held)
                held->isDefault = on;
        });
        m_default->setObjectName(QStringLiteral("defaultSwitch"));
        line->addWidget(m_default, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(kit::text(TextRole::BodyMedium, QStringLiteral("Default kit"), {}, 600));
        texts->addWidget(secondary(QStringLiteral("Tavo uses this kit unless you pick another.")));
        line->addLayout(texts, 1);
        // Both the row and the switch change the flag. As refresh() does not touch the switch, a
        // tap on the row has to set it to the new value here.
        row->setOnTap([this, held] {
            if (!held)
                return;
            held->isDefault = !held->isDefault;
            m_default->setOn(held->isDefault);
        });
        column->addWidget(row);
    }

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Visual assets")));
    // Without editing, the pick callback stays empty, which makes the zone neither tappable nor
    // clearable. Each zone is also put in m_zones, where refresh() and zone() look for it.
    const auto zoneFor = [this](const QString &slot) {
        std::function<void()> pick;
        if (m_args.editable)
            pick = [this, slot] { detachTask(pickAsset(slot), this, "picking a brand asset"); };
        auto *zone = new BrandUploadZone(m_args.draft, slot, m_args.editable, pick);
        m_zones.append(zone);
        return zone;
    };
    // The keys have to be ones slotOf() knows, or the zone stays blank. Both zones of a pair get
    // the same stretch and so share the row evenly; the watermark has a row to itself.
    for (const QStringList &pair : { QStringList { "logo", "monogram" }, QStringList { "letterhead", "deck" } }) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        for (const QString &slot : pair)
            row->addWidget(zoneFor(slot), 1);
        column->addLayout(row);
    }
    column->addWidget(zoneFor(QStringLiteral("watermark")));

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Fonts")));
    column->addWidget(
        secondary(QStringLiteral("Upload your licensed font files. Tavo uses them in branded documents.")));
    // The fonts get a layout of their own, so that rebuildFonts() can clear it without touching
    // the sections around it.
    m_fonts = new QVBoxLayout;
    m_fonts->setSpacing(6);
    column->addLayout(m_fonts);

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Brand colors")));
    column->addWidget(secondary(QStringLiteral("Hex codes, e.g. #D97548. Leave blank to skip.")));
    auto *colors = new QHBoxLayout;
    colors->setSpacing(10);
    colors->addWidget(labelled(QStringLiteral("Primary"), textField(&draft->primaryColor, "#000000", 1, "primary")), 1);
    colors->addWidget(
        labelled(QStringLiteral("Secondary"), textField(&draft->secondaryColor, "#FFFFFF", 1, "secondary")), 1);
    colors->addWidget(labelled(QStringLiteral("Accent"), textField(&draft->accentColor, "#D97548", 1, "accent")), 1);
    column->addLayout(colors);

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Typography")));
    auto *fonts = new QHBoxLayout;
    fonts->setSpacing(10);
    fonts->addWidget(labelled(QStringLiteral("Body font"),
                         textField(&draft->bodyFont, QStringLiteral("e.g. Helvetica Neue"), 1, "bodyFont")),
        1);
    fonts->addWidget(labelled(QStringLiteral("Heading font"),
                         textField(&draft->headingFont, QStringLiteral("e.g. Playfair Display"), 1, "headingFont")),
        1);
    column->addLayout(fonts);

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Legal footer")));
    column->addWidget(
        textField(&draft->legalFooter, QStringLiteral("Optional disclaimer or copyright line"), 3, "legalFooter"));
    column->addWidget(makeElegantSectionLabel(QStringLiteral("House tone")));
    column->addWidget(
        textField(&draft->houseTone, QStringLiteral("e.g. \"Confident but approachable.\""), 2, "houseTone"));

    if (editable) {
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        // The actions stay set: a save that starts changes the draft while
        // its own button is still pressed, so the flag is read inside.
        QPointer<BrandKitDraft> held = draft;
        // Ignored while saving, because for a new kit cancelling drops the draft that the save is
        // still working with.
        m_cancel = new TextActionButton(QStringLiteral("Cancel"), [held, cancel = m_args.onCancel] {
            if (held && !held->saving && cancel)
                cancel();
        });
        m_cancel->setObjectName(QStringLiteral("kitCancel"));
        buttons->addWidget(m_cancel);
        // Stays empty when the page gave no callback, so the button gets no wrapper around an
        // empty function.
        std::function<void()> onSave;
        if (m_args.onSave)
            onSave = [held, save = m_args.onSave] {
                if (held && !held->saving)
                    save();
            };
        m_save = new PrimaryButton(QStringLiteral("Save"), onSave);
        m_save->setObjectName(QStringLiteral("kitSave"));
        buttons->addWidget(m_save);
        column->addLayout(buttons);
    }
    // Connected once m_fonts, the zones and the buttons exist, as refresh() uses them all.
    connect(draft, &BrandKitDraft::changed, this, &BrandKitEditor::refresh);
    refresh();
}

// Ties a field to one string of the draft: the current value is shown once, and each edit is
// written straight back. target must point into m_args.draft, since the check on the draft is what
// guards the pointer.
QWidget *BrandKitEditor::textField(QString *target, const QString &hint, int maxLines, const QString &name)
{
    ElegantTextFieldOptions options;
    options.hint = hint;
    options.maxLines = maxLines;
    options.enabled = m_args.editable;
    QPointer<BrandKitDraft> draft = m_args.draft;
    options.onChanged = [draft, target](const QString &text) {
        // The target is a member of the draft: only written while it lives.
        if (draft)
            *target = text;
    };
    auto *field = new ElegantTextField(options);
    field->setObjectName(QStringLiteral("kitField:") + name);
    field->setText(*target);
    return field;
}

QWidget *BrandKitEditor::labelled(const QString &label, QWidget *field)
{
    auto [box, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 4);
    column->addWidget(secondary(label));
    column->addWidget(field);
    return box;
}

// Null for an unknown slot, and also when the form was built without a draft. For example "logo"
// matches the zone named "uploadZone:logo".
BrandUploadZone *BrandKitEditor::zone(const QString &slot) const
{
    for (BrandUploadZone *zone : m_zones)
        if (zone->objectName() == QStringLiteral("uploadZone:") + slot)
            return zone;
    return nullptr;
}

void BrandKitEditor::refresh()
{
    for (BrandUploadZone *zone : m_zones)
        zone->refresh();
    rebuildFonts();
    // Save and Cancel are created together, so testing m_save covers both.
    if (m_save && m_args.draft) {
        const bool saving = m_args.draft->saving;
        m_save->setText(saving ? QStringLiteral("Saving…") : QStringLiteral("Save"));
        m_save->setEnabled(!saving);
        m_cancel->setEnabled(!saving);
    }
}

// Draws one row per font, then the licence box, and last either the spinner or the add button. It
// starts from an empty layout each time because removing a font shifts the numbers and indexes of
// those after it.
void BrandKitEditor::rebuildFonts()
{
    clearLayout(m_fonts);
    BrandKitDraft *draft = m_args.draft;
    if (!draft)
        return;
    const bool editable = m_args.editable;
    QPointer<BrandKitDraft> held = draft;
    for (int i = 0; i < draft->fontFileIds.size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        ElegantLabel *name = kit::text(
            TextRole::BodyMedium, QStringLiteral("Font ") + QString::number(i + 1) + QStringLiteral("  (uploaded)"));
        name->setObjectName(QStringLiteral("fontRow"));
        row->addWidget(name, 1);
        if (editable) {
            // The index fits the list as it was when the row was drawn. Removing i = 1 of three
            // fonts redraws the list, and the former "Font 3" becomes "Font 2" with index 1. The
            // range check covers a click that comes after the list has shrunk.
            auto *remove = new TextActionButton(QStringLiteral("✕"), [held, i] {
                if (!held || i >= held->fontFileIds.size())
                    return;
                held->fontFileIds.removeAt(i);
                held->notify();
            });
            remove->setObjectName(QStringLiteral("fontRemove"));
            remove->setToolTip(QStringLiteral("Remove"));
            row->addWidget(remove);
        }
        m_fonts->addLayout(row);
    }
    auto *attest = new ElegantCheckBox(QStringLiteral("I have the right to use these fonts in commercial documents."),
        draft->fontLicenseAttested, [held](bool on) {
            if (!held)
                return;
            held->fontLicenseAttested = on;
            // The add button and its hint depend on this flag, so the list is drawn again,
            // including the box that was just clicked.
            held->notify();
        });
    attest->setObjectName(QStringLiteral("fontAttestation"));
    attest->setEnabled(editable);
    m_fonts->addWidget(attest);
    // With the spinner in place of the add button, the form offers no second batch while one is
    // running.
    if (draft->isUploading(brandkit::kFontSlot)) {
        auto *spinner = new CircularLoader(nullptr, 14, 2, AppTheme::accent());
        spinner->setObjectName(QStringLiteral("fontProgress"));
        m_fonts->addWidget(spinner, 0, Qt::AlignLeft);
        return;
    }
    const bool canAdd = editable && draft->fontLicenseAttested;
    auto *add = new TextActionButton(QStringLiteral("Add font files"));
    add->setObjectName(QStringLiteral("addFonts"));
    // Without the attestation, or in a read-only form, the button is shown in a duller colour and
    // has no handler. The hint is added just where ticking the box would help.
    if (canAdd)
        add->setOnPressed([this] { detachTask(pickFonts(), this, "picking font files"); });
    add->setTextStyleColor([canAdd] { return canAdd ? AppTheme::accent() : AppTheme::txtTertiary(); });
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(add);
    if (editable && !draft->fontLicenseAttested) {
        ElegantLabel *hint = secondary(QStringLiteral("Check the box above first"));
        hint->setObjectName(QStringLiteral("fontHint"));
        line->addWidget(hint);
    }
    line->addStretch(1);
    m_fonts->addLayout(line);
}

// Opens the file dialog for one slot and hands the chosen file to uploadAsset(). Does nothing for
// an unknown slot or without a file picker.
QCoro::Task<void> BrandKitEditor::pickAsset(QString slot)
{
    const BrandAssetSlot *asset = brandkit::slotOf(slot);
    if (!asset || !m_args.files)
        co_return;
    QPointer<BrandKitEditor> self(this);
    const QString filter = brandkit::nameFilter(asset->label, asset->extensions);
    const QStringList paths = co_await m_args.files->pick(this, filter);
    // The form can be closed while the dialog is open, so self is tested before the members are
    // used again. An empty list, or an empty first path, starts no upload.
    if (!self || paths.isEmpty() || paths.first().isEmpty())
        co_return;
    const QString &path = paths.first();
    // The upload gets its own copies of the draft pointer, repository and callback, and so does
    // not reach back into the form while it runs.
    co_await brandkit::uploadAsset(self->m_args.draft, self->m_args.repository, slot, path, self->m_args.fail);
}

// Like pickAsset(), but passes on all the chosen files. The extensions are written out here
// because fonts are picked without a BrandAssetSlot.
QCoro::Task<void> BrandKitEditor::pickFonts()
{
    if (!m_args.files)
        co_return;
    QPointer<BrandKitEditor> self(this);
    const QStringList extensions { QStringLiteral("ttf"), QStringLiteral("otf"), QStringLiteral("woff"),
        QStringLiteral("woff2") };
    const QString filter = brandkit::nameFilter(QStringLiteral("Fonts"), extensions);
    const QStringList paths = co_await m_args.files->pick(this, filter);
    if (!self || paths.isEmpty())
        co_return;
    co_await brandkit::uploadFonts(self->m_args.draft, self->m_args.repository, paths, self->m_args.fail);
}
