# The steps ./web and the browser test share: the game built for the browser and put together
# with a content pack into one folder that a web server can serve as it is. Sourced after
# tools/webdeps.sh and tools/build.sh.

# ps_web_build_site BUILD CONTENT SITE: builds the page in BUILD on the cached prefix and makes
# SITE hold it with the pack of CONTENT in bundles, the fonts cut to the pack's texts, the icons,
# the manifest and the service worker (tools/website.py). The sizes of the parts are written to
# BUILD/site-sizes.json.
ps_web_build_site() {
  local build=$1 content=$2 site=$3 prefix
  prefix=$(ps_web_prefix) || return 1
  local closure
  closure=$(ps_web_closure)
  [ -n "$closure" ] && export EM_CLOSURE_COMPILER="$closure"
  emcmake cmake -S . -B "$build" -DPS_WEB=ON -DPS_WEB_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DPS_WEB_CLOSURE="$([ -n "$closure" ] && echo ON || echo OFF)" >/dev/null 2>&1
  ps_build "$build" -j "$(nproc)" --target partysalon-web
  python3 tools/website.py "$build/browser" "$content" "$site" --cache "$ps_web_cache/site" \
    --sizes "$build/site-sizes.json"
}
