#pragma once

#include "widgets/page/form_page.h"

#include <QPointer>
#include <QString>
#include <optional>

// Adds one tracker of a type: a name, the source's address and an optional
// description, sent once to the type's tracking endpoint; the page hands
// true back to the list that opened it, which then reloads. A word that is
// no tracker type gets no form, so nothing is sent for it.
class TrackerFormPage : public FormPage
{
    Q_OBJECT
public:
    TrackerFormPage(const PageContext &context, QString type, QWidget *parent = nullptr);

    // "Add Youtube Tracker".
    static QString titleFor(const QString &type);
    // The address field's label ("RSS Feed URL", "Instagram Profile URL", ...).
    static QString addressLabel(const QString &type);
    static QString addressHint(const QString &type);
    // None for an address the tracker can use: a URI whose path is absolute.
    static std::optional<QString> addressProblem(const QString &text, const QString &label);

private:
    static Spec specFor(const PageContext &context, const QString &type, TrackerFormPage *page);
    static QCoro::Task<FormOutcome> send(
        const PageContext *context, QString type, QPointer<TrackerFormPage> page, Values values);
    void leave(bool saved);

    const PageContext *m_ctx;
    QString m_type;
};
