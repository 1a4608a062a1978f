#!/usr/bin/env bash
# Runs the fuzz targets of a fuzzing build (-DLH_FUZZ=ON) and prints, per target, the executions, the
# time, the coverage and the findings. Exits 1 when any target found something (a crash, a sanitizer
# report, a leak, a timeout or running out of memory), 2 on a usage error.
#
#   tests/fuzz/run.sh BUILD_DIR SECONDS_EACH [TARGET...]     (all targets when none are named)
#
# FUZZ_PARALLEL (default 1) targets run at once, each in one process. A target starts from its seeds
# (tests/fuzz/corpus/TARGET and the asset folders named below, never written to) and from what earlier
# runs found, kept in BUILD_DIR/fuzz/corpus/TARGET; findings land in BUILD_DIR/fuzz/findings/TARGET and
# the output in BUILD_DIR/fuzz/logs/TARGET.log. FUZZ_ARGS adds libFuzzer options to every run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -lt 2 ]; then
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
all=(scene_loader template_loader input_script schedule_reader promotion_list text_table voice_table armature_file clip_file)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

# Seeds beyond the crafted ones: the real files of the kind the target reads.
seeds_of() {
    case $1 in
    scene_loader) echo "$root/assets/scenes" ;;
    template_loader) echo "$root/assets/templates $root/assets/templates/celebrations" ;;
    input_script) echo "$root/tests/playthrough/scripts" ;;
    promotion_list) echo "$root/assets/Config/Oppo $root/assets/Config/Vivo $root/assets/Config/XiaoMi" ;;
    text_table) echo "$root/assets/LanguageLocalization" ;;
    voice_table) echo "$root/assets/voices" ;;
    armature_file) echo "$root/assets/armatures" ;;
    clip_file) echo "$root/assets/clips" ;;
    esac
}
dict_of() {
    case $1 in
    schedule_reader) echo "$here/xml.dict" ;;
    text_table | voice_table) echo "$here/tsv.dict" ;;
    *) echo "$here/json.dict" ;;
    esac
}

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

run_one() {
    local t=$1 exe="$build/tests/fuzz/fuzz_$1"
    local corpus="$build/fuzz/corpus/$t" findings="$build/fuzz/findings/$t" log="$build/fuzz/logs/$t.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    if [ ! -x "$exe" ]; then
        echo "no fuzz target $exe (build the fuzz-targets target of a -DLH_FUZZ=ON build)" > "$log"
        return 0
    fi
    local seeds=("$here/corpus/$t")
    for s in $(seeds_of "$t"); do seeds+=("$s"); done
    # A bounded run: each input at most 10 s and 2 GB, the whole run SECONDS.
    # shellcheck disable=SC2086
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 -print_final_stats=1 \
        -dict="$(dict_of "$t")" -artifact_prefix="$findings/" ${FUZZ_ARGS:-} "$corpus" "${seeds[@]}" > "$log" 2>&1 || true
}
export -f run_one seeds_of dict_of
export build seconds here root

start=$SECONDS
printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_PARALLEL:-1}" -I{} bash -c 'run_one "$@"' _ {}

found=0
printf '%-16s %12s %8s %8s %7s %7s %8s  %s\n' target executions seconds exec/s cov corpus rss_mb findings
for t in "${targets[@]}"; do
    log="$build/fuzz/logs/$t.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n 1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")
    corp=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<< "$last")
    n=$(find "$build/fuzz/findings/$t" -type f | wc -l)
    # No final statistics: the target stopped on a finding or did not start.
    if [ -z "$execs" ] && [ "$n" -eq 0 ]; then n="did not finish (see $log)"; found=1; fi
    [ "$n" != 0 ] && found=1
    printf '%-16s %12s %8s %8s %7s %7s %8s  %s\n' "$t" "${execs:--}" "${took:--}" "${rate:--}" "${cov:--}" "${corp:--}" "${rss:--}" "$n"
done
echo "fuzzing took $((SECONDS - start)) s"
if [ "$found" -ne 0 ]; then
    echo "FINDINGS: see $build/fuzz/findings and $build/fuzz/logs" >&2
    for f in "$build"/fuzz/findings/*/*; do [ -f "$f" ] && echo "  $f" >&2; done
    exit 1
fi
