#pragma once

#include "services/clipboard.h"
#include "services/navigator.h"
#include "services/notice_sink.h"

#include <QList>
#include <QString>

// Stand-ins for the router, the toast queue and the clipboard that remember what they were
// asked to do. Installed for a test's duration by their scope guard.
class RecordingNavigator : public Navigator
{
public:
    RecordingNavigator() { Navigator::install(this); }
    ~RecordingNavigator() override { Navigator::install(nullptr); }

    void go(const QString &location, const QVariant & = {}) override
    {
        locations.append(location);
        current = location;
    }
    void push(const QString &location, const QVariant & = {}) override
    {
        pushed.append(location);
        current = location;
    }
    QString currentLocation() const override { return current; }

    QStringList locations;
    QStringList pushed;
    QString current;
};

class RecordingNoticeSink : public NoticeSink
{
public:
    RecordingNoticeSink() { NoticeSink::install(this); }
    ~RecordingNoticeSink() override { NoticeSink::install(nullptr); }

    void showToast(const Toast &toast) override { toasts.append(toast); }
    void showBrandMismatchDialog(const BrandMismatchNotice &notice) override { brandMismatches.append(notice); }

    QStringList titles() const
    {
        QStringList result;
        for (const Toast &t : toasts)
            result.append(t.title);
        return result;
    }

    QList<Toast> toasts;
    QList<BrandMismatchNotice> brandMismatches;
};

class RecordingClipboard : public Clipboard
{
public:
    RecordingClipboard() { Clipboard::install(this); }
    ~RecordingClipboard() override { Clipboard::install(nullptr); }

    void setText(const QString &text) override { copied.append(text); }
    std::optional<QString> text() const override { return pasteText; }

    QStringList copied;
    // What a paste reads; none plays a clipboard without text.
    std::optional<QString> pasteText;
};
