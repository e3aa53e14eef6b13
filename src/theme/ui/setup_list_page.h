#pragma once

#include "theme/ui/lazy_widget_list.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AppScaffold;
class PullToRefresh;
class QVBoxLayout;

struct SetupListPageOptions
{
    QString title;
    QString introId;
    std::optional<QString> introEyebrow;
    QString introTitle;
    QString introDescription;
    std::optional<QString> introExample;
    std::function<QCoro::Task<void>()> onRefresh;
    LazyWidgetList::Builder itemBuilder;
    int skeletonCount = 3;
    // The toolbar (an ElegantListControls); the page takes ownership.
    QWidget *controls = nullptr;
};

// What the page shows, passed again whenever it changes.
struct SetupListPageState
{
    bool isLoading = false;
    std::optional<QString> errorText;
    int itemCount = 0;
    // Whether the toolbar may show (the unfiltered list is not empty).
    bool showControls = true;
};

// The scaffold of the settings-style list pages: title, back button and
// intro card above a body that is the loading skeleton, the error card or
// the list, in that order of precedence; the toolbar stands above the list
// only, and does not scroll.
class SetupListPage : public QWidget
{
    Q_OBJECT
public:
    enum class Body { Skeleton, Error, List };

    explicit SetupListPage(SetupListPageOptions options, SetupListPageState state = {}, QWidget *parent = nullptr);

    void setState(SetupListPageState state);
    Body body() const { return m_body; }
    bool showsControls() const;
    QWidget *bodyWidget() const { return m_bodyWidget; }
    AppScaffold *scaffold() const { return m_scaffold; }
    // The toolbar's padding for the layout now in force.
    QMargins controlsPadding() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    SetupListPageOptions m_options;
    SetupListPageState m_state;
    Body m_body = Body::List;
    AppScaffold *m_scaffold = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_controlsSlot = nullptr;
    QWidget *m_bodyWidget = nullptr;
    bool m_expanded = false;
};

// One static placeholder card of the page: a 16 px bar (200 px on the first
// card, 150 on the others) over a full-width 12 px bar.
class SetupSkeletonCard : public QWidget
{
    Q_OBJECT
public:
    SetupSkeletonCard(bool first, QWidget *parent = nullptr);
    int titleBarWidth() const { return m_titleWidth; }

private:
    int m_titleWidth;
};
