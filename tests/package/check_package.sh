#!/usr/bin/env bash
# Installs the Debian package given as the argument (as root), checks what it installed and
# removes it again, also when a check fails.
set -euo pipefail
deb=$1
package=$(dpkg-deb --field "$deb" Package)
version=$(dpkg-deb --field "$deb" Version)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
trap 'dpkg --purge "$package" >/dev/null || true' EXIT

# Debian's own checks of the package: no error, no warning.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian: see above"
contents=$(dpkg-deb --contents "$deb")
for file in copyright changelog.gz; do
    grep -q "/usr/share/doc/$package/$file\$" <<<"$contents" || fail "no $file"
done
[[ $(dpkg-deb --field "$deb" Recommends) == *bash-completion* ]] || fail "bash-completion not recommended"

dpkg -i "$deb"

# One version everywhere: the programs, the AppStream release and the package.
[[ $(/usr/bin/qd --version) == "qd $version" ]] || fail "qd --version: $(/usr/bin/qd --version)"
[[ $(/usr/bin/qdtool --version) == "qdtool $version" ]] ||
    fail "qdtool --version: $(/usr/bin/qdtool --version)"
metainfo=$(dpkg -L "$package" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in $metainfo"

man -w qdtool >/dev/null || fail "no manual page qdtool"
man -w qd >/dev/null || fail "no manual page qd"

entry=$(dpkg -L "$package" | grep '^/usr/share/applications/.*\.desktop$')
desktop-file-validate "$entry"
grep -qx 'StartupWMClass=qd' "$entry" || fail "$entry lacks StartupWMClass=qd"
appstreamcli validate --no-net "$metainfo"

# The default application of the type, asked in a fresh environment that sees only the system's
# data folders, so that no user's settings decide.
mime_type=$(sed -n 's/^MimeType=\([^;]*\);$/\1/p' "$entry")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; dpkg --purge "$package" >/dev/null || true' EXIT
default=$(env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_HOME="$scratch/data" XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/share \
    xdg-mime query default "$mime_type")
[[ $default == "${entry##*/}" ]] || fail "default for $mime_type: '$default'"
grep -q "^[0-9]*:$mime_type:\*\.qd" /usr/share/mime/globs2 || fail "*.qd not in the MIME database"

# The installed window leaves the user's data folder alone: its system-wide entry opens the files.
/usr/bin/qdtool demo "$scratch/town" --residential 50 --organisations 5 >/dev/null
mkdir -m 700 "$scratch/runtime"
(cd "$scratch/town" && env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_DATA_DIRS=/usr/share \
    XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
    timeout 60 /usr/bin/qd --screenshot "$scratch/window.png")
[[ -s $scratch/window.png ]] || fail "the installed window did not start"
[[ ! -e $scratch/.local/share/applications ]] || fail "the installed window registered for the user"

# The completion offers the commands after "qdtool ".
offered=$(bash -c 'source /usr/share/bash-completion/completions/qdtool
    COMP_WORDS=(qdtool ""); COMP_CWORD=1; _qdtool; echo "${COMPREPLY[*]}"')
for command in info check dump search create import export optimise restore demo; do
    [[ " $offered " == *" $command "* ]] || fail "completion lacks $command: $offered"
done

echo "package $package $version checked"
