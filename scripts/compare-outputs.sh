#!/usr/bin/env bash
# Writes the same set of files with two builds of gyrel-render and compares them byte for byte:
# every picture format for the samples and a few designs, the design text, plots in every format,
# designs read back from those files, sweeps into folders and short animations. For a change that must leave every file as it was (a refactoring), run it
# with the build from before the change and the one after:
#   scripts/compare-outputs.sh OLD/gyrel-render NEW/gyrel-render [WORKDIR]
# Every file's stderr and every exit status are compared too. Prints one line per file that differs or is missing and a closing count; exits 1 on a difference.
set -uo pipefail
if (($# < 2 || $# > 3)); then
  echo "usage: scripts/compare-outputs.sh OLD_GYREL_RENDER NEW_GYREL_RENDER [WORKDIR]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
work=${3:-$(mktemp -d)}
mkdir -p "$work"
design=(--gear1 96 --gear2 35 --hole 7 --copies 3 --turn 15 --pen 2
        --layer 'g1=72; g2=30; hole=6; scale=60; colours=#1f77b4,#d62728')

# One case per line: a file name, then gyrel-render's options (a bash array's words).
cases() {
  for n in 0 1 2 3 4 5 6 7 8 9 10; do
    for f in bmp png svg pdf gyrel; do echo "sample$n.$f --sample $n"; done
    for f in svg pdf plt thr; do echo "plot$n.$f --sample $n --plot"; done
  done
  for f in bmp png svg pdf gyrel; do
    echo "design.$f ${design[*]@Q}"
    echo "white.$f ${design[*]@Q} --background white --size 640x480"
    echo "none.$f --background none --gear1 130 --gear2 31 --side out"
  done
  echo "smooth.png --antialias --sample 3"
  echo "smooth.svg --antialias --sample 3"
  echo "page.svg --page A4 --sample 2"
  echo "page.pdf --page Letter --orientation landscape --sample 2"
  echo "designplot.svg ${design[*]@Q} --plot --page A3"
  echo "designplot.pdf ${design[*]@Q} --plot --page A3"
  echo "designplot.hpgl ${design[*]@Q} --plot"
  echo "designplot.thr ${design[*]@Q}"
  # What earlier cases wrote, read back: a design text, the settings a picture carries, a Save
  # name; then sweeps into folders, one over a design with a background of its own.
  echo "likegyrel.png --like design.gyrel --hole 3 --side out"
  echo "likepng.svg --like white.png --copies 2"
  echo "likepdf.gyrel --like none.pdf"
  echo "Gyrel130044_08501.bmp --sample 0"
  echo "likename.png --like Gyrel130044_08501.bmp --slow 2"
  echo "sweep --gear1 30,40 --turn 0,45 --movement slipping --background '#102030'"
  echo "sweepgyrel --like none.gyrel --hole 3-5 --colours wheel --format gyrel"
  echo "sweepdesign ${design[*]@Q} --sample 1,6 --slow 1,2 --legend off --format svg"
  echo "sweepclash ${design[*]@Q} --sample 1,6 --movement real --format svg"
  for f in gif webp mp4 webm; do
    echo "anim.$f ${design[*]@Q} --animate 1 --fps 4 --size 160x120"
  done
}

run() {  # build, dir
  local bin=$1 dir=$2 name words
  mkdir -p "$dir"
  while read -r name words; do
    eval "local args=($words)"
    (cd "$dir" && "$bin" -q "${args[@]}" -o "$name" >/dev/null 2>"$name.err") ||
      echo "exit $? for $name" >>"$dir/exits"
  done < <(cases)
}

run "$old" "$work/old"
run "$new" "$work/new"
# A PDF carries the time it was made, and a WebM a random segment id; nothing else may differ.
packets() { ffmpeg -v error -i "$1" -map 0 -c copy -f framemd5 - && ffprobe -v error -show_entries format_tags "$1"; }
same_file() {
  case $1 in
    *.webm) cmp -s <(packets "$1") <(packets "$2") ;;
    *.pdf) cmp -s <(sed -E 's/D:[0-9]{14}Z/D:TIME/g; s/(Create|Modify)Date>[^<]*</\1Date></g' "$1") \
                  <(sed -E 's/D:[0-9]{14}Z/D:TIME/g; s/(Create|Modify)Date>[^<]*</\1Date></g' "$2") ;;
    *) cmp -s "$1" "$2" ;;
  esac
}
differ=0 same=0
for f in $(cd "$work/old" && find . -type f | sort); do
  if ! same_file "$work/old/$f" "$work/new/$f"; then
    echo "differs: $f"
    differ=$((differ + 1))
  else
    same=$((same + 1))
  fi
done
for f in $(cd "$work/new" && find . -type f | sort); do
  [[ -e $work/old/$f ]] || { echo "only in the new build: $f"; differ=$((differ + 1)); }
done
echo "$same files the same, $differ differ ($work)"
((differ == 0))
