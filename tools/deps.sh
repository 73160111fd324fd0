# The Debian packages each purpose needs, and the functions that install those this machine
# lacks. Sourced by the scripts; quiet unless something has to be installed.

# Building and playing: the compilers and build tools, the engine's libraries, the content
# generator's, the demo maker service's, the drawing stack the runner draws on (in a window or
# offscreen) and the fonts it draws every language's text with.
ps_run_packages=(
  g++ cmake pkg-config make ccache
  libpng-dev zlib1g-dev libsqlite3-dev libcurl4-openssl-dev libpugixml-dev rapidjson-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfribidi-dev
  libcairo2-dev libharfbuzz-dev libfontconfig-dev libmp3lame-dev
  libcpp-httplib-dev
  libegl1 libegl-mesa0 libgl1 libglx-mesa0 libgl1-mesa-dri
  fonts-dejavu-core fonts-wqy-microhei fonts-kacst-one fonts-tlwg-loma-ttf
)

# The tests and benchmarks on top: GoogleTest, Google Benchmark, the JVM the bridge's tests run
# on, clang for the fuzz targets, and the bidi conformance cases the text tests check the line
# order against.
ps_test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless
  clang libclang-rt-14-dev
  unicode-data
)

# The browser build on top (tools/webdeps.sh, ./web and the web tests): emscripten, the tools
# that fetch and configure Debian's source packages, and the Chromium the page is played in;
# fontTools cuts the fonts, optipng and zopfli recompress the pictures, brotli and binaryen
# (wasm-opt, which emscripten runs at -Oz) make the code small.
ps_web_packages=(emscripten binaryen chromium dpkg-dev tcl fonttools optipng zopfli brotli)

# The named packages that are not installed, one a line.
ps_missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# Installs those of the named packages that this machine lacks.
ps_install_packages() {
  local missing
  mapfile -t missing < <(ps_missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    { $sudo apt-get update -qq >/dev/null 2>&1 &&
      $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
}

# One function a purpose, each taking further packages to install with its own.
ps_install_for_run() { ps_install_packages "${ps_run_packages[@]}" "$@"; }
ps_install_for_test() { ps_install_packages "${ps_run_packages[@]}" "${ps_test_packages[@]}" "$@"; }
ps_install_for_web() { ps_install_packages "${ps_run_packages[@]}" "${ps_web_packages[@]}" "$@"; }
