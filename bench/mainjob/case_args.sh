# The arguments both main-job benchmarks take (sourced with "$@"): WORK, a new folder, and the
# case's size, FRAMES frames in all over a FILES-file picture tree (default 10^4 and 10^5); with
# "one", LargeSampleGen's one document whose previews grow at each relink.
[ $# -ge 1 ] && [ "${4:-one}" = one ] || { echo "usage: $0 WORK [FRAMES [FILES [one]]]" >&2; exit 2; }
work=$1 frames=${2:-10000} files=${3:-100000} kind=${4:-}
[ ! -e "$work" ] || { echo "$work exists: give a new folder" >&2; exit 2; }
mkdir -p "$work" && work=$(cd "$work" && pwd)
win() { echo "Z:${1//\//\\}"; }
