#!/usr/bin/env bash
# Tries the Debian package on a fresh Debian 12: makes a minimal system in a chroot
# (debootstrap), installs the package there with apt as a user would, and runs the
# command of its menu entry from another folder under a virtual X server. Prints the
# package's installed size and leaves a screenshot of the program in the chroot's
# folder. As root; the first argument is the .deb, the second the folder to use.
#
#   scripts/check-package.sh build-deb/vanu-logo-manager_1.0_amd64.deb /tmp/vlm-bookworm
set -euo pipefail
deb=$(readlink -f "$1")
root=$2
mirror=${MIRROR:-http://deb.debian.org/debian}
[[ -f "$deb" ]] || { echo "no package at $1" >&2; exit 1; }
command -v debootstrap >/dev/null || apt-get install -y -q --no-install-recommends debootstrap

if [[ ! -x "$root/usr/bin/apt-get" ]]; then
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
cleanup() { umount "$root/proc" 2>/dev/null || true; }
trap cleanup EXIT
mount -t proc proc "$root/proc"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

cp "$deb" "$root/tmp/"
in_root apt-get update -q
in_root apt-get install -y -q "/tmp/$(basename "$deb")"
echo "Installed-Size: $(in_root dpkg-query -W -f='${Installed-Size}' vanu-logo-manager) KiB"

# Only to look at it: a virtual X server and a screenshot tool.
in_root apt-get install -y -q --no-install-recommends xvfb xauth x11-apps
desktop=$(in_root sh -c 'ls /usr/share/applications/*.desktop' | grep -i vanu)
command=$(in_root sed -n 's/^Exec=//p' "$desktop")
echo "Menu entry $desktop runs: $command"
in_root mkdir -p /root/elsewhere
in_root sh -c "cd /root/elsewhere && xvfb-run -a -s '-screen 0 1024x768x24' sh -c '$command & sleep 8; xwd -root -silent > /tmp/program.xwd; kill \$!'"
echo "Screenshot: $root/tmp/program.xwd"
