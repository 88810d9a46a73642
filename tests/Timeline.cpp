/*
 * Tells a sweep's progress from how often it read the tick count. Readings pile up per depth until
 * a pass begins, which turns them into a word and starts the count again. Words and the test's
 * notes go into one list of counted entries, which is joined into text on request.
 */
#include "tests/Timeline.h"

namespace korvane::testing {

namespace {

// A step reads the count for its start and for each of its two samples before it scrolls.
constexpr int ReadingsBeforeAScroll { 3 };

std::string counted(const std::string& word, int count)
{
    if (count == 1)
        return word;
    return std::to_string(count) + " " + word + (word.ends_with("s") ? "es" : "s");
}

std::string sectionName(std::int32_t depth)
{
    return depth == 0 ? std::string { "idle" } : "sweep " + std::to_string(depth);
}

} // namespace

void Timeline::readingTaken() { ++m_levels[currentDepth()].readings; }

void Timeline::passBegins()
{
    const std::int32_t at { currentDepth() };
    // A pass deeper than the last belongs to a sweep begun since, at each depth in between.
    for (std::int32_t started = m_lastPassDepth + 1; started <= at; ++started)
        m_levels[started] = {};
    m_lastPassDepth = at;
    add(at, passWord(at));
    // Notes made between passes follow the word of the pass that can first handle them.
    for (const auto& what : m_pending)
        add(at, what);
    m_pending.clear();
    m_inPass = true;
}

void Timeline::passEnds() { m_inPass = false; }

void Timeline::note(const std::string& what)
{
    if (m_inPass)
        add(m_lastPassDepth, what);
    else
        m_pending.push_back(what);
}

std::string Timeline::passWord(std::int32_t at)
{
    if (at == 0)
        return "pass";
    Level& level { m_levels[at] };
    const int readings { level.readings };
    level.readings = 0;
    std::string word;
    if (readings >= ReadingsBeforeAScroll)
        word = "scroll";
    else if (readings > 0)
        word = "wait";
    else if (level.lastPass == "scroll") {
        // Asked only in the first pass after a scroll, as lastPass then becomes "wait". The entry
        // is added here, before the caller adds that wait.
        if (newSegmentsShow && newSegmentsShow())
            add(at, "segments");
        word = "wait";
    } else
        word = "graticule line";
    level.lastPass = word;
    return word;
}

void Timeline::add(std::int32_t at, const std::string& word)
{
    // Only neighbours merge: a note between two passes leaves "pass, Start click, pass" rather
    // than "2 passes".
    if (!m_entries.empty() && m_entries.back().depth == at && m_entries.back().word == word)
        ++m_entries.back().count;
    else
        m_entries.push_back({ at, word, 1 });
}

std::string Timeline::text() const
{
    std::string text;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry { m_entries[i] };
        // A change of depth opens a new section, as in "idle: 2 passes | sweep 1: scroll".
        if (i == 0 || m_entries[i - 1].depth != entry.depth)
            text += (i == 0 ? "" : " | ") + sectionName(entry.depth) + ": ";
        else
            text += ", ";
        text += counted(entry.word, entry.count);
    }
    return text;
}

} // namespace korvane::testing
