#!/usr/bin/env bash
# Checks the set-up scripts' decisions without installing or building anything: which
# packages count as missing, what goes through sudo, what stops without sudo, and that
# install.sh refuses to run through sudo. Stand-ins for id, sudo, env and cmake record
# what would have run; the PATH of the stopping cases holds nothing else, so a broken
# check cannot reach apt or a build.
# Argument: the project's folder.
set -u
project="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail () { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A PATH folder with a stand-in `id -u` answering $1, a `sudo` recording its
# arguments, and the real tools named after it.
make_path () {
    local folder="$work/$1" uid=$2 tool
    shift 2
    mkdir -p "$folder"
    printf '#!/bin/sh\necho %s\n' "$uid" > "$folder/id"
    for tool in sudo env cmake; do
        printf '#!/bin/sh\necho "%s $*" >> "%s/ran"\n' "$tool" "$work" > "$folder/$tool"
    done
    chmod +x "$folder"/*
    for tool in "$@"; do ln -s "$(command -v "$tool")" "$folder/$tool"; done
    echo "$folder"
}

packages="$project/tools/packages.sh"
# cmake is installed wherever this runs; the other name is no Debian package.
absent=quillmor-no-such-package

missing=$(source "$packages"; quillmor_missing_packages cmake "$absent")
[ "$missing" = "$absent" ] || fail "missing packages: '$missing', expected only '$absent'"

# Nothing missing: no sudo, no apt.
rm -f "$work/ran"
user=$(make_path user 1000)
(PATH="$user:$PATH"; source "$packages"; quillmor_install_packages cmake) > /dev/null \
    || fail "nothing missing, yet the install failed"
[ ! -e "$work/ran" ] || fail "nothing missing, yet ran: $(cat "$work/ran")"

# One missing: only it goes to apt, through sudo.
(PATH="$user:$PATH"; source "$packages"; quillmor_install_packages cmake "$absent") > /dev/null \
    || fail "the install through sudo failed"
expected="sudo env DEBIAN_FRONTEND=noninteractive apt-get update
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $absent"
[ "$(cat "$work/ran" 2>/dev/null)" = "$expected" ] \
    || fail "through sudo ran '$(cat "$work/ran" 2>/dev/null)', expected '$expected'"

# One missing and no sudo: the command to run as root, a failure, nothing after it.
rm -f "$work/ran"
nosudo=$(make_path nosudo 1000 dpkg-query grep)
rm "$nosudo/sudo"
output=$( (PATH="$nosudo"; source "$packages"; quillmor_install_packages cmake "$absent"; echo "went on") 2>&1)
status=$?
[ $status -ne 0 ] || fail "without sudo the install did not fail"
[[ "$output" != *"went on"* && ! -e "$work/ran" ]] || fail "without sudo it went on: $output"
[[ "$output" == *"apt-get install --no-install-recommends $absent"* ]] \
    || fail "without sudo it did not name the command: $output"

# install.sh run through sudo by a user stops before anything.
root=$(make_path root 0 dirname)
output=$(SUDO_USER=musician PATH="$root" "$BASH" "$project/tools/install.sh" 2>&1)
status=$?
[ $status -ne 0 ] || fail "install.sh through sudo did not fail"
[ ! -e "$work/ran" ] || fail "install.sh through sudo ran: $(cat "$work/ran")"
[[ "$output" == *"Run this as yourself"* ]] || fail "install.sh through sudo said: $output"

exit $((failures > 0))
