#pragma once

#include "platform/controls/Layout.h"

#include <memory>
#include <string>

namespace platform {

class Window;

// A single-line, editable text box.
class TextBox final
{
public:
    TextBox(Window& window, const ControlPlace& place);
    ~TextBox();

    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // Replaces the whole text.
    void setText(const std::string& text);
    // What a screen reader calls the box, since the caption beside it names neither read-out.
    void setAccessibleName(const std::string& name);

    struct Impl;
    // The backend's side of the control: what backends and the testing library work on.
    Impl& impl() { return *m_impl; }
    const Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
