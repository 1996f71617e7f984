#!/bin/bash
# A small drive for the end-to-end tests: a file system of its own, shown to the programs of the
# tests' Wine prefix as drive S:.
#
#   small_drive.sh mount WINE_STATE_DIR MOUNT_DIR SIZE_MB
#   small_drive.sh unmount WINE_STATE_DIR MOUNT_DIR
#
# Mounting needs root (or sudo without a password). Without it the drive is not made, and the tests
# that need it skip; as root a drive that cannot be made is an error.
set -euo pipefail

if (($# < 3)); then
    echo "usage: $(basename "$0") mount|unmount WINE_STATE_DIR MOUNT_DIR [SIZE_MB]" >&2
    exit 2
fi
action=$1
drive_link=$2/prefix/dosdevices/s:
mount_dir=$3

as_root() {
    if ((EUID == 0)); then
        "$@"
    else
        sudo -n "$@"
    fi
}

take_away() {
    rm -f "$drive_link"
    if mountpoint -q "$mount_dir"; then
        as_root umount "$mount_dir"
    fi
    if [[ -d $mount_dir ]]; then
        rmdir "$mount_dir"
    fi
}

case $action in
mount)
    take_away
    mkdir -p "$mount_dir"
    if ! as_root mount -t tmpfs -o "size=${4}m,mode=0777" tmpfs "$mount_dir"; then
        rmdir "$mount_dir"
        if ((EUID == 0)); then
            echo "small drive: cannot mount a file system on $mount_dir" >&2
            exit 1
        fi
        echo "small drive: not made, mounting needs root; the tests that need it skip"
        exit 0
    fi
    mkdir -p "$(dirname "$drive_link")"
    ln -s "$mount_dir" "$drive_link"
    ;;
unmount)
    take_away
    ;;
*)
    echo "small drive: unknown action $action" >&2
    exit 2
    ;;
esac
