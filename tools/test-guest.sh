#!/usr/bin/env bash
# Runs the shipped 32-bit build's suites where this machine runs no 32-bit program: inside the test guest, an
# emulated x86-64 machine with wine's 32-bit half (tools/lib/guest.sh). "smoke" (the default) is the lane that
# tools/test.sh runs after the x86_64 suites; "all" runs every i686 suite. Builds the i686 tree and the
# guest's image first where they are missing. Exits with the suites' status.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$VEXO_ROOT/tools/lib/guest.sh"
mode=${1:-smoke}
case "$mode" in
  smoke) time_limit=1500 ;;
  all) time_limit=5400 ;;
  *) die "usage: $0 [smoke|all]" ;;
esac
vexo_set_target i686
source "$VEXO_ROOT/tools/lib/test-pki.sh"

"$VEXO_ROOT/tools/bootstrap.sh"
"$VEXO_ROOT/tools/build.sh"
"$VEXO_ROOT/cmake/deps/7zip.sh"
test_pki_ensure
guest_image_ensure

job=$(mktemp -d)
trap 'rm -rf "$job"' EXIT
guest_job_prepare "$job"
cat >"$job/job" <<JOB
export VEXO_DEPS_DIR='$(vexo_deps_dir)' VEXO_WINEPREFIX='$VEXO_GUEST_WINEPREFIX' VEXO_TIME_SCALE='$VEXO_GUEST_TIME_SCALE'
exec '$VEXO_ROOT/tools/guest/suites.sh' '$mode'
JOB
log "running the i686 suites ($mode) in the test guest, bounds stretched $VEXO_GUEST_TIME_SCALE times"
status=0
guest_boot "$guest_image" "$job" "$time_limit" || status=$?
log "the guest's $mode run ended with status $status after $SECONDS s"
exit "$status"
