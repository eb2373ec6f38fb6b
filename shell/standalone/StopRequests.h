#pragma once

// Turns the system's requests to stop (on Linux: SIGTERM, SIGINT and SIGHUP) into an ordinary
// quit on the message thread, so that the settings are written and the audio device is closed.
// The signal handler only sets a flag; the application polls it with a timer.
void catchStopRequests();
bool stopWasRequested();
