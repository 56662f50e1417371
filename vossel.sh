#!/usr/bin/env bash
# Vossel's two commands:
#   ./vossel.sh run    install what is missing, build, prepare the program folder, start
#   ./vossel.sh test   install what is missing, build, run every test (with a throwaway PostgreSQL)
#   ./vossel.sh bench  install what is missing, build, run every benchmark and print one table of ratios
#   ./vossel.sh deb    install what is missing, build, make vossel_VERSION_ARCH.deb here and check it with lintian
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="$ROOT/build"
PROGRAM="$ROOT/program"

PACKAGES=(
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  qt6-svg-dev qt6-translations-l10n libgl-dev libxkbcommon-dev
  cmake ninja-build ccache pkg-config g++ make lld
  libsqlite3-dev sqlite3 libxlsxwriter-dev libfreexl-dev libzint-dev libsodium-dev libssl-dev libzip-dev
  unixodbc-dev tdsodbc postgresql fonts-wqy-microhei xvfb xauth poppler-utils
  libgtest-dev libgmock-dev libbenchmark-dev
)

# What ./vossel.sh deb needs besides.
DEB_PACKAGES=(dpkg-dev binutils lintian desktop-file-utils)

say() { printf '%s\n' "vossel: $*" >&2; }

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing: ${missing[*]}"
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { say "need root or sudo to install packages"; exit 1; }
    SUDO="sudo"
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build() {
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  # Paths below the checkout are hashed relative to it, so several checkouts share objects.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
  # The build folder's own path stays out of the hash too (debug builds hash it by default),
  # so the precompiled headers, and every object built on them, are shared between checkouts.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # Arguments: the targets to build (default: all).
  cmake --build "$BUILD" --parallel "$(nproc)" ${1:+--target "$@"}
}

prepare_program() {
  mkdir -p "$PROGRAM"
  cp -f "$BUILD/src/app/Vossel" "$PROGRAM/Vossel"
  QT_QPA_PLATFORM=offscreen "$BUILD/src/setup/vossel-setup" program "$PROGRAM"
}

PG_DIR=""
start_postgres() {
  local PGBIN
  PGBIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  [ -x "$PGBIN/initdb" ] || { say "PostgreSQL server programs not found"; return 1; }
  PG_DIR="$(mktemp -d /tmp/vossel-pg.XXXXXX)"
  local RUN=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$PG_DIR"
    RUN=(runuser -u postgres --)
  fi
  chmod 700 "$PG_DIR"
  "${RUN[@]}" "$PGBIN/initdb" -D "$PG_DIR/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
  "${RUN[@]}" "$PGBIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 30 \
    -o "-c listen_addresses='' -k $PG_DIR -c fsync=off -c max_connections=50" start >/dev/null
  export VOSSEL_PG_HOST="$PG_DIR" VOSSEL_PG_USER=postgres
  PG_RUN=("${RUN[@]}")
  PG_BIN="$PGBIN"
}

stop_postgres() {
  [ -n "$PG_DIR" ] || return 0
  "${PG_RUN[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
  PG_DIR=""
}

cmd_test() {
  install_packages
  build
  # The test programs of this run make the default program folder and the
  # PostgreSQL template once, here, instead of once per test.
  VOSSEL_TEST_SHARED="$(mktemp -d /tmp/vossel-tests.XXXXXX)"
  export VOSSEL_TEST_SHARED
  trap 'stop_postgres; rm -rf "$VOSSEL_TEST_SHARED"' EXIT
  start_postgres
  cd "$BUILD"
  # Extra arguments go to ctest (for example -R to run some tests only).
  QT_QPA_PLATFORM=offscreen ctest --no-tests=error --output-on-failure --timeout 600 -j "$(nproc)" "$@"
}

cmd_bench() {
  install_packages python3
  local targets
  targets=$(cut -f1 "$ROOT/bench/pairs.tsv" | grep -v '^#' | sort -u)
  # shellcheck disable=SC2086
  build $targets
  say "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  # Argument: repetitions of each benchmark (default 3); the ratio is of the medians.
  python3 "$ROOT/bench/ratios.py" "$BUILD" "${1:-3}"
}

cmd_deb() {
  install_packages "${DEB_PACKAGES[@]}"
  build Vossel vossel-setup vossel-render-icon
  local deb
  deb="$("$ROOT/packaging/make-deb.sh" "$BUILD" "$ROOT")"
  lintian --fail-on error "$deb" >&2
  say "built $deb"
}

cmd_run() {
  install_packages
  build
  prepare_program
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    say "no display: set DISPLAY (or run under xvfb-run) to start the program in $PROGRAM"
    exit 1
  fi
  cd "$PROGRAM"
  exec ./Vossel "$@"
}

case "${1:-}" in
  run) shift; cmd_run "$@" ;;
  test) shift; cmd_test "$@" ;;
  bench) shift; cmd_bench "$@" ;;
  deb) shift; cmd_deb ;;
  *) echo "usage: $0 run|test|bench|deb" >&2; exit 2 ;;
esac
