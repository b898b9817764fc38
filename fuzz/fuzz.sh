#!/usr/bin/env bash
# Runs one libFuzzer target with its seeds, dictionary, options and kept corpus.
#
#   fuzz/fuzz.sh FUZZER [libFuzzer flags...]
#
# FUZZER is a built target, e.g. build-fuzz/fuzz/textsdb_fuzz; for its name
# NAME the run uses
#   fuzz/seeds/NAME/     tiny hand-made inputs (never changed by a run)
#   fuzz/corpus/NAME/    the kept corpus (minimised inputs found by earlier runs)
#   fuzz/dict/NAME.dict  the format's tokens
#   fuzz/NAME.options    libFuzzer flags, one "-flag=value" a line (-max_len)
# and works on a scratch copy of the seeds and the kept corpus, so a run
# changes nothing in the tree. With FUZZ_KEEP=1 the inputs it finds are merged
# into the kept corpus afterwards (-merge=1, so only inputs that add coverage
# beyond the seeds stay). Crashing inputs land in FUZZER's folder as
# artifacts/NAME-crash-*. Examples:
#   fuzz/fuzz.sh build-fuzz/fuzz/textsdb_fuzz -max_total_time=20      (CI)
#   FUZZ_KEEP=1 nice fuzz/fuzz.sh build-fuzz/fuzz/textsdb_fuzz -runs=1000000
set -euo pipefail

if [ $# -lt 1 ]; then
  sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
fuzzer=$(realpath "$1")
shift
name=$(basename "$fuzzer")
here=$(cd "$(dirname "$0")" && pwd)
seeds=$here/seeds/$name
kept=$here/corpus/$name
dict=$here/dict/$name.dict
artifacts=$(dirname "$fuzzer")/artifacts
mkdir -p "$artifacts" "$kept"

# A small quarantine: the readers allocate many small strings per input, and
# the default 256 MB quarantine costs more in page faults than the fuzzing.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}

options=()
if [ -f "$here/$name.options" ]; then
  while read -r line; do
    case "$line" in -*) options+=("$line") ;; esac
  done <"$here/$name.options"
fi
[ -f "$dict" ] && options+=("-dict=$dict")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/cantrix-$name.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/run"
[ -d "$seeds" ] && cp -r "$seeds/." "$scratch/run/"
cp -r "$kept/." "$scratch/run/"

"$fuzzer" "${options[@]}" -artifact_prefix="$artifacts/$name-" -print_final_stats=1 \
  "$@" "$scratch/run"

if [ "${FUZZ_KEEP:-0}" = 1 ]; then
  # Merge into a folder that holds the seeds already, then keep what is new.
  mkdir "$scratch/merged"
  [ -d "$seeds" ] && cp -r "$seeds/." "$scratch/merged/"
  "$fuzzer" "${options[@]}" -merge=1 "$scratch/merged" "$kept" "$scratch/run" 2>&1 | tail -n 1
  if [ -d "$seeds" ]; then
    for seed in "$seeds"/*; do
      rm -f "$scratch/merged/$(basename "$seed")"
    done
  fi
  rm -rf "$kept"
  mkdir -p "$kept"
  cp -r "$scratch/merged/." "$kept/"
  echo "Kept corpus of $name: $(find "$kept" -type f | wc -l) files, $(du -sh "$kept" | cut -f1)"
fi
