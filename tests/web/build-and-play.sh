#!/usr/bin/env bash
# The browser test: builds the page on the cached web libraries (building them first on a
# machine that has none yet), packages the content pack the build made, then plays it in
# headless Chromium (browser_play.py). Arguments: the source tree, a work folder, the pack, the
# desktop runner.
set -euo pipefail
source_dir=$1 work=$2 content=$3 runner=$4
cd "$source_dir"
source tools/deps.sh
source tools/build.sh
source tools/webdeps.sh
source tools/webbuild.sh
ps_install_missing "${ps_web_packages[@]}"
ps_web_env
ps_web_build_site "$work/build" "$content" "$work/site"
exec python3 tests/web/browser_play.py --site "$work/site" --work "$work" --content "$content" --runner "$runner" \
  --scripts tests/web
