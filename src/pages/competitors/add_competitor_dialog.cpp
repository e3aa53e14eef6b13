/*
 * Builds a form with one field per entry of platforms(), reduces what is entered to bare handles
 * and sends each filled one as its own request. A change in a field runs normalizeHandle(), which
 * may write the text back, and then restate(), which sets the buttons' actions from two facts:
 * whether a handle is filled and whether a submit is running. submit() gathers the handles, starts
 * the requests together, awaits them in turn, and then closes the overlay with true or opens the
 * form for another try. show() puts the dialog into a modal and turns its result into true, false
 * or none.
 */
#include "pages/competitors/add_competitor_dialog.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <vector>

namespace {
namespace add_competitor {

QRegularExpression startPattern(const QString &pattern)
{
    return QRegularExpression(QStringLiteral("^") + pattern, QRegularExpression::CaseInsensitiveOption);
}

QString hostForm(const QString &host)
{
    return QStringLiteral("https?://(www\\.)?") + host + QStringLiteral("/");
}

// The outlined box of a channel field: the prefix, then the line edit.
class ChannelBox : public QWidget
{
public:
    ChannelBox(const QString &prefix, QLineEdit *edit)
        : m_edit(edit)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(0);
        auto *shown = kit::text(TextRole::BodyMedium, prefix, [] { return AppTheme::txtTertiary(); });
        shown->setObjectName(QStringLiteral("channelPrefix"));
        row->addWidget(shown, 0, Qt::AlignVCenter);
        edit->setFrame(false);
        edit->setFont(AppTheme::textStyle(TextRole::BodyMedium).font());
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px; margin: 0px; }"));
        // The layout makes the edit a child of this box, so m_edit is a plain pointer that does
        // not own it.
        row->addWidget(edit, 1, Qt::AlignVCenter);
        // The edit's focus decides the colour of a border that this widget paints, and a focus
        // change in a child does not repaint its parent; the filter brings that change here.
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
        // The base returns false, so the edit still handles its own focus event; returning true
        // would swallow it.
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Half a pixel in on each side puts the 1 px outline on whole pixels: in a box 200 wide it
        // runs from 0.5 to 199.5 and fills the first and the last column.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(box, AppTheme::bgCard());
        const QColor edge
            = m_edit->hasFocus() ? AppTheme::accent() : AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.3);
        painter.setPen(QPen(edge, 1));
        painter.drawPath(box);
    }

private:
    QLineEdit *m_edit;
};

QWidget *smallLabel(const QString &text)
{
    return kit::text(
        TextRole::LabelMedium, text, [] { return AppTheme::txtSecondary(); }, 600);
}

} // namespace add_competitor
} // namespace

using namespace add_competitor;

// Built at first use and kept until the program ends, so references into it stay good. The order
// is that of the fields and of the requests. LinkedIn's patterns stop after the host, so "in/" or
// "company/" stays part of the handle, and its second pattern takes addresses without a scheme;
// YouTube's also removes "@", "c/" or "channel/".
const QList<AddCompetitorDialog::Platform> &AddCompetitorDialog::platforms()
{
    static const QList<Platform> made {
        { QStringLiteral("TWITTER"), QStringLiteral("https://x.com/"), QStringLiteral("harbourbakes"),
            { startPattern(hostForm(QStringLiteral("(twitter\\.com|x\\.com)"))) } },
        { QStringLiteral("LINKEDIN"), QStringLiteral("https://www.linkedin.com/"),
            QStringLiteral("in/maya-rival  ·  company/harbour-bakery"),
            { startPattern(hostForm(QStringLiteral("linkedin\\.com"))),
                startPattern(QStringLiteral("(www\\.)?linkedin\\.com/")) } },
        { QStringLiteral("INSTAGRAM"), QStringLiteral("https://www.instagram.com/"), QStringLiteral("harbour.bakery"),
            { startPattern(hostForm(QStringLiteral("instagram\\.com"))) } },
        { QStringLiteral("YOUTUBE"), QStringLiteral("https://www.youtube.com/@"), QStringLiteral("harbourbakestv"),
            { startPattern(hostForm(QStringLiteral("youtube\\.com")) + QStringLiteral("(@|c/|channel/)?")) } },
        { QStringLiteral("TIKTOK"), QStringLiteral("https://www.tiktok.com/@"), QStringLiteral("harbour.bakes"),
            { startPattern(hostForm(QStringLiteral("tiktok\\.com")) + QStringLiteral("@?")) } },
    };
    return made;
}

