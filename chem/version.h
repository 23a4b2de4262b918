#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The project version from CMake, such as "2.0".
const char* ProjectVersion();

// `git describe --always --dirty` of the source tree at build time; empty outside a git checkout.
const char* GitDescribe();

// "2.0", or "2.0 (v2.0-12-gabc1234)" when built from a git checkout.
std::string VersionText();

// The one line every program prints for --version: "quorvel-cli 2.0 (...)".
std::string VersionLine(std::string_view program);

} // namespace quorvel
