/*
 * Asks in a sheet what to turn the open document into, or where to publish it, and sends the
 * answer as one worded chat turn. convert and publish take the same path: show the sheet, wait for
 * its result map, word it through PanelChatText and pass the turn to sendAndTell. The sheets send
 * nothing themselves; they give closeModal a QVariantMap whose keys ("target", "chapter", "keys",
 * "note") must match on both sides. The widgets may go away during a wait, so the context is held
 * in a QPointer and tested again afterwards.
 */
#include "widgets/artifact_panel/panel_chat_actions.h"

#include "services/chat/chat_service.h"
#include "services/connections/oauth_connection_service.h"
#include "services/documents/markdown_buffer.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/toast.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

ElegantLabel *sheetText(const QString &text, TextRole role, bool secondary, QWidget *parent)
{
    auto *label = new ElegantLabel(text, parent);
    label->setStyle(AppTheme::textStyle(role));
    label->setWordWrap(true);
    // The colour is given as a function rather than a fixed value, so the label can ask the theme
    // for it again.
    if (secondary)
        label->setColorFunction([] { return AppTheme::txtSecondary(); });
    return label;
}

// A sheet's column, opened with its headline and the line under it. The
// sheet takes the keyboard so Enter can send it.
QVBoxLayout *sheetOpening(QWidget *sheet, const QString &headline, const QString &body)
{
    sheet->setFocusPolicy(Qt::StrongFocus);
    auto *column = kit::columnLayout(sheet, { 0, 0, 0, 0 }, 10);
    column->addWidget(sheetText(headline, TextRole::HeadlineSmall, false, sheet));
    column->addWidget(sheetText(body, TextRole::BodySmall, true, sheet));
    return column;
}

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both have to be
// tested.
bool isSubmitKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

namespace PanelChatText {

// Without a chapter the wording speaks of the whole document; with one, the title goes in between
// double quotes. For Slides and the chapter Intro the result is: Turn the chapter "Intro" of this
// document into a slide deck. A target outside the enum, possible because convert casts it from an
// int, falls through both switches and gives an empty string.
QString convertInstruction(ConvertTarget target, const std::optional<QString> &chapter)
{
    if (!chapter) {
        switch (target) {
        case ConvertTarget::Illustration:
            return QStringLiteral("Create an illustration for this document.");
        case ConvertTarget::Narration:
            return QStringLiteral("Narrate this document as audio.");
        case ConvertTarget::Slides:
            return QStringLiteral("Turn this document into a slide deck.");
        }
    }
    // value_or matters for an unknown target without a chapter, which gets this far with nothing
    // in the optional.
    const QString quoted = QLatin1Char('"') + chapter.value_or(QString()) + QLatin1Char('"');
    switch (target) {
    case ConvertTarget::Illustration:
        return QStringLiteral("Create an illustration for the chapter %1 of this document.").arg(quoted);
    case ConvertTarget::Narration:
        return QStringLiteral("Narrate the chapter %1 of this document as audio.").arg(quoted);
    case ConvertTarget::Slides:
        return QStringLiteral("Turn the chapter %1 of this document into a slide deck.").arg(quoted);
    }
    return {};
}

// The keys are lower case because connectedAccounts lowers its provider names and PublishSheet
// looks these up in that map. The list order is the order of the sheet's rows, so a markdown
// document shows LinkedIn above Twitter.
QStringList publishPlatforms(PublishArtifactKind kind)
{
    switch (kind) {
    case PublishArtifactKind::Deck:
        return { QStringLiteral("linkedin") };
    case PublishArtifactKind::Image:
    case PublishArtifactKind::Video:
        return { QStringLiteral("twitter"), QStringLiteral("linkedin"), QStringLiteral("instagram"),
            QStringLiteral("facebook") };
    case PublishArtifactKind::Markdown:
        return { QStringLiteral("linkedin"), QStringLiteral("twitter") };
    }
    return {};
}

QString platformLabel(const QString &key)
{
    static const QHash<QString, QString> labels { { QStringLiteral("twitter"), QStringLiteral("Twitter") },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn") },
        { QStringLiteral("instagram"), QStringLiteral("Instagram") },
        { QStringLiteral("facebook"), QStringLiteral("Facebook") } };
    // A key without an entry is its own label, so a platform missing from this table still shows
    // some text.
    return labels.value(key, key);
}

QString joinWithAnd(const QStringList &labels)
{
    // value(0) gives an empty string for an empty list, where labels[0] would be out of range; a
    // single label comes back as it is.
    if (labels.size() < 2)
        return labels.value(0);
    if (labels.size() == 2)
        return labels[0] + QStringLiteral(" and ") + labels[1];
    return labels.mid(0, labels.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", and ") + labels.last();
}

// The platforms are named in the order of the keys. Keys linkedin and twitter with the note " keep
// it short " give "Publish this to LinkedIn and Twitter. Note: keep it short". A note of nothing
// but white space is left out.
QString publishInstruction(const QStringList &keys, const QString &note)
{
    QStringList labels;
    for (const QString &key : keys)
        labels.append(platformLabel(key));
    QString text = QStringLiteral("Publish this to ") + joinWithAnd(labels) + QLatin1Char('.');
    if (!note.trimmed().isEmpty())
        text += QStringLiteral(" Note: ") + note.trimmed();
    return text;
}

} // namespace PanelChatText

