#pragma once

#include "models/canonical_constituency.h"
#include "services/scope_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class ElegantDropdownButton;
class ElegantLabel;
class ElegantTextField;
class KitButtonBase;
class QStackedLayout;
class QVBoxLayout;
class ScopeContextViewModel;
struct PageContext;

// What the add dialogs close with: the added subject's "id" and "name".
using AddedSubject = QVariantMap;

// "Add a <branch, site, farm or place>": one name, added in the category it
// was opened for.
class DiscoveredAddDialog : public QWidget
{
    Q_OBJECT

public:
    DiscoveredAddDialog(
        const PageContext &context, ScopeContextViewModel &scope, QString category, QWidget *parent = nullptr);

    static QString singular(const QString &category);
    ElegantTextField *nameField() const { return m_name; }
    bool isSubmitting() const { return m_submitting; }
    QCoro::Task<void> submit();

private:
    void redraw();

    const PageContext &m_context;
    QPointer<ScopeContextViewModel> m_scope;
    QString m_category;
    ElegantTextField *m_name = nullptr;
    KitButtonBase *m_cancel = nullptr;
    KitButtonBase *m_add = nullptr;
    bool m_submitting = false;
};

// "Pick a constituency": searches the catalogue by country, state, level and
// name, and adds the one picked by its catalogue id; "Add custom" adds one by
// name alone. Only the newest search's answer is shown.
class ConstituencyPickerDialog : public QWidget
{
    Q_OBJECT

public:
    ConstituencyPickerDialog(const PageContext &context, ScopeContextViewModel &scope, QWidget *parent = nullptr);

    // The second line of a result: state, district and level that are set.
    static QString detailLine(const CanonicalConstituency &entry);

    const QString &country() const { return m_country; }
    void setCountry(const QString &country);
    // Enter in the state or level field applies it (blank clears it).
    void applyState(const QString &text);
    void applyLevel(const QString &text);
    void setQuery(const QString &text);
    const QList<CanonicalConstituency> &results() const { return m_results; }
    bool isSearching() const { return m_searching; }
    bool isCustomMode() const { return m_custom; }
    void setCustomMode(bool custom);
    bool isSubmitting() const { return m_submitting; }
    ElegantTextField *customName() const { return m_customName; }
    ElegantTextField *stateField() const { return m_state; }

    QCoro::Task<void> runSearch();
    QCoro::Task<void> pick(CanonicalConstituency entry);
    QCoro::Task<void> submitCustom();

private:
    void searchEdited(const QString &text);
    QWidget *buildSearch();
    QWidget *buildCustom();
    void showResults();
    void redrawFrame();
    QCoro::Task<void> add(std::optional<QString> canonicalId, std::optional<QString> name, const char *failure);

    const PageContext &m_context;
    QPointer<ScopeContextViewModel> m_scope;
    ScopeService m_service;
    QString m_country = QStringLiteral("IN");
    std::optional<QString> m_stateFilter;
    std::optional<QString> m_levelFilter;
    QString m_query;
    QList<CanonicalConstituency> m_results;
    quint64 m_searchTicket = 0;
    bool m_searching = false;
    bool m_custom = false;
    bool m_submitting = false;
    ElegantLabel *m_title = nullptr;
    QStackedLayout *m_modes = nullptr;
    ElegantDropdownButton *m_countryButton = nullptr;
    ElegantTextField *m_state = nullptr;
    ElegantTextField *m_level = nullptr;
    ElegantTextField *m_search = nullptr;
    QVBoxLayout *m_resultsColumn = nullptr;
    ElegantTextField *m_customName = nullptr;
    QWidget *m_searchActions = nullptr;
    QWidget *m_customActions = nullptr;
    KitButtonBase *m_cancel = nullptr;
    KitButtonBase *m_customCancel = nullptr;
    KitButtonBase *m_add = nullptr;
};
