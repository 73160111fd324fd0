# The toolchain of the "android" preset (CMakePresets.json, docs/android.md). Where an NDK is
# installed (ANDROID_NDK, or $ANDROID_NDK_ROOT, $ANDROID_NDK_HOME) it is the NDK's own toolchain
# for ANDROID_ABI on ANDROID_PLATFORM, and the libraries the engine links are looked for in
# PS_ANDROID_PREFIX alone, the prefix they were built into for that ABI. Without an NDK the
# host's compilers and libraries build the same options, so that the Android configuration is
# checked on any machine; nothing built so runs on a phone.
set(ANDROID_ABI arm64-v8a CACHE STRING "The Android ABI to build for")
# The oldest level the current NDKs build for.
set(ANDROID_PLATFORM android-21 CACHE STRING "The oldest Android API level the app runs on")
set(ANDROID_STL c++_static CACHE STRING "The C++ library linked into the app's one native library")
set(PS_ANDROID_PREFIX "" CACHE PATH "The libraries the engine links, built with the NDK for ANDROID_ABI")

if(NOT ANDROID_NDK)
  foreach(variable ANDROID_NDK_ROOT ANDROID_NDK_HOME)
    if(DEFINED ENV{${variable}} AND EXISTS "$ENV{${variable}}/build/cmake/android.toolchain.cmake")
      set(ANDROID_NDK "$ENV{${variable}}")
      break()
    endif()
  endforeach()
endif()
# The checks CMake compiles while configuring read this file again, with these values.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ANDROID_NDK ANDROID_ABI ANDROID_PLATFORM ANDROID_STL
     PS_ANDROID_PREFIX)

if(NOT ANDROID_NDK OR NOT EXISTS "${ANDROID_NDK}/build/cmake/android.toolchain.cmake")
  message(STATUS "No Android NDK (ANDROID_NDK_ROOT): the Android options are configured with the host's compilers")
  return()
endif()

include("${ANDROID_NDK}/build/cmake/android.toolchain.cmake")
if(NOT PS_ANDROID_PREFIX)
  message(FATAL_ERROR "PS_ANDROID_PREFIX: the libraries built with the NDK for ${ANDROID_ABI} (docs/android.md)")
endif()
# The NDK's toolchain keeps every search inside its sysroot; the prefix joins it, and the
# host's pkg-config reads the prefix's files and no others. The prefix holds static archives,
# so each library brings the libraries it uses itself (SDL2 the NDK's GLESv2, OpenSLES, log
# and android; SDL2_ttf HarfBuzz and FreeType).
list(APPEND CMAKE_FIND_ROOT_PATH "${PS_ANDROID_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${PS_ANDROID_PREFIX}/lib/pkgconfig:${PS_ANDROID_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)
