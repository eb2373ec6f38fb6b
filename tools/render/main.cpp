// torvell-render: renders audio through the built TORVELL VST3 bundle, loaded from disk through
// the framework's plug-in hosting exactly as a workstation loads it.

#include "AudioFileSource.h"
#include "DemoGuitar.h"
#include "LevelMeter.h"
#include "NumberText.h"
#include "ParameterCatalogue.h"
#include "ParameterListing.h"
#include "PendingWavFile.h"
#include "PluginHost.h"
#include "Render.h"
#include "RenderError.h"
#include "RenderOptions.h"
#include "ResampledSource.h"
#include "SettingValue.h"
#include "SettingsBlock.h"
#include "VstPresetFile.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#ifndef TORVELL_DEFAULT_VST3
#error "TORVELL_DEFAULT_VST3 must name the bundle built with this program"
#endif

namespace
{
constexpr double demoSampleRate = 48000.0;

// Does no more than set a flag, since very little is allowed inside a signal handler.
void requestStop (int) { renderInterrupted.store (true); }

// Notes and warnings go to standard error, so standard output carries just the help, the parameter
// list or the final report.
void note (const std::string& text) { std::cerr << "note: " << text << "\n"; }
void warn (const std::string& text) { std::cerr << "warning: " << text << "\n"; }

juce::File resolvePath (const std::string& path)
{
    // An absolute path comes back unchanged from getChildFile; a relative one is taken from the
    // working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;
    std::error_code error;
    // Catches one file reached by two names, such as through a link. The error_code overload
    // returns false instead of throwing when the output does not exist yet, which is the usual
    // case.
    return std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), error);
}

std::string channelsText (int channels) { return channels == 1 ? "mono" : "stereo"; }

std::string rateText (double rate) { return formatNumber (rate) + " Hz"; }

// Where the render reads from and writes to, checked before the plug-in is loaded.
struct RenderJob
{
    std::unique_ptr<FrameSource> input;
    std::string inputDescription;
    juce::File output;
    std::optional<juce::File> dryOutput;
    std::string warning;   // said once the render is sure to start
};

RenderJob demoJob (const RenderOptions& options)
{
    // A rate of zero or below counts as not given, so the demo falls back to 48000 Hz.
    const double rate = options.sampleRate > 0.0 ? options.sampleRate : demoSampleRate;
    const auto folder = resolvePath (options.demoFolder);
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        throw renderFailure ("cannot create the demo folder " + options.demoFolder);

    RenderJob job;
    job.input = std::make_unique<BufferSource> (synthesiseDemoGuitar (rate), rate);
    job.output = folder.getChildFile ("torvell-demo.wav");
    job.dryOutput = folder.getChildFile ("torvell-demo-dry.wav");
    job.inputDescription = "built-in demo guitar (mono, " + rateText (rate) + ", "
                           + secondsText (job.input->lengthInFrames(), rate) + ")";
    return job;
}

// Opens the input, turns down an unusable output name, and wraps the input in a resampler if
// another rate was asked for. Unlike the demo, it does not create a missing output folder.
RenderJob fileJob (const RenderOptions& options)
{
    const auto inputFile = resolvePath (options.inputPath);
    const auto outputFile = resolvePath (options.outputPath);
    auto file = std::make_unique<AudioFileSource> (options.inputPath);

    // Compared before anything is written, so a render cannot replace the recording it is still
    // reading from.
    if (sameFile (inputFile, outputFile))
        throw usageError ("the output file is the input file: " + options.outputPath);
    if (! outputFile.hasFileExtension ("wav"))
        throw usageError ("the output is written as WAV, so its name must end in .wav: " + options.outputPath);
    if (outputFile.isDirectory())
        throw usageError ("the output " + options.outputPath + " is a folder");
    if (! outputFile.getParentDirectory().isDirectory())
        throw renderFailure ("the output's folder does not exist: "
                             + outputFile.getParentDirectory().getFullPathName().toStdString());

    RenderJob job;
    // The bracket opened here stays open until the end of the function, because the declared
    // length and the resampling rate may still be added inside it.
    job.inputDescription = options.inputPath + " (" + file->formatName() + ", " + channelsText (file->numChannels()) + ", "
                           + rateText (file->sampleRate()) + ", " + secondsText (file->lengthInFrames(), file->sampleRate());
    if (file->isCutShort())
    {
        job.inputDescription += " of " + secondsText (file->declaredFrames(), file->sampleRate()) + " declared";
        job.warning = file->shortfallText() + "; rendering the frames it holds";
    }
    const double rate = options.sampleRate > 0.0 ? options.sampleRate : file->sampleRate();
    // When the rates match, the file is used directly and no resampler is involved. Otherwise the
    // description must be extended before std::move, which leaves the file pointer null.
    if (rate != file->sampleRate())
    {
        job.inputDescription += ", resampled to " + rateText (rate);
        job.input = std::make_unique<ResampledSource> (std::move (file), rate);
    }
    else
        job.input = std::move (file);
    job.inputDescription += ")";
    job.output = outputFile;
    return job;
}

