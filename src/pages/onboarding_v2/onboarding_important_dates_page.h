#pragma once

#include "pages/onboarding_v2/confirm_picks_page.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class QLineEdit;
class QPlainTextEdit;

// The walk's "important-dates"/"confirm" step: dates the assistant will
// remind the user of, most pressing first and all kept at first, plus dates
// the user adds in a small form. Continue commits the kept, dropped and
// added dates, "Skip for now" a skip; both return to the walker.
class OnboardingImportantDatesPage : public ConfirmPicksPage
{
    Q_OBJECT

public:
    struct Proposal
    {
        QString id;
        QString title;
        // The calendar day the server named (a date-time is read in local
        // time); today when the text is missing or does not parse.
        QDate date;
        QString category;
        QString recurrence;
        QString priority;
        std::optional<QString> note;
        static Proposal fromJson(const QJsonObject &json, const QDate &today);
    };

    enum class Recurrence { oneTime, annual, monthly, quarterly };

    struct CustomDate
    {
        QString id;
        QString title;
        QDate date;
        Recurrence recurrence = Recurrence::annual;
        std::optional<QString> note;
        QJsonObject toJson() const;
    };

    explicit OnboardingImportantDatesPage(
        DioClient &http, std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); },
        QWidget *parent = nullptr);
    ~OnboardingImportantDatesPage() override;

    static int priorityRank(const QString &priority);
    // Highest rank first; equal ranks keep the server's order.
    static QList<Proposal> sortByPriority(const QList<Proposal> &proposals);
    static QString recurrenceWire(Recurrence recurrence);
    static QString recurrenceLabel(Recurrence recurrence);
    static QString formatDate(const QDate &date);
    static QString categoryLabel(const QString &category);
    static QString recurrenceCopy(const QString &recurrence);
    // The line under a proposal's date: category and recurrence joined by " · ".
    static QString detailLine(const QString &category, const QString &recurrence);

    View view() const;
    const QList<Proposal> &proposals() const { return m_proposals; }
    const QList<CustomDate> &customDates() const { return m_custom; }
    bool isFormOpen() const { return m_formOpen; }
    // The earliest and latest days the add form's picker allows.
    QDate firstPickableDate() const;
    QDate lastPickableDate() const;

    void openAddForm();
    void cancelAddForm();
    // The form's values as the picker and the menu would set them.
    void setFormDate(const QDate &date);
    void setFormRecurrence(Recurrence recurrence);
    void setFormText(const QString &title, const QString &note);
    void submitAddForm();
    void removeCustomDate(const QString &id);
    void onContinue();

private:
    QCoro::Task<void> bootstrap() override;
    QCoro::Task<void> pickFormDate();
    void openRecurrenceMenu(QWidget *anchor);
    void rebuild() override;
    QDate today() const { return m_clock().date(); }

    std::function<QDateTime()> m_clock;
    QList<Proposal> m_proposals;
    QList<CustomDate> m_custom;
    int m_nextCustom = 0;
    bool m_formOpen = false;
    QString m_formTitle;
    QString m_formNote;
    std::optional<QDate> m_formDate;
    Recurrence m_formRecurrence = Recurrence::annual;
};
