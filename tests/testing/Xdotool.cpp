/*
 * Turns pointer and keyboard actions into argument lists for the xdotool program. The helpers
 * build their lists and pass them to run(), which starts one process with the stored environment
 * and throws on a non-zero status. Steps that must follow each other closely share one list, so no
 * process start comes between them.
 */
#include "tests/testing/Xdotool.h"

#include "tests/testing/Environment.h"

#include <stdexcept>

namespace harness {

namespace {

constexpr Milliseconds ToolTimeout { 120000 };
// Long enough for a person's click, short against the sweep's 50 ms step.
constexpr char ClickPress[] { "0.01" };
constexpr char KeyGapMilliseconds[] { "30" };

} // namespace

Xdotool::Xdotool(std::vector<std::string> environment)
    : m_environment { std::move(environment) }
{ }

bool Xdotool::installed() { return foundInPath("xdotool"); }

std::vector<std::string> Xdotool::clickArgs(ScreenPoint at, const std::string& pressSeconds)
{
    // Moving comes first, so that both the press and the release happen at the given point.
    return { "mousemove", std::to_string(at.x), std::to_string(at.y), "mousedown", "1", "sleep",
        pressSeconds, "mouseup", "1" };
}

void Xdotool::run(const std::vector<std::string>& args) const
{
    std::vector<std::string> argv { "xdotool" };
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = runTool(argv, m_environment, ToolTimeout);
    if (result.status != 0)
        throw std::runtime_error { "xdotool " + describeStatus(result.status) + ": " + result.err };
}

void Xdotool::click(ScreenPoint at) const { run(clickArgs(at, ClickPress)); }

void Xdotool::clickThenMove(ScreenPoint at, ScreenPoint away) const
{
    auto args = clickArgs(at, ClickPress);
    // The move away follows the release; ahead of it, the button would be let go at the wrong
    // place.
    args.insert(args.end(), { "mousemove", std::to_string(away.x), std::to_string(away.y) });
    run(args);
}

void Xdotool::movePointer(ScreenPoint to) const
{
    run({ "mousemove", std::to_string(to.x), std::to_string(to.y) });
}

void Xdotool::pressKeys(const std::vector<std::string>& keys) const
{
    std::vector<std::string> args { "key", "--delay", KeyGapMilliseconds };
    args.insert(args.end(), keys.begin(), keys.end());
    run(args);
}

void Xdotool::activate(xcb_window_t window) const
{
    // With --sync xdotool waits until the window is active, so keys sent by a later run find it
    // focused.
    run({ "windowactivate", "--sync", std::to_string(window) });
}

} // namespace harness
