# The test guest: an emulated x86-64 machine (qemu, software emulation) running Debian with wine's 32-bit
# half, for running the i686 build where this machine runs no 32-bit program. Its disk image is built once
# into the dependency cache, keyed by its recipe; every boot runs one job on a throw-away copy of that disk.
# Sourced, after common.sh.

VEXO_GUEST_SUITE=bookworm
# Beyond wine's 32-bit half: the libraries it loads on demand (PNG and JPEG decoding, TLS, fonts, Kerberos;
# what libwine:i386 recommends), the CJK font the UI uses, and what the tests run beside the programs.
vexo_guest_packages=(
  linux-image-amd64 initramfs-tools kmod mount procps iproute2 psmisc
  xvfb xauth x11-utils xdotool imagemagick fonts-wqy-microhei fonts-liberation
  wine wine64 wine32:i386 libwine:i386 fonts-wine
  libcups2:i386 libdbus-1-3:i386 libgl1:i386 libgnutls30:i386 libgssapi-krb5-2:i386 libkrb5-3:i386
  libodbc2:i386 libosmesa6:i386 libsdl2-2.0-0:i386 libv4l-0:i386 libvulkan1:i386 libxcomposite1:i386
  libxcursor1:i386 libxfixes3:i386 libxi6:i386 libxinerama1:i386 libxrandr2:i386 libxrender1:i386
  libxxf86vm1:i386 libgl1-mesa-dri:i386 libasound2-plugins:i386 gstreamer1.0-plugins-good:i386
  libpng16-16:i386 libjpeg62-turbo:i386 libfreetype6:i386 libfontconfig1:i386
  python3 cmake openssl osslsigncode ca-certificates
)
# The guest's wine prefix lives on its own disk (prepared when the image is built), not in the shared build.
VEXO_GUEST_WINEPREFIX=/var/lib/vexo/wineprefix

# The image's recipe version: raise it whenever guest_image_ensure changes what goes into the image.
VEXO_GUEST_RECIPE=1
# The image's folder in the cache: named by a hash of everything that decides its contents (the packages,
# the guest's init, the prefix's place and the recipe's version).
guest_image_dir() {
  local key
  key=$({
    printf '%s\n' "$VEXO_GUEST_SUITE" "${vexo_guest_packages[@]}" "$VEXO_GUEST_WINEPREFIX" "$VEXO_GUEST_RECIPE"
    cat "$VEXO_ROOT/tools/guest/guest-init"
  } | sha1sum | cut -c1-10)
  printf '%s/guest-%s-%s' "$VEXO_CACHE_ROOT" "$VEXO_GUEST_SUITE" "$key"
}

# Removes all but the newest complete image besides the one being made: two work trees on different
# recipes can then take turns without remaking theirs each time.
guest_images_prune() {
  local old
  for old in $(ls -1dt "$VEXO_CACHE_ROOT"/guest-*/.complete 2>/dev/null | tail -n +2); do
    rm -rf "$(dirname "$old")"
  done
  rm -rf "$VEXO_CACHE_ROOT"/guest-*.part
}

# Installs what the host needs to build and boot the guest.
guest_host_tools() {
  if ! command -v qemu-system-x86_64 >/dev/null || ! command -v mmdebstrap >/dev/null; then
    log "installing qemu and mmdebstrap"
    quietly /tmp/vexo-guest-apt.log apt-get install -y --no-install-recommends \
      qemu-system-x86 mmdebstrap e2fsprogs
  fi
}

