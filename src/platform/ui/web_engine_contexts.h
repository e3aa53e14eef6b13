#pragma once

// The web engine draws through OpenGL contexts shared with the window's.
// Setting that sharing up at start-up made every run load the whole OpenGL
// stack (on a machine without a GPU driver, Mesa's software renderer and
// LLVM: some 40 MB), though only the web sign-in and the embedded web views
// draw with it. This sets it up on first use instead, just before the web
// engine's plugin is loaded; later calls do nothing. Returns whether the
// shared context is valid (false where the platform has no OpenGL:
// the engine then draws in software). Call it on the GUI thread.
bool prepareWebEngineContexts();