// Applies the settings file first and the --set values last, so a --set overrides the same
// parameter in the file. Throws before touching the plug-in if an id is unknown or the preset
// belongs to another plug-in.
void applySettings (juce::AudioPluginInstance& plugin, const ParameterCatalogue& catalogue, const RenderOptions& options,
                    const std::optional<SettingsFile>& settingsFile)
{
    // Everything is resolved first, so a bad --set stops the run before anything changes.
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> values;
    for (const auto& [id, text] : options.settings)
    {
        const auto* parameter = catalogue.find (id);
        if (parameter == nullptr)
        {
            const auto close = catalogue.closestIds (id);
            // Two close ids, a and b, produce " (did you mean a or b?)"; with none the hint stays
            // empty and only the list of valid ids follows.
            std::string hint;
            for (const auto& c : close)
                hint += (hint.empty() ? " (did you mean " : " or ") + c;
            if (! hint.empty())
                hint += "?)";
            throw usageError ("unknown parameter \"" + id + "\"" + hint + "; valid ids: " + catalogue.allIds());
        }
        const auto resolved = resolveSetting (*parameter, text);
        if (! resolved.note.empty())
            note (resolved.note);
        values.emplace_back (parameter->parameter, resolved.normalised);
    }

    if (settingsFile)
    {
        // A bare block carries no class id, so its origin cannot be checked this way.
        if (! settingsFile->presetClassId.empty())
            checkPresetBelongsTo (settingsFile->presetClassId, plugin, options.statePath);
        const auto* settingsBlock = &settingsFile->block;
        // Parsed here just to report entries with unknown ids; the plug-in receives the original
        // block. The pointer is used without a null test because readSettingsFile has already
        // checked the block.
        const auto xml = parseSettingsBlock (settingsBlock->getData(), settingsBlock->getSize());
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (catalogue.find (child->getStringAttribute ("id").toStdString()) == nullptr)
                note ("the settings file's entry \"" + child->getStringAttribute ("id").toStdString()
                      + "\" names no parameter and is ignored");
        loadSettingsIntoPlugin (plugin, *settingsBlock);
    }
    // These must follow the settings block, which would otherwise overwrite them. The values are
    // already normalised, as setValue expects.
    for (const auto& [parameter, value] : values)
        parameter->setValue (value);
}

