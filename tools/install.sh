#!/usr/bin/env bash
# Builds the plug-in in Release and installs the LV2 and VST3 bundles for the user
# who runs it (~/.lv2 and ~/.vst3), where their DAW looks. Run it as yourself: it
# asks sudo only to install build packages that are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

# Through sudo the bundles would go to root's home and the build folder would become
# root's: not what the person who typed it meant.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    echo "Run this as yourself, without sudo: bash $0" >&2
    echo "It installs the plug-in for the user who runs it, and asks sudo itself for missing packages." >&2
    exit 1
fi
if [ -e build ] && [ ! -O build ]; then
    echo "$(pwd)/build belongs to another account (an earlier build as root?)." >&2
    echo "Remove it (sudo rm -rf '$(pwd)/build'), then run bash $0 again." >&2
    exit 1
fi

quillmor_install_packages "${quillmor_build_packages[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLMOR_BUILD_TESTS=OFF -DQUILLMOR_BUILD_BENCH=OFF -DQUILLMOR_COPY_PLUGIN_AFTER_BUILD=ON
cmake --build build
echo "Installed: $HOME/.lv2/QuillmorPelowin.lv2 and $HOME/.vst3/QuillmorPelowin.vst3"
echo "Standalone: $(pwd)/build/plugin/QuillmorPelowin_artefacts/Release/Standalone/QuillmorPelowin"
