#!/usr/bin/env bash
# Drives the bash completion function as bash would and checks what it offers.
# Usage: completion_test.sh QUORVEL_CLI COMPLETION_SCRIPT [QUORVEL_RENDER]
set -uo pipefail
cli=$(realpath "$1")
script=$(realpath "$2")
render=${3:+$(realpath "$3")}

source /usr/share/bash-completion/bash_completion || { echo "bash-completion is not installed"; exit 1; }
source "$script"

failures=0

# complete WORD... : the words as bash splits them (COMP_WORDBREAKS); the last is the one completed.
complete_words()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=""
    local w prev=""
    for w in "${COMP_WORDS[@]}"; do
        # Word-break characters join their neighbours without a space.
        if [[ -n $COMP_LINE && $w != [=:] && $prev != [=:] ]]; then COMP_LINE+=" "; fi
        COMP_LINE+=$w
        prev=$w
    done
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quorvel_cli 2>/dev/null # compopt complains outside a real completion
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

expect()
{
    local want=$1
    shift
    local got
    got=$(complete_words "$@")
    if [[ $got != "$want" ]]; then
        echo "FAIL: [$*] offered [$got], expected [$want]"
        failures=$((failures + 1))
    fi
}

expect "json model profile report tsv" quorvel-cli --format ""
expect "json model report tsv" quorvel-render --format ""
expect "fine profile unit" quorvel-cli --mode ""
expect "fticr orbitrap tof" quorvel-cli --instrument ""
expect "classic current" quorvel-cli --isotopes c
expect "" quorvel-cli --resolution ""
expect "tsv" quorvel-cli --format = t
expect "H+,NH4+ H+,Na+" quorvel-cli --positive --adducts H+,N
expect "H+,Na+,-H H+,Na+,Cl- H+,Na+,K+ H+,Na+,NH4+ H+,Na+,Other" quorvel-cli --adducts H+,Na+,
expect "-H,Cl-" quorvel-cli --adducts -H,C
expect "intensity intensity:desc" quorvel-cli --sort in
expect "desc" quorvel-cli --sort mz :
expect "" quorvel-cli --charge ""
expect "" quorvel-cli -- --f
expect "--picture" quorvel-render --pic
expect "" quorvel-cli --pic
expect "--format" quorvel-cli C6H6 --form
expect "json match" quorvel-cli --measured run.mzML --format ""
expect "--best-scan" quorvel-cli --measured run.mzML --best
expect "" quorvel-cli --measured run.mzML --rt ""
expect "json tsv" quorvel-cli --find 609.2807 --format ""
expect "json tsv" quorvel-cli --find 609.2807 --measured run.mzML --format ""
expect "json tsv" quorvel-render --find 609.2807 --measured run.mzML --format ""
expect "json model report tsv" quorvel-render --measured run.mzML --format ""
expect "" quorvel-cli --find 609.2807 --measured run.mzML --pattern-filter ""
expect "--pattern-filter" quorvel-cli --find 609.2807 --patt

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/peaks.tsv" "$scratch/formulas.txt"
cd "$scratch"
expect "formulas.txt peaks.tsv" quorvel-cli --from ""
expect "peaks.tsv" quorvel-cli -o p
expect "peaks.tsv" quorvel-cli --output = p
expect "peaks.tsv" quorvel-render --picture p
expect "" quorvel-cli --limit p
expect "peaks.tsv" quorvel-cli --measured p

# Every option a program documents in its --help is offered.
check_documented()
{
    local name=$1 binary=$2
    local offered documented option
    offered=" $(complete_words "$name" -) "
    documented=$("$binary" --help | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
    if [[ $(wc -w <<<"$documented") -lt 5 ]]; then
        echo "FAIL: found only [$documented] in $name --help"
        failures=$((failures + 1))
    fi
    for option in $documented; do
        if [[ $offered != *" $option "* ]]; then
            echo "FAIL: $option from $name --help is not offered"
            failures=$((failures + 1))
        fi
    done
}

check_documented quorvel-cli "$cli"
if [[ -n $render ]]; then
    check_documented quorvel-render "$render"
fi

echo "completion: $failures failed"
[[ $failures -eq 0 ]]
