#pragma once

// The common start-up of both editions: builds the application, runs the
// start-up steps in order and enters the event loop.
int runClient(int argc, char *argv[]);
