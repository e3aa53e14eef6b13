/*
 * Builds one comment row with its actions and runs the sending of a reply. The constructor lays
 * everything out from the inputs once; afterwards only the reply box changes, driven by
 * m_replyOpen and m_sending. Whatever changes either flag must call refreshReplyBox(), which
 * brings the widgets in line with both. A reply goes from the field through sendReply() into a
 * detached coroutine that may outlive the tile, so it holds the tile by a guarded pointer.
 */
#include "widgets/social/comment_tile.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/letter_avatar.h"
#include "utils/detached_task.h"
#include "utils/format_utils.h"
#include "widgets/social/social_cards.h"
#include "widgets/social/social_post.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr QRgb kCommentAccent = 0xFFD97548;
constexpr QRgb kCommentDestructive = 0xFFEF5350;

TextActionButton *commentLink(
    const QString &text, const QString &name, std::function<QColor()> color, std::function<void()> onPressed)
{
    auto *link = new TextActionButton(text, std::move(onPressed));
    link->setObjectName(name);
    link->setPadding({ 0, 2, 0, 2 });
    link->setFontPx(12, 600);
    link->setTextStyleColor(std::move(color));
    return link;
}

} // namespace

CommentTile::CommentTile(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("commentTile"));
    auto *row = kit::rowLayout(this, { 0, 4, 0, 4 }, 10);
    // Without an author the avatar is given an empty string and the name label is left out.
    const QString author = m_in.author.value_or(QString());
    auto *avatar = new LetterAvatar(author, 16,
        LetterAvatar::Look { [] { return AppTheme::bgTertiary(); }, [] { return AppTheme::txtSecondary(); } });
    avatar->setObjectName(QStringLiteral("commentAvatar"));
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *header = new QHBoxLayout;
    if (!author.isEmpty()) {
        auto *name = kit::text(TextRole::LabelLarge, author, {}, 700);
        name->setObjectName(QStringLiteral("commentAuthor"));
        header->addWidget(name);
    }
    // The stretch keeps the age at the right edge even when there is no name before it.
    header->addStretch(1);
    if (m_in.timestamp) {
        // The age is worked out against the supplied "now", not the clock, and does not advance
        // while the tile is shown.
        auto *age = kit::text(
            TextRole::LabelSmall, socialtext::ago(*m_in.timestamp, m_in.now), [] { return AppTheme::txtTertiary(); });
        age->setObjectName(QStringLiteral("commentAge"));
        header->addWidget(age);
    }
    column->addLayout(header);
    // Copied to a local so the colour function needs no pointer to the tile. The flag is not
    // updated later: Hide and Unhide only call back, and a changed look takes a tile built from
    // new inputs.
    const bool hidden = m_in.hidden;
    auto *text = kit::text(TextRole::BodyMedium, m_in.text,
        [hidden] { return hidden ? AppTheme::txtTertiary() : AppTheme::txtPrimary(); });
    text->setObjectName(QStringLiteral("commentText"));
    text->setItalic(hidden);
    column->addWidget(text);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(14);
    if (m_in.likeCount > 0) {
        actions->addWidget(new SocialGlyph(socialglyph::kHeart, 12, [] { return AppTheme::txtTertiary(); }));
        auto *likes
            = kit::text(TextRole::LabelSmall, formatCount(m_in.likeCount), [] { return AppTheme::txtTertiary(); });
        likes->setObjectName(QStringLiteral("commentLikes"));
        actions->addWidget(likes);
    }
    // The same condition guards the reply box further down. refreshReplyBox() checks only
    // m_replyBox before it uses this link, so the two conditions must stay the same.
    if (m_in.onReply) {
        m_replyLink = commentLink(
            QStringLiteral("Reply"), QStringLiteral("commentReply"), [] { return QColor::fromRgba(kCommentAccent); },
            [this] { toggleReply(); });
        actions->addWidget(m_replyLink);
    }
    // Hide and Delete are present even when no callback was given; a press then does nothing.
    actions->addWidget(commentLink(
        hidden ? QStringLiteral("Unhide") : QStringLiteral("Hide"), QStringLiteral("commentHide"),
        [] { return AppTheme::txtTertiary(); },
        [this] {
            if (m_in.onToggleHide)
                m_in.onToggleHide();
        }));
    actions->addWidget(commentLink(
        QStringLiteral("Delete"), QStringLiteral("commentDelete"), [] { return QColor::fromRgba(kCommentDestructive); },
        [this] {
            if (m_in.onDelete)
                m_in.onDelete();
        }));
    actions->addStretch(1);
    column->addLayout(actions);

    if (m_in.onReply) {
        m_replyBox = new QWidget;
        m_replyBox->setObjectName(QStringLiteral("replyBox"));
        auto *box = kit::rowLayout(m_replyBox, { 0, 4, 0, 0 }, 8);
        ElegantTextFieldOptions options;
        options.hint = QStringLiteral("Write a reply...");
        m_field = new ElegantTextField(options);
        m_field->setObjectName(QStringLiteral("replyField"));
        m_field->setOnSubmitted([this](const QString &) { sendReply(); });
        box->addWidget(m_field, 1);
        auto *send = commentLink(
            QStringLiteral("Send"), QStringLiteral("replySend"), [] { return QColor::fromRgba(kCommentAccent); },
            [this] { sendReply(); });
        m_send = send;
        box->addWidget(send);
        m_spinner = new CircularLoader(nullptr, 18, 2, QColor::fromRgba(kCommentAccent));
        box->addWidget(m_spinner);
        column->addWidget(m_replyBox);
        // m_replyOpen is still false, so this hides the box. It matters that it does: the box has
        // no parent until the column joins the row below, and showing a parentless widget would
        // open it as a separate window.
        refreshReplyBox();
    }
    row->addLayout(column, 1);
}

