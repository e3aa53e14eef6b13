/*
 * Collects addresses and roles in editable rows and passes the checked list to the invites API.
 * The handlers change m_rows, m_error and m_saving, then call refresh(), which copies that state
 * onto the widgets and their press handlers. submit() and skip() both set m_saving and start
 * save(); a success reports through m_onDone and leaves m_saving set, while a failure clears it so
 * the user can try again. While it is set, adding, removing, sending and skipping return at once.
 */
#include "widgets/onboarding/team_invites_card.h"

#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/onboarding_dropdown_chip.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_text.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {

const QString kInvitesSendLabel = QStringLiteral("Send invites");
const QString kInvitesSavingLabel = QStringLiteral("Saving…");

// The bordered box around one row.
class InviteRowBox : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        paintOutlinedRoundedRect(painter, QRectF(rect()), AppTheme::bgSecondary(), AppTheme::bdrMedium(), 8);
    }
};

} // namespace

// The first row is made only after m_rowsColumn is in the card's layout, and the closing refresh()
// gives that row and the buttons their first state. From here on the card holds at least one row,
// since removeRow() refuses to take the last.
TeamInvitesCard::TeamInvitesCard(OnDone onDone, OnboardingTeamInvitesApi api, QWidget *parent)
    : ElegantCard(parent)
    , m_onDone(std::move(onDone))
    , m_api(std::move(api))
    , m_rowsColumn(new QVBoxLayout)
    , m_add(new TextActionButton(
          QStringLiteral("+  Add another"), [this] { addRow(); }, this))
    , m_errorLine(onboardingtext::error(QString(), this))
    , m_send(new PrimaryButton(
          kInvitesSendLabel, [this] { submit(); }, this))
    , m_skip(new TextActionButton(
          QStringLiteral("Skip — I'll invite my team later"), [this] { skip(); }, this))
{
    setObjectName(QStringLiteral("teamInvitesCard"));
    QVBoxLayout *column = contentLayout();
    column->setSpacing(12);
    column->addWidget(onboardingtext::heading(QStringLiteral("Who else should be in on this?"), this));
    column->addWidget(onboardingtext::body(
        QStringLiteral("Pull in the people who'll act on the drafts, approve the posts, and watch the inbox alongside "
                       "you. They'll get an email with a one-tap sign-in. Flying solo for now? Skip below — you can "
                       "invite anyone later from settings."),
        this));
    m_rowsColumn->setSpacing(8);
    column->addLayout(m_rowsColumn);
    m_add->setObjectName(QStringLiteral("addInviteRow"));
    column->addWidget(m_add, 0, Qt::AlignLeft);
    m_errorLine->setObjectName(QStringLiteral("invitesError"));
    column->addWidget(m_errorLine);
    m_send->setObjectName(QStringLiteral("sendInvites"));
    m_send->setWidth(PrimaryButton::fullWidth);
    column->addWidget(m_send);
    m_skip->setObjectName(QStringLiteral("skipInvites"));
    column->addWidget(m_skip, 0, Qt::AlignHCenter);
    m_rows.append(makeRow());
    refresh();
}

// Blanks at the ends are cut first, so a field of spaces counts as empty. The test is loose:
// "ann@site" fails for want of a dot, while "ann.b@site" passes because the dot may stand on
// either side of the "@".
std::optional<QString> TeamInvitesCard::emailProblem(const QString &typed)
{
    const QString email = typed.trimmed();
    if (email.isEmpty())
        return QStringLiteral("Email is required");
    if (!email.contains(u'@') || !email.contains(u'.'))
        return QStringLiteral("Looks malformed");
    return std::nullopt;
}

QLineEdit *TeamInvitesCard::emailField(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).email : nullptr;
}

QString TeamInvitesCard::roleLabel(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).roleChip->label() : QString();
}

