# Fixes to Debian's JUCE 7.0.5: real-time fixes to the VST3 client, and the X11 and Windows windowing code.
# The system's module sources stay untouched: each fix rewrites an exact passage of a copy of one
# module file in the build tree. Copies of headers sit in an include folder searched before the
# modules; a patched source file that a module compiles is reached through a mirror of the
# module's folder (below). Configuration stops if Debian's file no longer holds the passage, so a
# JUCE update cannot drop a fix unnoticed. The reasons and the upstream counterparts are in
# docs/real-time-safety.md and docs/performance.md.

set(TORVELL_JUCE_OVERLAY_DIR "${CMAKE_BINARY_DIR}/juce_overlay")

# Replaces `expected` in the variable named text_var (the text of the file `original`); stops the
# configuration unless the passage occurs exactly once.
function(torvell_replace_juce_passage text_var original expected replacement)
    set(text "${${text_var}}")
    string(FIND "${text}" "${expected}" first)
    string(FIND "${text}" "${expected}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "JUCE patch: ${original} does not contain exactly one\n  ${expected}\n"
                            "The installed JUCE differs from the one the fixes were written for; check whether it still "
                            "needs the fix (docs/real-time-safety.md, docs/performance.md) and update cmake/TorvellJucePatches.cmake.")
    endif()
    string(REPLACE "${expected}" "${replacement}" text "${text}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes a patched file (in place of a link, if one is there) only when its text changes, so that
# reconfiguring does not rebuild what compiles it.
function(torvell_write_patched_copy copy text)
    set(previous "")
    if(IS_SYMLINK "${copy}")
        file(REMOVE "${copy}")
    elseif(EXISTS "${copy}")
        file(READ "${copy}" previous)
    endif()
    if(NOT "${previous}" STREQUAL "${text}")
        file(WRITE "${copy}" "${text}")
    endif()
endfunction()

# Copies modules/<relative> to the overlay with `expected` replaced by `replacement`; the passage
# must occur exactly once.
function(torvell_patch_juce_file relative expected replacement)
    set(original "${JUCE_MODULES_DIR}/${relative}")
    if(NOT EXISTS "${original}")
        message(FATAL_ERROR "JUCE patch: ${original} is missing; the real-time fixes expect JUCE 7.0.5's module sources.")
    endif()
    file(READ "${original}" text)
    torvell_replace_juce_passage(text "${original}" "${expected}" "${replacement}")
    torvell_write_patched_copy("${TORVELL_JUCE_OVERLAY_DIR}/${relative}" "${text}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
endfunction()

# The channel-mapping record (which owns a std::vector) was copied on every processing call,
# allocating and freeing on the audio thread; bind it by reference instead.
torvell_patch_juce_file(juce_audio_processors/format_types/juce_VST3Common.h
    "            const auto mapping = map[busIndex];"
    "            const auto& mapping = map[busIndex];")

# Applies the fixes to a target that compiles the VST3 client.
function(torvell_use_juce_realtime_fixes target)
    target_include_directories(${target} BEFORE PRIVATE "${TORVELL_JUCE_OVERLAY_DIR}")
    # A dlopen'ed ELF module's thread-locals are otherwise set up by glibc on their first touch in
    # each thread, with malloc; the initial-exec model has the loader reserve them at load time.
    # Elsewhere (MinGW goes through emulated TLS) the option does not apply.
    if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
        target_compile_options(${target} PRIVATE -ftls-model=initial-exec)
    endif()
endfunction()

# A module whose compiled sources are patched is compiled from a mirror of its folder: links to
# Debian's files, but for the patched ones, which the module's own relative includes then find.
set(TORVELL_JUCE_MIRROR_DIR "${CMAKE_BINARY_DIR}/juce_mirror")

# Rewrites an exact passage of modules/<module>/<relative> for the module's mirror; several calls
# may patch one file. The passage must occur exactly once.
function(torvell_patch_juce_module_file module relative expected replacement)
    set(original "${JUCE_MODULES_DIR}/${module}/${relative}")
    set(key "TORVELL_JUCE_PATCHED_TEXT:${module}/${relative}")
    get_property(patched_before GLOBAL PROPERTY "${key}" SET)
    if(patched_before)
        get_property(text GLOBAL PROPERTY "${key}")
    elseif(EXISTS "${original}")
        file(READ "${original}" text)
        set_property(GLOBAL APPEND PROPERTY "TORVELL_JUCE_PATCHED_FILES:${module}" "${relative}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
    else()
        message(FATAL_ERROR "JUCE patch: ${original} is missing; the fixes expect JUCE 7.0.5's module sources.")
    endif()
    torvell_replace_juce_passage(text "${original}" "${expected}" "${replacement}")
    set_property(GLOBAL PROPERTY "${key}" "${text}")
endfunction()

# Builds the module's mirror (extra: "name=file" pairs of our own files to link into it) and makes
# every target that uses the module compile it from there; TARGETS names the targets that compile
# the module's sources when they are not the module's own (the plug-in client's wrapper targets).
function(torvell_mirror_juce_module module)
    cmake_parse_arguments(PARSE_ARGV 1 _mirror "" "" "TARGETS")
    if(NOT _mirror_TARGETS)
        set(_mirror_TARGETS ${module})
    endif()
    set(source "${JUCE_MODULES_DIR}/${module}")
    set(mirror "${TORVELL_JUCE_MIRROR_DIR}/${module}")
    file(GLOB_RECURSE files LIST_DIRECTORIES FALSE RELATIVE "${source}" "${source}/*")
    get_property(patched GLOBAL PROPERTY "TORVELL_JUCE_PATCHED_FILES:${module}")
    foreach(relative IN LISTS files)
        set(copy "${mirror}/${relative}")
        if(relative IN_LIST patched)
            get_property(text GLOBAL PROPERTY "TORVELL_JUCE_PATCHED_TEXT:${module}/${relative}")
            torvell_write_patched_copy("${copy}" "${text}")
        else()
            torvell_link_into_mirror("${source}/${relative}" "${copy}")
        endif()
    endforeach()
    foreach(pair IN LISTS _mirror_UNPARSED_ARGUMENTS)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 name)
        list(GET pair 1 file)
        torvell_link_into_mirror("${file}" "${mirror}/${name}")
    endforeach()

    foreach(target IN LISTS _mirror_TARGETS)
        get_target_property(sources ${target} INTERFACE_SOURCES)
        string(REPLACE "${source}/" "${mirror}/" sources "${sources}")
        set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
    endforeach()
endfunction()

function(torvell_link_into_mirror target link)
    if(IS_SYMLINK "${link}")
        file(READ_SYMLINK "${link}" present)
        if(present STREQUAL target)
            return()
        endif()
    endif()
    file(REMOVE "${link}")
    get_filename_component(folder "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
endfunction()

# Whether the desktop is in dark mode, asked when the framework's desktop is first set up (before
# the first window opens): without an XSETTINGS manager the framework starts `gsettings` and waits
# for it, 70 to 80 ms under a bare X server. Nothing in the plug-in asks, so the question is put
# off until something does.
torvell_patch_juce_module_file(juce_gui_basics native/juce_linux_Windowing.cpp
    "            xSettings->addListener (this);

        darkModeEnabled = windowSystem->isDarkModeActive();
    }"
    "            xSettings->addListener (this);
    }")
torvell_patch_juce_module_file(juce_gui_basics native/juce_linux_Windowing.cpp
    "    bool isDarkModeEnabled() const noexcept  { return darkModeEnabled; }"
    "    bool isDarkModeEnabled()
    {
        if (! darkModeEnabled.has_value())
            darkModeEnabled = XWindowSystem::getInstance()->isDarkModeActive();
        return *darkModeEnabled;
    }")
torvell_patch_juce_module_file(juce_gui_basics native/juce_linux_Windowing.cpp
    "            if (darkModeEnabled != wasDarkModeEnabled)"
    "            if (wasDarkModeEnabled.has_value() && darkModeEnabled != wasDarkModeEnabled)")
torvell_patch_juce_module_file(juce_gui_basics native/juce_linux_Windowing.cpp
    "    bool darkModeEnabled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NativeDarkModeChangeDetectorImpl)"
    "    std::optional<bool> darkModeEnabled; // asked on first use

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NativeDarkModeChangeDetectorImpl)")

# The window's image cleared before each paint, for windows that could show through it: a window
# whose component is opaque paints every pixel of the region itself.
torvell_patch_juce_module_file(juce_gui_basics native/juce_linux_Windowing.cpp
    "                if (XWindowSystem::getInstance()->canUseARGBImages())
                    for (auto& i : originalRepaintRegion)"
    "                if (XWindowSystem::getInstance()->canUseARGBImages() && ! peer.getComponent().isOpaque())
                    for (auto& i : originalRepaintRegion)")

# Windows hands a window's repaints to the system only when a display's vertical-blank wait
# returns. Where that wait fails (wine's display gives none), the thread only slept and the window
# never repainted by itself; it now waits about a frame and hands the repaints over anyway.
torvell_patch_juce_module_file(juce_gui_basics native/juce_win32_Windowing.cpp
    "            if (output->WaitForVBlank() == S_OK)
                triggerAsyncUpdate();
            else
                Thread::sleep (1);"
    "            if (output->WaitForVBlank() == S_OK)
            {
                triggerAsyncUpdate();
            }
            else
            {
                Thread::sleep (16);
                triggerAsyncUpdate();
            }")

torvell_mirror_juce_module(juce_gui_basics)

# ---- VST3 client: the parameter-change mark without thread-local storage ------------------------
# The client marks a thread with a `thread_local` flag while it applies a host's parameter change.
# MinGW emulates thread-locals (`__emutls_get_address`) and allocates each thread's copy on its
# first touch, which for a new audio thread is inside processing; ELF's initial-exec model
# (torvell_use_juce_realtime_fixes) has no Windows counterpart. The flag becomes a fixed table of
# thread ids (shell/juce_patches/ThreadMarks.h, which also carries the setter).
torvell_patch_juce_module_file(juce_audio_plugin_client VST3/juce_VST3_Wrapper.cpp
    "class InParameterChangedCallbackSetter
{
public:
    explicit InParameterChangedCallbackSetter (bool& ref)
        : inner ([&]() -> auto& { jassert (! ref); return ref; }(), true, false) {}

private:
    ScopedValueSetter<bool> inner;
};"
    "#include \"../torvell_ThreadMarks.h\"")
torvell_patch_juce_module_file(juce_audio_plugin_client VST3/juce_VST3_Wrapper.cpp
    "static thread_local bool inParameterChangedCallback = false;"
    "static TorvellThreadMarks inParameterChangedCallback;")
if(TARGET juce_audio_plugin_client_VST3)
    torvell_mirror_juce_module(juce_audio_plugin_client
        "torvell_ThreadMarks.h=${PROJECT_SOURCE_DIR}/shell/juce_patches/ThreadMarks.h"
        TARGETS juce_audio_plugin_client_VST3)
endif()
# ---- end of the VST3 client's parameter-change mark ---------------------------------------------
