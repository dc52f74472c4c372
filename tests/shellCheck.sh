# Shared by the shell checks (sourced, not run): a temporary folder $work,
# removed at exit, and the verdicts fail (ends the check) and pass (counts).
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
fail() { echo "FAIL: $*"; exit 1; }
pass() { echo "ok: $*"; passed=$((passed + 1)); }
