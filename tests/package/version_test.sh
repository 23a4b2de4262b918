#!/usr/bin/env bash
# Checks the --version line of each program, and that the desktop program answers
# --version and --help without a display.
# Usage: version_test.sh PROJECT_VERSION SOURCE_DIR VERSION_SOURCE PROGRAM...
# VERSION_SOURCE is the file the build stamped with `git describe`: the programs
# must print that stamp, which stays right when commits follow the build.
set -uo pipefail
version=$1
source_dir=$2
stamp_file=$3
shift 3

describe=$(sed -n 's/.*GitDescribe() { return "\(.*\)"; }.*/\1/p' "$stamp_file")

failures=0
fail()
{
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Built from a git checkout: the stamp is what git describe gave then.
if [[ -e $source_dir/.git ]] && command -v git >/dev/null; then
    [[ $describe =~ ^[0-9A-Za-z._+/-]+$ ]] || fail "a build from a git checkout recorded no git describe: [$describe]"
fi

for program in "$@"; do
    name=${program##*/}
    # No display at all: a program that started Qt's window system here would fail.
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version 2>/dev/null)
    status=$?
    [[ $status -eq 0 ]] || fail "$name --version exited $status"
    [[ $(printf '%s\n' "$out" | wc -l) -eq 1 ]] || fail "$name --version printed more than one line: $out"
    if [[ -n $describe ]]; then
        [[ $out == "$name $version ($describe)" ]] ||
            fail "$name --version printed [$out], expected [$name $version ($describe)]"
    else
        [[ $out == "$name $version" ]] || fail "$name --version printed [$out], expected [$name $version]"
    fi

    help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --help 2>/dev/null)
    status=$?
    [[ $status -eq 0 ]] || fail "$name --help exited $status"
    [[ $help == *"--version"* ]] || fail "$name --help does not document --version"
done

echo "version: $failures failed"
[[ $failures -eq 0 ]]
