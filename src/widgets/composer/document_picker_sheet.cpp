/*
 * Shows the library's documents in a modal sheet and hands the chosen one to a callback. The
 * constructor builds the widgets and starts the load; its rows go into a standard item model under
 * custom roles. The filter proxy sits between that model and the list, so row numbers in the view
 * and in pickRow are filtered rows. Search text, chips and the end of the load all lead to
 * refreshView, which sets the criteria and then decides what is visible.
 */
#include "widgets/composer/document_picker_sheet.h"

#include "repositories/document_repository.h"
#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// These roles are the contract between load, which writes them, and the delegate, the filter and
// pickRow, which read them through the proxy.
enum Role { KindRole = Qt::UserRole + 1, NameRole, SummaryRole, DateRole, IdRole, UrlRole };

// 32 px from the sides and 64 from the top and bottom, at most 520 x 560.
QRect pickerPlacement(const QSize &overlay)
{
    // An 800 x 600 overlay gives min(520, 736) = 520 by min(560, 472) = 472, placed at (140, 64).
    const int width = std::min(520, overlay.width() - 64);
    const int height = std::min(560, overlay.height() - 128);
    return { (overlay.width() - width) / 2, (overlay.height() - height) / 2, width, height };
}

// Name, summary and date painted per row; no widget per row, so typing in
// the search box only filters.
class DocumentRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row has the same height, which paint divides up: 60 less 4 for the gaps and 16 for the
    // padding leaves 40, so 20 for the name line and 20 for the summary.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return { 200, 60 }; }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view uses one painter for many rows, so the hint, font and pen set here must be
        // undone before the next one.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(0, 2, 0, -2);
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(row, AppTheme::subtleOverlay(0.06));
        const QRectF text = row.adjusted(12, 8, -12, -8);
        const QString date = index.data(DateRole).toString();
        QFont small = AppTheme::textStyle(TextRole::BodySmall).font();
        // The date is measured first and its width, plus a 12 px gap, is taken from the name's, so
        // a long name is elided before it can run into the date.
        const int dateWidth = QFontMetrics(small).horizontalAdvance(date) + 12;
        QFont name = AppTheme::textStyle(TextRole::BodyMedium).font();
        name.setWeight(QFont::DemiBold);
        p->setFont(name);
        p->setPen(AppTheme::txtPrimary());
        const QRectF nameRect(text.left(), text.top(), text.width() - dateWidth, text.height() / 2);
        // Eliding in the middle keeps the end of the file name, and with it the extension, in
        // view.
        p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(name).elidedText(index.data(NameRole).toString(), Qt::ElideMiddle, int(nameRect.width())));
        p->setFont(small);
        p->setPen(AppTheme::txtTertiary());
        p->drawText(QRectF(text.right() - dateWidth, text.top(), dateWidth, text.height() / 2),
            Qt::AlignRight | Qt::AlignVCenter, date);
        const QString summary = index.data(SummaryRole).toString();
        if (!summary.isEmpty()) {
            p->setPen(AppTheme::txtSecondary());
            const QRectF summaryRect(text.left(), text.center().y(), text.width(), text.height() / 2);
            p->drawText(summaryRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(summary, Qt::ElideRight, int(summaryRect.width())));
        }
        p->restore();
    }
};
} // namespace

// The kinds chosen and the search text, applied to the loaded rows.
class DocumentRowFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setCriteria(const QString &search, const QSet<QString> &kinds)
    {
        // Normalised once here rather than for every row; filterAcceptsRow lowers the row's text
        // to match, so " Report " finds "report.csv".
        m_query = search.trimmed().toLower();
        m_kinds = kinds;
        // Makes the proxy test its rows again, so refreshView can read rowCount() right after this
        // call and get the new result.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        // An empty set means no restriction. Several chosen kinds widen the result, while the
        // search text narrows it further: a row must pass both tests.
        if (!m_kinds.isEmpty() && !m_kinds.contains(index.data(KindRole).toString()))
            return false;
        if (m_query.isEmpty())
            return true;
        return index.data(NameRole).toString().toLower().contains(m_query)
            || index.data(SummaryRole).toString().toLower().contains(m_query);
    }

