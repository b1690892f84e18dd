#!/usr/bin/env bash
# The game as a player gets it: installed into a temporary prefix, its desktop files checked with
# the desktop's own validators, its manual page rendered, and the installed program run from
# another folder with the source tree (and the build tree in it) out of reach, playing a level, then
# making its time-lapse.
#   installed_game_test.sh BUILD_DIR SOURCE_DIR VERSION LSAN_SUPPRESSIONS
set -euo pipefail
build=$1 source=$2 version=$3 suppressions=$4
app=org.facetgame.Facet
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
usr=$tmp/usr
for f in bin/facet lib/facet/libfacet_video.so share/facet/levels share/facet/icon/facet-128.png share/man/man6/facet.6.gz \
         share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/icons/hicolor/scalable/apps/$app.svg share/icons/hicolor/48x48/apps/$app.png \
         share/facet/screenshots/gallery.png; do
  [ -e "$usr/$f" ] || fail "$f was not installed"
done

desktop-file-validate "$usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$app.metainfo.xml" || fail "the metainfo's release is not $version"
# Every screenshot the metainfo names is shipped.
for shot in $(grep -o 'screenshots/[a-z_]*\.png' "$usr/share/metainfo/$app.metainfo.xml"); do
  [ -f "$usr/share/facet/$shot" ] || fail "the metainfo names $shot, which is not installed"
done

# The page renders without a warning from the formatter and shows its options.
MANWIDTH=80 man --warnings -l "$usr/share/man/man6/facet.6.gz" >"$tmp/page.txt" 2>"$tmp/page.err" || fail "man -l"
[ ! -s "$tmp/page.err" ] || fail "man -l warned: $(cat "$tmp/page.err")"
grep -q -- "--autoplay-levels N" "$tmp/page.txt" || fail "the rendered page lacks --autoplay-levels"

[ "$("$usr/bin/facet" --version)" = "facet $version" ] || fail "facet --version does not print facet $version"

# The installed game plays a level from another folder, without FACET_ASSET_DIR, with the source
# tree hidden under an empty read-only folder where this machine allows a private mount.
mkdir -p "$tmp/elsewhere"
cp "$suppressions" "$tmp/lsan.supp"
export LSAN_OPTIONS=suppressions=$tmp/lsan.supp
unset FACET_ASSET_DIR
play="cd '$tmp/elsewhere' && '$usr/bin/facet' --headless --data-dir '$tmp/data' --scene 2 --level 0 --autoplay --autoplay-levels 1"
if unshare --mount --propagation private true 2>/dev/null; then
  unshare --mount --propagation private sh -c "mount -t tmpfs -o ro tmpfs '$source' && ! ls '$source/assets' 2>/dev/null && $play" \
    || fail "the installed game did not play its level with the source tree hidden"
  echo "the source tree was hidden"
else
  sh -c "$play" || fail "the installed game did not play its level"
  echo "no private mount here: the source tree stayed in place"
fi
grep -q "Assets are read from $usr/share/facet (installed)" "$tmp/data/facet.log" || fail "the log does not name the installed assets"
grep -q "Facet $version started" "$tmp/data/facet.log" || fail "the start line lacks the version"
grep -q '"levelID":"heart"[^}]*"completed":true' "$tmp/data/facet.log" || fail "level 0 (heart) was not saved as finished"
grep -q "Autoplay: done" "$tmp/data/facet.log" || fail "the autoplay did not end"
# The finished level's time-lapse: the installed program loads its video module.
"$usr/bin/facet" --data-dir "$tmp/data" --export-timelapse 0 --out "$tmp/heart.mp4" || fail "the installed game made no time-lapse"
[ -s "$tmp/heart.mp4" ] || fail "the time-lapse file is empty"
echo "installed game: passed"