QString AddCompetitorDialog::normalizeHandle(const Platform &platform, const QString &text)
{
    QString handle = text.trimmed();
    // Each pattern sees what the one before it left. The match starts at 0 because of the "^", so
    // its length is exactly the part to cut.
    for (const QRegularExpression &pattern : platform.strip) {
        const QRegularExpressionMatch match = pattern.match(handle);
        if (match.hasMatch())
            handle.remove(0, match.capturedLength());
    }
    if (handle.startsWith(u'@'))
        handle.remove(0, 1);
    // Query and fragment go before the slashes: in "harbourbakes/?s=1" the slash is not at the end
    // until "?s=1" is gone.
    handle = handle.section(u'?', 0, 0);
    handle = handle.section(u'#', 0, 0);
    while (handle.endsWith(u'/'))
        handle.chop(1);
    return handle;
}

AddCompetitorDialog::AddCompetitorDialog(const PageContext &context, DioClient &client, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_service(client)
{
    setObjectName(QStringLiteral("addCompetitorDialog"));
    auto *card = new ElegantCard;
    card->setElevation(ElegantElevation::Lifted);
    card->setRadius(12);
    card->setPadding(QMargins(24, 24, 24, 20));
    pagehost::fill(this, card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(20);
    column->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("Add competitor"), {}, 600));
    auto *lead = kit::text(TextRole::BodyMedium,
        QStringLiteral("Paste a profile URL or just the handle — fill in any channels you want to track."),
        [] { return AppTheme::txtSecondary(); });
    lead->setWordWrap(true);
    column->addWidget(lead);

    auto *labelBlock = new QVBoxLayout;
    labelBlock->setSpacing(6);
    labelBlock->addWidget(smallLabel(QStringLiteral("Label (optional)")));
    ElegantTextFieldOptions labelOptions;
    labelOptions.hint = QStringLiteral("e.g. Main rival");
    m_label = new ElegantTextField(labelOptions);
    m_label->setObjectName(QStringLiteral("competitorLabel"));
    labelBlock->addWidget(m_label);
    column->addLayout(labelBlock);

    auto *channels = new QVBoxLayout;
    channels->setSpacing(12);
    channels->addWidget(smallLabel(QStringLiteral("Channels")));
    // The fields exist before the buttons, and a change of text calls restate(), which uses both
    // buttons; so no field may be given text until m_add and m_cancel are made.
    for (const Platform &platform : platforms())
        channels->addWidget(channelRow(platform));
    column->addLayout(channels);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new CleanButton(QStringLiteral("Cancel"), CleanButtonVariant::Ghost);
    m_cancel->setObjectName(QStringLiteral("competitorCancel"));
    buttons->addWidget(m_cancel);
    m_add = new CleanButton(QStringLiteral("Add"), CleanButtonVariant::Ghost);
    m_add->setObjectName(QStringLiteral("competitorAdd"));
    m_add->setLabelColor([] { return AppTheme::accent(); });
    buttons->addWidget(m_add);
    column->addLayout(buttons);
    // Gives the buttons their first actions; with the channels still empty, "Add" has none.
    restate();
}

// Records the edit in m_channels, from which the handles are later read, so a field made elsewhere
// would not be sent.
QWidget *AddCompetitorDialog::channelRow(const Platform &platform)
{
    auto [holder, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 4);
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("channel:") + platform.platform);
    m_channels.append({ platform.platform, edit });
    connect(edit, &QLineEdit::textChanged, this, [this, edit, platform](const QString &text) {
        const QString handle = normalizeHandle(platform, text);
        // setText() emits textChanged again and so runs this closure nested. Normalizing just
        // removes characters, so the text gets shorter each time and the nesting ends: "@@maya"
        // becomes "@maya", then "maya".
        if (handle != text) {
            edit->setText(handle);
            edit->setCursorPosition(int(handle.size()));
        }
        restate();
    });
    column->addWidget(new ChannelBox(platform.prefix, edit));
    column->addWidget(kit::text(
        TextRole::BodySmall, QStringLiteral("e.g. ") + platform.example, [] { return AppTheme::txtTertiary(); }));
    return holder;
}

