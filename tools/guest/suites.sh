#!/usr/bin/env bash
# Runs i686 build suites under wine inside the test guest (tools/test-guest.sh boots the guest for it): its
# arguments are the CTest options that select the lane's suites. The build, the dependency prefix
# (VEXO_DEPS_DIR) and the guest's wine prefix (VEXO_WINEPREFIX) are given by the job; VEXO_TIME_SCALE
# stretches the tests' bounds.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
source "$VEXO_ROOT/tools/lib/wine-session.sh"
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
ctest --test-dir "$VEXO_BUILD_DIR" --output-on-failure "$@" </dev/null