private:
    QString m_query;
    QSet<QString> m_kinds;
};

// The extension decides first and the MIME type is only a fallback: "data.CSV" sent as text/plain
// is "csv", while "report.final" sent as text/plain is "markdown".
std::optional<QString> documentKindOf(const QString &fileName, const std::optional<QString> &mimeType)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the part after the last dot counts, so "budget.v2.XLSX" gives "xlsx". A name without a
    // dot is compared whole.
    const QString extension = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    if (extension == QLatin1String("md") || extension == QLatin1String("markdown") || extension == QLatin1String("txt")
        || extension == QLatin1String("text"))
        return QStringLiteral("markdown");
    if (extension == QLatin1String("csv"))
        return QStringLiteral("csv");
    if (extension == QLatin1String("xlsx"))
        return QStringLiteral("xlsx");
    if (!mimeType)
        return std::nullopt;
    const QString mime = mimeType->toLower();
    if (mime == QLatin1String("text/csv") || mime == QLatin1String("application/csv"))
        return QStringLiteral("csv");
    if (mime == QLatin1String("text/markdown") || mime == QLatin1String("text/x-markdown")
        || mime == QLatin1String("text/plain"))
        return QStringLiteral("markdown");
    if (mime == QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        || mime == QLatin1String("application/vnd.ms-excel"))
        return QStringLiteral("xlsx");
    return std::nullopt;
}

QCoro::Task<QList<Document>> fetchLibraryDocuments(DioClient *client)
{
    PaginationParams firstPage;
    firstPage.limit = 100;
    // Only the first page is read: search and chips work on those.
    const QStringList formats { QStringLiteral("documents"), QStringLiteral("data") };
    // The repository, not the service: a failed read must show as one.
    DocumentRepository repository(*client);
    // The repository is a local of this coroutine and so outlives the wait. The client is only
    // referenced: it must be non-null and stay alive until the load ends.
    QCoro::Task<PaginatedResponse<Document>> loading = repository.getAvailableDocuments(formats, firstPage);
    PaginatedResponse<Document> page = co_await std::move(loading);
    co_return page.items;
}

