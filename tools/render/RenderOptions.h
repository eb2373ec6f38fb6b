#pragma once

#include <string>
#include <utility>
#include <vector>

enum class SampleFormat
{
    int24,
    float32
};

// Everything the command line asks for, checked for form but not yet against files or the plug-in.
struct RenderOptions
{
    std::string inputPath;    // empty: render the built-in demo
    std::string outputPath;   // with the demo: empty means demoFolder/torvell-demo.wav
    std::string demoFolder = "out";
    std::string pluginPath;
    std::string statePath;
    std::vector<std::pair<std::string, std::string>> settings;   // (id, value text), in order given
    SampleFormat format = SampleFormat::float32;
    int blockSize = 512;
    double sampleRate = 0.0;   // 0: the input file's own rate (48 kHz for the demo)
    double tailSeconds = 0.3;
    bool listParameters = false;
    bool showHelp = false;
    bool showVersion = false;
};

constexpr int maxBlockSize = 65536;
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 768000.0;
constexpr double maxTailSeconds = 600.0;

// Throws RenderError (usage) with a one-line message for anything malformed.
RenderOptions parseCommandLine (const std::vector<std::string>& arguments, const std::string& defaultPlugin);

std::string usageText (const std::string& defaultPlugin);
