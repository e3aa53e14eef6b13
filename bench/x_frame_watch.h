#pragma once

// What the X server shows of a program's window, watched from outside the
// program: the first top-level window mapped after arm(), then its pixels
// read back (GetImage) over and over until they show a painted frame and a
// frame with content. A program's own "first frame" is when it finished
// painting; this is when the server had the pixels, the moment a user could
// see them.
//
// The band read is the middle third of the window, full width: the login
// card and the shell's page sit there, and reading a third keeps each poll
// to a millisecond or two of the server's time, which the watched program
// shares.
//   painted  nine samples in ten are not the root window's black (the
//            server runs with a black root, so a window not yet drawn
//            shows black)
//   content  painted, and at least kContentColours distinct colours in the
//            band: text and fields, not a single fill

#include "child_processes.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace benchprocess {

class XFrameWatch
{
public:
    static constexpr int kContentColours = 12;

    struct Frames
    {
        qint64 paintedNs = 0; // monotonic clock; 0 when it never came
        qint64 contentNs = 0;
        QSize size;
    };

    explicit XFrameWatch(const QString &display)
        : m_display(display.toLocal8Bit())
    { }
    ~XFrameWatch() { stop(); }
    XFrameWatch(const XFrameWatch &) = delete;
    XFrameWatch &operator=(const XFrameWatch &) = delete;

    // What ends the watch: the first painted frame (a bare window, whose
    // content is its fill) or the first frame with content.
    enum class Until { Painted, Content };

    // Connects and listens for windows being mapped; call before the
    // program starts. False when the display cannot be reached.
    bool arm(Until until)
    {
        m_until = until;
        m_connection = xcb_connect(m_display.constData(), nullptr);
        if (!m_connection || xcb_connection_has_error(m_connection))
            return false;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie
            = xcb_change_window_attributes_checked(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            return false;
        }
        m_thread = std::thread([this] { watch(); });
        return true;
    }

    // The frames seen, once the frame armed for came or the time ran out
    // (then with what came by then).
    Frames wait()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_frames;
    }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_connection) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
        }
    }

private:
    static constexpr qint64 kTimeoutNs = 60'000'000'000;

    void watch()
    {
        const qint64 deadline = monotonicNs() + kTimeoutNs;
        xcb_window_t window = XCB_NONE;
        while (!m_stop && window == XCB_NONE && monotonicNs() < deadline) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                if (xcb_connection_has_error(m_connection))
                    return;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
                if (!map->override_redirect)
                    window = map->window;
            }
            std::free(event);
        }
        if (window == XCB_NONE)
            return;
        xcb_get_geometry_reply_t *geometry
            = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!geometry)
            return;
        const int width = geometry->width;
        const int height = geometry->height;
        std::free(geometry);
        m_frames.size = QSize(width, height);
        const int top = height / 3;
        const int rows = std::max(1, height / 3);
        while (!m_stop && monotonicNs() < deadline) {
            const qint64 asked = monotonicNs();
            xcb_get_image_reply_t *image = xcb_get_image_reply(m_connection,
                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, int16_t(top), uint16_t(width),
                    uint16_t(rows), ~0U),
                nullptr);
            if (image) {
                const bool done = look(image, width, rows, asked);
                std::free(image);
                if (done)
                    return;
            }
            // Not yet viewable, or nothing new: ask again shortly.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    // Reads one band; true once it held content.
    bool look(xcb_get_image_reply_t *image, int width, int rows, qint64 asked)
    {
        const int length = xcb_get_image_data_length(image);
        if (length < width * rows * 4)
            return false;
        const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image));
        int samples = 0;
        int black = 0;
        std::vector<uint32_t> colours;
        for (int y = 0; y < rows; y += 3) {
            for (int x = 0; x < width; x += 3) {
                const uint32_t pixel = pixels[y * width + x] & 0xffffff;
                ++samples;
                black += pixel == 0;
                if (int(colours.size()) < kContentColours
                    && std::find(colours.begin(), colours.end(), pixel) == colours.end())
                    colours.push_back(pixel);
            }
        }
        const bool painted = samples > 0 && black * 10 < samples;
        if (painted && !m_frames.paintedNs)
            m_frames.paintedNs = asked;
        if (painted && m_until == Until::Painted)
            return true;
        if (painted && int(colours.size()) >= kContentColours) {
            m_frames.contentNs = asked;
            return true;
        }
        return false;
    }

    QByteArray m_display;
    xcb_connection_t *m_connection = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    Until m_until = Until::Content;
    Frames m_frames;
};

} // namespace benchprocess
