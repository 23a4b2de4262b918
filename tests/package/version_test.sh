#!/usr/bin/env bash
# Checks the --version line of each program, and that the desktop program answers
# --version and --help without a display.
# Usage: version_test.sh PROJECT_VERSION SOURCE_DIR PROGRAM...
set -uo pipefail
version=$1
source_dir=$2
shift 2

describe=""
if [[ -e $source_dir/.git ]] && command -v git >/dev/null; then
    describe=$(git -C "$source_dir" describe --always 2>/dev/null)
fi

failures=0
fail()
{
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for program in "$@"; do
    name=${program##*/}
    # No display at all: a program that started Qt's window system here would fail.
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version 2>/dev/null)
    status=$?
    [[ $status -eq 0 ]] || fail "$name --version exited $status"
    [[ $(printf '%s\n' "$out" | wc -l) -eq 1 ]] || fail "$name --version printed more than one line: $out"
    if [[ -n $describe ]]; then
        [[ $out == "$name $version ($describe)" || $out == "$name $version ($describe-dirty)" ]] ||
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
