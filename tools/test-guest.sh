#!/usr/bin/env bash
# Runs the shipped 32-bit build's suites where this machine runs no 32-bit program: inside the test guest, an
# emulated x86-64 machine with wine's 32-bit half (tools/lib/guest.sh). "smoke" (the default) is the guest's
# smoke lane, which tools/test.sh runs after the x86_64 suites; "all" runs every i686 suite (the lanes
# i686-guest-smoke and i686-guest of tools/lib/lanes.sh). Builds the i686 tree and the guest's image first
# where they are missing. Exits with the suites' status.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$VEXO_ROOT/tools/lib/guest.sh"
source "$VEXO_ROOT/tools/lib/lanes.sh"
case "${1:-smoke}" in
  smoke | i686-guest-smoke) vexo_lane i686-guest-smoke ;;
  all | i686-guest) vexo_lane i686-guest ;;
  *) die "usage: $0 [smoke|all]" ;;
esac
vexo_set_target i686
vexo_lane_ctest_selection
source "$VEXO_ROOT/tools/lib/test-pki.sh"

"$VEXO_ROOT/tools/bootstrap.sh"
"$VEXO_ROOT/tools/build.sh"
"$VEXO_ROOT/cmake/deps/7zip.sh"
test_pki_ensure
guest_image_ensure

job=$(mktemp -d)
trap 'rm -rf "$job"' EXIT
guest_job_prepare "$job"
{
  printf "export VEXO_DEPS_DIR='%s' VEXO_WINEPREFIX='%s' VEXO_TIME_SCALE='%s'\n" \
    "$(vexo_deps_dir)" "$VEXO_GUEST_WINEPREFIX" "$lane_scale"
  printf 'exec %q' "$VEXO_ROOT/tools/guest/suites.sh"
  printf ' %q' "${lane_selection[@]}"
  printf '\n'
} >"$job/job"
log "running the i686 suites (${lane_selection[*]}) in the test guest, bounds stretched $lane_scale times"
status=0
guest_boot "$guest_image" "$job" "$lane_limit" || status=$?
log "the guest's run ended with status $status after $SECONDS s"
exit "$status"
