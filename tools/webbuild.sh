# The steps ./web and the browser test share: the game built for the browser and put together
# with a content pack into one folder that a web server can serve as it is. Sourced after
# tools/webdeps.sh and tools/build.sh.

# ps_web_build_site BUILD CONTENT SITE: builds the page in BUILD on the cached prefix and makes
# SITE hold it (partysalon.html, .js, .wasm) with the pack of CONTENT (content.data, content.js)
# and the fonts (fonts.data, fonts.js).
ps_web_build_site() {
  local build=$1 content=$2 site=$3 prefix
  prefix=$(ps_web_prefix) || return 1
  emcmake cmake -S . -B "$build" -DPS_WEB=ON -DPS_WEB_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null 2>&1
  ps_build "$build" -j "$(nproc)" --target partysalon-web
  mkdir -p "$site"
  local file
  for file in partysalon.html partysalon.js partysalon.wasm; do
    cp -p "$build/browser/$file" "$site/$file"
  done
  # Packed again only when the pack has changed since.
  local stamp="$build/content.sources"
  local listing
  listing=$(cd "$content" && find . -type f -printf '%p %s %T@\n' | sort)
  if [ ! -e "$site/content.data" ] || [ "$listing" != "$(cat "$stamp" 2>/dev/null)" ]; then
    python3 /usr/share/emscripten/tools/file_packager.py "$site/content.data" --preload "$content@/content" \
      --js-output="$site/content.js" >/dev/null 2>&1
    printf '%s\n' "$listing" >"$stamp"
  fi
  # The system fonts the engine draws text with (engine/ui/FontLibrary.h), at the same paths.
  local fonts=() font
  for font in $(grep -o '/usr/share/fonts/[^"]*' engine/ui/FontLibrary.h); do
    [ -e "$font" ] && fonts+=(--preload "$font@$font")
  done
  if [ ! -e "$site/fonts.data" ] || [ "${fonts[*]}" != "$(cat "$build/fonts.list" 2>/dev/null)" ]; then
    python3 /usr/share/emscripten/tools/file_packager.py "$site/fonts.data" "${fonts[@]}" \
      --js-output="$site/fonts.js" >/dev/null 2>&1
    printf '%s\n' "${fonts[*]}" >"$build/fonts.list"
  fi
}
