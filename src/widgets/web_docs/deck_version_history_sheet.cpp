/*
 * Lists a deck's stored versions in a modal sheet, from which one can be opened in the panel or
 * made the latest again. The sheet's body is a stack with a skeleton page, a list page and, when
 * there is nothing to list or the reading failed, a message page; one method switches between
 * them. A fetch fills the version list, and the rows are built from it, with buttons that refer to
 * versions by row number. A revert locks the rows while it runs, then closes the sheet and opens
 * the result in the panel. Work that goes on after closing uses local copies of the guarded
 * pointers.
 */
#include "widgets/web_docs/deck_version_history_sheet.h"

#include "services/documents/artifact_panel_controller.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/format_utils.h"
#include "widgets/artifact_panel/panel_chrome.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr char32_t kVersionDeckGlyph = 0xE4AE;
constexpr char32_t kVersionCloseGlyph = 0xE1B2;

ElegantLabel *label(const QString &text, TextRole role, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(text, AppTheme::textStyle(role), std::move(color), parent);
}

// A row of the list: the subtle overlay while the pointer is on it.
class VersionRow : public QWidget
{
public:
    explicit VersionRow(QWidget *parent)
        : QWidget(parent)
    {
        // Has Qt repaint the widget when the pointer enters or leaves.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void enterEvent(QEnterEvent *) override
    {
        m_hovered = true;
        update();
    }
    void leaveEvent(QEvent *) override
    {
        m_hovered = false;
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        // Nothing is drawn without the pointer, so the card's surface shows through.
        if (!m_hovered)
            return;
        SmoothPainter painter(this);
        paintFilledRoundedRect(painter, QRectF(rect()), AppTheme::subtleOverlay(0.06), 8);
    }

private:
    bool m_hovered = false;
};

// The dialog's own surface.
class SheetCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        paintOutlinedRoundedRect(painter, QRectF(rect()), AppTheme::bgCard(), AppTheme::bdrLight(), 14);
    }
};

// A small text button for the sheet, in the accent colour for the main actions and a secondary one
// for the rest.
TextActionButton *actionButton(const QString &text, bool accent, std::function<void()> action, QWidget *parent)
{
    auto *button = new TextActionButton(text, std::move(action), parent);
    button->setFontPx(13, QFont::DemiBold);
    button->setPadding(QMargins(10, 5, 10, 5));
    button->setBorderRadius(8);
    button->setTextStyleColor([button, accent] {
        // Asked each time the colour is needed, and before the accent, so an inert button looks
        // muted whichever kind it is.
        if (button->isInert())
            return AppTheme::txtTertiary();
        return accent ? AppTheme::accent() : AppTheme::txtSecondary();
    });
    // fromRgba keeps the alpha byte (0x2E, about 18 percent); the plain QColor constructor would
    // ignore it and give a solid fill.
    if (accent)
        button->setHoverColor(QColor::fromRgba(0x2ED97548));
    return button;
}

// Centred, at most 480 by 420, 32 px from the sides and 64 from top and bottom.
QRect historyPlacement(const QSize &overlay)
{
    // An overlay of 1000 by 700 gives the full 480 by 420 at (260, 140). One of 500 by 400 gives
    // 436 by 272 at (32, 64), so the margins hold and the sheet shrinks.
    const int width = std::min(480, overlay.width() - 64);
    const int height = std::min(420, overlay.height() - 128);
    return QRect((overlay.width() - width) / 2, (overlay.height() - height) / 2, width, height);
}

// The open goes on after the dialog closed; its failure is in the panel.
QCoro::Task<void> openInPanel(QPointer<ArtifactPanelController> controller, ArtifactOpenRequest request)
{
    // The controller can go away between the click and this point.
    if (!controller)
        co_return;
    try {
        QCoro::Task<void> opening = controller->openFromUrl(std::move(request));
        co_await std::move(opening);
    } catch (const std::exception &error) {
        // Caught here because the task is detached and no caller waits for the exception.
        qDebug().noquote() << "[DeckVersions] the version did not open:" << error.what();
    }
}

} // namespace

