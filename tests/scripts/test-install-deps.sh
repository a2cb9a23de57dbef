#!/usr/bin/env bash
# Runs scripts/install-deps against stubs of apt-get, dpkg-query and systemctl, with a policy file
# and a package list of its own: nothing is installed, and neither the system's policy file nor any
# process but the ones this test starts is touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/reelnest-install-deps-XXXXXX")
# The server's stand-in: a copy of sleep under a name no real process has.
fake_name="rnfakefb$$"
started_pids=()
passed=0
failed=0

cleanup() {
  local status=$?
  local pid
  for pid in "${started_pids[@]}" $(cat "$work"/state/started.pid 2>/dev/null || true); do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

mkdir -p "$work/bin"
cp "$(command -v sleep)" "$work/bin/$fake_name"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package=${!#}
if grep -qx "$package" "$STATE/installed" 2>/dev/null; then
  printf 'install ok installed'
else
  echo "dpkg-query: no packages found matching $package" >&2
  exit 1
fi
STUB

cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STATE/calls"
if [ "$1" = install ]; then
  # What a package's scripts would find: the policy file and what it answers.
  if [ -x "$POLICY" ]; then
    "$POLICY" firebird3.0 start && echo "policy allows" >>"$STATE/calls" || echo "policy refuses $?" >>"$STATE/calls"
  else
    echo "no policy" >>"$STATE/calls"
  fi
  echo "frontend ${DEBIAN_FRONTEND:-}" >>"$STATE/calls"
  if [ -e "$STATE/starts-service" ]; then
    nohup "$FAKE_SERVER" 300 >/dev/null 2>&1 &
    echo $! >>"$STATE/started.pid"
    touch "$STATE/unit-active"
  fi
  if [ -e "$STATE/install-fails" ]; then
    exit 100
  fi
  for argument in "$@"; do
    case "$argument" in install | -*) ;; *) echo "$argument" >>"$STATE/installed" ;; esac
  done
fi
STUB

cat >"$work/bin/systemctl" <<'STUB'
#!/usr/bin/env bash
echo "systemctl $*" >>"$STATE/calls"
if [ "$1" = is-active ]; then
  [ -e "$STATE/unit-active" ]
fi
STUB
chmod +x "$work/bin/"*

printf '# a note\nalpha\n\nbeta\n' >"$work/packages.txt"

# Runs install-deps in a fresh state; "$@" are set-up steps (policy, installed, starts-service,
# install-fails, unit-active). Leaves the exit status in $status.
run_install() {
  rm -rf "$work/state" "$work/policy-rc.d"
  mkdir -p "$work/state"
  local step
  for step in "$@"; do
    case "$step" in
      policy) printf '#!/bin/sh\n# the image'"'"'s own\nexit 101\n' >"$work/policy-rc.d" && chmod +x "$work/policy-rc.d" ;;
      installed) printf 'alpha\nbeta\n' >"$work/state/installed" ;;
      *) touch "$work/state/$step" ;;
    esac
  done
  cp "$work/policy-rc.d" "$work/policy-before" 2>/dev/null || rm -f "$work/policy-before"
  status=0
  STATE="$work/state" POLICY="$work/policy-rc.d" FAKE_SERVER="$work/bin/$fake_name" \
    REELNEST_APT_GET="$work/bin/apt-get" REELNEST_DPKG_QUERY="$work/bin/dpkg-query" \
    REELNEST_SYSTEMCTL="$work/bin/systemctl" REELNEST_POLICY_RC="$work/policy-rc.d" \
    REELNEST_PACKAGES="$work/packages.txt" REELNEST_SERVICE_PROCESS="$fake_name" REELNEST_SUDO="" \
    "$root/scripts/install-deps" >"$work/output" 2>&1 || status=$?
}

check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok - $name"
  else
    failed=$((failed + 1))
    echo "not ok - $name"
    sed 's/^/    /' "$work/output" "$work/state/calls" 2>/dev/null || true
  fi
}

called() { grep -qxF "$1" "$work/state/calls" 2>/dev/null; }
not_called() { ! called "$1"; }
policy_unchanged() { cmp -s "$work/policy-before" "$work/policy-rc.d"; }
# Alive and not a zombie; a process that was sent a signal gets up to five seconds to end.
alive() { [ -e "/proc/$1" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null; }
ended() {
  local waited=0
  while alive "$1" && [ "$waited" -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  ! alive "$1"
}

run_install
check "without a policy file: exit status 0" [ "$status" = 0 ]
check "without a policy file: the missing packages are installed" called "apt-get install -y -qq --no-install-recommends alpha beta"
check "without a policy file: services are refused during the installation" called "policy refuses 101"
check "without a policy file: the one written for the installation is removed" [ ! -e "$work/policy-rc.d" ]
check "the installation runs without questions" called "frontend noninteractive"

run_install policy
check "with a policy file: exit status 0" [ "$status" = 0 ]
check "with a policy file: the packages are installed" called "apt-get install -y -qq --no-install-recommends alpha beta"
check "with a policy file: it is left as it was" policy_unchanged

run_install installed
check "nothing missing: exit status 0" [ "$status" = 0 ]
check "nothing missing: apt-get is not run" [ ! -e "$work/state/calls" ]

run_install install-fails
check "failed installation without a policy file: its status is kept" [ "$status" = 100 ]
check "failed installation without a policy file: the written one is removed" [ ! -e "$work/policy-rc.d" ]
run_install policy install-fails
check "failed installation with a policy file: its status is kept" [ "$status" = 100 ]
check "failed installation with a policy file: it is left as it was" policy_unchanged

# A server of the user's runs before the installation; the installation starts another.
"$work/bin/$fake_name" 300 &
users_server=$!
started_pids+=("$users_server")
run_install starts-service
installs_server=$(cat "$work/state/started.pid")
check "service started by the installation: exit status 0" [ "$status" = 0 ]
check "service started by the installation: its process is stopped" ended "$installs_server"
check "service started by the installation: its unit is stopped" called "systemctl stop firebird3.0"
check "the user's server keeps running" alive "$users_server"
run_install starts-service unit-active
check "a unit active before the installation is left running" not_called "systemctl stop firebird3.0"

echo "install-deps: $passed passed, $failed failed"
[ "$failed" = 0 ]
