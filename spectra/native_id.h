#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::spectra {

// The scan number a native id names by "scan=", "scanId=" or "spectrum=" (tried in
// that order, each as a whole key): "controllerType=0 controllerNumber=1 scan=5" -> 5,
// "function=2 process=0 scan=14" -> 14, "spectrum=1011" -> 1011; none for
// "sample=1 period=1 cycle=23 experiment=1" or "index=4". Also finds the id inside
// an MGF title: "File1.raw NativeID:\"controllerType=0 controllerNumber=1 scan=7\"" -> 7.
std::optional<std::int64_t> ScanNumberFromId(std::string_view nativeId);

} // namespace quorvel::spectra
