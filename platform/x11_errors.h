// The X server's answers that must not end the run.
#pragma once

namespace platform {

// SDL wakes an event loop that waits on a window by sending that window an
// event over a second connection to the X server. When the window is
// destroyed just then (the setup dialog closing while another thread posts an
// event), the server answers BadWindow on that connection, and Xlib's own
// handler would end the process with status 1. From now on that error is
// dropped: the window is gone and nothing waits on it any more. Every other
// error keeps Xlib's handling.
void dropLateWakeupErrors();

}  // namespace platform
