# Sourced by the road tests of scripts/run.sh: the tree and its settings, a work folder of the
# given name removed when the test ends, how a test fails (with what run.sh said last), a Linux
# path as Wine names it, and the job's aids.
#   . run_kit.sh NAME      (work: /tmp/pixtrovar-NAME.XXXXXX)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$here/scripts/env.sh"
work=$(mktemp -d "/tmp/pixtrovar-$1.XXXXXX")
# A test may have made a folder of it unreadable, or mounted one read-only (listed in mounts).
mounts=()
trap 'for m in "${mounts[@]}"; do umount "$m"; done; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
said=""
fail() { echo "FAILED: $*"; [ -n "$said" ] && { echo "--- run.sh said:"; cat "$said"; }; exit 1; }
win() { echo "Z:${1//\//\\}"; }
aid="$PIX_BUILD/mainjob"
