# JUCE settings shared by every JUCE target of the project.
set(TORVELL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1)

# Debian's JUCE links system libraries instead of its bundled copies: torvell_codecs for FLAC and
# Vorbis, torvell_juce_system for what the modules themselves use (a static library of modules
# must hand these on itself).
add_library(torvell_codecs INTERFACE)
add_library(torvell_juce_system INTERFACE)
if(WIN32)
    # Static MinGW libraries; FLAC for the render tool's input files, no Vorbis.
    list(APPEND TORVELL_JUCE_DEFINITIONS JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=0)
    torvell_windows_static_libraries(torvell_codecs torvell_juce_system)
else()
    list(APPEND TORVELL_JUCE_DEFINITIONS JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=1)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(TORVELL_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
    pkg_check_modules(TORVELL_JUCE_SYSTEM REQUIRED IMPORTED_TARGET libpng libjpeg zlib freetype2 fontconfig alsa)
    target_link_libraries(torvell_codecs INTERFACE PkgConfig::TORVELL_CODECS)
    target_link_libraries(torvell_juce_system INTERFACE PkgConfig::TORVELL_JUCE_SYSTEM ${CMAKE_DL_LIBS} rt pthread)
endif()

# One static library of JUCE modules with VST3 hosting, compiled once and shared by the render
# tool, the host-level tests, the artwork generator and the framework reference benchmarks.
function(torvell_add_juce_host_library name)
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_audio_processors
            juce::juce_audio_formats
            juce::juce_gui_basics
            juce::juce_dsp
        PUBLIC
            juce::juce_recommended_config_flags
            torvell_codecs
            torvell_juce_system)
    target_compile_definitions(${name}
        PUBLIC ${TORVELL_JUCE_DEFINITIONS}
            JUCE_PLUGINHOST_VST3=1
            JUCE_STANDALONE_APPLICATION=1
        INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()
