# The libraries the web build links, built for WebAssembly (its Debian packages are in
# tools/deps.sh). Sourced by ./web and the browser test; quiet unless something has to be built.
#
# Emscripten's own ports download from the internet, so the libraries come from Debian's source
# packages instead: fetched with a private sources list (the system's apt configuration is left
# alone), built with emcc into a static prefix that is cached outside the build tree, keyed by
# the versions and this recipe, so only the first build on a machine pays for it.

# The source packages, pinned: the security pool keeps the sources of its newest uploads only,
# and a pin keeps the cache key known without asking the archive.
ps_web_sources=(
  zlib=1:1.2.13.dfsg-1
  libpng1.6=1.6.39-2+deb12u5
  freetype=2.12.1+dfsg-5+deb12u4
  harfbuzz=6.0.0+dfsg-3
  fribidi=1.0.8-2.1
  libsdl2=2.26.5+dfsg-1
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
  sqlite3=3.40.1-2+deb12u2
  pugixml=1.13-0.2
  rapidjson=1.1.0+dfsg2-7.1
)

ps_web_cache="${XDG_CACHE_HOME:-$HOME/.cache}/partysalon"

# Debian's emscripten runs its JavaScript tools with the machine's node, which finds Debian's
# node modules only when told where they are.
ps_web_env() {
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  # Debian's emscripten keeps its prebuilt system libraries in a cache under /usr; a user who
  # cannot write there works on a private copy.
  if [ ! -w /usr/share/emscripten/cache ] && [ -z "${EM_CACHE:-}" ]; then
    export EM_CACHE="$ps_web_cache/emscripten"
    if [ ! -e "$EM_CACHE/.seeded" ]; then
      mkdir -p "$EM_CACHE"
      cp -a /usr/share/emscripten/cache/. "$EM_CACHE/" 2>/dev/null || true
      touch "$EM_CACHE/.seeded"
    fi
  fi
}

# Emscripten's Closure Compiler shrinks the page's JavaScript by half. Debian's is too old for this
# emscripten's output, so the npm registry's release of its day is kept in the cache; without
# npm, or when it cannot be had, the page is built without it. Prints the compiler, or nothing.
ps_web_closure_version=20220202.0.0
ps_web_closure() {
  local dir="$ps_web_cache/closure-$ps_web_closure_version"
  local compiler="$dir/node_modules/.bin/google-closure-compiler"
  if [ ! -x "$compiler" ] && command -v npm >/dev/null; then
    mkdir -p "$dir"
    (flock 9
     [ -x "$compiler" ] || npm install --prefix "$dir" --no-audit --no-fund --silent \
       "google-closure-compiler@$ps_web_closure_version" >"$dir/install.log" 2>&1) 9>"$dir.lock" || true
  fi
  [ -x "$compiler" ] && echo "$compiler"
  return 0
}

# The versions, the compiler and the recipe itself: a change to any of them is a new prefix.
ps_web_key() {
  { printf '%s\n' "${ps_web_sources[@]}"; emcc --version 2>/dev/null | head -n 1
    declare -f ps_web_build_all ps_web_cmake; } | sha256sum | cut -c1-16
}

# Prints the prefix, building it first when the cache does not hold it yet.
ps_web_prefix() {
  ps_web_env
  local key prefix
  key=$(ps_web_key)
  prefix="$ps_web_cache/webdeps-$key"
  if [ ! -e "$prefix/.complete" ]; then
    mkdir -p "$ps_web_cache"
    # Two builds at once (./web beside the test) wait for one another rather than both building.
    (
      flock 9
      [ -e "$prefix/.complete" ] || ps_web_build_prefix "$prefix" >&2
    ) 9>"$ps_web_cache/webdeps.lock" || return 1
  fi
  echo "$prefix"
}

# Fetches the pinned source packages into $1, from deb-src entries made from the machine's own
# Debian sources.
ps_web_fetch_sources() {
  local into=$1 apt="$1/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
  local file
  : >"$apt/parts/debian.sources"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    grep -q 'debian' "$file" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$file" >>"$apt/parts/debian.sources"
    echo >>"$apt/parts/debian.sources"
  done
  : >"$apt/parts/debian.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    sed -n -e 's/^deb \(.*debian.*\)/deb-src \1/p' "$file" >>"$apt/parts/debian.list"
  done
  local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1
              -o APT::Sandbox::User=root)
  if ! { apt-get "${opts[@]}" -qq update && (cd "$into" && apt-get "${opts[@]}" -qq source "${ps_web_sources[@]}"); } \
    >"$apt/fetch.log" 2>&1; then
    grep -E '^(E|W):' "$apt/fetch.log" | tail -n 5 >&2
    return 1
  fi
}