ConvertSheet::ConvertSheet(const QStringList &chapters, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("convertSheet"));
    QVBoxLayout *column = sheetOpening(this, QStringLiteral("What should I make from this?"),
        QStringLiteral("Pick what to create. I'll draft it and bring it back to you for review."));
    m_targets = new QButtonGroup(this);
    const struct
    {
        ConvertTarget target;
        const char *label;
        const char *description;
    } rows[] = {
        { ConvertTarget::Illustration, "Illustration", "One image for this piece, or a chapter of it." },
        { ConvertTarget::Narration, "Narration", "An audio read-through, start to finish." },
        { ConvertTarget::Slides, "Slides", "A slide deck built from the writing." },
    };
    for (const auto &row : rows) {
        auto *radio = new QRadioButton(
            QString::fromUtf8(row.label) + QStringLiteral(" — ") + QString::fromUtf8(row.description), this);
        radio->setChecked(row.target == m_target);
        // The enum value doubles as the button's id, which lets idClicked cast straight back to a
        // ConvertTarget and lets select() find the button by its target.
        m_targets->addButton(radio, int(row.target));
        column->addWidget(radio);
    }
    connect(m_targets, &QButtonGroup::idClicked, this, [this](int id) { m_target = ConvertTarget(id); });
    // m_chapters stays null for a document without chapters, so the other methods test it before
    // use.
    if (!chapters.isEmpty()) {
        column->addWidget(sheetText(QStringLiteral("Scope"), TextRole::LabelLarge, false, this));
        m_chapters = new QComboBox(this);
        m_chapters->setObjectName(QStringLiteral("convertScope"));
        // The first entry carries no data and stands for the whole document. The chapters start at
        // index 1 with their title as data, and submit() and selectChapter() both rely on that
        // layout.
        m_chapters->addItem(QStringLiteral("Whole document"));
        for (const QString &chapter : chapters)
            m_chapters->addItem(chapter, chapter);
        column->addWidget(m_chapters);
    }
    auto *actions = new QHBoxLayout;
    actions->addWidget(new CleanButton(
        QStringLiteral("Cancel"), CleanButtonVariant::Ghost, [this] { closeModal(this); }, this));
    actions->addStretch(1);
    actions->addWidget(new CleanButton(
        QStringLiteral("Create"), CleanButtonVariant::Primary, [this] { submit(); }, this));
    column->addLayout(actions);
}

