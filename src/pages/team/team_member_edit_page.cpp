/*
 * Edits one member's introduction, role and grants on top of a FormPage. The load closure stores
 * the role and grants twice, as loaded and as edited; the form handles the introduction, while
 * extras() builds the cards for the rest. flip() and chooseRole() change only the edited pair and
 * then redraw the widgets from it. The extra part counts as changed while the two pairs differ,
 * and a successful save or removal makes them equal again. During a save, setBusy() locks the role
 * field, the switches and the remove button.
 */
#include "pages/team/team_member_edit_page.h"

#include "pages/team/team_member_record.h"
#include "services/navigator.h"
#include "services/team_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/responsive_card_grid.h"
#include "utils/detached_task.h"
#include "utils/display_initials.h"
#include "widgets/page/page_host.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr QRgb kRemoveRed = 0xFFD9534F;

// Matches the exact upper-case role. Every other value, "MEMBER" and unknown roles included, gets
// the neutral tone.
ElegantTone toneForRole(const QString &role)
{
    if (role == QLatin1String("ADMIN"))
        return ElegantTone::Info;
    if (role == QLatin1String("VIEWER"))
        return ElegantTone::Success;
    return ElegantTone::Neutral;
}

QString displayName(const QJsonObject &record)
{
    // Trimmed first, so a name made only of blanks also shows as "Unknown".
    const QString name = record.value(QStringLiteral("name")).toString().trimmed();
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

// A record the editor cannot show truthfully is a failed load, never a form
// over guessed values.
void checkShape(const QJsonObject &record)
{
    // Null counts as absent, so both pass the check and take their defaults later; only a value of
    // the wrong type is refused.
    const auto present = [&record](const char *key) {
        const QJsonValue value = record.value(QLatin1String(key));
        return !value.isUndefined() && !value.isNull();
    };
    // A role sent as 3, for example, would otherwise fall back to "MEMBER" when read, and the next
    // save would write that guess to the server.
    if ((present("permissions") && !record.value(QStringLiteral("permissions")).isObject())
        || (present("role") && !record.value(QStringLiteral("role")).isString())
        || (present("introduction") && !record.value(QStringLiteral("introduction")).isString()))
        throw teammember::NotLoaded(QStringLiteral("Failed to load details"));
}

QWidget *heading(const QString &title, const QString &line)
{
    auto [box, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 4);
    column->addWidget(kit::text(TextRole::HeadlineSmall, title, {}, 600));
    ElegantLabel *sub = kit::text(TextRole::BodySmall, line, [] { return AppTheme::txtSecondary(); });
    sub->setWordWrap(true);
    column->addWidget(sub);
    return box;
}

} // namespace

