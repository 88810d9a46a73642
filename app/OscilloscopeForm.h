#pragma once

#include "platform/Boolean.h"
#include "platform/CommandButton.h"
#include "platform/CommandButtonArray.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"
#include "platform/Point.h"
#include "platform/TextBox.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <cstddef>
#include <cstdint>

// The program's one window: a two-trace scope driven by the mouse pointer's position.
class OscilloscopeForm final
{
public:
    OscilloscopeForm();

    OscilloscopeForm(const OscilloscopeForm&) = delete;
    OscilloscopeForm& operator=(const OscilloscopeForm&) = delete;

    // Loads the window the first time, then shows it.
    void show() { window.show(); }

    // The sweep: steps every `period` milliseconds until SweepRunning is found false at the top
    // of a step. Its event pumps may run any handler, a further sweep included.
    void SAMPLER(const std::int16_t& period);

    // Sweeps started through the event pump nest on the one thread's stack. A Start past either
    // bound nests nothing: the sweep running then starts over in its place, at its next test of
    // SweepRunning, with a clean picture. Deeper nesting would show nothing more, since only the
    // innermost sweep is seen, while each level holds its stack and ends a step at the next End.
    static constexpr std::int32_t MaxNestedSweeps { 64 };
    // A sweep nests only while this much stack is left: its own frames to the next level, about
    // 4 KB, and the deepest handler its pumps run, under 48 KB on X11 (an error's message box, a
    // button's text), with room for heavier styles and fonts.
    static constexpr std::size_t StackForANestedSweep { std::size_t { 128 } * 1024 };

    // State, for the program's whole life.
    platform::Point CursorPoint { 0, 0 };
    std::int32_t CursorX { 0 };
    std::int32_t CursorY { 0 };
    platform::Boolean SweepRunning { platform::False };
    std::int16_t LastRowY { -1 };
    std::int16_t RowY { 0 };
    std::int16_t LastRowX { -1 };
    std::int16_t RowX { 0 };
    float RowScale { 0 };
    std::int16_t PlotWidth { 0 };
    std::int16_t PlotHeight { 0 };
    std::int32_t ActiveSweeps { 0 };
    // A Start turned away at the nesting bound, which the innermost sweep takes up by starting
    // over.
    bool SweepRestart { false };

    // The window and its controls, in the order of their creation.
    platform::Window window;
    platform::CommandButton Command1;
    platform::TextBox Text2;
    platform::TextBox Text1;
    platform::Timer Timer1;
    platform::CommandButtonArray cmdBtn;
    platform::PictureBox Signal;
    platform::Label Label1;

private:
    void cmdBtn_Click(const std::int16_t& Index);
    void Command1_Click();
    void Form_Unload(std::int16_t& Cancel);
    void Form_Load();
    void Timer1_Timer();
    void ReadCursor();
    // SAMPLER's set-up and steps, until SweepRunning is found false or a restart is asked for.
    void sweepFromTheStart(const std::int16_t& period);
};