// Builds the title row, the explanation and the stacked body, then starts the first fetch. The
// host is the widget under the sheet: toasts go there, because they may have to outlast the sheet.
DeckVersionHistorySheet::DeckVersionHistorySheet(DioClient &http, std::shared_ptr<DeckArtifact> deck,
    std::optional<QString> title, QPointer<QWidget> host, QPointer<ArtifactPanelController> controller, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_deck(std::move(deck))
    , m_title(std::move(title))
    , m_host(std::move(host))
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("deckVersionHistorySheet"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto *card = new SheetCard(this);
    outer->addWidget(card);
    auto *column = kit::columnLayout(card, { 20, 16, 12, 16 }, 12);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(label(
        QStringLiteral("Version history"), TextRole::HeadlineSmall, [] { return AppTheme::txtPrimary(); }, card));
    titleRow->addStretch(1);
    titleRow->addWidget(new PanelIconButton(
        QStringLiteral("Close"), kVersionCloseGlyph, [this] { close(); }, std::nullopt, card));
    column->addLayout(titleRow);
    ElegantLabel *explanation = label(
        QStringLiteral("Every version stays here — reverting never deletes history, it "
                       "just makes an older version the latest."),
        TextRole::BodySmall, [] { return AppTheme::txtSecondary(); }, card);
    explanation->setObjectName(QStringLiteral("versionHistoryExplanation"));
    explanation->setWordWrap(true);
    column->addWidget(explanation);

    auto *bodyHost = new QWidget(card);
    m_body = new QStackedLayout(bodyHost);
    column->addWidget(bodyHost, 1);
    auto *skeleton = new QWidget(bodyHost);
    auto *skeletonColumn = kit::columnLayout(skeleton, { 0, 0, 8, 0 });
    // Three grey bars of 44 px hold the place of rows while the list is being read.
    for (int i = 0; i < 3; ++i) {
        auto *bar = new QWidget(skeleton);
        bar->setFixedHeight(44);
        bar->setAutoFillBackground(true);
        // The bars are plain widgets filled from their palette's Window colour, so that colour is
        // changed on a copy and set back. It is read once, here.
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, AppTheme::subtleOverlay(0.05));
        bar->setPalette(palette);
        skeletonColumn->addWidget(bar);
    }
    skeletonColumn->addStretch(1);
    // The order of these two pages matters: setLoadState() picks the skeleton as index 0 and the
    // list as index 1.
    m_body->addWidget(skeleton);

    auto *scroll = new QScrollArea(bodyHost);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(scroll);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_rows = kit::columnLayout(m_list, { 0, 0, 8, 0 }, 2);
    scroll->setWidget(m_list);
    // The card shows through: no stock fill in a palette the theme may not have set.
    scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_body->addWidget(scroll);
    setMinimumHeight(240);
    // Comes last, since it switches the stack at once and may go on to fill the rows, which must
    // exist by then.
    fetch();
}

// The client outlives the sheet that is awaited here.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
QCoro::Task<void> DeckVersionHistorySheet::show(DioClient &http, std::shared_ptr<DeckArtifact> deck,
    QPointer<QWidget> host, std::optional<QString> title, QPointer<ArtifactPanelController> controller)
{
    // Both are needed: the host to show the sheet over, the deck for its id. Without them the call
    // ends quietly.
    if (!host || !deck)
        co_return;
    auto *sheet = new DeckVersionHistorySheet(http, std::move(deck), std::move(title), host, std::move(controller));
    ModalOptions options;
    options.barrierColor = QColor(0, 0, 0, 64);
    options.maxWidth = 480;
    options.edgeMargin = 32;
    options.placement = ModalPlacement::Custom;
    options.place = &historyPlacement;
    // The sheet gives no result. This wait lasts until it closes, and what the user chose has been
    // acted on by the sheet itself.
    const std::optional<QVariant> closed = co_await showModal(host, sheet, options);
    Q_UNUSED(closed);
}

TextActionButton *DeckVersionHistorySheet::openButton(int row) const
{
    // Null for a row outside the list, and also for the row whose revert is running, which shows a
    // loader instead of buttons.
    return row >= 0 && row < m_open.size() ? m_open[row] : nullptr;
}

TextActionButton *DeckVersionHistorySheet::revertButton(int row) const
{
    // Null in the same cases, and for row 0, the current version, which has nothing to revert to.
    return row >= 0 && row < m_revert.size() ? m_revert[row] : nullptr;
}

void DeckVersionHistorySheet::close()
{
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->finish();
}

void DeckVersionHistorySheet::setLoadState(LoadState state)
{
    m_state = state;
    // The old message page goes first, so the stack is back to its two fixed pages. Deletion is
    // deferred because "Try again" sits on this page: its click runs fetch(), which comes straight
    // here, and deleting at once would destroy the button inside its own handler.
    if (m_message) {
        m_body->removeWidget(m_message);
        m_message->deleteLater();
        m_message = nullptr;
    }
    if (state == LoadState::Loading) {
        m_body->setCurrentIndex(0);
    } else if (state == LoadState::Loaded) {
        // The rows are made before the page is shown, from the versions that runFetch() has just
        // stored.
        rebuildRows();
        m_body->setCurrentIndex(1);
    } else {
        m_message = new QWidget(this);
        auto *column = new QVBoxLayout(m_message);
        column->addStretch(1);
        // An error without words gets the stock sentence, so the page is not left blank.
        const QString text = state == LoadState::Empty ? QStringLiteral("No earlier versions yet.")
            : m_error.isEmpty()                        ? QStringLiteral("Couldn't load version history.")
                                                       : m_error;
        ElegantLabel *sentence = label(
            text, TextRole::BodyMedium, [] { return AppTheme::txtSecondary(); }, m_message);
        sentence->setAlignment(Qt::AlignHCenter);
        column->addWidget(sentence);
        // An empty history is a proper answer and gets no retry button.
        if (state == LoadState::Error)
            column->addWidget(actionButton(
                                  QStringLiteral("Try again"), true, [this] { fetch(); }, m_message),
                0, Qt::AlignHCenter);
        column->addStretch(1);
        m_body->addWidget(m_message);
        m_body->setCurrentWidget(m_message);
    }
    // Sent after the page is switched, so a listener sees the new state together with its widgets.
    emit stateChanged();
}

