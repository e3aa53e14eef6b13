#pragma once

#include "services/clipboard.h"
#include "services/navigator.h"
#include "services/notice_sink.h"
#include "widgets/composer/file_picker.h"
#include "widgets/composer/photo_taker.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

// What a recorded push waits for.
class RecordedPushResult : public QObject
{
    Q_OBJECT

public:
    void finish(const QVariant &value) { emit finished(value); }

signals:
    void finished(const QVariant &value);
};

// Stand-ins for the router, the toast queue and the clipboard that remember what they were
// asked to do. Installed for a test's duration by their scope guard.
class RecordingNavigator : public Navigator
{
public:
    RecordingNavigator() { Navigator::install(this); }
    // A push still waiting when the test ends hears the end, with no value,
    // as it does when the window's router goes.
    ~RecordingNavigator() override
    {
        Navigator::install(nullptr);
        for (const QPointer<RecordedPushResult> &result : std::as_const(waiting))
            if (result)
                result->finish({});
    }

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
    bool canPop() const override { return !stack.isEmpty(); }
    void pop() override { popWith({}); }

    // The pushed page's result arrives when the test (or the page) pops
    // with one; the waiting push resumes from the event queue.
    QCoro::Task<QVariant> pushForResult(QString location, QVariant extra = {}) override
    {
        stack.append(current);
        push(location, extra);
        co_return co_await awaitPop();
    }
    void popWith(const QVariant &result) override
    {
        if (stack.isEmpty())
            return;
        popResults.append(result);
        current = stack.takeLast();
        if (!waiting.isEmpty())
            if (const QPointer<RecordedPushResult> next = waiting.takeLast())
                next->finish(result);
    }
    // Keeps the builder; a widget test builds the page itself when it looks at it.
    QCoro::Task<QVariant> pushPage(std::function<QWidget *()> build, QString location) override
    {
        builtPages.append({ location, std::move(build) });
        stack.append(current);
        push(location);
        co_return co_await awaitPop();
    }
    void popWhile(const std::function<bool(const QString &location)> &matches) override
    {
        while (!stack.isEmpty() && matches(current))
            popWith({});
    }

    struct BuiltPage
    {
        QString location;
        std::function<QWidget *()> build;
    };

    QStringList locations;
    QStringList pushed;
    QString current;
    // The locations beneath the current one, oldest first; only pushes that
    // wait for a result stack (plain pushes are recorded alone, so a page's
    // back still goes where it goes without a page beneath).
    QStringList stack;
    QList<QVariant> popResults;
    QList<BuiltPage> builtPages;

private:
    // The result resumes the push on its next event and is deleted once it
    // has, so it outlives the navigator when the navigator goes first.
    QCoro::Task<QVariant> awaitPop()
    {
        auto *result = new RecordedPushResult;
        waiting.append(result);
        const QVariant value = co_await qCoro(result, &RecordedPushResult::finished);
        result->deleteLater();
        co_return value;
    }

    QList<QPointer<RecordedPushResult>> waiting;
};

class RecordingNoticeSink : public NoticeSink
{
public:
    RecordingNoticeSink() { NoticeSink::install(this); }
    ~RecordingNoticeSink() override { NoticeSink::install(nullptr); }

    void showToast(const Toast &toast) override { toasts.append(toast); }
    void showBrandMismatchDialog(const BrandMismatchNotice &notice) override { brandMismatches.append(notice); }
    // Kept as asked, and as the toast the window's column draws for it.
    void showSnackBar(const QString &message, const SnackBarOptions &options) override
    {
        snackBars.append({ message, options });
        NoticeSink::showSnackBar(message, options);
    }

    QStringList titles() const
    {
        QStringList result;
        for (const Toast &t : toasts)
            result.append(t.title);
        return result;
    }

    QList<Toast> toasts;
    QList<BrandMismatchNotice> brandMismatches;
    struct SnackBar
    {
        QString message;
        SnackBarOptions options;
    };
    QList<SnackBar> snackBars;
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

// Hands out prepared paths, or nothing for a cancel.
class ScriptedPicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pick(QWidget *, QString nameFilter) override
    {
        ++picks;
        lastFilter = nameFilter;
        co_return next;
    }
    QStringList next;
    int picks = 0;
    QString lastFilter;
};

// A camera that hands out a prepared photo, a cancel (nothing) or a failure.
class ScriptedPhotoTaker : public PhotoTaker
{
public:
    QCoro::Task<std::optional<QString>> take(QWidget *) override
    {
        ++takes;
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        co_return next;
    }
    std::optional<QString> next;
    QString failure;
    int takes = 0;
};
