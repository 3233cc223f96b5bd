# Shared by the qdtool test scripts: a fresh working folder and the checks. Needs $QDTOOL: the
# qdtool binary, or a command line that runs one ("wine64 qdtool.exe"), which is split into words.
set -euo pipefail

: "${QDTOOL:?QDTOOL must name the qdtool binary}"
if [[ -f $QDTOOL ]]; then
    qdtool=("$QDTOOL")
else
    read -r -a qdtool <<<"$QDTOOL"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# expect_exit CODE DESCRIPTION COMMAND...: the command must exit with CODE and every line of its
# stderr must start with "qdtool: " and go on in lower case.
expect_exit() {
    local code=$1 what=$2 status=0
    shift 2
    "$@" >out 2>err || status=$?
    [[ $status -eq $code ]] || fail "$what: exit $status, expected $code: $(head -c 400 err)"
    [[ -s err ]] || fail "$what: no message"
    ! grep -qv '^qdtool: ' err || fail "$what: a message line lacks 'qdtool: ': $(cat err)"
    ! grep -q '^qdtool: [A-Z][a-z]' err || fail "$what: a message begins with a capital: $(cat err)"
}
expect_in() {  # expect_in FILE TEXT
    grep -qF -- "$2" "$1" || fail "'$2' not in $1: $(head -c 400 "$1")"
}
q() { "${qdtool[@]}" "$@"; }
# A Windows qdtool (QD_SYSTEM=Windows) joins paths with '\', and has no FIFOs, devices or users.
windows=false
[[ ${QD_SYSTEM:-} != Windows ]] || windows=true
sep=/
! $windows || sep='\'

