#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace x11 {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};

template<typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The reply to a request, or null when the request failed: a window may have gone or not be
// mapped yet, and each caller says what that means for it. The error is taken off the
// connection here rather than left in its event queue.
template<typename Reply, typename Cookie>
ReplyPointer<Reply> fetch(xcb_connection_t* connection,
    Reply* (*replyTo)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie)
{
    xcb_generic_error_t* error { nullptr };
    Reply* reply { replyTo(connection, cookie, &error) };
    std::free(error);
    return ReplyPointer<Reply> { reply };
}

} // namespace x11