void DeckVersionHistorySheet::fetch()
{
    setLoadState(LoadState::Loading);
    detachTask(runFetch(), this, "read the deck's versions");
}

QCoro::Task<void> DeckVersionHistorySheet::runFetch()
{
    QPointer<DeckVersionHistorySheet> self(this);
    // Numbers this fetch so that a late answer can be told from the latest one. If fetch 1 is
    // still waiting when fetch 2 starts, the counter is 2, and the result or error of 1 is dropped
    // when it comes.
    const quint64 fetch = ++m_fetches;
    try {
        QCoro::Task<QList<DeckVersion>> listing = ArtifactIO::listDeckVersions(&m_http, m_deck->backendArtifactId());
        QList<DeckVersion> versions = co_await std::move(listing);
        if (!self || fetch != m_fetches)
            co_return;
        // Turns the service's order round: a list v1, v2, v3 becomes v3, v2, v1. The rest of the
        // sheet takes row 0 as the current version, so the reversal must happen before the list is
        // stored.
        std::reverse(versions.begin(), versions.end());
        m_versions = std::move(versions);
        setLoadState(m_versions.isEmpty() ? LoadState::Empty : LoadState::Loaded);
    } catch (const std::exception &error) {
        if (!self || fetch != m_fetches)
            co_return;
        m_error = friendlyErrorMessage(error);
        setLoadState(LoadState::Error);
    }
}

// Makes the rows afresh from the version list and the running revert, if there is one. It is
// called after a fetch and whenever a revert starts or fails.
void DeckVersionHistorySheet::rebuildRows()
{
    // takeAt() hands the layout item over, so it is deleted here. Its widget is deleted later,
    // because a click on "Revert to this" reaches this loop from a button in one of these rows.
    // The trailing stretch is an item without a widget.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // These lists hold bare pointers to the buttons just scheduled for deletion, so they are
    // emptied together with the rows.
    m_open.clear();
    m_revert.clear();
    // One revert at a time: while it runs, the buttons of the other rows are built without an
    // action.
    const bool busy = m_reverting.has_value();
    for (int i = 0; i < m_versions.size(); ++i) {
        const DeckVersion &version = m_versions[i];
        const bool current = i == 0;
        auto *row = new VersionRow(m_list);
        auto *line = kit::rowLayout(row, { 10, 8, 6, 8 }, 10);
        line->addWidget(new ViewerGlyph(
                            kVersionDeckGlyph, 18, [] { return AppTheme::txtSecondary(); }, row),
            0, Qt::AlignTop);
        auto *middle = new QVBoxLayout;
        middle->setSpacing(2);
        auto *when = new QHBoxLayout;
        when->setSpacing(8);
        when->addWidget(label(
            formatRelativeTime(version.boundAt), TextRole::LabelLarge, [] { return AppTheme::txtPrimary(); }, row));
        if (current)
            when->addWidget(new ElegantToneChip(QStringLiteral("CURRENT"), ElegantTone::Success, false, row));
        when->addStretch(1);
        middle->addLayout(when);
        if (version.fileName && !version.fileName->isEmpty()) {
            // The file name is optional and keeps to one line, so a long one does not make its row
            // taller.
            ElegantLabel *name = label(
                *version.fileName, TextRole::BodySmall, [] { return AppTheme::txtTertiary(); }, row);
            name->setMaxLines(1);
            middle->addWidget(name);
        }
        line->addLayout(middle, 1);
        if (m_reverting && *m_reverting == version.artifactId) {
            line->addWidget(new CircularLoader(row, 18, 2, AppTheme::accent()), 0, Qt::AlignVCenter);
            // Null entries keep both lists in step with the versions, so that an index means the
            // same row in all three.
            m_open.append(nullptr);
            m_revert.append(nullptr);
        } else {
            // The button remembers a row number, not a version. That holds because a new list that
            // has versions rebuilds the rows, and openVersion() checks the range again.
            TextActionButton *open = actionButton(
                QStringLiteral("Open"), false, busy ? std::function<void()>() : [this, i] { openVersion(i); }, row);
            line->addWidget(open, 0, Qt::AlignVCenter);
            m_open.append(open);
            TextActionButton *revert = nullptr;
            if (!current) {
                revert = actionButton(
                    QStringLiteral("Revert to this"), true, busy ? std::function<void()>() : [this, i] { revertTo(i); },
                    row);
                line->addWidget(revert, 0, Qt::AlignVCenter);
            }
            // Appended even when null, as it is for the current version, to keep the index in
            // step.
            m_revert.append(revert);
        }
        m_rows->addWidget(row);
    }
    // Keeps a short list at the top. The loop at the start takes it out again on the next rebuild.
    m_rows->addStretch(1);
}