// idClicked fires for clicks by the user, not for setChecked, so the target has to be stored here
// as well as shown.
void ConvertSheet::select(ConvertTarget target)
{
    m_target = target;
    if (QAbstractButton *button = m_targets->button(int(target)))
        button->setChecked(true);
}

void ConvertSheet::selectChapter(std::optional<QString> chapter)
{
    if (!m_chapters)
        return;
    // findData answers -1 for a title that is not in the list, and the max turns that into 0, so
    // an unknown chapter selects the whole document.
    const int index = chapter ? m_chapters->findData(*chapter) : 0;
    m_chapters->setCurrentIndex(std::max(index, 0));
}

void ConvertSheet::submit()
{
    QVariantMap result { { QStringLiteral("target"), int(m_target) } };
    // The chapter key is left out for index 0, and convert takes its absence as the whole
    // document. Picking the second of three chapters (index 2) adds that chapter's title.
    if (m_chapters && m_chapters->currentIndex() > 0)
        result.insert(QStringLiteral("chapter"), m_chapters->currentData().toString());
    closeModal(this, result);
}

void ConvertSheet::keyPressEvent(QKeyEvent *event)
{
    if (isSubmitKey(event)) {
        submit();
        return;
    }
    QWidget::keyPressEvent(event);
}

PublishSheet::PublishSheet(PublishArtifactKind kind, QWidget *parent)
    : QWidget(parent)
    , m_platforms(PanelChatText::publishPlatforms(kind))
{
    setObjectName(QStringLiteral("publishSheet"));
    QVBoxLayout *column = sheetOpening(this, QStringLiteral("Where should this go?"),
        QStringLiteral("Pick where to send this. I'll draft a post for each and bring them back for you to review "
                       "before anything goes out."));
    m_rows = new QWidget(this);
    // The layout installs itself on m_rows, and rebuildRows() fetches it again through layout(),
    // so no pointer to it is kept.
    new QVBoxLayout(m_rows);
    m_rows->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_rows);
    column->addWidget(
        sheetText(QStringLiteral("Anything the posts should say or emphasize?"), TextRole::LabelLarge, false, this));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("publishNote"));
    m_note->setPlaceholderText(QStringLiteral("Optional, e.g. keep it upbeat, mention the launch date"));
    // Room for four lines of the note's font plus 12 px: a line spacing of 16 px gives 4 * 16 + 12
    // = 76 px.
    m_note->setFixedHeight(4 * m_note->fontMetrics().lineSpacing() + 12);
    column->addWidget(m_note);
    auto *actions = new QHBoxLayout;
    actions->addWidget(new CleanButton(
        QStringLiteral("Cancel"), CleanButtonVariant::Ghost, [this] { closeModal(this); }, this));
    actions->addStretch(1);
    // The button starts with no action; rebuildRows() gives it one once something is selected.
    m_publish = new CleanButton(QStringLiteral("Publish"), CleanButtonVariant::Primary, {}, this);
    actions->addWidget(m_publish);
    column->addLayout(actions);
    // This has to come after m_rows and m_publish are created, since rebuildRows() uses both. At
    // this point m_loading is still true, so the rows appear disabled.
    rebuildRows();
}

// Ends the loading state, also when the map is empty: each row then asks for its account to be
// connected. The selection is left as it is; it is empty on the first call, because toggle()
// refuses keys while m_connected is empty.
void PublishSheet::setConnections(const QHash<QString, bool> &connected)
{
    m_connected = connected;
    m_loading = false;
    rebuildRows();
}

void PublishSheet::toggle(const QString &key)
{
    // A platform without a connected account cannot be picked.
    if (!m_connected.value(key))
        return;
    // Appending keeps the order of ticking, which is the order the platforms are named in the
    // message. Unticking a platform and ticking it again moves it to the end.
    if (m_selected.contains(key))
        m_selected.removeAll(key);
    else
        m_selected.append(key);
    rebuildRows();
}

