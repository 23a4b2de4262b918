# bash completion for quorvel-cli and quorvel-render (installed under each program's name)

_quorvel_cli()
{
    local cur prev words cword
    _init_completion -n =: || return

    local options="--positive --negative --adducts --other --charge --limit --dimer --trimer
        --keep --format --each --sort --electron-mass --strict --jobs -j --from -o --output -h --help --version"
    local file_options="--from|-o|--output|--measured"
    options+=" --measured --scan --index --id --rt --best-scan --tolerance"
    options+=" --mode --resolution --instrument --coverage --threshold --isotopes --no-electron-mass"
    options+=" --find --adduct --elements --rules --max --pattern-filter"
    if [[ ${words[0]##*/} == quorvel-render ]]; then
        options+=" --picture --size --print-model --print-table --mirrored"
        file_options+="|--picture|--print-model|--print-table"
    fi

    # Every word after -- is a formula.
    local i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && return
    done

    # --name=value is completed like --name value.
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    fi

    case $prev in
        --format)
            local formats="report model tsv json"
            [[ ${words[0]##*/} == quorvel-render ]] || formats+=" profile"
            # quorvel-render draws --measured; its text output stays the calculation's.
            [[ ${words[0]##*/} != quorvel-render && " ${words[*]} " == *" --measured "* ]] && formats="match json"
            [[ " ${words[*]} " == *" --find "* ]] && formats="tsv json"
            COMPREPLY=($(compgen -W "$formats" -- "$cur"))
            return
            ;;
        --mode)
            COMPREPLY=($(compgen -W "unit fine profile" -- "$cur"))
            return
            ;;
        --instrument)
            COMPREPLY=($(compgen -W "orbitrap fticr tof" -- "$cur"))
            return
            ;;
        --isotopes)
            COMPREPLY=($(compgen -W "classic current" -- "$cur"))
            return
            ;;
        --sort)
            local key keys=""
            for key in adduct mz intensity pattern; do
                keys+=" $key $key:desc"
            done
            COMPREPLY=($(compgen -W "$keys" -- "$cur"))
            __ltrim_colon_completions "$cur"
            return
            ;;
        --adducts)
            # A comma list: complete its last item, offering only adducts not yet in it.
            local done_part="" last=$cur adduct left=""
            if [[ $cur == *,* ]]; then
                done_part=${cur%,*},
                last=${cur##*,}
            fi
            for adduct in H+ NH4+ Na+ K+ Other -H Cl-; do
                [[ ,$done_part == *,$adduct,* ]] || left+=" $adduct"
            done
            COMPREPLY=($(compgen -P "$done_part" -W "$left" -- "$last"))
            [[ ${#COMPREPLY[@]} -gt 0 ]] && compopt -o nospace
            return
            ;;
        --adduct)
            COMPREPLY=($(compgen -W "none H+ NH4+ Na+ K+ Other -H Cl-" -- "$cur"))
            return
            ;;
        --rules)
            COMPREPLY=($(compgen -W "all none counts senior rdbe rdbe-integer nitrogen ratios" -- "$cur"))
            return
            ;;
        --other | --charge | --limit | --size | --jobs | -j | --find | --tolerance | --elements | --max | --pattern-filter | \
            --resolution | --coverage | --threshold | --scan | --index | --id | --rt)
            return
            ;;
    esac
    if [[ $prev == @($file_options) ]]; then
        _filedir
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    fi
} &&
    complete -F _quorvel_cli quorvel-cli quorvel-render
