#pragma once

#include "services/notice_sink.h"

#include <QDateTime>
#include <functional>

class ActiveScreenContext;
class AuthService;
class Clipboard;
class DioClient;
class EntityRefreshBus;
class FilePicker;
class FloatingComposerMetrics;
class FloatingComposerSession;
class ModalHost;
class RouteAccess;
class Navigator;
class ScopeContextViewModel;

// What a page may use, built once by the application view and handed to
// every page by its route factory; a page hands it, or the one part a
// widget needs, to what it builds. Nothing under pages/ or widgets/ reaches
// for a process-wide instance instead, so a test builds the page with its
// own navigator, clock and session.
struct PageContext
{
    // The signed-in session and the services hung on it.
    AuthService &session;
    // Where every dialog, sheet and confirm of a page opens.
    ModalHost &modals;
    // Counters that tell pages their entities changed elsewhere (a chat
    // turn's "entity_changed").
    EntityRefreshBus &refreshBus;
    // The service's HTTP client, which the page's services are built on.
    DioClient &http;
    // The router; set once the window's router exists, before any page is built.
    Navigator *navigator = nullptr;
    // Where a page's toasts go; set with the navigator.
    NoticeSink *notices = nullptr;
    // The page's "now"; the system clock when unset.
    std::function<QDateTime()> clock;
    // Where a page's "Copy" goes; set with the navigator.
    Clipboard *clipboard = nullptr;
    // The shell's floating composer, which a page may bind to what it shows;
    // none in a window without one.
    FloatingComposerSession *composer = nullptr;
    // That composer's measured height, which a page's end keeps clear of;
    // none in a window without one.
    FloatingComposerMetrics *composerMetrics = nullptr;
    // The signed-in member's permission checks; everything passes when unset
    // (the own workspace).
    const RouteAccess *access = nullptr;
    // What the assistant is told the user is looking at; none in a window
    // without a chat.
    ActiveScreenContext *screenContext = nullptr;
    // Where a page's "choose a file" goes: the platform's file dialog in the
    // app, a scripted one in tests; nothing is offered while unset.
    FilePicker *files = nullptr;
    // The subject the user runs now, which a page that shows one subject's
    // records follows; none in a window without a scope (the whole workspace).
    ScopeContextViewModel *scope = nullptr;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    // A plain toast; dropped while no sink is set.
    void toast(ToastVariant variant, const QString &title, std::optional<QString> message = std::nullopt) const
    {
        if (notices)
            notices->showToast(Toast { title, std::move(message), variant, std::chrono::milliseconds(4000), {} });
    }
    // A snack bar at the bottom of the window, with its one action and its
    // own time; dropped while no sink is set.
    void snackBar(const QString &message, const SnackBarOptions &options = {}) const
    {
        if (notices)
            notices->showSnackBar(message, options);
    }
};
