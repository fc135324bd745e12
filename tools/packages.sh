#!/usr/bin/env bash
# The Debian packages the build and the tests need, and how they are installed.
# Sourced by install.sh and test.sh so both ask for the same lists the same way.
# Nothing runs as root unless something is missing: a musician with every package
# installed builds as themselves, without sudo or a password.

# What building the plug-in needs (juce-modules-source brings JUCE's -dev packages).
quillmor_build_packages=(cmake g++ ninja-build pkg-config juce-modules-source)

# What the tests need beside it.
# fonts-dejavu-core: a system sans-serif with Greek and Cyrillic, from which the editor
# borrows the characters its own typeface lacks (the tests check that it does).
# lv2-dev: the build does not need it, but LV2 developers and many users have its
# bundles in /usr/lib/lv2, and JUCE's LV2 host reads them while the tests load ours.
# x11-utils: xwininfo, with which the Standalone test sees its window shown.
# clang, libclang-rt-14-dev: the fuzzers. locales: localedef, for the test locale.
quillmor_test_packages=(libgtest-dev libbenchmark-dev
                        xvfb xauth x11-utils fonts-dejavu-core
                        clang libclang-rt-14-dev
                        locales lv2-dev)

# Prints each named package that dpkg does not have installed, one per line. dpkg's
# own record is asked, not the commands a package brings: a header-only package has
# none, and a command may come from somewhere else. (grep reads all of dpkg-query's
# lines, so pipefail never sees dpkg-query cut off.)
quillmor_missing_packages () {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null | grep -x installed > /dev/null \
            || echo "$package"
    done
}

# Ends the script, before anything is built, when the command given needs root and
# neither root nor sudo is at hand: it names the command to run as root instead.
quillmor_need_root () {
    if [ "$(id -u)" -eq 0 ] || command -v sudo > /dev/null; then
        return 0
    fi
    echo "This needs root, and there is no sudo. Run as root:" >&2
    echo "    $*" >&2
    echo "then run bash $0 again." >&2
    exit 1
}

# Runs a command as root: directly when we are root, else through sudo.
quillmor_as_root () {
    quillmor_need_root "$@"
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Installs those of the named packages that are missing, and nothing when none is.
quillmor_install_packages () {
    local missing
    mapfile -t missing < <(quillmor_missing_packages "$@")
    (( ${#missing[@]} > 0 )) || return 0
    echo "Installing the missing Debian packages: ${missing[*]}"
    quillmor_need_root apt-get install --no-install-recommends "${missing[@]}"
    quillmor_as_root env DEBIAN_FRONTEND=noninteractive apt-get update
    quillmor_as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}
