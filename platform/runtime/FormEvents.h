#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The handlers of a window's load, unload and new resolution, and the load's happening once, as
// every backend runs them. Each handler runs through callHandler, so that an error ends only the
// handler.
class FormEvents final
{
public:
    void onLoad(std::function<void()> handler) { m_load = std::move(handler); }
    void onUnload(std::function<void(std::int16_t& cancel)> handler)
    {
        m_unload = std::move(handler);
    }
    void onRescale(std::function<void()> handler) { m_rescale = std::move(handler); }

    // True the first time only: the window is to be loaded, which load() then finishes once the
    // backend has made it ready.
    bool loading();
    void load() const;
    // Runs the unload handler; false when it cancelled the closing.
    bool unload() const;
    void rescaled() const;

private:
    std::function<void()> m_load;
    std::function<void(std::int16_t& cancel)> m_unload;
    std::function<void()> m_rescale;
    bool m_loaded { false };
};

} // namespace platform