// Help and the parameter listing return early, without an input or output. A render prepares the
// job and settings file, loads the plug-in, applies the settings, renders, commits the files and
// prints the report.
int run (const RenderOptions& options)
{
    if (options.showHelp)
    {
        std::cout << usageText (TORVELL_DEFAULT_VST3);
        return exitSuccess;
    }
    if (options.listParameters)
    {
        // No input exists to take a rate or channel count from, so the demo rate and two channels
        // stand in.
        auto plugin = loadPlugin (options.pluginPath, demoSampleRate, options.blockSize, 2);
        std::cout << describeParameters (ParameterCatalogue (*plugin));
        return exitSuccess;
    }

    auto job = options.inputPath.empty() ? demoJob (options) : fileJob (options);
    std::optional<SettingsFile> settingsFile;
    if (! options.statePath.empty())
        settingsFile = readSettingsFile (options.statePath);

    const double rate = job.input->sampleRate();
    // The plug-in is loaded for the input's rate and channel count, so the job has to exist first.
    // The output is stereo even for a mono input.
    auto plugin = loadPlugin (options.pluginPath, rate, options.blockSize, job.input->numChannels());
    const ParameterCatalogue catalogue { *plugin };
    applySettings (*plugin, catalogue, options, settingsFile);

    // Created after applySettings, so a rejected setting ends the run before any output is begun.
    PendingWavFile output { job.output, rate, 2, options.format };
    if (! job.warning.empty())
        warn (job.warning);
    std::optional<PendingWavFile> dry;
    if (job.dryOutput)
        dry.emplace (*job.dryOutput, rate, job.input->numChannels(), options.format);

    // Rounds to the nearest whole frame: 0.5 s at 44100 Hz gives 22050 frames.
    const auto tailFrames = static_cast<int64_t> (std::llround (options.tailSeconds * rate));
    const auto started = std::chrono::steady_clock::now();
    const auto report = renderThroughPlugin (*plugin, *job.input, tailFrames, options.blockSize, output,
                                             dry ? &*dry : nullptr);
    // Reached only when the render returned normally; an exception skips both commits.
    if (dry)
        dry->commit();
    output.commit();
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    if (auto* file = dynamic_cast<AudioFileSource*> (job.input.get()); file != nullptr && file->nonFiniteSamples() > 0)
        note (std::to_string (file->nonFiniteSamples()) + " input samples were not finite numbers and were read as silence");
    // A peak of 1.0 is 0 dBFS. Float output can hold a peak of 1.2, about 1.6 dB over, but 24-bit
    // integers cannot.
    if (options.format == SampleFormat::int24 && report.output.peak() > 1.0)
        note ("the output peaks above 0 dBFS, so the 24-bit file is clipped; use --format float or a lower output_db");

    const auto outputSeconds = static_cast<double> (report.outputFrames) / rate;
    std::cout << "Input:  " << job.inputDescription << ": peak " << LevelMeter::decibels (report.input.peak())
              << ", RMS " << LevelMeter::decibels (report.input.rms()) << "\n";
    if (job.dryOutput)
        std::cout << "Dry:    " << job.dryOutput->getFullPathName() << "\n";
    std::cout << "Output: " << job.output.getFullPathName() << " (stereo, " << rateText (rate) << ", "
              << (options.format == SampleFormat::int24 ? "24-bit" : "32-bit float") << ", "
              << secondsText (report.outputFrames, rate) << "): peak " << LevelMeter::decibels (report.output.peak())
              << ", RMS " << LevelMeter::decibels (report.output.rms()) << "\n";
    char speed[96];
    // Speed is audio length over elapsed time: 30 s rendered in 1.5 s prints 20.0x. A zero elapsed
    // time prints 0.0x instead of dividing by it.
    std::snprintf (speed, sizeof speed, "Rendered in %.2f s, %.1fx real time.\n", elapsed,
                   elapsed > 0.0 ? outputSeconds / elapsed : 0.0);
    std::cout << speed;
    return exitSuccess;
}
} // namespace

int main (int argc, char** argv)
{
    // Every ordinary way of being told to stop ends the render cleanly, leaving no partial file:
    // Ctrl-C, kill, the terminal closing, Ctrl-\\ and a reader of the output going away.
    for (const int stopSignal : { SIGINT, SIGTERM })
        std::signal (stopSignal, requestStop);
   #ifndef _WIN32
    // Kept from Windows builds, where these signals are not defined.
    for (const int stopSignal : { SIGHUP, SIGQUIT, SIGPIPE })
        std::signal (stopSignal, requestStop);
   #endif
    // Declared outside the try block so that the framework outlives the plug-in and everything
    // else created in run, including while an exception unwinds.
    juce::ScopedJuceInitialiser_GUI framework;

    try
    {
        const RenderOptions options = parseCommandLine ({ argv + 1, argv + argc }, TORVELL_DEFAULT_VST3);
        return run (options);
    }
    catch (const RenderError& error)
    {
        std::cerr << "torvell-render: " << error.what() << "\n";
        // A RenderError carries its own exit status; other exceptions end with the general failure
        // status.
        return error.status;
    }
    catch (const std::exception& error)
    {
        std::cerr << "torvell-render: " << error.what() << "\n";
        return exitFailure;
    }
}
