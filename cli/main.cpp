/*
 * Installs the signal handlers, parses the arguments, and hands the options to exactly one runner.
 * When parsing yields no options, its text goes to standard output if the exit code is 0 and to
 * standard error otherwise. --find is checked before --measured, and the command-line runner
 * handles everything else.
 */
#include "cli/arguments.h"
#include "cli/command_run.h"
#include "cli/find_run.h"
#include "cli/interrupt.h"
#include "cli/measured_run.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace quorvel::cli;
    std::ios::sync_with_stdio(false);
    InstallInterruptHandlers();

    const ParsedArguments parsed = ParseArguments(argc, argv);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.text;
        return parsed.exitCode;
    }
    if (parsed.options->find)
        return RunFind(*parsed.options);
    if (parsed.options->measured)
        return RunMeasured(*parsed.options);
    return RunCommandLine(*parsed.options);
}
