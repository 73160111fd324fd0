# Installs the Debian packages that the build needs and this machine lacks.
# Sourced by ./test and ./run; quiet unless something has to be installed.
ps_packages=(
  g++ cmake pkg-config make ccache
  libpng-dev zlib1g-dev libsqlite3-dev libcurl4-openssl-dev libpugixml-dev rapidjson-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfribidi-dev libcairo2-dev libharfbuzz-dev libfontconfig-dev libmp3lame-dev fonts-dejavu-core
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless
  libegl1 libegl-mesa0 libgl1 libglx-mesa0 libgl1-mesa-dri
  fonts-wqy-microhei fonts-kacst-one fonts-tlwg-loma-ttf
  unicode-data # the bidi conformance cases the text tests check the line order against
  clang libclang-rt-14-dev
)

# The named packages this machine lacks, on one line.
ps_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[*]}"
}

ps_install_missing() {
  local missing=()
  read -r -a missing <<<"$(ps_missing "${ps_packages[@]}" "$@")"
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    { $sudo apt-get update -qq >/dev/null 2>&1 &&
      $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
}
