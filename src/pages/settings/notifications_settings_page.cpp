/*
 * Builds a settings form whose controls write into one shared copy of the preferences and queue
 * each change for saving. The load fills that copy, then the form's extra builder draws the cards
 * and ends with a sync that sets the controls from it. A user's change goes through one of three
 * edit functions, which alter the copy and hand the changed section to the save queue. A saved
 * reply replaces the copy and runs the sync again. The shared state is captured weakly, so the
 * load, the sync and the edits do nothing once the page has let go of it.
 */
#include "pages/settings/notifications_settings_page.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/centered_layouts.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/select_chip.h"
#include "utils/detached_task.h"
#include "widgets/page/form_page.h"
#include "widgets/page/page_host.h"
#include "widgets/page/settings_rows.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The three channels of a category, as the card shows them.
struct ChannelRow
{
    const char *label;
    // Ends the toggle's key, as in "<category>:push"; the user sees the label instead.
    const char *word;
    // Lets one loop serve all channels: the sync reads through it and the toggle's edit writes
    // through it.
    bool CategoryPrefs::*member;
};
// The order counts: the sync takes a category's toggle number i to belong to row i here, so the
// builder must append one toggle per row in this order.
const ChannelRow kChannelRows[] = {
    { "Send to phone", "push", &CategoryPrefs::push },
    { "Email me", "email", &CategoryPrefs::email },
    { "Show in my inbox", "inApp", &CategoryPrefs::inApp },
};

// The quiet hours' two ends and the channels they may silence.
struct QuietTimeRow
{
    const char *label;
    const char *name;
    // Minutes after midnight, so 22:30 is held as 1350.
    int QuietHours::*member;
};
// Row i goes with entry i of the state's quietTimes list, which the builder fills in this order.
const QuietTimeRow kQuietTimes[] = {
    { "From", "start", &QuietHours::startMinutes },
    { "Until", "end", &QuietHours::endMinutes },
};
struct QuietChannel
{
    const char *label;
    // The exact word looked up in, added to and removed from suppressedChannels; changing it here
    // would stop stored choices from being recognised.
    const char *word;
};
// Row i goes with chip i. A tap adds or removes just its own word, so other words in the stored
// list are left as they are.
const QuietChannel kQuietChannels[] = { { "Phone push", "push" }, { "Email", "email" } };

// The digest's three hours.
struct DigestHourRow
{
    const char *label;
    const char *name;
    // A whole hour, unlike the quiet hours' minutes, so it is multiplied by 60 before it goes to
    // minutesToTime.
    int DigestPrefs::*member;
};
// Row i goes with entry i of the state's digestTimes list.
const DigestHourRow kDigestHours[] = {
    { "Morning", "morning", &DigestPrefs::morningHour },
    { "Midday", "midday", &DigestPrefs::middayHour },
    { "Evening", "evening", &DigestPrefs::eveningHour },
};

// Used on the cards of categories that breach quiet hours and again on the quiet hours card.
const QString kBreachCaption
    = QStringLiteral("These always reach you — even when quiet hours are on, even if you turn channels off.");

// The slider's lowest step, and also the score shown when a category has none of its own.
constexpr int kMinRelevance = 5;
constexpr int kMaxRelevance = 10;

QString relevanceCaption(int score)
{
    return QStringLiteral("Only tell me about ones scoring %1 or higher").arg(score);
}

// Passed to kit::text by address, so the helper receives a way to ask for the colour rather than a
// colour fixed here.
QColor secondaryText()
{
    return AppTheme::txtSecondary();
}

// A section heading, inset like the cards beside it (their shadow room).
QWidget *sectionHeading(QWidget *content)
{
    return kit::insetBox(content, { 8, 8, 8, 0 });
}

// Comes back without a parent; the caller adds it to a layout, which hands ownership to the widget
// that layout belongs to.
ElegantCard *settingsCard()
{
    auto *card = new ElegantCard;
    card->setPadding(QMargins(16, 14, 16, 14));
    card->contentLayout()->setSpacing(6);
    return card;
}

