#!/usr/bin/env bash
# The Debian package CPack makes of the build: its name, section and dependencies, and a file list
# that holds the program, the assets, the menu entry, the icons, the metainfo and the manual page.
#   deb_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
app=org.facetgame.Facet
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Uncompressed: this checks what goes in, not how small it gets.
cpack --config "$build/CPackConfig.cmake" -B "$tmp" -D CPACK_DEBIAN_COMPRESSION_TYPE=none >"$tmp/cpack.log" 2>&1 \
  || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/facet_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no facet_${version}_<arch>.deb was made: $(ls "$tmp")"
[ "$(basename "$deb")" = "facet_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected name $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libc6 fonts-dejavu-core libgl1-mesa-dri; do
  case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done

dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
for f in ./usr/bin/facet ./usr/share/facet/levels/quick/manifest.json ./usr/share/facet/icon/facet-128.png \
         ./usr/share/applications/$app.desktop ./usr/share/metainfo/$app.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/$app.svg ./usr/share/icons/hicolor/256x256/apps/$app.png \
         ./usr/share/man/man6/facet.6.gz ./usr/share/facet/screenshots/gallery.png; do
  grep -qx -- "$f" "$tmp/files" || fail "the package lacks $f"
done
echo "package $(basename "$deb"): passed"
