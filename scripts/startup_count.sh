#!/usr/bin/env bash
# Counts the instructions of a start-up under callgrind, a figure free of the machine's load:
# from exec until the window is shown and idle, for quor and for the bare Qt window it is held
# against, with the inclusive counts of the largest items of quor's start.
#
#   scripts/startup_count.sh [quor] [minimal_window]
#
# Both default to the release build's. Each program runs on Qt's offscreen platform unless
# QT_QPA_PLATFORM says otherwise (QT_QPA_PLATFORM=xcb with DISPLAY set for an X server, where the
# window icon is sent; offscreen it never is), with a home folder of its own; it is idle once its
# processor time has not grown for two seconds, and is then ended (callgrind writes its counts as
# the process ends). Needs valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

quor=${1:-build/release/src/quor}
baseline=${2:-build/release/bench/minimal_window}

command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
for program in "$quor" "$baseline"; do
    [ -x "$program" ] || { echo "no $program: build it first (cmake --build --preset release)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

processor_ticks() { # user and system time of process $1, in clock ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo gone
}

# Runs $2 under callgrind until it is idle; the counts go to $work/$1.out.
count() {
    mkdir -p "$work/home-$1"
    HOME="$work/home-$1" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} valgrind --tool=callgrind \
        --callgrind-out-file="$work/$1.out" "$2" >"$work/$1.log" 2>&1 &
    local pid=$! last=-1 now
    while now=$(processor_ticks "$pid") && [ "$now" != "$last" ] && [ "$now" != gone ]; do
        last=$now
        sleep 2
    done
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
    callgrind_annotate --inclusive=yes "$work/$1.out" >"$work/$1.annotated" 2>/dev/null
}

total_of() { # the program's total instructions
    grep -m1 'PROGRAM TOTALS' "$work/$1.annotated" | awk '{ gsub(",", "", $1); print $1 }'
}

count quor "$quor"
count baseline "$baseline"
quor_total=$(total_of quor)
baseline_total=$(total_of baseline)

awk -v q="$quor_total" -v b="$baseline_total" 'BEGIN {
    printf "instructions, quor:             %12d\n", q
    printf "instructions, minimal_window:   %12d\n", b
    printf "against the baseline:           %12.2fx\n", q / b
}'
echo
echo "largest items of quor's start (inclusive instructions):"
items='TForm::TForm\(|TForm1::ReadDescription|Ui_TForm1::setupUi|TForm1::fitTextGroups|fontFitting\(|TRadioButton::fitGroup|QFontDatabase::addApplicationFont\(|FcInitLoadConfigAndFonts|QFontDatabasePrivate::load\(|TImage::setPicture|identifyToDesktop|rawIconImage|QIcon::addFile|QGuiApplication::setWindowIcon|QXcbWindow::setWindowIcon|QWidgetPrivate::setWindowIcon_sys|QImageReader::read\(\)|TForm1::FormCreate|QApplication::QApplication|TApplication::Run|TLabel::followCaptionSize|TLabel::event|TRadioButton::event|TLabel::FitTogether|QFontInfo::family|QLineEdit::QLineEdit\('
grep -E "$items" "$work/quor.annotated" | sed -E 's/ \[.*//; s/\(([0-9. ]+%)\)//; s/\?\?\?://' |
    awk '{ count = $1; $1 = ""; printf "  %12s %s\n", count, $0 }' | head -40
