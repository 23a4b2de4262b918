#include "cli/arguments.h"
#include "cli/batch.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    using namespace quorvel::cli;
    std::ios::sync_with_stdio(false);

    const ParsedArguments parsed = ParseArguments(argc, argv);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.text;
        return parsed.exitCode;
    }
    const CliOptions& options = *parsed.options;

    std::ifstream fromFile;
    std::istream* more = nullptr;
    if (options.fromFile == "-") {
        more = &std::cin;
    } else if (!options.fromFile.empty()) {
        fromFile.open(options.fromFile, std::ios::binary);
        if (!fromFile) {
            std::cerr << "quorvel-cli: cannot read " << options.fromFile << "\n";
            return 2;
        }
        more = &fromFile;
    }

    std::ofstream outFile;
    std::ostream* out = &std::cout;
    if (!options.outputFile.empty()) {
        outFile.open(options.outputFile, std::ios::binary | std::ios::trunc);
        if (!outFile) {
            std::cerr << "quorvel-cli: cannot write " << options.outputFile << "\n";
            return 2;
        }
        out = &outFile;
    }

    const int status = RunBatch(options, more, *out, std::cerr);
    out->flush();
    if (!*out) {
        std::cerr << "quorvel-cli: writing the output failed\n";
        return 2;
    }
    return status;
}
