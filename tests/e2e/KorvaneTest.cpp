#include "KorvaneTest.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

namespace e2e {

namespace {

constexpr Milliseconds PaintTimeout { 10000 };
constexpr Milliseconds SettleTimeout { 20000 };
constexpr Milliseconds SettleGap { 400 };
// The program reads the pointer every millisecond; this leaves it many readings to catch up.
constexpr Milliseconds PointerSettle { 40 };
constexpr Milliseconds ReadoutPatience { 2000 };

std::string evidenceName()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name { std::string { test->test_suite_name() } + "." + test->name() };
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

} // namespace

void KorvaneTest::SetUp()
{
    m_session = Session::get();
    if (!m_session)
        GTEST_SKIP() << "korvane-e2e: display tools missing: " << Session::unavailableReason();
    m_stderrPath = scratchPath("korvane-stderr");
    const auto workingDirectory = scratchPath("korvane-cwd");
    std::filesystem::create_directories(workingDirectory);
    m_program = std::make_unique<Child>(command(),
        SpawnOptions { m_session->environment(), {}, m_stderrPath, workingDirectory, -1 });
    m_window = m_session->findWindow(m_program->pid(), "Korvane");
    m_client = m_session->clientArea(m_window);
    awaitFirstPaint();
}

void KorvaneTest::TearDown()
{
    if (HasFailure())
        keepEvidence();
    if (m_program)
        m_program->stop(Milliseconds { 0 });
}

void KorvaneTest::awaitFirstPaint()
{
    const auto deadline = std::chrono::steady_clock::now() + PaintTimeout;
    const ScreenPoint centre { onScreen(
        { PlotOrigin.x + PlotWidth / 2, PlotOrigin.y + PlotHeight / 2 }) };
    while (m_session->capture({ centre.x, centre.y, 1, 1 }).at(0, 0) != DarkGrey) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error { "the plot was never painted" };
        pause(Milliseconds { 10 });
    }
}

void KorvaneTest::keepEvidence() const
{
    const std::filesystem::path directory { KORVANE_E2E_ARTIFACTS };
    std::filesystem::create_directories(directory);
    const std::string stem { evidenceName() };
    if (m_lastCapture.width() > 0)
        m_lastCapture.save(directory / (stem + ".checked.ppm"));
    if (m_window != XCB_NONE)
        m_session->capture(m_client).save(directory / (stem + ".window.ppm"));
    std::ofstream { directory / (stem + ".stderr") } << readFile(m_stderrPath);
    std::cerr << "the plot last checked, the window now and korvane's standard error are in "
              << directory << '\n';
}

ScreenPoint KorvaneTest::onScreen(ClientPoint point) const
{
    return { m_client.x + point.x, m_client.y + point.y };
}

std::vector<std::string> clickArgs(ScreenPoint at, const std::string& pressSeconds)
{
    return { "mousemove", std::to_string(at.x), std::to_string(at.y), "mousedown", "1", "sleep",
        pressSeconds, "mouseup", "1" };
}

void KorvaneTest::click(ClientPoint point)
{
    m_session->xdotool(clickArgs(onScreen(point), "0.01"));
}

void KorvaneTest::clickThenMoveTo(ClientPoint point, ScreenPoint away)
{
    auto args = clickArgs(onScreen(point), "0.01");
    args.insert(args.end(), { "mousemove", std::to_string(away.x), std::to_string(away.y) });
    m_session->xdotool(args);
    pause(PointerSettle);
}

void KorvaneTest::movePointer(ScreenPoint point)
{
    m_session->xdotool({ "mousemove", std::to_string(point.x), std::to_string(point.y) });
    pause(PointerSettle);
}

void KorvaneTest::pressKeys(const std::string& keys) { m_session->xdotool({ "key", keys }); }

Picture KorvaneTest::capture()
{
    const ScreenPoint origin { onScreen(PlotOrigin) };
    m_lastCapture = m_session->capture({ origin.x, origin.y, PlotWidth, PlotHeight });
    return m_lastCapture;
}

Picture KorvaneTest::settledCapture()
{
    const auto deadline = std::chrono::steady_clock::now() + SettleTimeout;
    Picture previous { capture() };
    for (;;) {
        pause(SettleGap);
        Picture current { capture() };
        if (current == previous)
            return current;
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error { "the picture never stood still" };
        previous = std::move(current);
    }
}

::testing::AssertionResult KorvaneTest::readoutShows(
    ClientPoint box, ScreenPoint pointer, int expected)
{
    click(box);
    movePointer(pointer);
    const std::string wanted { std::to_string(expected) };
    const auto deadline = std::chrono::steady_clock::now() + ReadoutPatience;
    std::string shown;
    do {
        shown = m_session->primarySelectionAfter([this] { pressKeys("ctrl+a"); });
        if (shown == wanted)
            return ::testing::AssertionSuccess();
    } while (std::chrono::steady_clock::now() < deadline);
    return ::testing::AssertionFailure()
        << "the read-out shows \"" << shown << "\", not " << wanted << ", "
        << ReadoutPatience.count() << " ms after the pointer moved";
}

std::optional<int> KorvaneTest::exitStatus(Milliseconds timeout)
{
    return m_program->waitFor(timeout);
}

bool KorvaneTest::running() { return m_program->running(); }

long KorvaneTest::residentKilobytes() const
{
    std::ifstream status { "/proc/" + std::to_string(m_program->pid()) + "/status" };
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    throw std::runtime_error { "no VmRSS for the program" };
}

} // namespace e2e
