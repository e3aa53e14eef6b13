#pragma once

#include "models/notification_prefs.h"
#include "pages/settings/notification_save_queue.h"
#include "repositories/notification_preferences_repository.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class FormPage;

// How the page reads and writes the preferences; the repository's calls
// over the page's client unless a test hands its own.
struct NotificationPrefsApi
{
    std::function<QCoro::Task<NotificationPreferencesResponse>()> fetch;
    NotificationSaveQueue::Update update;

    static NotificationPrefsApi repository(DioClient &client);
};

// "/settings/notifications": for every category the user may tune, the
// three channels and, where the catalogue gives one, the least relevance
// worth telling; the quiet hours with what they silence; the digest's
// hours. Each edit shows at once and is saved by itself through a
// NotificationSaveQueue, so there is no Save button.
class NotificationsSettingsPage : public QWidget
{
    Q_OBJECT

public:
    // Reads and saves through the repository over the context's client.
    explicit NotificationsSettingsPage(const PageContext &context, QWidget *parent = nullptr);
    NotificationsSettingsPage(const PageContext &context, NotificationPrefsApi api, QWidget *parent = nullptr);
    ~NotificationsSettingsPage() override;

    FormPage *form() const { return m_form; }
    // The preferences shown, edits included; none before the load.
    std::optional<NotificationPrefs> prefs() const;
    bool isSaving() const;

    // The values shown for a catalogue entry: the stored ones, else the
    // entry's defaults with its least relevance.
    static CategoryPrefs shownCategory(const NotificationPrefs &prefs, const NotificationCategoryCatalogEntry &entry);
    // Minutes after midnight as a time of day, clamped into the day.
    static QTime minutesToTime(int minutes);

private:
    struct Loaded;

    const PageContext &m_context;
    std::shared_ptr<Loaded> m_loaded;
    FormPage *m_form = nullptr;
    // Last: it sends what is pending as the page goes.
    std::unique_ptr<NotificationSaveQueue> m_queue;
};
