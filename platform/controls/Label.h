#pragma once

#include "platform/controls/Layout.h"

#include <memory>
#include <string>

namespace platform {

class Window;

// A caption without a border, broken between words to fit its width. It never takes the focus.
class Label final
{
public:
    Label(Window& window, const ControlPlace& place, const std::string& caption);
    ~Label();

    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

    struct Impl;
    // The backend's side of the control: what backends and the testing library work on.
    Impl& impl() { return *m_impl; }
    const Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
