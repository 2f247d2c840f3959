#!/bin/sh
# The Debian package as a user gets it: its contents and dependencies listed, unpacked into a
# scratch root, its programs asked their version, its desktop entry and metainfo validated, and
# its CMake package building the sample programs' fonts, the AVR firmware's by a cross build.
set -eu
cd "$(dirname "$0")/.."
deb=$(ls build/package/package/rasterfont_*.deb | head -1)
[ -f "$deb" ] || { echo "FAIL: no package: cmake --workflow --preset package first"; exit 1; }
root=$(mktemp -d); trap 'rm -rf "$root"' EXIT
echo "--- $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Section
# fontconfig is opened at run time: the dependency is declared, not found in the programs.
dpkg-deb --field "$deb" Depends | grep -q 'libfontconfig1' || { echo "FAIL: the package does not depend on libfontconfig1"; exit 1; }
echo "--- files"
dpkg-deb --contents "$deb" | awk '{print $NF}' | grep -v '/$'
dpkg-deb --extract "$deb" "$root"
echo "--- installed programs"
"$root/usr/bin/rasterfont-cli" --version
"$root/usr/bin/rasterfont" --version
echo "--- validators"
desktop-file-validate "$root/usr/share/applications/rasterfont.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.rasterfont.metainfo.xml"
echo "--- the CMake package"
sh tests/cmake_package_test.sh "" tests/data/cmake_sample "$root/usr" tests/data/cmake_avr_sample
