#!/usr/bin/env bash
# Builds everything and runs every test under wine. Does its own set-up on a fresh machine of this kind.
# What runs where is the lane table of tools/lib/lanes.sh: by default every suite of the target whose
# programs this machine runs on its host (i686 where it runs 32-bit programs, else x86_64), then the smoke
# suites of the other target (the x86_64 build on the host, or the shipped i686 build in the emulated test
# guest). VEXO_TEST_ARCH=i686|x86_64|both picks another plan; "both" runs every suite of both targets.
# The product's target, i686, is always built whole. Says how long each step took, and at the end what each
# lane did.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$VEXO_ROOT/tools/lib/lanes.sh"
source "$VEXO_ROOT/tools/lib/wine-session.sh"

# timed WHAT COMMAND...: runs the command, logs its duration and returns its status.
timed() {
  local what=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  log "$what: $((SECONDS - start)) s"
  return "$status"
}

vexo_lane_plan
lanes=() targets=(i686)
for name in $(vexo_lane_names); do
  vexo_lane "$name"
  vexo_lane_selected || continue
  lanes+=("$name")
  [[ " ${targets[*]} " == *" $lane_target "* ]] || targets+=("$lane_target")
  [ "$lane_where" != guest ] || guest_needed=1
done
log "plan $lane_plan, $lane_machine_words: lanes ${lanes[*]}"

stop_guest_image() {
  if [ -n "${guest_image_pid:-}" ]; then
    kill -- "-$guest_image_pid" 2>/dev/null || true
    wait "$guest_image_pid" 2>/dev/null || true
  fi
  rm -f "${guest_log:-}"
}

# build_target ARCH: the target's set-up (packages and libraries) and build.
build_target() {
  timed "$1 set-up" env VEXO_ARCH="$1" "$VEXO_ROOT/tools/bootstrap.sh"
  # The guest's image takes minutes of downloading and unpacking and little processor: it is made while the
  # trees build (once the first set-up has brought the package lists), and the guest lanes wait for it.
  if [ -n "${guest_needed:-}" ] && [ -z "${guest_log:-}" ]; then
    source "$VEXO_ROOT/tools/lib/guest.sh"
    guest_host_tools
    guest_log=$(mktemp)
    # In a process group of its own, so that a run ending early ends mmdebstrap and qemu with it.
    set -m
    guest_image_ensure >"$guest_log" 2>&1 </dev/null &
    guest_image_pid=$!
    set +m
    trap 'stop_guest_image' EXIT
  fi
  timed "$1 build" env VEXO_ARCH="$1" "$VEXO_ROOT/tools/build.sh"
}
for arch in "${targets[@]}"; do build_target "$arch"; done

# run_host_lane: the current lane's suites under the host's wine, in a session of their own.
run_host_lane() {
  (
    vexo_set_target "$lane_target"
    vexo_lane_ctest_selection
    [ "$lane_scale" = 1 ] || export VEXO_TIME_SCALE=$lane_scale
    wine_session_start
    timeout --kill-after=30 "$lane_limit" \
      ctest --test-dir "$VEXO_BUILD_DIR" --output-on-failure --timeout 300 -j "$(nproc)" "${lane_selection[@]}" </dev/null
  )
}

# run_guest_lane: the current lane's suites in the test guest, once its image is made.
run_guest_lane() {
  if [ -n "${guest_image_pid:-}" ]; then
    local status=0
    wait "$guest_image_pid" || status=$?
    cat "$guest_log" >&2
    guest_image_pid=
    [ "$status" = 0 ] || { log "the test guest's image could not be made"; return "$status"; }
  fi
  "$VEXO_ROOT/tools/test-guest.sh" "$1"
}

summary=() passed=0 failed=0 skipped=0
for name in $(vexo_lane_names); do
  vexo_lane "$name"
  if ! vexo_lane_selected; then
    summary+=("$(printf '%-17s skipped  %s' "$name" "$lane_why")")
    skipped=$((skipped + 1))
    continue
  fi
  start=$SECONDS status=0
  if [ "$lane_where" = guest ]; then
    timed "lane $name" run_guest_lane "$name" || status=$?
  else
    timed "lane $name" run_host_lane || status=$?
  fi
  if [ "$status" = 0 ]; then
    result=passed passed=$((passed + 1))
  else
    result="failed (status $status)" failed=$((failed + 1))
  fi
  summary+=("$(printf '%-17s ran      %s in %d s; %s' "$name" "$result" $((SECONDS - start)) "$lane_why")")
done

printf '\nLanes (plan %s):\n' "$lane_plan"
printf '  %s\n' "${summary[@]}"
printf 'lanes: %d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped"
[ "$failed" = 0 ]