// The word is compared exactly: "TWITTER" finds its field, "twitter" gives nullptr.
QLineEdit *AddCompetitorDialog::channelField(const QString &platform) const
{
    for (const auto &[word, edit] : m_channels)
        if (word == platform)
            return edit;
    return nullptr;
}

// The label does not count, since a request needs a platform and a handle.
bool AddCompetitorDialog::hasAnyHandle() const
{
    return std::any_of(m_channels.begin(), m_channels.end(),
        [](const QPair<QString, QLineEdit *> &channel) { return !channel.second->text().trimmed().isEmpty(); });
}

// Has to run after each change to a channel or to m_submitting, as the buttons do not watch
// either. During a submit both lose their action.
void AddCompetitorDialog::restate()
{
    m_add->setLoading(m_submitting);
    if (m_submitting || !hasAnyHandle())
        m_add->setOnPressed({});
    else
        m_add->setOnPressed([this] { detachTask(submit(), this, "adding a competitor"); });
    if (m_submitting)
        m_cancel->setOnPressed({});
    else
        m_cancel->setOnPressed([this] {
            // An explicit false, which show() can tell from a dismissal that leaves no result.
            if (ModalOverlay *overlay = ModalOverlay::of(this))
                overlay->finish(QVariant(false));
        });
}

QCoro::Task<void> AddCompetitorDialog::submit()
{
    QList<QPair<QString, QString>> filled;
    for (const auto &[word, edit] : m_channels)
        if (const QString handle = edit->text().trimmed(); !handle.isEmpty())
            filled.append({ word, handle });
    // The method can be called without the button, so it tests again what restate() tests.
    if (filled.isEmpty() || m_submitting)
        co_return;
    // Set before the first wait, so a second call made meanwhile stops at the test above.
    m_submitting = true;
    restate();
    const QString label = m_label->text().trimmed();
    // The dialog can be destroyed during the waits; this pointer then turns null, and the check
    // after the loop comes before members are used again.
    QPointer<AddCompetitorDialog> self(this);
    // Every request is on its way before the first answer is awaited.
    std::vector<QCoro::Task<bool>> requests;
    requests.reserve(size_t(filled.size()));
    for (const auto &[word, handle] : filled)
        requests.push_back(m_service.addCompetitor(word, handle, label));
    qsizetype added = 0;
    // Awaited in sending order, though the requests run side by side. A false answer is just not
    // counted.
    for (QCoro::Task<bool> &request : requests)
        if (co_await request)
            ++added;
    if (!self)
        co_return;
    const qsizetype sent = filled.size();
    if (added >= 1) {
        // Fetched before finish(), which may take the dialog down; the toasts below use this
        // reference and local numbers, no members. With three sent and two added, the dialog
        // closes with true and warns "Added 2, 1 failed".
        const PageContext &context = m_context;
        if (ModalOverlay *overlay = ModalOverlay::of(this))
            overlay->finish(QVariant(true));
        if (added == sent)
            context.toast(ToastVariant::Success,
                QStringLiteral("Added %1 channel%2").arg(added).arg(added == 1 ? QString() : QStringLiteral("s")));
        else
            context.toast(ToastVariant::Warning, QStringLiteral("Added %1, %2 failed").arg(added).arg(sent - added));
        co_return;
    }
    // Nothing was added, so the overlay stays open with the entered text, and restate() gives the
    // buttons their actions back.
    m_submitting = false;
    restate();
    m_context.toast(
        ToastVariant::Error, QStringLiteral("Failed to add competitor"), QStringLiteral("Please try again."));
}

// The page, its context and the client outlive the dialog that is awaited here.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
QCoro::Task<std::optional<bool>> AddCompetitorDialog::show(QWidget *page, const PageContext &context, DioClient &client)
{
    ModalOptions options;
    options.maxWidth = 520;
    options.edgeMargin = 24;
    const std::optional<QVariant> result = co_await showModal(page, new AddCompetitorDialog(context, client), options);
    // No result is passed on as none instead of being read as the false of "Cancel".
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}