// A closure or local type beside a coroutine, not a coroutine parameter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
TeamMemberEditPage::TeamMemberEditPage(const PageContext &context, QString userId, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_userId(std::move(userId))
{
    setObjectName(QStringLiteral("teamMemberEditPage"));
    FormPage::Spec spec;
    spec.title = QStringLiteral("Edit team member");
    FormPageField intro;
    intro.key = QStringLiteral("introduction");
    intro.label = QStringLiteral("Introduction");
    intro.hint = QStringLiteral("A short note about this team member");
    intro.lines = 2;
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    intro.read = [](const QJsonObject &record) { return record.value(QStringLiteral("introduction")).toString(); };
    spec.fields = { intro };
    spec.subject = QStringLiteral("this team member");
    // Turns null when the page is destroyed, which lets a load that finishes late notice that
    // there is no page to fill.
    QPointer<TeamMemberEditPage> self(this);
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.load = [self, http = &m_context.http, id = m_userId]() -> QCoro::Task<QJsonObject> {
        // Held by the frame: the closure may go with the page while this waits.
        // The coroutine frame keeps its own copy.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const QPointer<TeamMemberEditPage> page = self;
        TeamService service(*http);
        QCoro::Task<std::optional<QJsonObject>> reading = service.getTeamMemberDetails(id);
        const std::optional<QJsonObject> record = co_await std::move(reading);
        if (!record)
            throw teammember::NotLoaded();
        // Checked before anything is stored, so a refused record leaves the page's role and grants
        // as they were.
        checkShape(*record);
        // With the page gone only the writes to its members are skipped; the record is still
        // returned to whoever waits for the task.
        if (page) {
            // These members must be set before the record is returned, because extras() builds the
            // role chip and the switches from them and not from the record it is given.
            page->m_record = *record;
            page->m_loadedRole = record->value(QStringLiteral("role")).toString(QStringLiteral("MEMBER"));
            page->m_loadedGrants = teampermissions::fromRecord(record->value(QStringLiteral("permissions")));
            // Both pairs start equal, so a freshly loaded form has no changes in its extra part.
            page->m_role = page->m_loadedRole;
            page->m_grants = page->m_loadedGrants;
        }
        co_return *record;
    };
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.extra = [this](const QJsonObject &record) { return extras(record); };
    // A comparison rather than a flag: going back to the loaded role and grants by hand makes this
    // part unchanged again.
    spec.extraDirty = [this] { return m_role != m_loadedRole || m_grants != m_loadedGrants; };
    spec.submitLabel = QStringLiteral("Save changes");
    spec.submit = [this](FormPage::Values values) { return save(std::move(values)); };
    spec.onBack = [this] {
        if (m_context.navigator)
            m_context.navigator->pop();
    };
    m_form = new FormPage(context, spec);
    pagehost::fill(this, m_form);
}

// Builds the identity, role, permission and removal cards and keeps pointers to the parts that
// change later. It expects m_role and m_grants to be loaded already; the record is used only for
// the name, e-mail and primary mark.
QWidget *TeamMemberEditPage::extras(const QJsonObject &record)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("teamMemberEditExtras"));
    m_extras = holder;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Who is being edited; the role chip follows the role being edited.
    auto *identity = new ElegantCard;
    identity->setObjectName(QStringLiteral("memberIdentityCard"));
    auto *who = new QHBoxLayout;
    who->setSpacing(16);
    // Takes one letter from each of the first two words, so "Anna Berg" gives "AB"; a name without
    // initials gives "?".
    const DisplayInitials::InitialsRule twoWords { .second = DisplayInitials::InitialsRule::Second::SecondWord,
        .none = QStringLiteral("?") };
    who->addWidget(new teammember::MemberAvatar(56,
                       DisplayInitials::initials(record.value(QStringLiteral("name")).toString(), twoWords),
                       { QColor::fromRgba(0xFFD97548), QColor::fromRgba(0xFFB85C2E), std::nullopt, Qt::white }),
        0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(kit::text(TextRole::HeadlineSmall, displayName(record), {}, 700));
    const QString email = record.value(QStringLiteral("email")).toString();
    if (!email.isEmpty())
        words->addWidget(kit::text(TextRole::BodySmall, email, [] { return AppTheme::txtSecondary(); }));
    auto *chips = new QHBoxLayout;
    m_roleChip = new ElegantToneChip(m_role.toUpper(), toneForRole(m_role));
    chips->addWidget(m_roleChip);
    if (record.value(QStringLiteral("isPrimary")).toBool())
        chips->addWidget(new ElegantToneChip(QStringLiteral("PRIMARY"), ElegantTone::Neutral));
    chips->addStretch(1);
    words->addLayout(chips);
    who->addLayout(words, 1);
    identity->contentLayout()->addLayout(who);
    column->addWidget(identity);

    auto *roleCard = new ElegantCard;
    roleCard->contentLayout()->addWidget(heading(QStringLiteral("How they show up"),
        QStringLiteral("Set their role and a short note so the rest of the team knows who they are.")));
    roleCard->contentLayout()->addWidget(kit::text(TextRole::LabelMedium, QStringLiteral("Role"), {}, 600));
    auto *roleField = new ElegantCard;
    roleField->setObjectName(QStringLiteral("memberRoleField"));
    m_roleField = roleField;
    m_roleLabel = kit::text(TextRole::BodyLarge, teampermissions::roleLabel(m_role), {}, 600);
    m_roleDescription = kit::text(
        TextRole::BodySmall, teampermissions::roleDescription(m_role), [] { return AppTheme::txtSecondary(); });
    // Hidden when the role has no description, so that no empty line takes up space in the field.
    m_roleDescription->setVisible(!m_roleDescription->text().isEmpty());
    roleField->contentLayout()->addWidget(m_roleLabel);
    roleField->contentLayout()->addWidget(m_roleDescription);
    roleField->setOnTap([this] {
        // A tap during a save is ignored, since the role being sent must not change under it. The
        // picker is a coroutine, so it is detached and the tap handler returns at once.
        if (!m_busy)
            detachTask(openRolePicker(), this, "team member role picker");
    });
    roleCard->contentLayout()->addWidget(roleField);
    column->addWidget(roleCard);

    auto *header = new QHBoxLayout;
    header->addWidget(heading(QStringLiteral("What they can do on your behalf"),
                          QStringLiteral("Turn on what this team member should see and act on. Granting a "
                                         "\"manage\" permission turns on the matching \"view\" automatically.")),
        1);
    // Starts empty; redrawGrants() at the end of this method fills in the count.
    m_grantedLabel = kit::text(
        TextRole::LabelMedium, QString(), [] { return AppTheme::txtSecondary(); }, 600);
    m_grantedLabel->setObjectName(QStringLiteral("grantedCount"));
    header->addWidget(m_grantedLabel, 0, Qt::AlignTop);
    column->addLayout(header);

    // Two cards a row on an expanded layout, so the groups read as a sheet;
    // one otherwise.
    auto *grid = new ResponsiveCardGrid(2, 1);
    grid->setObjectName(QStringLiteral("memberPermissionGroups"));
    for (const teampermissions::Group &group : teampermissions::groups()) {
        auto *card = new ElegantCard;
        card->contentLayout()->addWidget(kit::text(TextRole::LabelLarge, group.title, {}, 600));
        for (const teampermissions::Row &row : group.rows) {
            auto *line = new QHBoxLayout;
            // The closures below outlive this loop, so they capture a copy of the key and not the
            // row.
            const QString key = row.key;
            // The colour is worked out from m_grants whenever it is asked for, which is why
            // redrawGrants() only has to repaint the label.
            ElegantLabel *label = kit::text(TextRole::BodyMedium, row.label, [this, key] {
                return teampermissions::isImplicitlyEnabled(m_grants, key) ? AppTheme::txtSecondary()
                                                                           : AppTheme::txtPrimary();
            });
            label->setWordWrap(true);
            auto *toggle = new ElegantSwitch(m_grants.value(key), [this, key](bool on) { flip(key, on); });
            toggle->setObjectName(QStringLiteral("permission_") + key);
            // Kept by key, so that redrawGrants() can reach the switch and its label together.
            // Building the form again replaces the entries with the new widgets.
            m_switches.insert(key, toggle);
            m_rowLabels.insert(key, label);
            line->addWidget(label, 1);
            line->addWidget(toggle);
            card->contentLayout()->addLayout(line);
        }
        grid->addCard(card);
    }
    column->addWidget(grid);

    auto *removeCard = new ElegantCard;
    removeCard->setAccent(QColor::fromRgba(kRemoveRed));
    removeCard->contentLayout()->addWidget(kit::text(
        TextRole::HeadlineSmall, QStringLiteral("Remove from your team"), [] { return QColor::fromRgba(kRemoveRed); },
        600));
    removeCard->contentLayout()->addWidget(kit::text(TextRole::BodySmall,
        QStringLiteral("They will lose access immediately. You can invite them back any time."),
        [] { return AppTheme::txtSecondary(); }));
    auto *remove = new TextActionButton(
        QStringLiteral("Remove"), [this] { detachTask(removeMember(), this, "team member removal"); });
    remove->setObjectName(QStringLiteral("removeMemberButton"));
    m_remove = remove;
    removeCard->contentLayout()->addWidget(remove, 0, Qt::AlignLeft);
    column->addWidget(removeCard);

    // Last, once all the widgets are registered: it sets the count and locks the switches whose
    // grant is implied by another.
    redrawGrants();
    return holder;
}

