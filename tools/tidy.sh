#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy on C++ sources, in parallel, using a configured build's
# compile commands.
#   tools/tidy.sh BUILD FILE...     the files given (a header stands for the source of the same name)
# Only sources the build compiles on their own are checked (test sources are compiled in unity units).
# Exits non-zero when a check fires. Run from the top of the tree.
set -euo pipefail
build=${1:?usage: tools/tidy.sh BUILD FILE...}
shift
if ! command -v clang-tidy > /dev/null; then
    echo "tidy: clang-tidy is not installed" >&2
    exit 1
fi
sources=()
for f in "$@"; do
    case "$f" in
        *.cpp) [ -f "$f" ] && sources+=("$f") ;;
        *.h) [ -f "${f%.h}.cpp" ] && sources+=("${f%.h}.cpp") ;;
    esac
done
if [ ${#sources[@]} -eq 0 ]; then
    echo "tidy: no C++ sources to check"
    exit 0
fi
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)
known=()
for f in "${sources[@]}"; do
    if grep -qF "\"file\": \"$(realpath "$f")\"" "$build/compile_commands.json"; then known+=("$f"); fi
done
sources=("${known[@]}")
if [ ${#sources[@]} -eq 0 ]; then
    echo "tidy: no C++ sources to check"
    exit 0
fi
echo "tidy: ${#sources[@]} sources"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$(nproc)" clang-tidy -p "$build" --quiet > "$out" 2>&1 || status=$?
grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|warnings? treated as errors?$|^$' "$out" || true
if [ "$status" -ne 0 ]; then
    echo "tidy: checks fired (see above)"
    exit 1
fi
echo "tidy: clean"
