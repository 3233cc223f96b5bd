#!/usr/bin/env bash
# The bash completion offers what qdtool's own help names: every command and, per command, every
# option; table names after --table; directory files where a command takes one.
completion=$(cd "$(dirname "$0")/../../data" && pwd)/qdtool.bash-completion
source "$(dirname "$0")/helpers.sh"
source "$completion"

# offered WORD...: what the completion offers for the last word, one per line, sorted.
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _qdtool
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}
help_commands() {
    q --help | sed -n '/^Subcommands:/,$p' | sed -n 's/^  \([a-z]\+\) .*/\1/p' | LC_ALL=C sort
}
help_options() {  # the long options of a command's help
    q "$1" --help | sed -n '/^Options:/,$p' | grep -oE '^  (-h,)?--[a-z-]+' | sed 's/.*--/--/' | LC_ALL=C sort
}

# A qdtool built without the server lacks the server's command and options that the completion
# offers.
if q publish --help >/dev/null 2>&1; then
    built() { cat; }
else
    built() { grep -vxE 'publish|--server|--town'; }
fi

diff <(help_commands) <(offered qdtool "" | grep -v '^-' | built) || fail "commands differ from --help"
[[ $(offered qdtool --v) == --version ]] || fail "--version not offered"
for command in $(help_commands); do
    diff <(help_options "$command") <(offered qdtool "$command" -- | built) ||
        fail "options of $command differ from its --help"
done

[[ $(offered qdtool dump x.qd --table "") == $'organisation\nresidential' ]] || fail "table names"
[[ $(offered qdtool export x.qd --table residential --format c) == csv ]] || fail "formats"
[[ $(offered qdtool search x.qd --table residential --detailed Hf) == HfioEd= ]] ||
    fail "detailed edit names"
[[ $(offered qdtool search x.qd --table organisation --field o) == $'office=\norganisation=' ]] ||
    fail "field names of the organisation table: $(offered qdtool search x.qd --table organisation --field o)"
[[ $(offered qdtool search x.qd --table residential --detailed s) == $'street=\nsubscriber=' ]] ||
    fail "field names of the residential table"

mkdir -p towns/sub
touch "towns/Новый город.qd" towns/notes.txt
[[ $(offered qdtool info towns/) == $'towns/sub\ntowns/Новый город.qd' ]] || fail ".qd files"
[[ $(offered qdtool search --table residential towns/Н) == "towns/Новый город.qd" ]] ||
    fail ".qd file after options"
[[ $(offered qdtool import x.qd --table residential towns/n) == towns/notes.txt ]] ||
    fail "import reads any file"
[[ $(offered qdtool search x.qd --table residential towns/) == $'towns/sub\ntowns/Новый город.qd' ]] ||
    fail "a second directory file for search"
[[ -z $(offered qdtool search x.qd --table residential word towns/) ]] || fail "a query is no file"
echo "completion checks passed"