void TeamMemberEditPage::flip(const QString &key, bool on)
{
    // A refused flip still redraws, which puts the switch back to what m_grants says.
    if (m_busy || teampermissions::isImplicitlyEnabled(m_grants, key)) {
        redrawGrants();
        return;
    }
    // Toggling can change more than this key, since a "manage" grant turns on its "view", so all
    // switches are redrawn and not just this one.
    teampermissions::toggle(m_grants, key, on);
    redrawGrants();
}

// Carries m_grants, m_role and m_busy over to the widgets without changing any of them. Call it
// after each change to one of the three; parts that do not exist yet are skipped.
void TeamMemberEditPage::redrawGrants()
{
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it) {
        if (!it.value())
            continue;
        it.value()->setOn(m_grants.value(it.key()));
        // An implied grant is shown but cannot be switched by itself: a "view" that comes with its
        // "manage" stays locked for as long as that holds.
        it.value()->setEnabled(!m_busy && !teampermissions::isImplicitlyEnabled(m_grants, it.key()));
        if (ElegantLabel *label = m_rowLabels.value(it.key()))
            label->update();
    }
    if (m_grantedLabel)
        m_grantedLabel->setText(QString::number(teampermissions::grantedCount(m_grants)) + QStringLiteral(" of ")
            + QString::number(teampermissions::allKeys().size()) + QStringLiteral(" granted"));
    if (m_roleLabel)
        m_roleLabel->setText(teampermissions::roleLabel(m_role));
    if (m_roleDescription) {
        m_roleDescription->setText(teampermissions::roleDescription(m_role));
        m_roleDescription->setVisible(!m_roleDescription->text().isEmpty());
    }
    if (m_roleChip)
        m_roleChip->setLabel(m_role.toUpper(), toneForRole(m_role));
}

