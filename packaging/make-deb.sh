#!/usr/bin/env bash
# make-deb.sh BUILD_DIR OUT_DIR: puts the Debian package vossel_VERSION_ARCH.deb
# together from a built tree and prints its path. Needs dpkg-dev (dpkg-shlibdeps).
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(dirname "$HERE")"
BUILD="$(cd "$1" && pwd)"
OUT="$(mkdir -p "$2" && cd "$2" && pwd)"

VERSION="$(cat "$BUILD/packaging/version")"
ARCH="$(dpkg --print-architecture)"
DEB="$OUT/vossel_${VERSION}_${ARCH}.deb"

STAGE="$(mktemp -d /tmp/vossel-deb.XXXXXX)"
trap 'rm -rf "$STAGE"' EXIT
PKG="$STAGE/vossel"
umask 022
# The icon renderer is a Qt program: a runtime folder of its own keeps it quiet.
export XDG_RUNTIME_DIR="$STAGE/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Programs, stripped as Debian ships them.
install -D -m 0755 "$BUILD/src/app/Vossel" "$PKG/usr/bin/vossel"
install -D -m 0755 "$BUILD/src/setup/vossel-setup" "$PKG/usr/bin/vossel-setup"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$PKG/usr/bin/vossel" "$PKG/usr/bin/vossel-setup"

# What vossel-setup prepares a user's folder from.
SHARE="$PKG/usr/share/vossel"
install -D -m 0644 "$ROOT/data/Vossel.conf" "$SHARE/Vossel.conf"
install -D -m 0644 "$ROOT/data/help/帮助文件.doc" "$SHARE/help/帮助文件.doc"
for p in Logo Login AboutUs; do
  install -D -m 0644 "$ROOT/data/images/$p.svg" "$SHARE/images/$p.svg"
done

install -D -m 0644 "$HERE/vossel.conf" "$PKG/etc/vossel/vossel.conf"
install -D -m 0644 "$HERE/vossel.desktop" "$PKG/usr/share/applications/vossel.desktop"
install -D -m 0644 "$ROOT/data/icons/vossel.svg" "$PKG/usr/share/icons/hicolor/scalable/apps/vossel.svg"
for s in 16 22 24 32 48 64 128 256; do
  d="$PKG/usr/share/icons/hicolor/${s}x${s}/apps"
  install -d -m 0755 "$d"
  "$BUILD/packaging/vossel-render-icon" "$ROOT/data/icons/vossel.svg" "$s" "$d/vossel.png"
  chmod 0644 "$d/vossel.png"
done

install -d -m 0755 "$PKG/usr/share/man/man1" "$PKG/usr/share/doc/vossel"
for m in vossel vossel-setup; do
  gzip -9n <"$HERE/$m.1" >"$PKG/usr/share/man/man1/$m.1.gz"
done
install -m 0644 "$HERE/copyright" "$PKG/usr/share/doc/vossel/copyright"
WHEN="$(git -C "$ROOT" log -1 --format=%aD 2>/dev/null || date -R)"
sed -e "s/@VERSION@/$VERSION/" -e "s/@DATE@/$WHEN/" "$HERE/changelog" \
  | gzip -9n >"$PKG/usr/share/doc/vossel/changelog.gz"
chmod 0644 "$PKG"/usr/share/man/man1/*.gz "$PKG/usr/share/doc/vossel/changelog.gz"

# Depends: the libraries the programs link, found by dpkg-shlibdeps, and the
# plug-ins, translations and font Qt loads at run time.
mkdir -p "$STAGE/debian"
printf 'Source: vossel\n\nPackage: vossel\nArchitecture: any\n' >"$STAGE/debian/control"
SHLIBS="$(cd "$STAGE" && dpkg-shlibdeps -O -e vossel/usr/bin/vossel -e vossel/usr/bin/vossel-setup 2>/dev/null \
  | sed -n 's/^shlibs:Depends=//p')"
[ -n "$SHLIBS" ] || { echo "make-deb: dpkg-shlibdeps found no libraries" >&2; exit 1; }

install -d -m 0755 "$PKG/DEBIAN"
SIZE="$(du -sk --exclude=DEBIAN "$PKG" | cut -f1)"
cat >"$PKG/DEBIAN/control" <<CONTROL
Package: vossel
Version: $VERSION
Architecture: $ARCH
Maintainer: Vossel developers <maintainers@vossel.example>
Installed-Size: $SIZE
Depends: $SHLIBS, libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk
Recommends: libqt6sql6-odbc, tdsodbc, xdg-utils
Section: misc
Priority: optional
Homepage: https://www.vossel.example/
Description: office application for small trading and manufacturing firms
 Vossel (商务办公系统) keeps quotations and contracts with their lines and
 charges, a dozen registers, master data, operators and roles with
 fine-grained rights, an operation log, report templates, Excel import and
 export and backups. The interface is in Simplified Chinese.
 .
 It runs on an embedded SQLite database by default, or on a PostgreSQL or
 SQL Server database shared by several workstations. Each user's data lives
 in \$XDG_DATA_HOME/vossel, prepared at the first start.
CONTROL
echo /etc/vossel/vossel.conf >"$PKG/DEBIAN/conffiles"
chmod 0644 "$PKG/DEBIAN/control" "$PKG/DEBIAN/conffiles"
(cd "$PKG" && find . -path ./DEBIAN -prune -o -path ./etc -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z \
  | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$PKG/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$PKG" "$DEB" >/dev/null
echo "$DEB"
