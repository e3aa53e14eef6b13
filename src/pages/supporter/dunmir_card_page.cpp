/*
 * Shows the user's card with its QR code and support link, or an offer to generate one. spec()
 * gives the DetailPage base the callbacks for fetching, top bar actions and content, and
 * sections() turns the fetched record into keyed entries. generate() stores a new card in the
 * page's resource and republishes; replacing an existing card goes through confirmRegenerate()
 * first. m_generating blocks a second run and is part of the entries' state, so it is changed
 * before republish() is called. Work that waits, and the buttons' closures, hold a QPointer to the
 * page.
 */
#include "pages/contacts/contact_rows.h"
#include "pages/supporter/supporter_pages.h"
#include "pages/supporter/supporter_parts.h"
#include "pages/supporter/supporter_rules.h"
#include "services/auth/auth_service.h"
#include "services/clipboard.h"
#include "services/contacts/supporter_service.h"
#include "services/documents/artifact_io.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/file_dialogs.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/media/media_tile.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/themed_color.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/exception_text.h"
#include "utils/path_segment.h"
#include "utils/user_facing_error.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/page/page_host.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QVBoxLayout>
#include <array>
#include <nlohmann/json.hpp>

using namespace supporterparts;

// ---------------------------------------------------------------- card

DunmirCardPage::DunmirCardPage(const PageContext &context, QWidget *parent)
    : DetailPage<std::optional<VelmorinCard>>(context, spec(this), parent)
{
    setObjectName(QStringLiteral("dunmirCardPage"));
    // The action is made once and kept; spec() offers it in the top bar only while there is a
    // card.
    m_regenerate = kit::action(this, QStringLiteral("Regenerate Card"), QStringLiteral("regenerateCardAction"),
        [this] { detachTask(confirmRegenerate(), this, "regenerating a card"); });
}