DocumentPickerSheet::DocumentPickerSheet(OnPicked onPicked, Loader loader, QWidget *parent)
    : QWidget(parent)
    , m_onPicked(std::move(onPicked))
    , m_search(new QLineEdit(this))
    , m_list(new QListView(this))
    , m_model(new QStandardItemModel(this))
    , m_filter(new DocumentRowFilter(this))
    , m_spinner(new CircularLoader(this, 18, 2, QColor::fromRgba(0xFFD97548)))
    , m_state(new QLabel(this))
    , m_stateDetail(new QLabel(this))
{
    setObjectName(QStringLiteral("documentPickerSheet"));
    setAutoFillBackground(true);
    auto *column = kit::columnLayout(this, { 20, 16, 20, 16 }, 12);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Bring a document into this conversation"), this);
    title->setFont(AppTheme::textStyle(TextRole::HeadlineSmall).withSize(17).font());
    header->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("documentPickerClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // The overlay is looked up at the click, since the sheet can also exist outside a modal; then
    // the button does nothing.
    connect(close, &QToolButton::clicked, this, [this] {
        if (ModalOverlay *overlay = ModalOverlay::of(this))
            overlay->finish();
    });
    header->addWidget(close);
    column->addLayout(header);
    m_search->setPlaceholderText(QStringLiteral("Search documents"));
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const auto &[key, label] : { std::pair { "markdown", "Markdown" }, { "csv", "CSV" }, { "xlsx", "Excel" } }) {
        auto *chip = new QPushButton(QString::fromLatin1(label), this);
        chip->setCheckable(true);
        // The object name carries the kind: toggleKind reads it back by cutting off the nine
        // characters of "kindChip_". Changing the prefix means changing that number too.
        chip->setObjectName(QStringLiteral("kindChip_") + QString::fromLatin1(key));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; }"
                           "QPushButton:checked { background: %2; border-color: %3; font-weight: 600; }")
                .arg(AppTheme::bdrNeutral().name(QColor::HexArgb),
                    AppTheme::withOpacity(AppTheme::accent(), 0.12).name(QColor::HexArgb),
                    AppTheme::withOpacity(AppTheme::accent(), 0.4).name(QColor::HexArgb)));
        const QString kind = QString::fromLatin1(key);
        // Connected to clicked, not toggled: the setChecked calls in toggleKind do not emit
        // clicked and so cannot call it again.
        connect(chip, &QPushButton::clicked, this, [this, kind] { toggleKind(kind); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    m_filter->setSourceModel(m_model);
    m_list->setModel(m_filter);
    m_list->setItemDelegate(new DocumentRowDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(2);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { pickRow(index.row()); });
    column->addWidget(m_list, 1);
    m_state->setTextFormat(Qt::PlainText);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setObjectName(QStringLiteral("documentPickerState"));
    // Plain text, because this label can show an exception's message, which must not be read as
    // markup.
    m_stateDetail->setTextFormat(Qt::PlainText);
    m_stateDetail->setAlignment(Qt::AlignCenter);
    m_stateDetail->setWordWrap(true);
    column->addWidget(m_spinner, 0, Qt::AlignCenter);
    column->addWidget(m_state);
    column->addWidget(m_stateDetail);
    column->addStretch(0);
    connect(m_search, &QLineEdit::textChanged, this, &DocumentPickerSheet::refreshView);
    refreshView();
    // Must stay last. A QCoro task runs at once up to its first suspension, so load may touch the
    // models and labels before this constructor returns.
    detachTask(load(std::move(loader)), this, "document picker load");
}

// The loader is taken by value so that it lives in the coroutine frame: if it is a lambda
// coroutine, its captures must outlast the wait.
QCoro::Task<void> DocumentPickerSheet::load(Loader loader)
{
    // The sheet can be closed and destroyed while the load is suspended. Until the check after the
    // wait, only locals are used; members are touched once self is known to be alive.
    QPointer<DocumentPickerSheet> self(this);
    QList<Document> documents;
    std::optional<QString> error;
    try {
        QCoro::Task<QList<Document>> loading = loader();
        documents = co_await loading;
    } catch (const std::exception &failure) {
        // documents stays empty on this path, so the loop below adds no rows and refreshView shows
        // the error instead.
        error = QString::fromUtf8(failure.what());
        qDebug().noquote() << QStringLiteral("[DocumentPickerSheet] load failed: %1").arg(*error);
    }
    if (!self)
        co_return;
    m_loading = false;
    m_error = error;
    // One reference time for all rows, so their dates are formatted against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const Document &doc : documents) {
        const std::optional<QString> kind = documentKindOf(doc.fileName, doc.mimeType);
        // Kinds the picker does not offer are dropped here, so a library holding only such files
        // ends in the Empty view.
        if (!kind)
            continue;
        auto *item = new QStandardItem;
        item->setData(*kind, KindRole);
        item->setData(doc.fileName, NameRole);
        item->setData(doc.summary.value_or(QString()), SummaryRole);
        item->setData(doc.formattedCreatedAt(now), DateRole);
        item->setData(doc.id, IdRole);
        // An invalid variant stands for "no URL"; pickRow tests isValid() to keep that apart from
        // a URL that is present.
        item->setData(doc.documentUrl ? QVariant(*doc.documentUrl) : QVariant(), UrlRole);
        item->setEditable(false);
        // The model takes ownership of the item.
        m_model->appendRow(item);
    }
    refreshView();
}

