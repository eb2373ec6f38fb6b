# Where install.sh and uninstall.sh put things; sourced by both. Sets vst3, lv2, bin, share and
# manifest from the options: none (your home), --system (/usr/local) or --prefix DIR.
choose_places() {
    script=$1
    shift
    prefix=""
    while [ $# -gt 0 ]; do
        case "$1" in
            --system) prefix=${prefix:-/usr/local} ;;
            --prefix) [ $# -ge 2 ] || { echo "$script: --prefix needs a folder" >&2; exit 2; }; prefix=$2; shift ;;
            --prefix=*) prefix=${1#--prefix=} ;;
            -h|--help) sed -n '2,/^set -eu/p' "$here/$script" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
            *) echo "$script: unknown option $1 (see --help)" >&2; exit 2 ;;
        esac
        shift
    done
    if [ -z "$prefix" ]; then
        vst3=$HOME/.vst3
        lv2=$HOME/.lv2
        bin=$HOME/.local/bin
        share=$HOME/.local/share
    else
        case "$prefix" in /*) ;; *) prefix=$(pwd)/$prefix ;; esac
        vst3=$prefix/lib/vst3
        lv2=$prefix/lib/lv2
        bin=$prefix/bin
        share=$prefix/share
    fi
    manifest=$share/torvell/installed-files
}