namespace {

// The card's QR code: its Base64 picture, else the picture at its address
// (a data URL read here, a web address through the kit's image loader),
// else the placeholder.
QWidget *qrImage(const VelmorinCard &card)
{
    constexpr int kSide = 200;
    QImage image;
    // Strict decoding: one stray character fails the whole text, where Qt's default would skip it
    // and return damaged bytes.
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(card.qrCode.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty code just means that none was sent, so only text that fails to decode is logged.
    if (!card.qrCode.isEmpty() && !decoded)
        qDebug().noquote() << QStringLiteral("Error decoding QR code: not Base64");
    bool drawn = !card.qrCode.isEmpty() && decoded && image.loadFromData(decoded.decoded);
    const QString address = card.qrCodeDataUrl.value_or(QString());
    // The address is tried only when the Base64 text is empty or malformed. Text that decodes but
    // is no picture goes straight to the placeholder: "QUJD" decodes to "ABC", which no image
    // format accepts, and the address is not consulted.
    if (!drawn && (card.qrCode.isEmpty() || !decoded) && !address.isEmpty()) {
        if (!address.startsWith(QLatin1String("data:"))) {
            auto *tile = new MediaTile(MediaAsset { .url = address }, QSize(kSide, kSide));
            // The same object name as the label below, so a lookup finds the QR code whichever
            // widget shows it.
            tile->setObjectName(QStringLiteral("qrImage"));
            return tile;
        }
        // Bytes that are no readable picture leave drawn false, and the placeholder is shown.
        drawn = image.loadFromData(supporterrules::qrBytes(address));
    }
    auto *qr = new QLabel;
    qr->setObjectName(QStringLiteral("qrImage"));
    qr->setFixedSize(kSide, kSide);
    qr->setAlignment(Qt::AlignCenter);
    // Fitted into the square without distortion: a 400 by 300 picture becomes 200 by 150 and is
    // centred.
    if (drawn)
        qr->setPixmap(QPixmap::fromImage(image).scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        qr->setText(QStringLiteral("▦"));
    // Given as a function and not a finished string, so the theme's colours are read when it runs.
    // The font size matters only to the placeholder character.
    kit::followThemeStyleSheet(qr, [] {
        return QStringLiteral("background: %1; color: %2; font-size: 96px;")
            .arg(AppTheme::subtleOverlay(0.06).name(QColor::HexArgb), AppTheme::txtPrimary().name());
    });
    return qr;
}

} // namespace

// The constructor calls this while the base is still being built, before the page's own members
// exist. So page is only stored in closures here, and nothing may be read through it until they
// run.
DetailPage<std::optional<VelmorinCard>>::Spec DunmirCardPage::spec(DunmirCardPage *page)
{
    Spec spec;
    spec.subject = QStringLiteral("your card");
    // An empty optional is a successful result meaning that the user has no card yet; only an
    // exception counts as a failure to load.
    spec.fetch = [page]() -> QCoro::Task<std::optional<VelmorinCard>> {
        try {
            SupporterRepository repository(page->m_context.http);
            co_return co_await repository.getVelmorinCard();
        } catch (...) {
            // Whatever went wrong, the page gets this one fixed text; the original exception is
            // not passed on.
            throw SupportError(QStringLiteral("Failed to load card"));
        }
    };
    spec.title = [](const std::optional<VelmorinCard> *) { return QStringLiteral("Dunmir Card"); };
    spec.onBack = [page] { pagehost::goBack(page->m_context, QStringLiteral("/")); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [page](const std::optional<VelmorinCard> &card) {
        // Without a card there is nothing to regenerate, and the button in the body does the
        // generating.
        return card ? QList<QAction *> { page->m_regenerate } : QList<QAction *> {};
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [page](const std::optional<VelmorinCard> &card) { return page->sections(card); };
    return spec;
}

// Each entry is a key, a byte string for its state and a function that builds the widget. What a
// builder draws from has to be in its state: nothing for the fixed intro, the generating mark for
// the empty page, the card's whole JSON plus that mark for the card.
QList<KeyedColumn::Entry> DunmirCardPage::sections(const std::optional<VelmorinCard> &card)
{
    QList<KeyedColumn::Entry> entries;
    entries.append(entry(QStringLiteral("intro"), {}, [] {
        return new PageIntroCard(QStringLiteral("dunmir-card"), QStringLiteral("Your Dunmir Card"),
            QStringLiteral("A QR code that opens a public page of you — share at events to grow your supporter base."),
            std::nullopt,
            QStringLiteral(
                "printed on the back of your business card, or shown at the door of your next public event."));
    }));
    QPointer<DunmirCardPage> self(this);
    // Appended to the state, so the same card gives different bytes during a run, with
    // "|generating" at the end, and the plain JSON again after it.
    const QByteArray state = m_generating ? "|generating" : "";
    if (!card) {
        // The flag is copied into the closure, so label and button match the state given beside it
        // even if the builder runs later.
        entries.append(entry(QStringLiteral("noCard"), state, [self, generating = m_generating] {
            auto *box = new ElegantCard;
            box->setObjectName(QStringLiteral("noCard"));
            box->contentLayout()->addWidget(
                centred(TextRole::HeadlineSmall, QStringLiteral("No Dunmir Card"), {}, 700));
            box->contentLayout()->addWidget(centred(
                TextRole::BodyMedium, QStringLiteral("Generate your unique QR card to recruit supporters"), secondary));
            auto *make = new PrimaryButton(
                generating ? QStringLiteral("Generating...") : QStringLiteral("Generate Card"), [self] {
                    if (self)
                        detachTask(self->generate(), self, "generating a card");
                });
            make->setObjectName(QStringLiteral("generateCard"));
            // Shows that a run is under way; generate() also refuses a second one by itself.
            make->setEnabled(!generating);
            box->contentLayout()->addWidget(make, 0, Qt::AlignHCenter);
            return box;
        }));
        return entries;
    }
    // The coroutine frame keeps its own copy.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const VelmorinCard shown = *card;
    // The builder owns a copy of the card, since it may run after the reference passed to
    // sections() has ended. Copy Link and Download do not use that copy: they read the page's
    // record when pressed.
    entries.append(entry(QStringLiteral("card"), ordered_json::writeOrderedJson(shown.toJson()) + state, [self, shown] {
        auto *box = new ElegantCard;
        box->setObjectName(QStringLiteral("cardPreview"));
        QVBoxLayout *column = box->contentLayout();
        column->setSpacing(10);
        // Every part of the leader's block but the name is optional, and a card without a leader
        // starts at the QR code.
        if (shown.leader) {
            if (shown.leader->avatarUrl && !shown.leader->avatarUrl->isEmpty()) {
                // Through the kit's image loader: no credentials, size caps.
                auto *avatar = new MediaTile(MediaAsset { .url = *shown.leader->avatarUrl }, QSize(72, 72));
                avatar->setObjectName(QStringLiteral("leaderAvatar"));
                column->addWidget(avatar, 0, Qt::AlignHCenter);
            }
            column->addWidget(centred(TextRole::HeadlineSmall, shown.leader->name, {}, 700));
            if (shown.leader->introduction && !shown.leader->introduction->isEmpty()) {
                auto *intro = centred(TextRole::BodyMedium, *shown.leader->introduction, secondary);
                intro->setMaxLines(2);
                column->addWidget(intro);
            }
        }
        column->addWidget(qrImage(shown), 0, Qt::AlignHCenter);
        auto *copy = new TextActionButton(QStringLiteral("Copy Link"), [self] {
            if (self)
                self->copyLink();
        });
        copy->setObjectName(QStringLiteral("copyLink"));
        auto *download = new TextActionButton(QStringLiteral("Download"), [self] {
            if (self)
                detachTask(self->downloadQr(), self, "saving the QR code");
        });
        download->setObjectName(QStringLiteral("downloadQr"));
        // A new card ends every link and QR code handed out: asked first,
        // like the top bar's action.
        auto *refresh = new TextActionButton(QStringLiteral("Refresh Card"), [self] {
            if (self)
                detachTask(self->confirmRegenerate(), self, "regenerating a card");
        });
        refresh->setObjectName(QStringLiteral("refreshCard"));
        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        actions->addWidget(copy);
        actions->addWidget(download);
        actions->addWidget(refresh);
        actions->addStretch(1);
        column->addLayout(actions);
        column->addWidget(
            centred(TextRole::BodySmall, QStringLiteral("Share this link to recruit supporters"), secondary));
        auto *link = centred(TextRole::BodyMedium, shown.supportLink);
        link->setObjectName(QStringLiteral("supportLink"));
        QFont mono = link->font();
        mono.setFamily(QStringLiteral("RobotoMono"));
        link->setFont(mono);
        // Limits the display only; copyLink() takes the full link from the record and not from
        // this label.
        link->setMaxLines(1);
        column->addWidget(link);
        return box;
    }));
    return entries;
}

QCoro::Task<bool> confirmNewCard(QWidget *over)
{
    const QString title = QStringLiteral("Regenerate your card");
    const QString body
        = QStringLiteral("This will make your current QR code link invalid. People with the old link won't be "
                         "able to join. Are you sure that you want to continue?");
    const QString confirmLabel = QStringLiteral("Yes. Generate New.");
    const QString cancelLabel = QStringLiteral("No. Cancel.");
    co_return co_await confirmDestructive(over, title, body, confirmLabel, cancelLabel);
}

// The flag is tested before asking, so no question appears during a run. generate() tests it
// again, because another run may have begun while the dialog was open.
QCoro::Task<void> DunmirCardPage::confirmRegenerate()
{
    if (m_generating)
        co_return;
    QPointer<DunmirCardPage> self(this);
    const bool agreed = co_await confirmNewCard(this);
    // self comes first in the test: the page may have been closed with the question still open,
    // and generate() is a member call.
    if (self && agreed)
        co_await generate();
}

// Makes a card without asking. The first card comes straight here, a replacement through
// confirmRegenerate().
QCoro::Task<void> DunmirCardPage::generate()
{
    if (m_generating)
        co_return;
    // Raised before the first wait, so a second call in the meantime returns at the top.
    m_generating = true;
    republish();
    QPointer<DunmirCardPage> self(this);
    std::optional<VelmorinCard> card;
    std::optional<QString> failure;
    try {
        SupporterRepository repository(m_context.http);
        card = co_await repository.generateVelmorinCard();
    } catch (...) {
        // Turned into text while the exception is still current. The toast waits until the page is
        // known to exist.
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    // Lowered before either republish(), so the sections are built without the generating mark
    // whether the run worked or not.
    m_generating = false;
    // Covers both failures: after an exception the toast carries its message, and after a reply
    // without a card failure is empty and only the title shows.
    if (!card) {
        // A reply without a card made none: the card shown before stays.
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to generate card"), failure);
        republish();
        co_return;
    }
    // The new card goes in before republish(), which then builds the sections from it.
    resource()->setValue(card);
    republish();
    m_context.toast(ToastVariant::Success, QStringLiteral("Dunmir Card generated"));
}

void DunmirCardPage::copyLink()
{
    // Two levels are tested: a null record() means there is no record to read, an empty optional
    // means that the user has no card. In both cases, or without a clipboard, nothing happens and
    // no toast claims a copy.
    if (!record() || !*record() || !m_context.clipboard)
        return;
    m_context.clipboard->setText((*record())->supportLink);
    m_context.toast(ToastVariant::Success, QStringLiteral("Support link copied"));
}

// Saves the picture held in qrCode only. A card that has just a picture address shows a QR code on
// the page but gets the "No QR code" message here.
QCoro::Task<void> DunmirCardPage::downloadQr()
{
    if (!record() || !*record() || (*record())->qrCode.isEmpty()) {
        m_context.toast(ToastVariant::Error, QStringLiteral("No QR code to download"));
        co_return;
    }
    // Decoded before the dialog opens, so the file gets the picture that was there at the press
    // even if the card is replaced while a folder is being chosen.
    const QByteArray bytes = supporterrules::qrBytes((*record())->qrCode);
    // Whatever the server sent is written only when it is the picture it
    // is named as.
    if (ImageDecoding::formatOf(bytes) != QByteArrayLiteral("png")) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to download QR"),
            QStringLiteral("The QR code could not be read."));
        co_return;
    }
    QPointer<DunmirCardPage> self(this);
    // The time in milliseconds keeps the suggested names of successive downloads apart: one second
    // past the epoch gives dunmir-card-1000.png.
    const QString name = QStringLiteral("dunmir-card-") + QString::number(m_context.now().toMSecsSinceEpoch())
        + QStringLiteral(".png");
    const QString extension = QStringLiteral("png");
    const QString folder = ViewerSupport::downloadFolder();
    const std::optional<QString> path = co_await chooseSaveDocumentPath(this, name, extension, folder);
    // No path means that none was chosen, which ends the download without a message.
    if (!self || !path)
        co_return;
    try {
        ArtifactIO::writeFileAtomically(*path, bytes);
    } catch (...) {
        // No further wait follows the test of self above, so the page can be used here and below
        // without testing again.
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to download QR"),
            friendlyErrorMessage(std::current_exception()));
        co_return;
    }
    m_context.toast(ToastVariant::Info, QStringLiteral("Saved to ") + QDir::toNativeSeparators(*path));
}
