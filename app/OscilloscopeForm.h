#pragma once

#include "platform/controls/CommandButton.h"
#include "platform/controls/CommandButtonArray.h"
#include "platform/controls/Label.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/Timer.h"
#include "platform/controls/Window.h"
#include "platform/runtime/Boolean.h"
#include "platform/runtime/Point.h"
#include "sweep/SweepState.h"

#include <cstdint>
#include <memory>

// The program's one window: a two-trace scope driven by the mouse pointer's position.
class OscilloscopeForm final : public sweep::SweepState
{
public:
    OscilloscopeForm();
    // The window built and shown; null after a run-time error while it was, which has then been
    // reported, and the program can only fail.
    static std::unique_ptr<OscilloscopeForm> open();

    OscilloscopeForm(const OscilloscopeForm&) = delete;
    OscilloscopeForm& operator=(const OscilloscopeForm&) = delete;

    // Loads the window the first time, then shows it.
    void show() { window.show(); }

    // The sweep: steps every `period` milliseconds until SweepRunning is found false at the top
    // of a step. Its event pumps may run any handler, a further sweep included.
    void SAMPLER(const std::int16_t& period);

    // State, for the program's whole life; the sweep's own is in the base.
    platform::Point CursorPoint { 0, 0 };
    std::int32_t CursorX { 0 };
    std::int32_t CursorY { 0 };
    platform::Boolean SweepRunning { platform::False };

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
    void Form_Rescale();
    void Timer1_Timer();
    void ReadCursor();
};
