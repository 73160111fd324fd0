#!/usr/bin/env bash
# Builds what the browser tests play: the page on the cached web libraries (built first on a
# machine that has none yet) with the content pack the build made in bundles beside it, and the
# engine's tests for node. Arguments: the source tree, the work folder, the pack. Installs
# nothing: ./test has installed the web packages before any test runs.
set -euo pipefail
source_dir=$1 work=$2 content=$3
cd "$source_dir"
source tools/deps.sh
source tools/build.sh
source tools/webdeps.sh
source tools/webbuild.sh
mapfile -t missing < <(ps_missing_packages "${ps_web_packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  echo "the web build needs ${missing[*]}, which ./test installs before the tests run (tools/deps.sh)" >&2
  exit 1
fi
ps_web_env
ps_web_build_site "$work/build" "$content" "$work/site"
ps_build "$work/build" -j "$(nproc)" --target engine_node_tests
