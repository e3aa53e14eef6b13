"""Driving the client on an X server of its own, as a user would.

Shared by the scripts that run the shipped client under Xvfb against the
stand-in service (scripts/measure-memory, scripts/demo-tour): synthetic key
presses and clicks through XTest, the stand-in's request lines read without
blocking, screenshots of the whole screen, and a private D-Bus session with
a throwaway home and an unlocked keyring, so nothing of the caller's own
account or keyring is touched.
"""
import ctypes
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time


class XInput:
    """Key presses and clicks through the XTest extension (libXtst)."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xt = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xt.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xt.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xt.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")

    def _code(self, keysym):
        return self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(keysym.encode()))

    def key(self, keysym, shift=False):
        shift_code = self._code("Shift_L")
        code = self._code(keysym)
        if shift:
            self.xt.XTestFakeKeyEvent(self.display, shift_code, 1, 0)
        self.xt.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xt.XTestFakeKeyEvent(self.display, code, 0, 0)
        if shift:
            self.xt.XTestFakeKeyEvent(self.display, shift_code, 0, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.03)

    def type(self, text):
        names = {"@": "at", ".": "period", "-": "minus", " ": "space", "_": "underscore", ",": "comma",
                 "?": "question", "!": "exclam", "'": "apostrophe"}
        for ch in text:
            self.key(names.get(ch, ch), shift=ch in "@_?!" or ch.isupper())

    def click(self, x, y):
        self.xt.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.15)
        self.xt.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xt.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.1)


class Lines:
    """Lines a child prints, read without blocking."""

    def __init__(self, stream):
        self.stream = stream
        self.buffer = b""
        self.lines = []

    def poll(self, timeout=0.1):
        ready, _, _ = select.select([self.stream], [], [], timeout)
        if ready:
            chunk = os.read(self.stream.fileno(), 65536)
            self.buffer += chunk
            *done, self.buffer = self.buffer.split(b"\n")
            self.lines += [d.decode(errors="replace") for d in done]

    def wait_for(self, pattern, timeout):
        deadline = time.monotonic() + timeout
        regex = re.compile(pattern)
        while time.monotonic() < deadline:
            for line in self.lines:
                if regex.search(line):
                    return line
            self.poll()
        return None


def window_shown(name):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return any(f'"{name}"' in line and "x" in line for line in tree.splitlines())


def wait_for_window(name, app, timeout=30):
    """True once a top-level window of that title shows; False if the app exits or time runs out."""
    deadline = time.monotonic() + timeout
    while not window_shown(name) and time.monotonic() < deadline and app.poll() is None:
        time.sleep(0.2)
    return app.poll() is None and window_shown(name)


def shoot(path):
    """A PNG of the whole screen."""
    xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
    subprocess.run(["convert", "xwd:-", path], input=xwd, check=True)


def start_xvfb(children):
    """A fresh Xvfb on a display it picks itself; DISPLAY is set to it."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1440x900x24", "-nolisten", "tcp"],
                            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    children.append(xvfb)
    os.close(write_fd)
    display = os.read(read_fd, 16).decode().strip()
    os.close(read_fd)
    os.environ["DISPLAY"] = ":" + display
    subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input=b"throwaway",
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The daemon's first process may return before its fork owns the secret
    # service's name; a client asking before then has the bus start a second
    # daemon, which waits on a password prompt.
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        asked = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.freedesktop.secrets"], capture_output=True)
        if b"boolean true" in asked.stdout:
            break
        time.sleep(0.05)


def stop_all(children):
    for child in reversed(children):
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()


def in_private_session(marker, script, argv):
    """Runs the script again in a private D-Bus session with a throwaway home
    and exits with its code, unless this already is that run (marker set)."""
    if os.environ.get(marker) == "1":
        return
    home = tempfile.mkdtemp(prefix=os.path.basename(script) + "-")
    try:
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime)
        env[marker] = "1"
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(key, None)
        # The web sign-in's browser cannot start its own sandbox as root.
        if os.getuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        code = subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(script)] + argv, env=env)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    sys.exit(code)
