#pragma once

#include "platform/controls/Layout.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Window;

// A push button. It is neither a default nor a cancel button: Enter and Escape do not press it.
class CommandButton final
{
public:
    CommandButton(Window& window, const ControlPlace& place, const std::string& caption);
    ~CommandButton();

    CommandButton(const CommandButton&) = delete;
    CommandButton& operator=(const CommandButton&) = delete;

    void onClick(std::function<void()> handler);

    struct Impl;
    // The backend's side of the control: what backends and the testing library work on.
    Impl& impl() { return *m_impl; }
    const Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
