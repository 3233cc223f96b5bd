# Shared by the qdtool test scripts: a fresh working folder and the checks. Needs $QDTOOL.
set -euo pipefail

: "${QDTOOL:?QDTOOL must name the qdtool binary}"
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
q() { "$QDTOOL" "$@"; }
