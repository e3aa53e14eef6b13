#pragma once

#include "models/goals/decision.h"
#include "widgets/page/detail_page.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class CompetitorsSection;
class DioClient;
class QAbstractButton;

// What the hub shows: the profile, the six prompts (a missing one empty)
// and the first few standing rules; `fetch` numbers the read it came from.
struct PersonalizeHub
{
    QJsonObject profile;
    QHash<QString, QString> prompts;
    QList<Decision> decisions;
    quint64 fetch = 0;
};

// The prompt edits the hub shows before the service confirms them. An
// edit is shown while its save runs and over every read that began before
// the save ended, so a slow reply read earlier never puts an old text back;
// a failed save puts the text before it back, unless a newer edit of the
// same prompt came meanwhile (that one then stays).
class PromptEdits
{
public:
    // The number of a read that starts now.
    quint64 readStarted() { return ++m_reads; }
    // Starts an edit; answers its number.
    quint64 begin(const QString &key, const QString &text);
    // Answers whether the edit was still the newest of its prompt.
    bool settle(const QString &key, quint64 edit, bool saved, const QString &before);
    QString shown(const QString &key, const QString &read, quint64 readNumber) const;

private:
    struct Pin
    {
        QString text;
        quint64 edit = 0;
        bool saving = true;
        quint64 lastReadBefore = 0;
    };
    QHash<QString, Pin> m_pins;
    quint64 m_edits = 0;
    quint64 m_reads = 0;
};

// "/profile", "Personalize": the user's card, then what the assistant
// knows about them (the research context), what it tracks, how it writes
// (the five creation prompts), the standing rules it runs, the competitors
// and the relevance prompt, each opening the page that edits it. A prompt
// edited in its editor shows at once and goes back when the save fails. A
// failed reload keeps what was shown; only a page that never loaded shows
// the failure with Retry. A link whose page this build lacks is drawn as
// not available rather than opening a page that is not there. Given a
// client, the competitors are the section that lists, adds and removes
// them in place, read again on Refresh; without one, a link to their page.
class ProfilePage : public DetailPage<PersonalizeHub>
{
    Q_OBJECT

public:
    // opens: whether a location has a page in this build; client: what the
    // competitors section reads through.
    ProfilePage(const PageContext &context, std::function<bool(const QString &location)> opens,
        DioClient *client = nullptr, QWidget *parent = nullptr);

    // Text up to limit characters (whole graphemes), else its first limit and "...".
    static QString clipped(const QString &text, int limit);
    QString promptText(const QString &key) const;
    bool isWide() const;

    // Clears the cached profile and prompts and reads everything again,
    // the competitors section included.
    void refreshAll();
    // The embedded competitors section; none without a client.
    CompetitorsSection *competitors() const;
    QCoro::Task<void> openInstructions(QString key, QString title);
    QCoro::Task<void> openResearchContext();
    QCoro::Task<void> addTracker(QString type);
    QCoro::Task<void> showAddTracker(QWidget *anchor);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Made before the page's base, whose construction starts the first read.
    struct State
    {
        std::function<bool(const QString &)> opens;
        DioClient *client = nullptr;
        PromptEdits edits;
        std::optional<PersonalizeHub> last;
    };
    ProfilePage(const PageContext &context, std::shared_ptr<State> state, QWidget *parent);
    static Spec spec(ProfilePage *page, DioClient *http, std::shared_ptr<State> state);
    static QCoro::Task<PersonalizeHub> fetchHub(DioClient *http, std::shared_ptr<State> state);
    QList<KeyedColumn::Entry> sectionsOf(const PersonalizeHub &hub);
    QWidget *profileCard(const PersonalizeHub &hub) const;
    QWidget *researchSection(const PersonalizeHub &hub);
    QWidget *trackersSection();
    QWidget *promptsSection();
    QWidget *decisionsSection(const PersonalizeHub &hub);
    QWidget *competitorsSection();
    QWidget *relevanceSection();
    void openLocation(const QString &location);

    std::shared_ptr<State> m_state;
    QPointer<QAction> m_refresh;
    QPointer<CompetitorsSection> m_competitors;
    bool m_wide = false;
};