// A row out of range reads as a default Row, so the answer is then the editor role. rowError()
// works the same way and gives no error.
TeamInviteRole TeamInvitesCard::role(int row) const
{
    return m_rows.value(row).role;
}

std::optional<QString> TeamInvitesCard::rowError(int row) const
{
    return m_rows.value(row).error;
}

// Builds the widgets and places the box in m_rowsColumn, but does not store the row: the caller
// appends it to m_rows and then calls refresh(), which sets the chip's label and handler and hides
// the empty error line.
TeamInvitesCard::Row TeamInvitesCard::makeRow()
{
    Row row;
    auto *box = new InviteRowBox(this);
    row.box = box;
    auto *boxColumn = kit::columnLayout(box, { 12, 6, 8, 6 }, 4);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    row.email = new QLineEdit(box);
    row.email->setObjectName(QStringLiteral("inviteEmail"));
    row.email->setFrame(false);
    row.email->setMinimumHeight(34);
    row.email->setPlaceholderText(QStringLiteral("teammate@yourcompany.com"));
    row.email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    row.email->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    line->addWidget(row.email, 1);
    row.roleChip = new OnboardingDropdownChip(box);
    row.roleChip->setObjectName(QStringLiteral("inviteRole"));
    line->addWidget(row.roleChip);
    auto *remove = new QToolButton(box);
    remove->setObjectName(QStringLiteral("removeInviteRow"));
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAutoRaise(true);
    remove->setFont(AppTheme::iconFont(14));
    remove->setText(QString::fromUcs4(&onboardingglyph::kClose, 1));
    remove->setCursor(Qt::PointingHandCursor);
    // The row is found by its box, not by an index taken now, because indexes shift: with three
    // rows, removing row 0 turns row 2 into row 1.
    connect(remove, &QToolButton::clicked, this, [this, box] {
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).box == box) {
                removeRow(i);
                return;
            }
        }
    });
    row.remove = remove;
    line->addWidget(remove);
    boxColumn->addLayout(line);
    row.errorLine = onboardingtext::error(QString(), box);
    row.errorLine->setObjectName(QStringLiteral("inviteRowError"));
    boxColumn->addWidget(row.errorLine);
    m_rowsColumn->addWidget(box);
    // A child added to a parent already on screen starts hidden, which matters for rows added
    // later through addRow().
    box->show();
    return row;
}

void TeamInvitesCard::addRow()
{
    if (m_saving)
        return;
    m_rows.append(makeRow());
    refresh();
}

void TeamInvitesCard::removeRow(int row)
{
    if (m_saving || m_rows.size() <= 1 || row < 0 || row >= m_rows.size())
        return;
    // Later: the row's own button is still on the stack of this click.
    m_rows.takeAt(row).box->deleteLater();
    // When two rows become one, this also hides the remaining row's remove button.
    refresh();
}

// There is no m_saving check: collect() has already copied the roles being saved, so a change
// during a save counts only for a later attempt.
void TeamInvitesCard::setRole(int row, TeamInviteRole role)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].role = role;
    refresh();
}

// The chip is looked up twice: now, to mark the row's current role in the menu, and again when a
// role is picked, because rows may have been removed while the menu was open.
void TeamInvitesCard::openRoleMenu(QWidget *chip)
{
    int index = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).roleChip == chip)
            index = i;
    }
    if (index < 0)
        return;
    QList<ElegantPopupItem<TeamInviteRole>> items;
    for (const TeamInviteRole role : { TeamInviteRole::admin, TeamInviteRole::editor, TeamInviteRole::viewer }) {
        items.append({ role, teamInviteRoleLabel(role), onboardingglyph::kCheck, std::nullopt, true, false,
            role == m_rows.at(index).role });
    }
    // Becomes null once the chip is deleted. If the row was removed but its box still awaits
    // deletion, the loop in the callback finds no match and the pick is dropped.
    QPointer<QWidget> anchor(chip);
    showElegantPopup<TeamInviteRole>(chip, items, [this, anchor](const TeamInviteRole &role) {
        if (!anchor)
            return;
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).roleChip == anchor)
                setRole(i, role);
        }
    });
}