// A labelled time box that opens the time picker; a dismissed picker
// changes nothing.
struct TimeField
{
    QWidget *box = nullptr;
    // Points at a label inside the box. Being guarded, it turns null when the box is destroyed,
    // and the sync then skips it.
    QPointer<ElegantLabel> value;
};

// Follows the user's locale, so 18:00 may read as "18:00" or as "6:00 PM".
QString timeText(QTime time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

// Builds the box with an empty value label. The caller keeps the returned label in the shared
// state and the sync writes the time into it, so the box never holds a time of its own.
TimeField timeField(const QString &label, const QString &objectName, std::function<void()> onTap)
{
    TimeField field;
    field.box = new QWidget;
    auto *column = new QVBoxLayout(field.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(kit::text(TextRole::LabelMedium, label, &secondaryText));
    auto *tap = new ElegantCard;
    tap->setObjectName(objectName);
    tap->setPadding(QMargins(12, 8, 12, 8));
    tap->setElevation(ElegantElevation::Flat);
    tap->setOnTap(std::move(onTap));
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    field.value = kit::text(TextRole::BodyMedium, QString(), {}, 600);
    // Keeps the label's name apart from the card's: "quietHoursTime:start" is the card and
    // "quietHoursTime:start:value" the text in it.
    field.value->setObjectName(objectName + QStringLiteral(":value"));
    line->addWidget(field.value, 1);
    tap->contentLayout()->addLayout(line);
    column->addWidget(tap);
    return field;
}

} // namespace

// Both functions keep the client's address, not a copy, so the client must outlive the returned
// api and whatever copies of its functions the page hands on.
NotificationPrefsApi NotificationPrefsApi::repository(DioClient &client)
{
    NotificationPrefsApi api;
    api.fetch = [http = &client] { return NotificationPreferencesRepository(*http).fetch(); };
    api.update = [http = &client](QJsonObject changes) {
        return NotificationPreferencesRepository(*http).update(std::move(changes));
    };
    return api;
}

// What the load brought and the controls drawn over it.
struct NotificationsSettingsPage::Loaded
{
    // Empty until a load succeeds; the sync and the edit functions return early while it is.
    // Afterwards it includes edits not yet saved.
    std::optional<NotificationPrefs> prefs;
    // Its order decides the order of the cards. Entries the user may not configure stay in this
    // list but get no card.
    QList<NotificationCategoryCatalogEntry> catalog;

    struct CategoryControls
    {
        // A copy of the catalogue entry, so its defaults are at hand whenever the category has
        // nothing stored.
        NotificationCategoryCatalogEntry entry;
        QList<QPointer<SettingsToggleRow>> channels;
        // Slider and caption stay null for a category whose entry has no default relevance.
        QPointer<QSlider> slider;
        QPointer<ElegantLabel> caption;
    };
    QList<CategoryControls> categories;
    // This and the other widgets below belong to the form's widget tree. The state only watches
    // them, so each pointer is checked before use.
    QPointer<ElegantLabel> saving;
    QPointer<SettingsToggleRow> quietSwitch;
    QPointer<QWidget> quietWindow;
    // Lists such as this one are matched by index to their tables, so an entry must not be left
    // out or reordered.
    QList<QPointer<ElegantLabel>> quietTimes;
    QList<QPointer<SelectChip>> quietChips;
    QPointer<SettingsToggleRow> digestSwitch;
    QPointer<QWidget> digestHours;
    QList<QPointer<ElegantLabel>> digestTimes;
    // Set while the page moves its own controls, so they report no edit.
    bool syncing = false;
};

namespace {

// A free coroutine taking its arguments by value: they are copied into the coroutine's frame and
// so outlast the wait, which the captures of a temporary lambda would not. The response goes to
// keep, and the form itself gets an empty object. If fetch throws, keep is not called and the
// exception reaches whoever awaits the load.
QCoro::Task<QJsonObject> loadNotificationPrefs(std::function<QCoro::Task<NotificationPreferencesResponse>()> fetch,
    std::weak_ptr<void> alive, std::function<void(NotificationPreferencesResponse)> keep)
{
    NotificationPreferencesResponse response = co_await fetch();
    // The state may have gone during the wait; the response is then dropped.
    if (!alive.expired())
        keep(std::move(response));
    co_return QJsonObject {};
}

} // namespace

// A stored category is taken whole and never mixed with the defaults, so a stored one without a
// score stays without one. With nothing stored, a default relevance of 7 gives the default
// channels and a score of 7.
CategoryPrefs NotificationsSettingsPage::shownCategory(
    const NotificationPrefs &prefs, const NotificationCategoryCatalogEntry &entry)
{
    if (const auto stored = prefs.categories.constFind(entry.key); stored != prefs.categories.cend())
        return *stored;
    CategoryPrefs shown = entry.defaultChannels;
    // The entry's own relevance replaces any score within its default channels; without one, that
    // score stands.
    if (entry.defaultMinRelevance)
        shown.minRelevanceScore = entry.defaultMinRelevance;
    return shown;
}

// The clamp keeps QTime valid, as hour 24 would not be: 1350 gives 22:30, -5 gives 00:00 and 1440
// gives 23:59.
QTime NotificationsSettingsPage::minutesToTime(int minutes)
{
    const int clamped = std::clamp(minutes, 0, 1439);
    return QTime(clamped / 60, clamped % 60);
}

NotificationsSettingsPage::NotificationsSettingsPage(const PageContext &context, QWidget *parent)
    : NotificationsSettingsPage(context, NotificationPrefsApi::repository(context.http), parent)
{ }

// Sets up the queue and the edit functions first, because the form's spec captures them, and
// creates the form last. The context is kept by reference and must outlive the page.
NotificationsSettingsPage::NotificationsSettingsPage(
    const PageContext &context, NotificationPrefsApi api, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_loaded(std::make_shared<Loaded>())
{
    setObjectName(QStringLiteral("notificationsSettingsPage"));
    // The lambdas below get weak copies, so they do not keep the state alive, and an expired
    // pointer tells a late reply that the page is gone.
    const std::weak_ptr<Loaded> loaded = m_loaded;

    // Redraws every control from the preferences held (after a reply).
    auto sync = [loaded] {
        const std::shared_ptr<Loaded> state = loaded.lock();
        if (!state || !state->prefs)
            return;
        // Moving a control can fire its change handler: QSlider reports any new value, even one
        // set by code. The edit functions return while this is set, so a redraw does not queue
        // saves of what was just received. Nothing between here and the reset returns early.
        state->syncing = true;
        const NotificationPrefs &prefs = *state->prefs;
        for (Loaded::CategoryControls &controls : state->categories) {
            // Worked out afresh on each sync, so a category missing from the preferences falls
            // back to its catalogue defaults.
            const CategoryPrefs shown = shownCategory(prefs, controls.entry);
            for (qsizetype i = 0; i < controls.channels.size(); ++i)
                if (controls.channels.at(i))
                    controls.channels.at(i)->setOn(shown.*kChannelRows[i].member);
            const int score = shown.minRelevanceScore.value_or(kMinRelevance);
            // Keeps the handle within its range, so a stored 12 rests at 10. The syncing flag
            // keeps the clamped value from being written back.
            if (controls.slider)
                controls.slider->setValue(std::clamp(score, kMinRelevance, kMaxRelevance));
            if (controls.caption)
                controls.caption->setText(relevanceCaption(score));
        }
        if (state->quietSwitch)
            state->quietSwitch->setOn(prefs.quietHours.enabled);
        // Switching quiet hours off only hides the window; the times and channels stay in the
        // preferences and show again when it is switched on.
        if (state->quietWindow)
            state->quietWindow->setVisible(prefs.quietHours.enabled);
        for (qsizetype i = 0; i < state->quietTimes.size(); ++i)
            if (state->quietTimes.at(i))
                state->quietTimes.at(i)->setText(timeText(minutesToTime(prefs.quietHours.*kQuietTimes[i].member)));
        for (qsizetype i = 0; i < state->quietChips.size(); ++i)
            if (state->quietChips.at(i))
                state->quietChips.at(i)->setSelected(
                    prefs.quietHours.suppressedChannels.contains(QLatin1String(kQuietChannels[i].word)));
        if (state->digestSwitch)
            state->digestSwitch->setOn(prefs.digest.emailEnabled);
        if (state->digestHours)
            state->digestHours->setVisible(prefs.digest.emailEnabled);
        // The stored hour becomes minutes first: 18 turns into 1080, which reads as 18:00.
        for (qsizetype i = 0; i < state->digestTimes.size(); ++i)
            if (state->digestTimes.at(i))
                state->digestTimes.at(i)->setText(timeText(minutesToTime(prefs.digest.*kDigestHours[i].member * 60)));
        state->syncing = false;
    };

    NotificationSaveQueue::Callbacks callbacks;
    // The reply replaces the whole copy rather than one section, so anything the reply holds
    // differently shows after the sync.
    callbacks.saved = [loaded, sync](const NotificationPrefs &saved) {
        if (const std::shared_ptr<Loaded> state = loaded.lock()) {
            state->prefs = saved;
            sync();
        }
    };
    callbacks.failed = [this](const QString &sentence) { m_context.toast(ToastVariant::Error, sentence); };
    // The label does not exist until the form's content is built, hence the second check.
    callbacks.busy = [loaded](bool busy) {
        if (const std::shared_ptr<Loaded> state = loaded.lock(); state && state->saving)
            state->saving->setVisible(busy);
    };
    m_queue = std::make_unique<NotificationSaveQueue>(api.update, std::move(callbacks));
    // The edit functions keep this plain pointer and use it only after the lock on the shared
    // state has succeeded.
    NotificationSaveQueue *queue = m_queue.get();

    // Applies a change to one category. It starts from the values shown, so the first edit of a
    // category with nothing stored saves its full defaults plus that change. It runs no sync
    // itself; the redraw comes with the saved reply.
    auto editCategory = [loaded, queue](const QString &key, const std::function<void(CategoryPrefs &)> &change) {
        const std::shared_ptr<Loaded> state = loaded.lock();
        if (!state || !state->prefs || state->syncing)
            return;
        // Looks up the controls to get at the catalogue entry with its defaults; a key without a
        // card changes nothing.
        for (const Loaded::CategoryControls &controls : std::as_const(state->categories)) {
            if (controls.entry.key != key)
                continue;
            CategoryPrefs next = shownCategory(*state->prefs, controls.entry);
            change(next);
            // Written to the copy at once so the next edit builds on it: push off, then email off
            // before any reply, queues a second value with both off.
            state->prefs->categories.insert(key, next);
            queue->queueCategory(key, next);
        }
    };
    // Edits the quiet hours in place and queues the whole section, not just the changed field. The
    // sync is needed because the time labels and the window's visibility are set nowhere else.
    auto editQuiet = [loaded, queue, sync](const std::function<void(QuietHours &)> &change) {
        const std::shared_ptr<Loaded> state = loaded.lock();
        if (!state || !state->prefs || state->syncing)
            return;
        change(state->prefs->quietHours);
        queue->queueQuietHours(state->prefs->quietHours);
        sync();
    };
    // Same course as the quiet hours, for the digest section.
    auto editDigest = [loaded, queue, sync](const std::function<void(DigestPrefs &)> &change) {
        const std::shared_ptr<Loaded> state = loaded.lock();
        if (!state || !state->prefs || state->syncing)
            return;
        change(state->prefs->digest);
        queue->queueDigest(state->prefs->digest);
        sync();
    };

    FormPage::Spec spec;
    spec.title = QStringLiteral("Notifications");
    spec.subject = QStringLiteral("your notification settings");
    spec.failure.title = QStringLiteral("I had trouble loading your notification settings");
    spec.showSubmit = false;
    spec.introCard = new PageIntroCard(QStringLiteral("settings.notifications"), QStringLiteral("I be?"),
        QStringLiteral("Tell me how to reach you — by category, by channel, by hour. Quiet hours respected for "
                       "everything except approvals and business alerts."),
        QStringLiteral("How loud should"),
        QStringLiteral("turn off push for raw feed posts but keep developments at high relevance scoring 8+."));
    // The api parameter ends with the constructor while the form keeps this function, so fetch is
    // copied into it.
    spec.load = [fetch = api.fetch, loaded] {
        return loadNotificationPrefs(fetch, loaded, [loaded](NotificationPreferencesResponse response) {
            if (const std::shared_ptr<Loaded> state = loaded.lock()) {
                state->prefs = std::move(response.prefs);
                state->catalog = std::move(response.catalog);
            }
        });
    };
    // Builds the content from the catalogue that the load left in the shared state; the JSON it is
    // handed is ignored. Each list of controls is cleared before it is filled, so that a repeated
    // build keeps the indexes in step with the tables.
    spec.extra = [this, loaded, sync, editCategory, editQuiet, editDigest](const QJsonObject &) -> QWidget * {
        const std::shared_ptr<Loaded> state = loaded.lock();
        auto [column, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
        auto *head = new QWidget;
        auto *headLine = new QHBoxLayout(head);
        headLine->setContentsMargins(8, 8, 8, 0);
        headLine->addWidget(
            kit::text(TextRole::HeadlineSmall, QStringLiteral("How would you like to hear from me?"), {}, 600));
        state->saving = kit::text(TextRole::BodySmall, QStringLiteral("Saving…"), &secondaryText);
        state->saving->setObjectName(QStringLiteral("notificationsSaving"));
        // Asks the queue directly, since a save may already be under way when this label is
        // created and the busy callback would have come too early for it.
        state->saving->setVisible(m_queue && m_queue->isSaving());
        headLine->addWidget(state->saving);
        headLine->addStretch(1);
        layout->addWidget(head);

        // Without this a second build would list each key twice, and editCategory, which does not
        // stop at its first match, would queue the same edit twice.
        state->categories.clear();
        for (const NotificationCategoryCatalogEntry &entry : std::as_const(state->catalog)) {
            if (!entry.userConfigurable)
                continue;
            Loaded::CategoryControls controls;
            controls.entry = entry;
            ElegantCard *card = settingsCard();
            card->setObjectName(QStringLiteral("notificationCategory:") + entry.key);
            card->contentLayout()->addWidget(kit::text(TextRole::BodyLarge, entry.label, {}, 600));
            if (!entry.description.isEmpty()) {
                ElegantLabel *description = kit::text(TextRole::BodySmall, entry.description, &secondaryText);
                description->setWordWrap(true);
                description->setMaxLines(2);
                card->contentLayout()->addWidget(description);
            }
            const QString key = entry.key;
            for (const ChannelRow &row : kChannelRows) {
                bool CategoryPrefs::*member = row.member;
                // Each edit is saved through the queue and stays shown when
                // its save fails (the failure is told once, by the queue).
                SettingsToggle channel;
                channel.key = QStringLiteral("%1:%2").arg(key, QLatin1String(row.word));
                channel.label = QString::fromUtf8(row.label);
                channel.changed = [editCategory, key, member](bool on) {
                    editCategory(key, [member, on](CategoryPrefs &prefs) { prefs.*member = on; });
                };
                auto *toggle = new SettingsToggleRow(m_context, std::move(channel));
                controls.channels.append(toggle);
                card->contentLayout()->addWidget(toggle);
            }
            if (entry.breachesQuietHours) {
                ElegantLabel *breach = kit::text(TextRole::BodySmall, kBreachCaption, &secondaryText);
                breach->setWordWrap(true);
                breach->setItalic(true);
                card->contentLayout()->addWidget(breach);
            }
            // Without a default relevance there is no slider. A score stored for such a category
            // still survives its toggles, because an edit changes one field of a copy of the
            // stored values.
            if (entry.defaultMinRelevance) {
                controls.caption = kit::text(TextRole::BodySmall, QString(), &secondaryText);
                controls.caption->setObjectName(QStringLiteral("notificationRelevance:") + key);
                card->contentLayout()->addWidget(controls.caption);
                auto *slider = new QSlider(Qt::Horizontal);
                slider->setObjectName(QStringLiteral("notificationSlider:") + key);
                slider->setRange(kMinRelevance, kMaxRelevance);
                slider->setSingleStep(1);
                slider->setPageStep(1);
                slider->setAccessibleName(QStringLiteral("Least relevance worth telling"));
                controls.slider = slider;
                // Connected after setRange, which lifts the new slider from 0 to 5 and would
                // already fire this handler. With QSlider's default tracking, a drag reports each
                // new value on the way, not just the one at release.
                QObject::connect(slider, &QSlider::valueChanged, slider, [editCategory, key](int value) {
                    editCategory(key, [value](CategoryPrefs &prefs) { prefs.minRelevanceScore = value; });
                });
                card->contentLayout()->addWidget(slider);
            }
            layout->addWidget(card);
            state->categories.append(controls);
        }

        layout->addWidget(sectionHeading(kit::text(TextRole::HeadlineSmall, QStringLiteral("Quiet hours"), {}, 600)));
        ElegantCard *quiet = settingsCard();
        quiet->setObjectName(QStringLiteral("quietHoursCard"));
        SettingsToggle quietToggle;
        quietToggle.key = QStringLiteral("quietHours");
        quietToggle.label = QStringLiteral("Quiet hours");
        quietToggle.line = QStringLiteral("I'll hold non-urgent notifications during this window.");
        quietToggle.labelWeight = 600;
        quietToggle.changed = [editQuiet](bool on) { editQuiet([on](QuietHours &hours) { hours.enabled = on; }); };
        state->quietSwitch = new SettingsToggleRow(m_context, std::move(quietToggle));
        quiet->contentLayout()->addWidget(state->quietSwitch);
        // Holds both the times and the chips, so hiding this one widget hides them together. The
        // switch above and the caption below lie outside it and stay visible.
        state->quietWindow = new QWidget;
        auto *window = new QVBoxLayout(state->quietWindow);
        window->setContentsMargins(0, 6, 0, 6);
        window->setSpacing(8);
        auto *times = new QHBoxLayout;
        state->quietTimes.clear();
        for (const QuietTimeRow &row : kQuietTimes) {
            int QuietHours::*member = row.member;
            TimeField field = timeField(QString::fromUtf8(row.label),
                QStringLiteral("quietHoursTime:") + QLatin1String(row.name), [this, loaded, editQuiet, member] {
                    const std::shared_ptr<Loaded> held = loaded.lock();
                    if (!held || !held->prefs)
                        return;
                    // Read at the tap, not when the box was built, so the picker opens at the
                    // latest edit.
                    const QTime at = minutesToTime(held->prefs->quietHours.*member);
                    detachTask(showElegantTimePicker(this, at), this, "picking a quiet-hours time",
                        [editQuiet, member](std::optional<QTime> picked) {
                            // Stored as minutes: 22:30 becomes 22 * 60 + 30 = 1350. The two ends
                            // are not compared, so a window from 22:00 to 07:00 is kept as 1320
                            // and 420.
                            if (picked)
                                editQuiet([member, picked](QuietHours &hours) {
                                    hours.*member = picked->hour() * 60 + picked->minute();
                                });
                        });
                });
            state->quietTimes.append(field.value);
            times->addWidget(field.box, 1);
        }
        window->addLayout(times);
        window->addWidget(
            kit::text(TextRole::LabelMedium, QStringLiteral("What stays silent during the window"), {}, 600));
        auto *chips = new QHBoxLayout;
        chips->setSpacing(8);
        state->quietChips.clear();
        for (const QuietChannel &channel : kQuietChannels) {
            const QString word = QString::fromLatin1(channel.word);
            // The tap decides by the stored list, not by the chip's look, and the sync that
            // follows sets the chip's selection from that same list.
            auto *chip = new SelectChip(QString::fromUtf8(channel.label), false, [editQuiet, word] {
                editQuiet([word](QuietHours &hours) {
                    if (hours.suppressedChannels.contains(word))
                        hours.suppressedChannels.removeAll(word);
                    else
                        hours.suppressedChannels.append(word);
                });
            });
            chip->setObjectName(QStringLiteral("quietHoursChip:") + word);
            chip->setColour(AppTheme::accent());
            state->quietChips.append(chip);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        window->addLayout(chips);
        quiet->contentLayout()->addWidget(state->quietWindow);
        ElegantLabel *breach = kit::text(TextRole::BodySmall, kBreachCaption, &secondaryText);
        breach->setWordWrap(true);
        breach->setItalic(true);
        quiet->contentLayout()->addWidget(breach);
        layout->addWidget(quiet);

        layout->addWidget(sectionHeading(kit::text(TextRole::HeadlineSmall, QStringLiteral("Daily digest"), {}, 600)));
        ElegantCard *digest = settingsCard();
        digest->setObjectName(QStringLiteral("digestCard"));
        SettingsToggle digestToggle;
        digestToggle.key = QStringLiteral("digest");
        digestToggle.label = QStringLiteral("Email digest");
        digestToggle.line
            = QStringLiteral("A summary of what I've been watching, delivered at the times that work for you.");
        digestToggle.labelWeight = 600;
        digestToggle.changed
            = [editDigest](bool on) { editDigest([on](DigestPrefs &prefs) { prefs.emailEnabled = on; }); };
        state->digestSwitch = new SettingsToggleRow(m_context, std::move(digestToggle));
        digest->contentLayout()->addWidget(state->digestSwitch);
        // Wraps the three time boxes so that the sync can hide them together while the digest is
        // off.
        state->digestHours = new QWidget;
        auto *hours = new QHBoxLayout(state->digestHours);
        hours->setContentsMargins(0, 6, 0, 0);
        state->digestTimes.clear();
        for (const DigestHourRow &row : kDigestHours) {
            int DigestPrefs::*member = row.member;
            TimeField field = timeField(QString::fromUtf8(row.label),
                QStringLiteral("digestTime:") + QLatin1String(row.name), [this, loaded, editDigest, member] {
                    const std::shared_ptr<Loaded> held = loaded.lock();
                    if (!held || !held->prefs)
                        return;
                    // The picker wants a time of day, so the stored hour goes through minutes: 8
                    // becomes 480 and opens at 08:00.
                    const QTime at = minutesToTime(held->prefs->digest.*member * 60);
                    detachTask(showElegantTimePicker(this, at), this, "picking a digest hour",
                        [editDigest, member](std::optional<QTime> picked) {
                            // The preference holds whole hours, so a pick of 18:45 is stored as 18
                            // and reads as 18:00 after the sync.
                            if (picked)
                                editDigest([member, picked](DigestPrefs &prefs) { prefs.*member = picked->hour(); });
                        });
                });
            state->digestTimes.append(field.value);
            hours->addWidget(field.box, 1);
        }
        digest->contentLayout()->addWidget(state->digestHours);
        layout->addWidget(digest);
        layout->addStretch(1);

        // Must come after the last control is in its list: until now the time labels and relevance
        // captions are empty and both windows are unhidden.
        sync();
        return new CenteredOnDesktop(column, 1280, 96);
    };
    m_form = new FormPage(context, std::move(spec), this);
    pagehost::fill(this, m_form);
}

// The queue is the last member declared and so the first destroyed, while the shared state is
// still there for callbacks it may make. The child widgets go later, in QWidget's destructor.
NotificationsSettingsPage::~NotificationsSettingsPage() = default;

// Hands out a copy, so changing the result does not touch the page.
std::optional<NotificationPrefs> NotificationsSettingsPage::prefs() const
{
    return m_loaded->prefs;
}

bool NotificationsSettingsPage::isSaving() const
{
    return m_queue && m_queue->isSaving();
}
