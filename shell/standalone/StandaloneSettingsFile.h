#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// Where the Standalone keeps its settings unless told otherwise: ~/.config/TORVELL.settings on
// Linux, %APPDATA%\TORVELL\TORVELL.settings on Windows.
juce::File defaultSettingsFile();

// The settings file, opened for the application. A file that cannot be read (cut short by a
// crash of another program, damaged on disk) is set aside beside itself as NAME.damaged, with a
// one-line notice in `notice`, and the defaults are used. Nothing is written until asked.
std::unique_ptr<juce::PropertiesFile> openStandaloneSettings (const juce::File& file, juce::String& notice);