void TeamMemberEditPage::setBusy(bool busy)
{
    // The flag must be set before the redraw at the end, which reads it to enable or disable the
    // switches. The other two controls are handled here because redrawGrants() leaves their
    // enabled state alone.
    m_busy = busy;
    if (m_roleField)
        m_roleField->setEnabled(!busy);
    if (m_remove)
        m_remove->setEnabled(!busy);
    redrawGrants();
}

QCoro::Task<void> TeamMemberEditPage::openRolePicker()
{
    QList<ElegantPopupItem<QString>> items;
    for (const QString &role : teampermissions::roles())
        items.append(ElegantPopupItem<QString> { role, teampermissions::rolePickerEntry(role) });
    QPointer<TeamMemberEditPage> self(this);
    const std::optional<QString> picked = co_await chooseElegantPopup(m_roleField.data(), items);
    // The page may be destroyed while the menu is open, so it is tested before use. Closing the
    // menu without a choice gives no value and changes nothing.
    if (self && picked)
        co_await chooseRole(*picked);
}

// The role is taken by value so that the coroutine's frame owns it while the question is open; a
// reference could outlive the caller's string.
QCoro::Task<void> TeamMemberEditPage::chooseRole(QString role)
{
    // Picking the current role again asks nothing and therefore does not reset the grants to its
    // defaults.
    if (role == m_role || m_busy)
        co_return;
    QPointer<TeamMemberEditPage> self(this);
    ElegantConfirmOptions ask;
    ask.title = QStringLiteral("Apply role defaults?");
    ask.body = QStringLiteral("Reset all permissions to match the ") + teampermissions::roleLabel(role)
        + QStringLiteral(" defaults? Your existing tweaks for this member will be replaced.");
    ask.confirmLabel = QStringLiteral("Apply defaults");
    ask.cancelLabel = QStringLiteral("Keep current");
    const std::optional<bool> answer = co_await showElegantConfirm(this, ask);
    if (!self)
        co_return;
    // The new role is taken whatever the answer; the question is only about the grants. Choosing
    // "VIEWER" and then "Keep current" gives a viewer with the grants as they stood, and closing
    // the dialog does the same.
    m_role = role;
    if (answer == true) {
        // A role without a preset leaves the grants untouched even after a yes.
        if (const std::optional<teampermissions::Grants> defaults = teampermissions::preset(role))
            m_grants = *defaults;
    }
    redrawGrants();
}