// Builds the boxes anew from m_platforms, m_connected, m_selected and m_loading, so a change to
// one of these shows after the next call. It also runs from a box's own clicked signal, through
// toggle(), while that box is among those being cleared.
void PublishSheet::rebuildRows()
{
    QLayout *rows = m_rows->layout();
    RetiredWidgets::clearLayout(rows);
    for (const QString &key : std::as_const(m_platforms)) {
        const QString label = PanelChatText::platformLabel(key);
        const bool connected = m_connected.value(key);
        // The three texts for LinkedIn are "LinkedIn…" while loading, "LinkedIn" when connected
        // and "LinkedIn — Connect LinkedIn first" otherwise.
        auto *box = new QCheckBox(m_loading ? label + QStringLiteral("…")
                : connected                 ? label
                            : label + QStringLiteral(" — Connect ") + label + QStringLiteral(" first"),
            m_rows);
        box->setObjectName(QStringLiteral("publishPlatform_") + key);
        box->setEnabled(!m_loading && connected);
        box->setChecked(m_selected.contains(key));
        connect(box, &QCheckBox::clicked, this, [this, key] { toggle(key); });
        rows->addWidget(box);
    }
    // An empty function takes the action away while nothing is selected. submit() makes the same
    // test itself, because Enter reaches it without going through the button.
    m_publish->setOnPressed(m_selected.isEmpty() ? std::function<void()>() : [this] { submit(); });
}

void PublishSheet::submit()
{
    if (m_selected.isEmpty())
        return;
    closeModal(this,
        QVariantMap { { QStringLiteral("keys"), m_selected }, { QStringLiteral("note"), m_note->toPlainText() } });
}

