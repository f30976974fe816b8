# The test lanes: which suites of which target run where, on each kind of machine. Sourced, after common.sh.
#
# A lane is a row of the table below:
#   lane      its name
#   target    the build whose programs it runs (i686 is the product)
#   where     host-wine32: the host's wine, 32-bit loader; host-wine64: the host's wine, 64-bit loader;
#             guest: wine's 32-bit half in the emulated test guest (tools/lib/guest.sh)
#   labels    the CTest labels it selects (-L), "-" for every suite
#   excluded  the CTest labels it leaves out (-LE), "-" for none. `excerpt` marks an entry that runs a few
#             cases of another entry (the smoke lanes' pick), `toolchain` one that builds with the mingw
#             compilers, which the guest does not have
#   scale     how many times longer the tests' bounds are there (VEXO_TIME_SCALE)
#   limit     the lane's whole time, in seconds, before it is stopped as failed
#   runs-i686 the plans in which it runs where the machine runs 32-bit programs
#   runs-none the plans in which it runs where the machine runs none
# A plan is VEXO_TEST_ARCH: "default" when unset, else i686, x86_64 or both. By default every machine runs
# every suite of the target its host runs and the smoke suites of the other; "both" runs every suite of
# both targets, on the host or in the guest.
vexo_lane_table() {
  cat <<'LANES'
# lane           target  where        labels  excluded           scale  limit  runs-i686          runs-none
i686             i686    host-wine32  -       excerpt            1      3600   default,i686,both  -
x86_64-smoke     x86_64  host-wine64  smoke   -                  1      1200   default            -
x86_64           x86_64  host-wine64  -       excerpt            1      3600   x86_64,both        default,x86_64,both
i686-guest-smoke i686    guest        smoke   -                  5      1500   -                  default
i686-guest       i686    guest        -       excerpt|toolchain  5      5400   -                  i686,both
LANES
}

# vexo_lane NAME: sets lane_target, lane_where, lane_labels, lane_excluded, lane_scale, lane_limit,
# lane_runs_i686 and lane_runs_none to the row of the lane NAME; fails when there is none.
vexo_lane() {
  local name
  while read -r name lane_target lane_where lane_labels lane_excluded lane_scale lane_limit lane_runs_i686 \
    lane_runs_none; do
    [ "$name" = "$1" ] && return 0
  done < <(vexo_lane_table | grep -v '^#')
  die "no test lane named $1"
}

# The lanes' names, in the table's order.
vexo_lane_names() { vexo_lane_table | grep -v '^#' | awk '{print $1}'; }

# vexo_lane_ctest_selection: the CTest options that select the current lane's suites. Selecting no test is
# an error: a label that no suite carries any longer must not turn a lane into an empty green one.
vexo_lane_ctest_selection() {
  lane_selection=(--no-tests=error)
  [ "$lane_labels" = - ] || lane_selection+=(-L "^($lane_labels)\$")
  [ "$lane_excluded" = - ] || lane_selection+=(-LE "^($lane_excluded)\$")
}

# vexo_lane_plan: sets `lane_plan` (VEXO_TEST_ARCH, "default" when unset), `lane_machine` (runs-i686 or
# runs-none, for this machine) and `lane_machine_words` (the same in words).
vexo_lane_plan() {
  lane_plan=${VEXO_TEST_ARCH:-default}
  case "$lane_plan" in
    default | i686 | x86_64 | both) ;;
    *) die "VEXO_TEST_ARCH must be i686, x86_64 or both, not $lane_plan" ;;
  esac
  if machine_runs_i686; then
    lane_machine=runs-i686 lane_machine_words="the machine runs 32-bit programs"
  else
    lane_machine=runs-none lane_machine_words="the machine runs no 32-bit program"
  fi
}

# vexo_lane_selected: whether the current lane runs in this plan on this machine; sets `lane_why` to why
# or why not.
vexo_lane_selected() {
  local plans=$lane_runs_none other="where the machine runs 32-bit programs"
  if [ "$lane_machine" = runs-i686 ]; then plans=$lane_runs_i686 other="where the machine runs none"; fi
  if [[ ",$plans," == *",$lane_plan,"* ]]; then
    lane_why="$lane_machine_words, plan $lane_plan"
  elif [ "$plans" = - ]; then
    lane_why="runs only $other"
    return 1
  else
    lane_why="here it runs in plan ${plans//,/ or }, not $lane_plan"
    return 1
  fi
}
