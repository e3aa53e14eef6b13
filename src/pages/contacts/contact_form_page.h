#pragma once

#include "models/contacts/contact.h"
#include "widgets/page/form_page.h"

#include <QPointer>
#include <QWidget>

class PrimaryButton;
class QVBoxLayout;

// The contact form: "/contacts/<id>/edit" edits a loaded contact and hands
// true back to the page below after a save; "/contacts/new" (no id) starts
// an empty, public one. Besides the texts it keeps the visibility and the
// special days, which count as unsaved changes whenever they differ from
// what was loaded, one by one. A channel the user emptied is sent empty,
// so the server clears it rather than keeping the old value.
class ContactFormPage : public QWidget
{
    Q_OBJECT

public:
    ContactFormPage(const PageContext &context, std::optional<QString> id, QWidget *parent = nullptr);

    FormPage *form() const { return m_form; }
    const QList<SpecialDay> &specialDays() const { return m_days; }
    bool isPrivate() const { return m_private; }
    void setPrivate(bool on);
    void removeSpecialDay(int index);
    // Opens the add-special-day sheet and appends what it returns.
    QCoro::Task<void> addSpecialDay();

    // The sheet on its own: the picked day, or none when it was dismissed.
    static QCoro::Task<std::optional<SpecialDay>> askSpecialDay(QWidget *context, QDate initial);

private:
    bool isNew() const { return !m_id.has_value(); }
    QWidget *extras();
    void redrawDays();
    QCoro::Task<FormOutcome> save(FormPage::Values values);
    void leave(bool saved);
    std::optional<QString> channel(
        const FormPage::Values &values, const char *key, const std::optional<QString> &loaded) const;

    const PageContext &m_context;
    std::optional<QString> m_id;
    QPointer<FormPage> m_form;
    std::optional<Contact> m_loaded;
    bool m_private = false;
    QList<SpecialDay> m_days;
    QPointer<QVBoxLayout> m_dayRows;
    QPointer<PrimaryButton> m_saveButton;
    QPointer<QWidget> m_visibilityLabel;
};
