/*
 * Ties the scope window's events to handlers and holds the state the sweep reads. Timer ticks copy
 * the pointer's position into CursorX and CursorY; Start passes these, SweepRunning and the plot
 * to the sweep. The sweep runs inside the Start click, so until it returns, other events reach the
 * form only through its event pumps, and End stops it by clearing SweepRunning.
 */
#include "app/OscilloscopeForm.h"

#include "app/FormLayout.h"
#include "platform/runtime/Numeric.h"
#include "platform/system/Application.h"
#include "platform/system/FormStart.h"
#include "platform/system/SystemCalls.h"
#include "sweep/Sampler.h"

namespace {

constexpr std::int32_t SamplerInterval { 1 };
constexpr std::int16_t StepPeriod { 50 };

} // namespace

OscilloscopeForm::OscilloscopeForm()
    : window { layout::Title, layout::ClientWidth, layout::ClientHeight }
    , Command1 { window, layout::ExitPlace, "Exit" }
    , Text2 { window, layout::YReadoutPlace }
    , Text1 { window, layout::XReadoutPlace }
    , Timer1 { window, SamplerInterval }
    , cmdBtn { window, { { 1, layout::EndPlace, "End" }, { 0, layout::StartPlace, "Start" } } }
    , Signal { window, layout::SignalPlace, layout::PlotBackground }
    , Label1 { window, layout::CaptionPlace, "Gun position relative to screen" }
{
    window.setIcon("korvane");
    Text1.setAccessibleName("Pointer X");
    Text2.setAccessibleName("Pointer Y");
    Signal.setAccessibleName("Scope");
    // The handlers capture this, so the form must stay at one address; the class deletes copying.
    window.onLoad([this] { Form_Load(); });
    window.onUnload([this](std::int16_t& Cancel) { Form_Unload(Cancel); });
    window.onRescale([this] { Form_Rescale(); });
    cmdBtn.onClick([this](const std::int16_t& Index) { cmdBtn_Click(Index); });
    Command1.onClick([this] { Command1_Click(); });
    Timer1.onTick([this] { Timer1_Timer(); });
}

std::unique_ptr<OscilloscopeForm> OscilloscopeForm::open()
{
    std::unique_ptr<OscilloscopeForm> form;
    // Building and showing both run inside the callback, so openForm's answer covers the two.
    const bool opened { platform::openForm([&form] {
        form = std::make_unique<OscilloscopeForm>();
        form->show();
    }) };
    // A window that failed while it was shown goes too.
    return opened ? std::move(form) : nullptr;
}

void OscilloscopeForm::cmdBtn_Click(const std::int16_t& Index)
{
    switch (Index) {
    case 0: {
        // Set before the call, since the sweep tests it at the top of each step and would
        // otherwise end at once.
        SweepRunning = platform::True;
        const std::int16_t period { StepPeriod };
        SAMPLER(period);
        break;
    }
    case 1:
        SweepRunning = platform::False;
        break;
    default:
        break;
    }
}

void OscilloscopeForm::SAMPLER(const std::int16_t& period)
{
    sweep::sample(*this,
        { .CursorX = CursorX, .CursorY = CursorY, .SweepRunning = SweepRunning, .Signal = Signal },
        period);
}

void OscilloscopeForm::Command1_Click() { platform::endProgram(); }

void OscilloscopeForm::Form_Unload(std::int16_t&)
{
    // Cleared first, so that a sweep still on the stack finds it false at its next step. Cancel is
    // not touched, so this handler never refuses the close.
    SweepRunning = platform::False;
    platform::endProgram();
}

void OscilloscopeForm::Form_Load() { Timer1.setInterval(SamplerInterval); }

void OscilloscopeForm::Form_Rescale() { sweep::restartOnNewPicture(*this); }

void OscilloscopeForm::Timer1_Timer() { ReadCursor(); }

void OscilloscopeForm::ReadCursor()
{
    // A failed call leaves the point as it was, so the last position read is shown again.
    static_cast<void>(platform::GetCursorPos(CursorPoint));
    CursorX = CursorPoint.x;
    CursorY = CursorPoint.y;
    Text1.setText(platform::decimalText(CursorX));
    Text2.setText(platform::decimalText(CursorY));
}
