#pragma once

namespace quorvel {

// The application's name where a caption names it (the main window, a message
// box without caption). Not set as Qt's display name: the window system would
// append it to every caption.
inline constexpr char kAppTitle[] = "Quorvel Model";

} // namespace quorvel
