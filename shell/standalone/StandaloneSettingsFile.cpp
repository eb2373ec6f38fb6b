#include "StandaloneSettingsFile.h"

namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    // Saved by the application's own timer, about a second after a change (SettingsKeeper).
    options.millisecondsBeforeSaving = -1;
    return options;
}
} // namespace

juce::File defaultSettingsFile() { return settingsOptions().getDefaultFile(); }

std::unique_ptr<juce::PropertiesFile> openStandaloneSettings (const juce::File& file, juce::String& notice)
{
    auto unsaved = [&file]
    {
        auto options = settingsOptions();
        options.doNotSave = true;
        return std::make_unique<juce::PropertiesFile> (file, options);
    };
    // A folder in the settings file's place is someone's data, never moved aside.
    if (file.isDirectory())
    {
        notice = file.getFullPathName() + " is a folder, not a settings file; the defaults are used and will not be saved";
        return unsaved();
    }

    auto settings = std::make_unique<juce::PropertiesFile> (file, settingsOptions());
    if (settings->isValidFile())
        return settings;

    settings.reset();
    const auto setAside = file.getSiblingFile (file.getFileName() + ".damaged");
    setAside.deleteFile();
    if (file.moveFileTo (setAside))
    {
        notice = "the settings file " + file.getFullPathName() + " could not be read; it was moved to "
                 + setAside.getFullPathName() + " and the defaults are used";
        return std::make_unique<juce::PropertiesFile> (file, settingsOptions());
    }
    // It cannot be moved away either: use the defaults and leave the file for its owner to look at.
    notice = "the settings file " + file.getFullPathName() + " could not be read and is left as it is; "
             "the defaults are used and will not be saved";
    return unsaved();
}
