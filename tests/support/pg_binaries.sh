# Sourced by the scripts that run PostgreSQL servers of their own (the tests'
# fixture, a test's private server, the load harness's server): finds the
# newest installed server binaries ($bindir) and gives as_owner, which runs a
# command as the server's user when started as root.
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "PostgreSQL server binaries are not installed (package postgresql)." >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
