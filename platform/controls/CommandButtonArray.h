#pragma once

#include "platform/controls/CommandButton.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace platform {

// Buttons that share one click handler, which receives the index of the one clicked.
class CommandButtonArray final
{
public:
    struct Member
    {
        std::int16_t index { 0 };
        ControlPlace place;
        std::string caption;
    };

    // Creates the members in the order given.
    CommandButtonArray(Window& window, std::initializer_list<Member> members)
    {
        for (const auto& member : members) {
            auto& button = *(m_buttons[member.index]
                = std::make_unique<CommandButton>(window, member.place, member.caption));
            button.onClick([this, index = member.index] {
                if (m_handler)
                    m_handler(index);
            });
        }
    }

    CommandButtonArray(const CommandButtonArray&) = delete;
    CommandButtonArray& operator=(const CommandButtonArray&) = delete;

    void onClick(std::function<void(const std::int16_t& index)> handler)
    {
        m_handler = std::move(handler);
    }

    // The member at an index; std::out_of_range for an index the array does not have.
    CommandButton& operator[](std::int16_t index) { return *m_buttons.at(index); }

private:
    std::map<std::int16_t, std::unique_ptr<CommandButton>> m_buttons;
    std::function<void(const std::int16_t& index)> m_handler;
};

} // namespace platform
