#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build and run; with
# "--test", also those the tests need; with "--package", those that build its
# Debian package. Only missing packages are installed.
set -euo pipefail

# mtools reaches drives that are FAT disk images; qemu-utils (qemu-img),
# qemu-system-common (qemu-storage-daemon) and fuse3 (fusermount3) export the disk
# images of the emulators' formats as raw files; libxcb lets the program ask an X11
# window manager to bring its window forward.
packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-private-dev libfontconfig-dev
          libimagequant-dev libxcb1-dev fonts-wine fonts-liberation mtools qemu-utils qemu-system-common
          fuse3)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xauth xdotool x11-utils libxcb1-dev openbox)
  # A Wayland compositor with XWayland, and Qt's Wayland platform, for the desktop tests.
  packages+=(weston xwayland qt6-wayland)
  # A FAT image (made by mkfs.vfat, mounted through FUSE) for the file replacement tests.
  packages+=(dosfstools fusefat)
  # The checks of the installed menu entry and AppStream data, and of the Debian
  # package (built with cpack, as --package below needs, and checked by lintian).
  packages+=(desktop-file-utils appstream dpkg-dev file lintian)
  # Disk images with a partition table (sfdisk) for the image drive tests.
  packages+=(fdisk)
fi
if [[ "${1:-}" == "--package" ]]; then
  # cpack's DEB generator finds the libraries the program links with dpkg-shlibdeps,
  # and the programs among the files with file; lintian checks the package.
  packages+=(dpkg-dev file lintian)
fi

# The test command's checks: the formatting (clang-format), the artwork generator
# (python3) and the fuzz targets (clang with libFuzzer and the sanitizers).
if [[ "${1:-}" == "--test" ]]; then
  packages+=(clang-format python3 clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These packages are missing and this user can't install them (not root, no sudo): ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet; refresh them when the first try fails.
if ! "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
