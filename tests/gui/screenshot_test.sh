#!/usr/bin/env bash
# `qd --screenshot PICTURE` writes the picture and ends, also with a directory file before or
# after the option. Needs $QD and $QDTOOL; runs on the offscreen platform.
set -euo pipefail
: "${QD:?QD must name the qd binary}" "${QDTOOL:?QDTOOL must name the qdtool binary}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Settings and the file-type registration stay inside the test's folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export QT_QPA_PLATFORM=offscreen

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$QDTOOL" create Альфа.qd --caption "Альфа-город" >/dev/null
mkdir elsewhere
"$QDTOOL" create elsewhere/Бета.qd --caption "Бета-город" >/dev/null

shoot() {  # shoot PICTURE ARGUMENTS...: qd must save PICTURE and end by itself
    local picture=$1 status=0
    shift
    timeout 120 "$QD" "$@" >out 2>err || status=$?
    [[ $status -eq 0 ]] || fail "qd $*: exit $status: $(head -c 400 err)"
    [[ -s $picture ]] || fail "qd $*: no picture"
}
shoot alone.png --screenshot alone.png
shoot before.png --screenshot before.png Альфа.qd
shoot after.png Альфа.qd --screenshot after.png
shoot other.png --screenshot other.png "$work/elsewhere/Бета.qd"

status=0
timeout 120 "$QD" Альфа.qd --screenshot >out 2>err || status=$?
[[ $status -eq 2 ]] || fail "--screenshot without a picture: exit $status"
grep -qF -- "--screenshot" err || fail "--screenshot without a picture: no usage"
echo "ok"