void DocumentPickerSheet::toggleKind(const QString &kind)
{
    // remove() returns false when the kind was not in the set, which is the case where it has to
    // be added.
    if (!m_kinds.remove(kind))
        m_kinds.insert(kind);
    // Chips are set from m_kinds, not the other way round, so a call from code leaves them as
    // right as a click does.
    for (QWidget *chip : m_chips)
        static_cast<QPushButton *>(chip)->setChecked(m_kinds.contains(chip->objectName().mid(9)));
    refreshView();
}

// Counts the rows that pass the filter, not all that were loaded.
int DocumentPickerSheet::visibleCount() const
{
    return m_filter->rowCount();
}

QString DocumentPickerSheet::stateText() const
{
    return m_state->text();
}

void DocumentPickerSheet::refreshView()
{
    // The criteria must be applied before the row count is read below. The order of the tests
    // matters as well: loading and error come before any count, as both can have zero rows. With
    // two Markdown rows and only the CSV chip on, the count is 0 and filtering is true, giving
    // NoMatches; with the chip off again it is List.
    m_filter->setCriteria(m_search->text(), m_kinds);
    const bool filtering = !m_search->text().isEmpty() || !m_kinds.isEmpty();
    if (m_loading)
        m_view = View::Loading;
    else if (m_error)
        m_view = View::Error;
    else if (m_filter->rowCount() > 0)
        m_view = View::List;
    else if (filtering)
        m_view = View::NoMatches;
    else
        m_view = View::Empty;
    m_spinner->setVisible(m_view == View::Loading);
    m_list->setVisible(m_view == View::List);
    switch (m_view) {
    case View::Error:
        m_state->setText(QStringLiteral("Could not load documents."));
        m_stateDetail->setText(m_error.value_or(QString()));
        break;
    case View::NoMatches:
        m_state->setText(QStringLiteral("No matches."));
        m_stateDetail->clear();
        break;
    case View::Empty:
        m_state->setText(QStringLiteral("No supported documents in your library yet."));
        m_stateDetail->setText(QStringLiteral("Upload a CSV, Markdown, or Excel file via the Documents page."));
        break;
    case View::Loading:
    case View::List:
        m_state->clear();
        m_stateDetail->clear();
        break;
    }
    // Visibility follows the text, so the cleared labels of Loading and List take no room in the
    // column.
    m_state->setVisible(!m_state->text().isEmpty());
    m_stateDetail->setVisible(!m_stateDetail->text().isEmpty());
}

void DocumentPickerSheet::pickRow(int row)
{
    // A second click after a pick is ignored, so the callback runs at most once per sheet. The row
    // is checked against the filtered count.
    if (m_picked || row < 0 || row >= m_filter->rowCount())
        return;
    const QModelIndex index = m_filter->index(row, 0);
    BoundArtifact artifact;
    artifact.artifactId = index.data(IdRole).toString();
    artifact.kind = index.data(KindRole).toString();
    artifact.fileName = index.data(NameRole).toString();
    artifact.role = BoundArtifactRole::referenced;
    const QVariant url = index.data(UrlRole);
    if (url.isValid())
        artifact.downloadUrl = url.toString();
    m_picked = true;
    // Closed first, then handed over, once.
    OnPicked onPicked = m_onPicked;
    // From here on only locals are used, so handing over the artifact does not depend on the sheet
    // surviving finish().
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->finish();
    if (onPicked)
        onPicked(artifact);
}

QCoro::Task<void> DocumentPickerSheet::show(QWidget *context, OnPicked onPicked, Loader loader)
{
    // Creating the sheet already starts the load, before the modal is shown.
    auto *sheet = new DocumentPickerSheet(std::move(onPicked), std::move(loader));
    ModalOptions options;
    options.barrierColor = QColor(0, 0, 0, 64);
    options.place = &pickerPlacement;
    // The closing value is not needed: a pick travels through onPicked, and closing without one
    // simply ends the wait.
    const std::optional<QVariant> closed = co_await showModal(context, sheet, options);
    Q_UNUSED(closed);
}