void PublishSheet::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the text while the note has the focus, where it starts a new line, so it
    // must not close the sheet from there.
    if (isSubmitKey(event) && !m_note->hasFocus()) {
        submit();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace PanelChatActions {

namespace {

// Sends the turn and tells how it went: `sentMessage` under "Sent", or that
// it could not be sent. Nothing shows once the context has gone.
QCoro::Task<bool> sendAndTell(
    QPointer<QWidget> context, PanelChatSender sender, PanelChatTurn turn, QString sentMessage)
{
    // The sender must not be empty; convert and publish check that before they call. It is a
    // by-value parameter and so lives in this coroutine's frame until the send is over. A sender
    // that is itself a lambda coroutine reads its captures from that closure and needs it alive
    // for as long.
    QCoro::Task<bool> sending = sender(std::move(turn));
    const bool sent = co_await std::move(sending);
    if (context) {
        if (sent)
            showSuccess(context, QStringLiteral("Sent"), sentMessage);
        else
            showError(context, QStringLiteral("Couldn't send that"), QStringLiteral("Try again in a moment."));
    }
    co_return sent;
}

} // namespace

QCoro::Task<bool> convert(QPointer<QWidget> context, PanelChatSender sender, QString backendArtifactId,
    std::function<QString()> fingerprint, QString markdown)
{
    QStringList chapters;
    for (const ManuscriptChapterHeading &heading : ManuscriptToc::parse(markdown))
        chapters.append(heading.title);
    ElegantSheetOptions options;
    options.title = QStringLiteral("Convert to…");
    options.scrollable = true;
    QCoro::Task<std::optional<QVariant>> asking = showElegantSheet(context, new ConvertSheet(chapters), options);
    const std::optional<QVariant> answer = co_await std::move(asking);
    // No answer means the sheet was cancelled. The context is tested again because it may have
    // been destroyed while the sheet was open, and an empty sender means there is no chat to send
    // to.
    if (!answer || !context || !sender)
        co_return false;
    const QVariantMap map = answer->toMap();
    std::optional<QString> chapter;
    if (map.contains(QStringLiteral("chapter")))
        chapter = map.value(QStringLiteral("chapter")).toString();
    // The fingerprint is taken here, after the sheet has closed, so that it describes the document
    // as it is when the turn is sent and not when the sheet was opened.
    const PanelChatTurn turn { PanelChatText::convertInstruction(
                                   ConvertTarget(map.value(QStringLiteral("target")).toInt()), chapter),
        backendArtifactId, fingerprint ? fingerprint() : QString() };
    QString sentMessage = QStringLiteral("Check the conversation, I'll drop it there for you to review.");
    QCoro::Task<bool> telling = sendAndTell(context, std::move(sender), turn, std::move(sentMessage));
    co_return co_await std::move(telling);
}

QCoro::Task<bool> publish(QPointer<QWidget> context, PanelChatSender sender, QString backendArtifactId,
    PublishArtifactKind kind, std::function<QString()> fingerprint,
    std::function<QCoro::Task<QHash<QString, bool>>()> connections)
{
    auto *sheet = new PublishSheet(kind);
    QPointer<PublishSheet> guardedSheet(sheet);
    ElegantSheetOptions options;
    options.title = QStringLiteral("Publish");
    options.scrollable = true;
    // A QCoro task starts running when it is called, so the sheet is already opening here. Its
    // answer is awaited further down, which leaves the accounts to load while the user sees the
    // sheet.
    QCoro::Task<std::optional<QVariant>> asking = showElegantSheet(context, sheet, options);
    if (connections) {
        QCoro::Task<QHash<QString, bool>> loading = connections();
        const QHash<QString, bool> connected = co_await std::move(loading);
        // The user may have closed the sheet while the accounts were loading, so it is reached
        // through the QPointer.
        if (guardedSheet)
            guardedSheet->setConnections(connected);
    } else if (guardedSheet) {
        // With no way to ask for accounts the sheet still has to leave its loading state; the
        // empty map shows all platforms as not connected.
        guardedSheet->setConnections({});
    }
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (!answer || !context || !sender)
        co_return false;
    const QVariantMap map = answer->toMap();
    const QStringList keys = map.value(QStringLiteral("keys")).toStringList();
    if (keys.isEmpty())
        co_return false;
    const PanelChatTurn turn { PanelChatText::publishInstruction(keys, map.value(QStringLiteral("note")).toString()),
        backendArtifactId, fingerprint ? fingerprint() : QString() };
    QString sentMessage = QStringLiteral(
        "Check the conversation, I'll drop the drafts there for you to review before anything goes out.");
    QCoro::Task<bool> telling = sendAndTell(context, std::move(sender), turn, std::move(sentMessage));
    co_return co_await std::move(telling);
}

} // namespace PanelChatActions

// Gives an empty sender when there is no composer or it has no chat. Otherwise the chat is looked
// up again on each send, so the turn goes to the one the composer has at that moment, or is
// answered with false if it has none.
PanelChatSender PanelChatActions::composerSender(QPointer<FloatingComposerSession> composer)
{
    if (!composer || !composer->chatService())
        return {};
    return [composer](PanelChatTurn turn) -> QCoro::Task<bool> {
        QPointer<ChatService> chat = composer ? composer->chatService() : nullptr;
        if (!chat)
            co_return false;
        ChatService::SendOptions options;
        options.activeArtifactId = turn.activeArtifactId;
        options.activeArtifactFingerprint = turn.fingerprint;
        QCoro::Task<bool> sending = chat->sendMessage(turn.text, options);
        co_return co_await std::move(sending);
    };
}

QCoro::Task<QHash<QString, bool>> PanelChatActions::connectedAccounts(DioClient *client)
{
    const OAuthConnectionService oauth(*client);
    QCoro::Task<QList<OAuthConnection>> fetching = oauth.fetchConnections();
    const QList<OAuthConnection> connections = co_await std::move(fetching);
    QHash<QString, bool> connected;
    // The provider is lowered to match the keys of publishPlatforms(). If a provider comes up
    // twice, insert() overwrites, so the last entry in the list decides.
    for (const OAuthConnection &connection : connections)
        connected.insert(connection.provider.toLower(), connection.connected);
    co_return connected;
}
