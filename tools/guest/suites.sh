#!/usr/bin/env bash
# Runs the i686 build's suites under wine inside the test guest (tools/test-guest.sh boots the guest for it):
# "smoke", the 32-bit lane, or "all", every suite that needs no toolchain. The build, the dependency prefix
# (VEXO_DEPS_DIR) and the guest's wine prefix (VEXO_WINEPREFIX) are given by the job; VEXO_TIME_SCALE
# stretches the tests' bounds.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
source "$VEXO_ROOT/tools/lib/wine-session.sh"
mode=${1:?smoke or all}
vexo_set_target i686

# The build recorded the host's python3 for the test servers: the same path runs the guest's.
for variable in VEXO_PYTHON3 PYTHON3; do
  recorded=$(sed -n "s/^$variable:FILEPATH=//p" "$VEXO_BUILD_DIR/CMakeCache.txt")
  if [ -n "$recorded" ] && [ ! -x "$recorded" ]; then
    mkdir -p "$(dirname "$recorded")"
    ln -sf /usr/bin/python3 "$recorded"
  fi
done

wine_session_start
log "wine $(wine --version) in the guest, prefix ready after ${SECONDS} s"
suites() { ctest --test-dir "$VEXO_BUILD_DIR" --output-on-failure </dev/null "$@"; }

# The installer end to end on the shipped Install.exe: the default install to the done page with its files,
# keys and shortcuts and the launch of the client, and one row of the fault matrix with its retry.
smoke_row="certificate of another CA"
installer_smoke() {
  # The package server is started from here, with the command CTest would run: a server started by CTest
  # ends with the CTest run, and the test program is run directly, to pick its cases.
  local start_server
  start_server=$(ctest --test-dir "$VEXO_BUILD_DIR" -R '^install_e2e_server_start$' --show-only=json-v1 |
    python3 -c 'import json, shlex, sys; print(shlex.join(json.load(sys.stdin)["tests"][0]["command"]))')
  eval "$start_server"
  local status=0
  VEXO_FAULT_ROWS=$smoke_row wine "$VEXO_BUILD_DIR/tests/app/install_e2e_tests.exe" \
    --gtest_filter='InstallerEndToEnd.DefaultInstallThenLaunch:FaultMatrix.TheServerAndTheNetwork' \
    </dev/null | tee "$VEXO_BUILD_DIR/guest-installer-smoke.log" || status=$?
  suites -R '^install_e2e_server_stop$' >/dev/null || true
  [ "$status" = 0 ] || return "$status"
  # The row ran (its name could have drifted from the matrix's): the matrix prints it.
  grep -q "^  $smoke_row: .*-> retry: installed" "$VEXO_BUILD_DIR/guest-installer-smoke.log" ||
    die "the fault matrix did not run the row \"$smoke_row\""
}

case "$mode" in
  smoke)
    suites -R '^(runtime_tests|runtime_values_tests|runtime_values_cp936|net_tests|net_header_lines_cp936)$'
    installer_smoke
    ;;
  # Tests labelled `toolchain` build with the mingw compilers, which the guest does not have.
  all) suites -LE toolchain ;;
  *) die "the mode is smoke or all, not $mode" ;;
esac