# The folder a source package was unpacked to.
ps_web_source_dir() {
  local found
  found=$(find "$ps_web_src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
  [ -n "$found" ] || { echo "webdeps: the source of $1 is missing" >&2; return 1; }
  echo "$found"
}

ps_web_build_prefix() {
  local prefix=$1 jobs
  jobs=$(nproc)
  local work="$prefix.work"
  echo "building the web libraries once into $prefix (a few minutes) ..."
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix" "$work/src" "$work/build"
  ps_web_src="$work/src"
  ps_web_fetch_sources "$work/src" || { echo "webdeps: could not fetch the sources" >&2; return 1; }
  local log="$work/build.log"
  if ! (set -e; ps_web_build_all "$prefix" "$work/build" "$jobs") >"$log" 2>&1; then
    echo "webdeps: the build failed; the last lines of $log:" >&2
    tail -n 30 "$log" >&2
    return 1
  fi
  rm -rf "$work"
  touch "$prefix/.complete"
}

ps_web_cmake() {
  local name=$1 prefix=$2 build=$3
  shift 3
  local source
  source=$(ps_web_source_dir "$name")
  emcmake cmake -S "$source" -B "$build/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$build/$name" -j "$ps_web_jobs"
  cmake --install "$build/$name"
}

ps_web_build_all() {
  local prefix=$1 build=$2
  ps_web_jobs=$3
  local source
  export CFLAGS="-O2" CXXFLAGS="-O2"

  source=$(ps_web_source_dir zlib)
  (cd "$source" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$ps_web_jobs" install)

  ps_web_cmake libpng1.6 "$prefix" "$build" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_ROOT="$prefix" -DM_LIBRARY=""

  ps_web_cmake freetype "$prefix" "$build" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"

  ps_web_cmake harfbuzz "$prefix" "$build" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF

  # FriBidi makes its Unicode tables with programs it runs while building, so the tables are
  # made natively and only the library is compiled for the web.
  source=$(ps_web_source_dir fribidi)
  mkdir -p "$build/fribidi-native"
  (cd "$build/fribidi-native" && "$source/configure" --disable-shared --disable-docs >/dev/null && make -j "$ps_web_jobs")
  mkdir -p "$build/fribidi" "$prefix/include/fribidi" "$prefix/lib"
  local file objects=()
  for file in "$source"/lib/*.c; do
    emcc -O2 -DHAVE_CONFIG_H -DFRIBIDI_LIB_STATIC -I"$build/fribidi-native" -I"$build/fribidi-native/lib" \
      -I"$source/lib" -c "$file" -o "$build/fribidi/$(basename "$file" .c).o"
    objects+=("$build/fribidi/$(basename "$file" .c).o")
  done
  emar rcs "$prefix/lib/libfribidi.a" "${objects[@]}"
  cp "$source"/lib/fribidi*.h "$build/fribidi-native"/lib/fribidi*.h "$prefix/include/fribidi/"

  ps_web_cmake libsdl2 "$prefix" "$build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

  ps_web_cmake libsdl2-ttf "$prefix" "$build" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF

  ps_web_cmake libsdl2-mixer "$prefix" "$build" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON

  # SQLite's single-file amalgamation is made natively from its source tree.
  source=$(ps_web_source_dir sqlite3)
  mkdir -p "$build/sqlite-native"
  (cd "$build/sqlite-native" && "$source/configure" --disable-tcl >/dev/null && make -j "$ps_web_jobs" sqlite3.c)
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$build/sqlite-native/sqlite3.c" -o "$build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite-native/sqlite3.h" "$build/sqlite-native/sqlite3ext.h" "$prefix/include/"

  ps_web_cmake pugixml "$prefix" "$build" -DPUGIXML_BUILD_TESTS=OFF

  source=$(ps_web_source_dir rapidjson)
  cp -r "$source/include/rapidjson" "$prefix/include/"
}
