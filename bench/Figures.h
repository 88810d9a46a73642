/*
 * Reduces lists of measured times to single figures for printing, and turns chrono durations into
 * fractional numbers. An empty list gives 0, so a caller that must tell that from a measured zero
 * checks for emptiness itself.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

// Nearest rank: every figure printed is one that was measured, not an interpolation between two.
inline double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank
        = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
    // With 15 samples and 0.5, ceil(7.5) is 8, which picks index 7; the clamp keeps a fraction of
    // 0 on the first sample.
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

inline double median(const std::vector<double>& samples) { return percentile(samples, 0.5); }

inline double maximum(const std::vector<double>& samples)
{
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

inline const char* verdict(bool met) { return met ? "met" : "NOT met"; }

template<typename Duration> double microseconds(Duration duration)
{
    return std::chrono::duration<double, std::micro> { duration }.count();
}

template<typename Duration> double milliseconds(Duration duration)
{
    return std::chrono::duration<double, std::milli> { duration }.count();
}

} // namespace bench
