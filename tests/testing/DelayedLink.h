#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace harness {

// One client's connection relayed to the server, every byte held back for the same time in
// each direction, as a long network path holds it; neither side's bytes are merged, split or
// reordered beyond what TCP itself may do. Ends when either side closes, or with the object.
class DelayedLink final
{
public:
    // Takes both sockets, and closes them when it ends.
    DelayedLink(int client, int server, std::chrono::milliseconds delay);
    ~DelayedLink();

    DelayedLink(const DelayedLink&) = delete;
    DelayedLink& operator=(const DelayedLink&) = delete;

private:
    struct Chunk
    {
        std::chrono::steady_clock::time_point due;
        // Empty: the sending side closed.
        std::vector<char> bytes;
    };

    // What one side sent and the other has not been given yet.
    struct Queue
    {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<Chunk> chunks;
        bool ending { false };
    };

    void receive(int from, Queue& queue);
    static void deliver(Queue& queue, int to);
    static void end(Queue& queue);

    std::chrono::milliseconds m_delay;
    int m_client { -1 };
    int m_server { -1 };
    // Wakes the receivers from their wait on the sockets when the link ends.
    int m_wake { -1 };
    Queue m_up;
    Queue m_down;
    std::vector<std::thread> m_threads;
};

} // namespace harness
