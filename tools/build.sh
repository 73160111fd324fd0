# The build steps ./test and ./run share, for any CMake generator. Sourced.

# The build folder for `base` and the CMake arguments given: `base` itself with the default
# generator, `base-<generator>` with `-G <generator>` (or $CMAKE_GENERATOR), so a folder is
# never configured with two generators.
ps_build_dir() {
  local base=$1 generator=${CMAKE_GENERATOR:-}
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      -G) generator=${2:-} && shift ;;
      -G*) generator=${1#-G} ;;
    esac
    shift
  done
  if [ -z "$generator" ]; then
    echo "$base"
  else
    echo "$base-$(echo "$generator" | tr 'A-Z ' 'a-z-')"
  fi
}

# cmake --build with its arguments, showing what the compiler says (warnings, errors) and none
# of the progress lines, whichever generator made the folder.
ps_build() {
  cmake --build "$@" 2>&1 |
    { grep -Ev '^(\[ *[0-9]+%\] |\[[0-9]+/[0-9]+\] |Consolidate compiler generated dependencies|Scanning dependencies of target|ninja: no work to do|make(\[[0-9]+\])?: (Entering|Leaving) directory)' >&2 || true; }
}