# guest_boot IMAGE_DIR JOB_DIR TIME_LIMIT [writable]: boots the guest for the job described in JOB_DIR
# (see guest-init) and waits for it to power off, at most TIME_LIMIT seconds. The disk's changes are thrown
# away unless "writable" is given. Prints the job's output as it comes. Returns the job's exit status; 124
# when the time ran out, 125 when the guest ended without reporting one (its console is then printed).
guest_boot() {
  local image=$1 job=$2 limit=$3 snapshot=on
  [ "${4:-}" = writable ] && snapshot=off
  local shares=() tag path
  while read -r tag path; do
    shares+=(-virtfs "local,path=$path,mount_tag=$tag,security_model=none,id=$tag")
  done <"$job/mounts"
  : >"$job/output"
  rm -f "$job/status"
  local status=0
  # The processor: qemu's fullest, less what its emulation gets wrong (see docs/test-platform.md): SMAP
  # faults the guest's kernel once wine starts, and the VAES instructions decrypt wrongly. One processor:
  # more threads of emulation ran wine slower.
  timeout --kill-after=10 "$limit" qemu-system-x86_64 -nodefaults -display none -no-reboot \
    -accel tcg,tb-size=1024 -cpu max,-smap,-vaes,-vpclmulqdq -smp 1 -m 6144 \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 init=/sbin/vexo-guest-init panic=-1 quiet" \
    -drive "file=$image/disk.raw,format=raw,if=virtio,snapshot=$snapshot" \
    -virtfs "local,path=$job,mount_tag=job,security_model=none,id=job" "${shares[@]}" \
    -serial "file:$job/console.log" </dev/null >"$job/qemu.log" 2>&1 &
  local qemu=$!
  tail -n +1 -f --pid="$qemu" "$job/output" &
  local tail_pid=$!
  wait "$qemu" || status=$?
  wait "$tail_pid" 2>/dev/null || true
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then
    log "the guest did not finish within $limit s"
    return 124
  fi
  if [ ! -s "$job/status" ]; then
    log "the guest ended without a job status (qemu exit $status); its console and qemu's output:"
    tail -n 40 "$job/console.log" "$job/qemu.log" >&2
    return 125
  fi
  return "$(cat "$job/status")"
}

# guest_job_prepare JOB_DIR: shares this work tree and the dependency cache with the guest at their own
# paths. The caller writes JOB_DIR/job, a bash script the guest runs as root.
guest_job_prepare() {
  printf 'root %s\ncache %s\n' "$VEXO_ROOT" "$VEXO_CACHE_ROOT" >"$1/mounts"
}

# Builds the guest's image into the cache unless it is there: a Debian root made by mmdebstrap, our init,
# an ext4 disk of it, the kernel and initramfs beside it, and one boot that creates the wine prefix.
guest_image_ensure() {
  local dir
  dir=$(guest_image_dir)
  guest_image=$dir
  [ -f "$dir/.complete" ] && return 0
  guest_host_tools
  mkdir -p "$VEXO_CACHE_ROOT"
  exec 7>"$VEXO_CACHE_ROOT/guest.lock"
  flock 7
  if [ -f "$dir/.complete" ]; then exec 7>&-; return 0; fi
  log "building the test guest's image into $dir (once; about 10 minutes)"
  local start=$SECONDS
  guest_images_prune
  mkdir -p "$dir.part"
  local root=$dir.part/root
  local include
  include=$(IFS=,; printf '%s' "${vexo_guest_packages[*]}")
  quietly "$dir.part/mmdebstrap.log" mmdebstrap --variant=apt --architectures=amd64,i386 \
    --include="$include" "$VEXO_GUEST_SUITE" "$root" \
    "deb http://deb.debian.org/debian $VEXO_GUEST_SUITE main" \
    "deb http://deb.debian.org/debian $VEXO_GUEST_SUITE-updates main" \
    "deb http://deb.debian.org/debian-security $VEXO_GUEST_SUITE-security main" || die "mmdebstrap failed"
  install -m 755 "$VEXO_ROOT/tools/guest/guest-init" "$root/sbin/vexo-guest-init"
  # mmdebstrap writes no hosts file; without one "localhost" does not resolve (the tests' proxy needs it).
  printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
  cp "$(ls "$root"/boot/vmlinuz-* | tail -n1)" "$dir.part/vmlinuz"
  cp "$(ls "$root"/boot/initrd.img-* | tail -n1)" "$dir.part/initrd.img"
  rm -rf "$root"/var/cache/apt/archives/*.deb "$root"/var/lib/apt/lists/*
  local size_mb
  size_mb=$(( $(du -sm "$root" | cut -f1) + 3072 ))
  quietly "$dir.part/mkfs.log" mkfs.ext4 -q -F -d "$root" -L vexo-guest "$dir.part/disk.raw" "${size_mb}M" ||
    die "mkfs.ext4 failed"
  rm -rf "$root"
  # wine's first start in the guest takes about a minute: do it once, into the image.
  local job
  job=$(mktemp -d "$dir.part/prefix-job.XXXXXX")
  : >"$job/mounts"
  printf 'set -e\nexport WINEPREFIX=%s WINEDEBUG=-all\nmkdir -p "$(dirname "$WINEPREFIX")"\nwine wineboot -i\nwineserver -w\n' \
    "$VEXO_GUEST_WINEPREFIX" >"$job/job"
  guest_boot "$dir.part" "$job" 900 writable || die "the guest could not create its wine prefix"
  rm -rf "$job"
  mv "$dir.part" "$dir"
  touch "$dir/.complete"
  exec 7>&-
  log "built the test guest's image in $((SECONDS - start)) s"
}
