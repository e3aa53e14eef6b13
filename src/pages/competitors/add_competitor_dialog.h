#pragma once

#include "services/work/competitor_service.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QWidget>
#include <optional>

class CleanButton;
class ElegantTextField;
class QLineEdit;

// The competitors page's dialog: an optional label and, per platform, a
// profile address or handle, reduced to the bare handle as it is typed. On
// "Add" each filled channel is its own request, all sent at once; the
// dialog closes with true when one of them was added and says how many.
class AddCompetitorDialog : public QWidget
{
    Q_OBJECT

public:
    struct Platform
    {
        QString platform; // the word sent to the service
        QString prefix; // shown inside the field
        QString example; // shown under it after "e.g. "
        QList<QRegularExpression> strip; // removed from the start, in order
    };
    static const QList<Platform> &platforms();
    static QString normalizeHandle(const Platform &platform, const QString &text);

    AddCompetitorDialog(const PageContext &context, DioClient &client, QWidget *parent = nullptr);

    // Shows the dialog over the page: true when a channel was added, false
    // after "Cancel", none when it was dismissed.
    static QCoro::Task<std::optional<bool>> show(QWidget *page, const PageContext &context, DioClient &client);

    QLineEdit *channelField(const QString &platform) const;
    ElegantTextField *labelField() const { return m_label; }
    CleanButton *addButton() const { return m_add; }
    CleanButton *cancelButton() const { return m_cancel; }
    bool hasAnyHandle() const;
    bool isSubmitting() const { return m_submitting; }
    QCoro::Task<void> submit();

private:
    QWidget *channelRow(const Platform &platform);
    void restate();

    const PageContext &m_context;
    CompetitorService m_service;
    ElegantTextField *m_label = nullptr;
    QList<QPair<QString, QLineEdit *>> m_channels;
    CleanButton *m_add = nullptr;
    CleanButton *m_cancel = nullptr;
    bool m_submitting = false;
};