void CommentTile::toggleReply()
{
    if (!m_in.onReply)
        return;
    // Only the flag for the box flips; a reply already on its way is not stopped.
    m_replyOpen = !m_replyOpen;
    refreshReplyBox();
}

void CommentTile::setReplyText(const QString &text)
{
    if (m_field)
        m_field->setText(text);
}

QString CommentTile::replyText() const
{
    return m_field ? m_field->text() : QString();
}

void CommentTile::sendReply()
{
    // Enter in the field and the Send link both lead here, so the m_sending test keeps a second
    // trigger from posting the same reply twice.
    if (!m_in.onReply || m_sending)
        return;
    const QString text = replyText().trimmed();
    if (text.isEmpty())
        return;
    // Set before the coroutine is created, because a QCoro task runs at once up to its first
    // suspension. If onReply finished without suspending, setting the flag afterwards would leave
    // the box locked.
    m_sending = true;
    refreshReplyBox();
    detachTask(send(QPointer<CommentTile>(this), text), this, "sending a comment reply");
}

// Static and with its arguments by value, so the coroutine frame owns the guarded pointer and the
// text instead of relying on a raw "this" across the wait.
QCoro::Task<void> CommentTile::send(QPointer<CommentTile> self, QString text)
{
    bool sent = false;
    try {
        co_await self->m_in.onReply(text);
        sent = true;
    } catch (...) {
        // The list has told the user why; the box keeps the text.
    }
    // The tile may have been deleted during the wait, for example when the list was rebuilt. The
    // guarded pointer is then null and no member may be touched.
    if (!self)
        co_return;
    // Cleared on success and failure alike, so a failed reply can be sent again.
    self->m_sending = false;
    if (sent) {
        self->m_field->clear();
        self->m_replyOpen = false;
    }
    self->refreshReplyBox();
}

void CommentTile::refreshReplyBox()
{
    if (!m_replyBox)
        return;
    m_replyBox->setVisible(m_replyOpen);
    m_replyLink->setText(m_replyOpen ? QStringLiteral("Cancel") : QStringLiteral("Reply"));
    // Locking the field during a send keeps the user from typing words that the clear() after a
    // success would wipe out.
    m_field->setEnabledField(!m_sending);
    m_send->setVisible(!m_sending);
    m_spinner->setVisible(m_sending);
}