QCoro::Task<FormOutcome> TeamMemberEditPage::save(FormPage::Values values)
{
    QPointer<TeamMemberEditPage> self(this);
    const QString intro = values.value(QStringLiteral("introduction")).trimmed();
    // An introduction that is empty after trimming is passed on as no value, not as an empty
    // string.
    const std::optional<QString> introduction = intro.isEmpty() ? std::nullopt : std::optional<QString>(intro);
    // Locks the controls across both requests, so the grants and role sent are still the ones
    // recorded as loaded further down.
    setBusy(true);
    // Grants first, then the profile, whatever the first answer: each
    // stands on its own on the server and nothing is rolled back.
    TeamService service(m_context.http);
    const bool grantsSaved = co_await service.updateMemberPermissions(m_userId, m_grants);
    const bool profileSaved = co_await service.updateMemberProfile(m_userId, introduction, m_role);
    if (!self)
        co_return FormOutcome {};
    // Unlocked before the results are looked at, so the controls come back after a failure as
    // well.
    setBusy(false);
    // One failed request is enough to report a failure. If the grants were saved but the profile
    // was not, the loaded pair stays as it was, the changes still count as unsaved, and the next
    // save sends both again.
    if (!grantsSaved || !profileSaved) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to save changes"));
        co_return FormOutcome {};
    }
    // From here the saved values are the baseline, so the pop queued below leaves a form without
    // changes in this part.
    m_loadedGrants = m_grants;
    m_loadedRole = m_role;
    m_context.toast(ToastVariant::Success, QStringLiteral("Member updated"));
    // After this submit has let go of the form.
    QMetaObject::invokeMethod(
        this,
        [self] {
            // Runs in a later turn of the event loop, so the page and its navigator are tested
            // again. canPop() keeps the call from popping when there is no page to go back to.
            if (self && self->m_context.navigator && self->m_context.navigator->canPop())
                self->m_context.navigator->pop();
        },
        Qt::QueuedConnection);
    co_return FormOutcome { true, std::nullopt };
}

// Asks first, then removes the member on the server, and leaves the page only if that worked.
QCoro::Task<void> TeamMemberEditPage::removeMember()
{
    const QString stored = m_record.value(QStringLiteral("name")).toString();
    const QString name = stored.isEmpty() ? QStringLiteral("this member") : stored;
    QPointer<TeamMemberEditPage> self(this);
    const QString titleText = QStringLiteral("Remove Member");
    const QString bodyText
        = QStringLiteral("Are you sure you want to remove ") + name + QStringLiteral(" from the team?");
    const QString confirmLabelText = QStringLiteral("Remove");
    if (!co_await confirmDestructive(this, titleText, bodyText, confirmLabelText))
        co_return;
    TeamService service(m_context.http);
    const bool removed = co_await service.removeTeamMember(m_userId);
    if (!self)
        co_return;
    // After a failure the page stays open with its edits, so the user can try again or carry on.
    if (!removed) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to remove member"));
        co_return;
    }
    // The record is gone: nothing is left to save, so leaving asks nothing.
    m_loadedGrants = m_grants;
    m_loadedRole = m_role;
    m_context.toast(ToastVariant::Success, name + QStringLiteral(" removed from team"));
    // Goes to the team list instead of back one page, because the page beneath can be the detail
    // page of the member just removed.
    if (m_context.navigator)
        m_context.navigator->go(QStringLiteral("/team"));
}

ElegantSwitch *TeamMemberEditPage::switchFor(const QString &key) const
{
    // Null for an unknown key, and for every key until extras() has built the switches.
    return m_switches.value(key);
}
