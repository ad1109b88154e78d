#!/usr/bin/env bash
# Puts the page together in SITE beside the player the build wrote there:
# the page's own files, the fonts the player looks for at their Debian
# paths, and the demo game, each as an Emscripten data package, so a new
# game needs no relink.
#
#   scripts/web/site.sh PAGE_SOURCES SITE DEMO_FOLDER
set -euo pipefail

page=$1 site=$2 demo=$3
packager=/usr/share/emscripten/tools/file_packager

# The packager reminds every caller of a link option the player has.
package() {
  "$packager" "$@" 2> >(grep -v "Remember to build the main file" >&2) >/dev/null
}

mkdir -p "$site/games"
cp "$page"/* "$site"/

# The Shinonome bitmap fonts draw every game's text, and the Unicode bitmap
# font the letters they lack; the outline fonts the desktop may also use
# are left out for their size.
fonts=/usr/share/fonts/X11/misc
font_files=()
for font in shnm6x12r shnmk12 shnmk12min; do
  [ -f "$fonts/$font.pcf.gz" ] || { echo "site: $fonts/$font.pcf.gz is missing (xfonts-shinonome)" >&2; exit 1; }
  font_files+=(--preload "$fonts/$font.pcf.gz@$fonts/$font.pcf.gz")
done
if [ -f "$fonts/b12.pcf.gz" ]; then font_files+=(--preload "$fonts/b12.pcf.gz@$fonts/b12.pcf.gz"); fi
package "$site/fonts.data" "${font_files[@]}" --js-output="$site/fonts.js"

package "$site/games/demo.data" --preload "$demo@/demo" --js-output="$site/games/demo.js"
