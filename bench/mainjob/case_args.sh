# The arguments both main-job benchmarks take (sourced with "$@"): WORK, a new folder, and the
# case's size, FRAMES frames in all over a FILES-file picture tree (default 10^4 and 10^5).
[ $# -ge 1 ] || { echo "usage: $0 WORK [FRAMES [FILES]]" >&2; exit 2; }
work=$1 frames=${2:-10000} files=${3:-100000}
[ ! -e "$work" ] || { echo "$work exists: give a new folder" >&2; exit 2; }
mkdir -p "$work" && work=$(cd "$work" && pwd)
win() { echo "Z:${1//\//\\}"; }
