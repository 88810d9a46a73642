#include "bench/PaintCostReport.h"

#include "bench/Figures.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr int Steps { 1000 };
// The machine's other work comes and goes; the median of a few runs, taken in turn, is steadier.
constexpr int Rounds { 3 };
constexpr double TargetRatio { 1.5 };
constexpr int Scales[] { 1, 2 };

struct StepCost
{
    int width { 0 };
    int height { 0 };
    double client { 0 };
    // Negative when the server could not be watched.
    double server { -1 };
};

// The "per-step ..." line that a run printed, if it printed one.
std::optional<StepCost> run(const std::string& command)
{
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return std::nullopt;
    std::optional<StepCost> cost;
    char line[512] {};
    while (std::fgets(line, sizeof line, output)) {
        StepCost read;
        int steps { 0 };
        if (std::sscanf(line, "per-step width=%d height=%d steps=%d client-us=%lf server-us=%lf",
                &read.width, &read.height, &steps, &read.client, &read.server)
            == 5)
            cost = read;
    }
    // Its exit status adds nothing to whether it printed its line.
    static_cast<void>(pclose(output));
    return cost;
}

// Built by appending: GCC 12 at -O3 takes a one-character literal put in front of a string for
// an overlapping copy and warns (-Wrestrict).
std::string quoted(const std::filesystem::path& path)
{
    std::string result(1, '\'');
    result.append(path.string());
    result.push_back('\'');
    return result;
}

struct Series
{
    std::vector<double> client;
    std::vector<double> server;

    void add(const StepCost& cost)
    {
        client.push_back(cost.client);
        if (cost.server >= 0)
            server.push_back(cost.server);
    }
};

void printRatio(
    const char* side, const std::vector<double>& program, const std::vector<double>& floor)
{
    if (program.empty() || floor.empty() || median(floor) <= 0) {
        std::printf("    %-7s not measured\n", side);
        return;
    }
    const double ratio = median(program) / median(floor);
    std::printf(
        "    %-7s korvane %8.1f µs   floor %8.1f µs   %5.2f x the floor   target <= %.1f x: %s\n",
        side, median(program), median(floor), ratio, TargetRatio, verdict(ratio <= TargetRatio));
}

bool reportScale(const std::filesystem::path& programs, int scale)
{
    Series program;
    Series floor;
    std::optional<StepCost> last;
    for (int round = 0; round < Rounds; ++round) {
        const auto cost = run("QT_SCALE_FACTOR=" + std::to_string(scale) + " "
            + quoted(programs / "korvane_paint_cost") + " " + std::to_string(Steps)
            + " 2>/dev/null");
        if (!cost)
            break;
        program.add(*cost);
        last = cost;
        const auto least = run(quoted(programs / "korvane_scroll_floor") + " "
            + std::to_string(cost->width) + " " + std::to_string(cost->height) + " "
            + std::to_string(Steps) + " 2>/dev/null");
        if (least)
            floor.add(*least);
    }
    if (!last) {
        std::printf("  %dx: not measured, korvane_paint_cost showed no plot\n", scale);
        return false;
    }
    std::printf("  %dx, plot %d x %d px: CPU per step, median of %zu runs each\n", scale,
        last->width, last->height, program.client.size());
    printRatio("client", program.client, floor.client);
    printRatio("server", program.server, floor.server);
    return true;
}

} // namespace

bool reportPaintCost(const std::filesystem::path& programs)
{
    std::printf("\npaint cost: %d sweep steps 2 ms apart, each shown by its two pump passes, "
                "against a floor that\nmoves the picture on the server (CopyArea) and sends "
                "only the 8 new columns\n",
        Steps);
    bool measured { false };
    for (const int scale : Scales)
        measured = reportScale(programs, scale) || measured;
    return measured;
}

} // namespace bench
