# JUCE settings shared by every JUCE target of the project.
set(TORVELL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_MODAL_LOOPS_PERMITTED=1)

# Debian's JUCE links the system codecs instead of its bundled copies.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TORVELL_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
# The system libraries the modules use; a static library of modules must hand them on itself.
pkg_check_modules(TORVELL_JUCE_SYSTEM REQUIRED IMPORTED_TARGET libpng libjpeg zlib freetype2 fontconfig alsa)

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
            PkgConfig::TORVELL_CODECS
            PkgConfig::TORVELL_JUCE_SYSTEM
            ${CMAKE_DL_LIBS} rt pthread)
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
