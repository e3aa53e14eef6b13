#pragma once

#include "models/goals/input_stream_row.h"
#include "widgets/page/list_page.h"

#include <QJsonObject>
#include <QSet>

// "/input-streams" (optionally "?provider=" one provider's): the sources I
// watch, active and paused, the first 100 the service sends, searched by
// heading, provider and source; a row opens its details on a tap and is
// paused, resumed, read at another cadence or stopped (asked first) from
// its menu. Every change that went through moves the refresh bus's source
// counter, on which the page and the shell's menu counts read again.
class InputStreamsPage : public ListPage<InputStreamRow>
{
    Q_OBJECT

public:
    InputStreamsPage(
        const PageContext &context, std::optional<QString> provider, QString search = {}, QWidget *parent = nullptr);

    static QString pageTitle(const std::optional<QString> &provider);
    static QString summaryOf(const QList<QJsonObject> &items);
    static QString composerSeed();

    QCoro::Task<void> pause(InputStreamRow row);
    QCoro::Task<void> resume(InputStreamRow row);
    QCoro::Task<void> stop(InputStreamRow row);
    QCoro::Task<void> changeCadence(InputStreamRow row);

private:
    static Spec spec(InputStreamsPage *page, const std::optional<QString> &provider);
    static Rows rows(InputStreamsPage *page, DioClient *http, const std::optional<QString> &provider);
    QWidget *card(const InputStreamRow &row);
    void openMenu(QWidget *anchor, const InputStreamRow &row);
    void changed(bool done, const QString &success, const QString &failure);
    // A loaded row as the assistant reads it.
    static QJsonObject forComposer(const InputStreamRow &row);
    void askForSource();

    QSet<QString> m_expanded;
    int m_seenSources = 0;
};
