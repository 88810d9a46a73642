#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvane::testing {

// What happened in a scripted run, in words, pass by pass of the event pump: what the test did,
// and what the running sweep did before each of its passes, told from its readings of the tick
// count. A sweep pumps after each graticule line, having read nothing since its last pass; after
// a step's scroll, having read the count three times; and in every turn of its wait, having read
// it once, except in the first, which follows the step's segments.
//
// Read as text, the passes of each sweep stand in a section of their own, and a run of equal
// words is counted:
//   "idle: pass, Start click | sweep 1: 10 graticule lines, scroll, 49 waits, scroll, End click,
//    segments, 49 waits"
class Timeline final
{
public:
    // Which sweep is running, counted from 1 for the outermost; 0 when none is. Unset, every
    // pass reads as the test's own.
    std::function<std::int32_t()> depth;
    // Whether the picture shows segments just drawn at the newest column.
    std::function<bool()> newSegmentsShow;

    void readingTaken();
    void passBegins();
    void passEnds();
    // Something the test did. Done during a pass, it is told with that pass; done between
    // passes, with the next, which is the first that can handle it.
    void note(const std::string& what);

    std::string text() const;

private:
    struct Entry
    {
        std::int32_t depth { 0 };
        std::string word;
        int count { 0 };
    };

    // What a sweep at one depth did since its last pass.
    struct Level
    {
        int readings { 0 };
        std::string lastPass;
    };

    std::string passWord(std::int32_t at);
    void add(std::int32_t at, const std::string& word);
    std::int32_t currentDepth() const { return depth ? depth() : 0; }

    std::vector<Entry> m_entries;
    std::vector<std::string> m_pending;
    std::map<std::int32_t, Level> m_levels;
    std::int32_t m_lastPassDepth { 0 };
    bool m_inPass { false };
};

} // namespace korvane::testing
