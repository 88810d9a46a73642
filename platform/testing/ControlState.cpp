#include "platform/testing/ControlState.h"

#include "platform/CommandButtonArray.h"

namespace platform::testing {

CommandButton& member(CommandButtonArray& array, std::int16_t index)
{
    return *array.m_buttons.at(index);
}

} // namespace platform::testing