std::optional<QList<TeamInvite>> TeamInvitesCard::collect()
{
    QList<TeamInvite> invites;
    bool anyBad = false;
    for (Row &row : m_rows) {
        row.error = emailProblem(row.email->text());
        if (row.error) {
            anyBad = true;
            continue;
        }
        invites.append({ row.email->text().trimmed(), row.role, {} });
    }
    if (anyBad) {
        m_error = QStringLiteral("Some rows need fixing");
        return std::nullopt;
    }
    return invites;
}

// A failed check clears m_saving again before refresh(), so the rows are editable while their
// messages show.
void TeamInvitesCard::submit()
{
    if (m_saving)
        return;
    m_saving = true;
    m_error.reset();
    std::optional<QList<TeamInvite>> invites = collect();
    if (!invites) {
        m_saving = false;
        refresh();
        return;
    }
    // Locks the fields and drops the press handlers before the request starts.
    refresh();
    detachTask(
        save(std::move(*invites), QStringLiteral("Couldn't save invites — try again.")), this, "team invites save");
}

// The rows are not checked or cleared, so what was typed is still there if the skip fails.
void TeamInvitesCard::skip()
{
    if (m_saving)
        return;
    m_saving = true;
    m_error.reset();
    refresh();
    detachTask(save({}, QStringLiteral("Couldn't skip — try again.")), this, "team invites skip");
}

// An empty result stands for failure. The arguments are taken by value because they must live on
// while the coroutine is suspended.
QCoro::Task<void> TeamInvitesCard::save(QList<TeamInvite> invites, QString failureText)
{
    // The card may be destroyed during the await, so no member is touched afterwards until this
    // has been checked.
    QPointer<TeamInvitesCard> self(this);
    std::optional<TeamInvitesSaveResult> result;
    try {
        // Both the call and the await are inside the try, so an exception from either ends in the
        // failure path below.
        QCoro::Task<TeamInvitesSaveResult> saving = m_api.save(std::move(invites));
        result = co_await std::move(saving);
    } catch (const std::exception &) {
        result.reset();
    }
    if (!self)
        co_return;
    if (result) {
        // The card stays in its saving state until the page replaces it.
        if (m_onDone)
            m_onDone(*result);
        // Nothing of the card is used after onDone, since the page may replace the card in that
        // call.
        co_return;
    }
    // The rows keep their text and roles, so sending again needs no retyping.
    m_error = failureText;
    m_saving = false;
    refresh();
}

// Safe to call repeatedly, as it only derives the widgets from the state. Any change to m_rows,
// m_error or m_saving needs a call here to become visible.
void TeamInvitesCard::refresh()
{
    const bool removable = m_rows.size() > 1;
    for (const Row &row : std::as_const(m_rows)) {
        row.roleChip->setLabel(teamInviteRoleLabel(row.role));
        // An empty function takes the action away during a save. The chip is captured instead of
        // the row's index, which removals can change.
        row.roleChip->setOnPressed(
            m_saving ? std::function<void()>() : [this, chip = row.roleChip] { openRoleMenu(chip); });
        row.remove->setVisible(removable);
        row.remove->setEnabled(!m_saving);
        row.email->setReadOnly(m_saving);
        row.errorLine->setText(row.error.value_or(QString()));
        row.errorLine->setVisible(row.error.has_value());
    }
    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
    m_send->setText(m_saving ? kInvitesSavingLabel : kInvitesSendLabel);
    m_send->setOnPressed(m_saving ? std::function<void()>() : [this] { submit(); });
    m_skip->setOnPressed(m_saving ? std::function<void()>() : [this] { skip(); });
    m_add->setOnPressed(m_saving ? std::function<void()>() : [this] { addRow(); });
}
