#!/usr/bin/env bash
# package-test.sh BUILD_DIR: builds the Debian package from BUILD_DIR and checks
# its contents, lintian's verdict (when installed), an install into a throwaway
# root, the first start of a user with an empty home, and a reinstall that
# keeps that user's data. Exit 77: the tools are missing (skipped).
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="$(cd "$1" && pwd)"

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

for t in dpkg-deb dpkg-shlibdeps strip; do
  command -v "$t" >/dev/null || skip "$t not installed"
done

WORK="$(mktemp -d /tmp/vossel-package-test.XXXXXX)"
APP_PID=""
cleanup() {
  [ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
chmod 755 "$WORK"

DEB="$("$ROOT/packaging/make-deb.sh" "$BUILD" "$WORK/out")"
VERSION="$(cat "$BUILD/packaging/version")"
[ "$(basename "$DEB")" = "vossel_${VERSION}_$(dpkg --print-architecture).deb" ] || fail "package named $DEB"

# --- contents
dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./|/|' >"$WORK/files"
for f in /usr/bin/vossel /usr/bin/vossel-setup /usr/share/vossel/Vossel.conf /usr/share/vossel/images/Logo.svg \
  "/usr/share/vossel/help/帮助文件.doc" /usr/share/applications/vossel.desktop \
  /usr/share/icons/hicolor/48x48/apps/vossel.png /usr/share/icons/hicolor/256x256/apps/vossel.png \
  /usr/share/icons/hicolor/scalable/apps/vossel.svg /usr/share/man/man1/vossel.1.gz \
  /usr/share/man/man1/vossel-setup.1.gz /usr/share/doc/vossel/copyright /etc/vossel/vossel.conf; do
  grep -qxF "$f" "$WORK/files" || fail "$f missing from the package"
done
if grep -E '(Links\.dll|Vossel\.mdb)$' "$WORK/files"; then fail "the package carries a user's data file"; fi
dpkg-deb -c "$DEB" | awk '$2 != "root/root" {print; bad=1} END {exit bad}' || fail "files not owned by root"

DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
for d in libc6 libqt6core6 libqt6widgets6 libqt6sql6-sqlite libsodium23 fonts-wqy-microhei; do
  [[ ",$DEPENDS," =~ [,\ ]$d[\ ,\(] ]] || fail "Depends lacks $d: $DEPENDS"
done
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "version"
dpkg-deb --ctrl-tarfile "$DEB" | tar -xO ./conffiles | grep -qx /etc/vossel/vossel.conf || fail "conffiles"
if dpkg-deb --ctrl-tarfile "$DEB" | tar -t | grep -E 'rm$|inst$'; then
  fail "maintainer scripts: nothing of a user's may be touched on upgrade or removal"
fi

dpkg-deb -x "$DEB" "$WORK/look"
for s in 16 22 24 32 48 64 128 256; do
  # PNG width and height: big-endian words at bytes 16 and 20.
  size="$(od --endian=big -An -tu4 -j16 -N8 "$WORK/look/usr/share/icons/hicolor/${s}x${s}/apps/vossel.png" | xargs)"
  [ "$size" = "$s $s" ] || fail "icon ${s}x$s has the size $size"
done
DESKTOP="$WORK/look/usr/share/applications/vossel.desktop"
grep -q '^Name=.*商务办公系统' "$DESKTOP" && grep -q '^GenericName=[A-Za-z ]*$' "$DESKTOP" \
  && grep -q '^Categories=.*Office;' "$DESKTOP" || fail "desktop entry names and category"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$DESKTOP" || fail "desktop-file-validate"
else
  echo "note: desktop-file-validate not installed, entry not validated"
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error "$DEB" || fail "lintian reports errors"
else
  echo "note: lintian not installed, package not checked by it"
fi

# --- install, first start, reinstall, purge in a throwaway root (dpkg needs root)
if [ "$(id -u)" -ne 0 ]; then
  echo "note: not root, install and start not tested"
  exit 0
fi
R="$WORK/root"
mkdir -p "$R/var/lib/dpkg/info" "$R/var/lib/dpkg/updates"
touch "$R/var/lib/dpkg/status"
DPKG=(dpkg --root="$R" --log=/dev/null --force-depends)
# The throwaway root has none of the dependencies: dpkg's warnings about them go to a log.
"${DPKG[@]}" -i "$DEB" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i"; }

USER_NAME=nobody
id "$USER_NAME" >/dev/null 2>&1 || skip "no user $USER_NAME to start the program as"
HOME_DIR="$WORK/home"
mkdir -m 700 "$HOME_DIR"
chown "$USER_NAME" "$HOME_DIR"
DATA="$HOME_DIR/.local/share/vossel"

# Starts the installed program as the user until it shows the login window.
start_until_login() {
  local log="$1"
  runuser -u "$USER_NAME" -- env -i HOME="$HOME_DIR" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    QT_LOGGING_RULES="vossel.start.info=true" "$R/usr/bin/vossel" >"$log" 2>&1 &
  APP_PID=$!
  local i
  for i in $(seq 1 240); do
    if grep -q "login window shown" "$log"; then
      kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true; APP_PID=""
      return 0
    fi
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.5
  done
  cat "$log" >&2
  fail "the login window was not shown"
}

start_until_login "$WORK/first.log"
grep -qF "program folder $DATA" "$WORK/first.log" || fail "not started on $DATA: $(cat "$WORK/first.log")"
for f in Links.dll Database/Vossel.mdb Images/Logo.bmp Images/Login.bmp Images/AboutUs.bmp Vossel.conf 帮助文件.doc; do
  [ -s "$DATA/$f" ] || fail "$DATA/$f not prepared"
  [ "$(stat -c %U "$DATA/$f")" = "$USER_NAME" ] || fail "$DATA/$f not the user's own"
done
[ "$(stat -c %a "$DATA")" = 700 ] || fail "$DATA open to others"
cmp -s "$R/usr/share/vossel/Vossel.conf" "$DATA/Vossel.conf" || fail "settings not taken from /usr/share/vossel"

# The user's data as a firm would have it, then the package again over itself.
runuser -u "$USER_NAME" -- sqlite3 "$DATA/Database/Vossel.mdb" "create table FirmData(x); insert into FirmData values('测试')"
before="$(cd "$DATA" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)"
"${DPKG[@]}" -i "$DEB" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i over itself"; }
after="$(cd "$DATA" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)"
[ "$before" = "$after" ] || fail "reinstalling changed the user's data"
start_until_login "$WORK/second.log"
grep -q "prepared" "$WORK/second.log" && fail "the second start prepared the folder again"
after="$(cd "$DATA" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)"
[ "$before" = "$after" ] || fail "the second start changed the user's data"

"${DPKG[@]}" --purge vossel >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg --purge"; }
[ ! -e "$R/usr/bin/vossel" ] && [ ! -e "$R/etc/vossel/vossel.conf" ] || fail "purge left the package's files"
after="$(cd "$DATA" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)"
[ "$before" = "$after" ] || fail "purging touched the user's data"
echo "package test passed: $DEB"
