#!/usr/bin/env bash
# Starts the real program once on a virtual X display and checks that its
# main window "Brixel Sensor" (1172 pixels wide) appears and that no QML
# warning reaches standard error.
#
# Start-up sets QT_LOGGING_RULES "qml=false": that silences the scene's
# console.log() output, not the QML engine's warnings (TypeError,
# ReferenceError, binding loops, pictures that cannot be opened), which are
# printed with their source location ("qrc:/main.qml:12: ...") and are what
# this test looks for.
set -u
program=$1

if [ -z "${BRIXEL_IN_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" env BRIXEL_IN_XVFB=1 bash "$0" "$@"
fi

stderr_file=$(mktemp)
trap 'rm -f "$stderr_file"' EXIT

"$program" 2>"$stderr_file" &
pid=$!

shown=""
for _ in $(seq 1 600); do
  if xwininfo -root -tree | grep -Eq '"Brixel Sensor".* 1172x[0-9]+'; then
    shown=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done

status=0
if [ -z "$shown" ]; then
  echo "FAIL: no main window titled \"Brixel Sensor\" within 60 s"
  xwininfo -root -tree | grep -v '(has no name)'
  status=1
fi
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" 2>/dev/null
else
  echo "FAIL: the program ended on its own"
  status=1
fi

if grep -Eq 'qrc:/|file:/|TypeError|ReferenceError|SyntaxError|Binding loop|QML [A-Za-z]+:' "$stderr_file"; then
  echo "FAIL: QML warnings on standard error:"
  status=1
fi
cat "$stderr_file"
[ "$status" -eq 0 ] && echo "PASS: main window shown, no QML warning"
exit "$status"
