#pragma once

#include "cli/arguments.h"
#include "cli/measured_arguments.h"

#include <optional>
#include <string>

namespace quorvel::render {

// The one file a quorvel-render run makes, and how.
struct RenderRequest {
    enum class Kind { kNone, kSvg, kPng, kPrintModel, kPrintTable };
    Kind kind = Kind::kNone;
    std::string path;
    int width = 0; // the picture's page in pixels; 0: the screen's, as Copy Spec takes it
    int height = 0;
    bool text = false; // --format, -o or --each given: the text output too, as quorvel-cli writes it
    // --measured FILE with its spectrum choice and --tolerance: drawn with the peaks.
    std::optional<cli::MeasuredOptions> measured;
    bool mirrored = false; // --mirrored: the measured spectrum below the axis
};

// quorvel-cli's command line with the render options, read into request.
cli::ArgumentsExtension RenderArguments(RenderRequest& request);

} // namespace quorvel::render
