#pragma once

#include <string>
#include <string_view>

namespace quorvel::render {

// Replaces the file at path with the bytes as a whole (through links, the file
// they lead to). An empty text when written, else why not.
std::string WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace quorvel::render
