#pragma once

#include <array>
#include <cmath>

// Geometry of the one fixed design. The editor places its controls with these numbers and the
// artwork generator paints the knob scales and captions with the same ones, so they line up.
namespace EditorLayout
{
constexpr int designWidth = 1424;
constexpr int designHeight = 812;
constexpr int topBarHeight = 60;
constexpr int rowHeight = 188;
constexpr int rowCount = 4;
constexpr double designAspect = static_cast<double> (designWidth) / designHeight;

constexpr int rowTop (int row) { return topBarHeight + row * rowHeight; }

constexpr std::array<float, 6> columnCentres { 118.0f, 355.0f, 592.5f, 829.5f, 1066.5f, 1303.5f };

constexpr std::array<const char*, rowCount> rowCaptions { "BOOSTER", "AMP", "EQ", "SPEAKER" };

// The window opens at three quarters of the design and may be sized from half to five quarters.
constexpr int initialWidth = designWidth * 3 / 4;
constexpr int initialHeight = designHeight * 3 / 4;
constexpr int minimumWidth = designWidth / 2;
constexpr int minimumHeight = designHeight / 2;
constexpr int maximumWidth = designWidth * 5 / 4;
constexpr int maximumHeight = designHeight * 5 / 4;

// The lettering the window paints itself; the controls' captions are in their sprites.
constexpr const char* versionText = "VST 1.1";
constexpr float versionFontHeight = 13.0f;
constexpr float rowCaptionFontHeight = 12.0f;
constexpr const char* powerOnText = "POWER ON";
constexpr const char* powerOffText = "POWER OFF";
constexpr float boldTextFontHeight = 14.0f; // the power button and the knobs' value readouts

// Film-strip geometry shared by every knob and toggle sprite.
constexpr int knobFrameCount = 101;
constexpr int knobFrameSize = 133;
constexpr int toggleFrameSize = 180;

enum class ControlKind { knob, toggle, choice };

struct ControlSpec
{
    int row;
    int column;
    ControlKind kind;
    const char* parameterId;
    const char* caption;
    int frameSize; // edge of one square sprite frame
};

// The 22 sprite controls, in creation order. The power button is drawn in code and lives apart.
constexpr std::array<ControlSpec, 22> controls { {
    { 0, 0, ControlKind::toggle, "spatial_stereo", "Spatial Stereo", toggleFrameSize },
    { 0, 1, ControlKind::toggle, "booster_on", "BC108 Booster", toggleFrameSize },
    { 0, 2, ControlKind::choice, "input_attenuation", "Booster Pad", 153 },
    { 0, 3, ControlKind::knob, "input_level_db", "Booster Input", knobFrameSize },
    { 0, 4, ControlKind::choice, "booster_mode", "BC108 Mode", 153 },
    { 0, 5, ControlKind::knob, "tb_output_db", "Booster Output", knobFrameSize },
    { 1, 0, ControlKind::toggle, "ac30_on", "Amp", toggleFrameSize },
    { 1, 1, ControlKind::knob, "ac30_drive_db", "Amp Drive", knobFrameSize },
    { 1, 2, ControlKind::choice, "drive_attenuation", "Drive Pad", 145 },
    { 1, 3, ControlKind::choice, "amp_mode", "Amp Mode", 145 },
    { 1, 4, ControlKind::knob, "output_stage_age", "Output Stage Age", knobFrameSize },
    { 1, 5, ControlKind::choice, "eq_position", "EQ Position", 147 },
    { 2, 0, ControlKind::knob, "eq_low_gain_db", "EQ Low 120 Hz", knobFrameSize },
    { 2, 1, ControlKind::choice, "eq_low_mid_freq", "Low Mid Freq", 180 },
    { 2, 2, ControlKind::knob, "eq_low_mid_gain_db", "EQ Low Mid", knobFrameSize },
    { 2, 3, ControlKind::knob, "eq_high_mid_gain_db", "EQ High Mid", knobFrameSize },
    { 2, 4, ControlKind::choice, "eq_high_mid_freq", "High Mid Freq", 180 },
    { 2, 5, ControlKind::knob, "eq_high_gain_db", "EQ High 700 Hz", knobFrameSize },
    { 3, 0, ControlKind::toggle, "speaker_on", "Speaker", toggleFrameSize },
    { 3, 1, ControlKind::choice, "speaker_voice_l", "Speaker L", 147 },
    { 3, 2, ControlKind::choice, "speaker_voice_r", "Speaker R", 147 },
    { 3, 4, ControlKind::knob, "output_db", "Output", knobFrameSize },
} };

struct GridPosition
{
    int x;
    int y;
};

// Top-left corner that centres a w x h control on its grid cell (rounded half away from zero).
inline GridPosition gridPosition (int w, int h, int row, int column)
{
    const float x = std::round (columnCentres[static_cast<size_t> (column)] - static_cast<float> (w) * 0.5f);
    const float y = std::round (170.5f - static_cast<float> (h) * 0.5f);
    return { static_cast<int> (x), static_cast<int> (y) + row * rowHeight - 16 };
}

// Where the centre of a square control of the given edge lands on the canvas.
inline float cellCentreX (const ControlSpec& c) { return static_cast<float> (gridPosition (c.frameSize, c.frameSize, c.row, c.column).x) + static_cast<float> (c.frameSize) * 0.5f; }
inline float cellCentreY (const ControlSpec& c) { return static_cast<float> (gridPosition (c.frameSize, c.frameSize, c.row, c.column).y) + static_cast<float> (c.frameSize) * 0.5f; }

// Captions of every control sit this far below the control's centre, painted or in-sprite alike.
constexpr float captionOffset = 62.0f;

constexpr int powerButtonX = 1288;
constexpr int powerButtonY = 16;
constexpr int powerButtonWidth = 116;
constexpr int powerButtonHeight = 28;
} // namespace EditorLayout