void DeckVersionHistorySheet::openVersion(int row)
{
    // Opening is held off while a revert runs, since the revert will open its own result in the
    // panel.
    if (row < 0 || row >= m_versions.size() || m_reverting)
        return;
    const DeckVersion version = m_versions[row];
    if (!version.downloadUrl || version.downloadUrl->isEmpty()) {
        // The sheet stays open here, so another version can be chosen.
        showError(m_host, QStringLiteral("Couldn't open this version"),
            QStringLiteral("No link is available for it right now."));
        return;
    }
    ArtifactOpenRequest request;
    request.url = *version.downloadUrl;
    request.format = DocumentFormat::Deck;
    request.title = m_title;
    // The id of the chosen version, not that of the deck the sheet was opened for.
    request.backendArtifactId = version.artifactId;
    // Copied out before close(), after which nothing here touches the sheet's members.
    QPointer<ArtifactPanelController> controller = m_controller;
    QPointer<QWidget> host = m_host;
    close();
    // The task is tied to the controller instead of the sheet, which is on its way out while the
    // version is still loading.
    if (controller)
        detachTask(openInPanel(controller, std::move(request)), controller, "open a deck version");
}

void DeckVersionHistorySheet::revertTo(int row)
{
    // Row 0 is refused along with negative numbers, because it is the latest version already.
    if (row <= 0 || row >= m_versions.size() || m_reverting)
        return;
    // Set before the rows are rebuilt, as rebuildRows() reads it to place the loader and to disarm
    // the other buttons.
    m_reverting = m_versions[row].artifactId;
    rebuildRows();
    emit stateChanged();
    // The version is passed by value, so the coroutine does not depend on the list staying as it
    // is.
    detachTask(runRevert(m_versions[row]), this, "revert the deck");
}

QCoro::Task<void> DeckVersionHistorySheet::runRevert(DeckVersion version)
{
    QPointer<DeckVersionHistorySheet> self(this);
    // These copies serve the part after close(), where the sheet's own members can no longer be
    // counted on.
    QPointer<QWidget> host = m_host;
    QPointer<ArtifactPanelController> controller = m_controller;
    const std::optional<QString> fallbackTitle = m_title;
    // Declared outside the try block because the request to the panel is built from it further
    // down.
    DeckSaveResult result;
    try {
        QCoro::Task<DeckSaveResult> reverting
            = ArtifactIO::revertDeck(&m_http, m_deck->backendArtifactId(), version.artifactId);
        result = co_await std::move(reverting);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        showError(host, QStringLiteral("Could not revert"), friendlyErrorMessage(error));
        // Cleared before the rebuild, so the loader goes away and the buttons get their actions
        // back for another attempt.
        m_reverting.reset();
        rebuildRows();
        emit stateChanged();
        co_return;
    }
    // If the sheet was closed during the wait, the panel is left showing what it has.
    if (!self)
        co_return;
    close();
    if (!host || !controller)
        co_return;
    ArtifactOpenRequest request;
    request.url = result.downloadUrl;
    request.format = DocumentFormat::Deck;
    // The service's file name comes first; the title the sheet was opened with stands in when that
    // is empty.
    request.title = !result.fileName.isEmpty() ? std::optional<QString>(result.fileName) : fallbackTitle;
    request.backendArtifactId = result.fileId;
    // Passes on the hash of the version just stored. DeckEditorSession::save() refuses a deck
    // without one, so it should travel with the deck from the start.
    request.contentHash = result.fingerprint;
    try {
        QCoro::Task<void> opening = controller->openFromUrl(std::move(request));
        co_await std::move(opening);
    } catch (const std::exception &error) {
        // The panel shows why already.
        qDebug().noquote() << "[DeckVersions] the reverted deck did not open:" << error.what();
        co_return;
    }
    // Tested again, because the host may have gone while the deck was opening. The toast waits for
    // that opening, so it does not announce a version the panel failed to show.
    if (host)
        showSuccess(host, QStringLiteral("Reverted"), QStringLiteral("This is now the latest version."));
}
