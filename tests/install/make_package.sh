# Making the Debian package for a test, shared by the package test and the
# lintian test (sourced, not run).
#
# make_package BUILD_DIR SCRATCH_DIR runs cpack -G DEB on the build's
# configuration into SCRATCH_DIR (emptied first) and sets deb to the one
# package it made; it prints CPack's log and returns non-zero when CPack
# fails or makes other than one package.
make_package() {
  local build=$1 scratch=$2
  rm -rf "$scratch"
  mkdir -p "$scratch"
  if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    return 1
  fi
  local debs
  shopt -s nullglob
  debs=("$scratch"/*.deb)
  shopt -u nullglob
  if [[ ${#debs[@]} -ne 1 ]]; then
    echo "FAIL: cpack made ${#debs[@]} packages, not one" >&2
    return 1
  fi
  deb=${debs[0]}
}
