#pragma once

#include <stdexcept>
#include <string>

// Exit statuses of torvell-render.
enum ExitStatus : int
{
    exitSuccess = 0,
    exitFailure = 1,     // a file, the plug-in or the render failed
    exitUsage = 2,       // the command line asked for something impossible
    exitInterrupted = 130
};

// Every failure the program reports: one line of text and the status to exit with.
struct RenderError : std::runtime_error
{
    RenderError (ExitStatus statusToReturn, const std::string& message)
        : std::runtime_error (message), status (statusToReturn) {}

    ExitStatus status;
};

inline RenderError usageError (const std::string& message) { return { exitUsage, message }; }
inline RenderError renderFailure (const std::string& message) { return { exitFailure, message }; }
