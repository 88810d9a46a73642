#include "app/OscilloscopeForm.h"

#include "platform/Application.h"
#include "platform/Colour.h"
#include "platform/Numeric.h"
#include "platform/SystemCalls.h"

namespace {

using platform::ControlPlace;

constexpr std::int32_t ClientWidth { 9375 };
constexpr std::int32_t ClientHeight { 7050 };

constexpr ControlPlace ExitPlace { { 8400, 5280, 855, 1575 }, 5 };
constexpr ControlPlace YReadoutPlace { { 8280, 3840, 855, 615 }, 4 };
constexpr ControlPlace XReadoutPlace { { 8280, 2880, 855, 615 }, 3 };
constexpr ControlPlace EndPlace { { 8220, 420, 975, 375 }, 2 };
// The top 60 twips lie above the client area: the visible part is as high as End.
constexpr ControlPlace StartPlace { { 8220, -60, 975, 435 }, 1 };
constexpr ControlPlace SignalPlace { { 180, 60, 7995, 6870 }, 0 };
constexpr ControlPlace CaptionPlace { { 8400, 1680, 735, 975 }, 6 };

constexpr platform::Colour PlotBackground { platform::rgb(64, 64, 64) };
constexpr std::int32_t SamplerInterval { 1 };
constexpr std::int16_t StepPeriod { 50 };

} // namespace

OscilloscopeForm::OscilloscopeForm()
    : window { "Korvane", ClientWidth, ClientHeight }
    , Command1 { window, ExitPlace, "Exit" }
    , Text2 { window, YReadoutPlace }
    , Text1 { window, XReadoutPlace }
    , Timer1 { window, SamplerInterval }
    , cmdBtn { window, { { 1, EndPlace, "End" }, { 0, StartPlace, "Start" } } }
    , Signal { window, SignalPlace, PlotBackground }
    , Label1 { window, CaptionPlace, "Gun position relative to screen" }
{
    window.setIcon("korvane");
    window.onLoad([this] { Form_Load(); });
    window.onUnload([this](std::int16_t& Cancel) { Form_Unload(Cancel); });
    cmdBtn.onClick([this](const std::int16_t& Index) { cmdBtn_Click(Index); });
    Command1.onClick([this] { Command1_Click(); });
    Timer1.onTick([this] { Timer1_Timer(); });
}

void OscilloscopeForm::cmdBtn_Click(const std::int16_t& Index)
{
    switch (Index) {
    case 0: {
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

void OscilloscopeForm::Command1_Click() { platform::endProgram(); }

void OscilloscopeForm::Form_Unload(std::int16_t&)
{
    SweepRunning = platform::False;
    platform::endProgram();
}

void OscilloscopeForm::Form_Load() { Timer1.setInterval(SamplerInterval); }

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
