#!/usr/bin/env python3
"""The layers hold in the build.

A probe that includes one header is compiled the way the build compiles a source of one layer:
with that source's own command from compile_commands.json, in the layer's folder, so that a
quoted include searches the layer's folder first, as it does for the layer's own files. It must
find the headers of that layer and those below, and must not find those above: the compiler must
fail because the header is not found, not for another reason. Then no source of src/ climbs out
of its folder with "..", the one way round the include folders.

    check_layers.py BUILD_DIR SOURCE_DIR
"""
import json
import pathlib
import re
import shlex
import subprocess
import sys

build, source = (pathlib.Path(argument).resolve() for argument in sys.argv[1:3])

# Each layer, a source of it whose command is taken, and the headers it must reach and must not.
LAYERS = {
    "render": ("bitmap.cpp", ["render/plane.h"], ["qt/fit.h", "vcl/label.h", "Unit1.h"]),
    "qt": ("fit.cpp", ["render/rgb32.h", "qt/fit.h"], ["vcl/label.h", "Unit1.h"]),
    "vcl": ("form.cpp", ["qt/bitmapview.h", "vcl/label.h"], ["Unit1.h"]),
}

commands = json.loads((build / "compile_commands.json").read_text())


def probe_command(layer_source):
    entry = next((e for e in commands if pathlib.Path(e["file"]) == layer_source), None)
    if entry is None:
        sys.exit(f"no compile command for {layer_source} in {build}/compile_commands.json")
    words = shlex.split(entry["command"])
    kept = [words[0]]
    skip = 0
    for word in words[1:]:
        if skip:
            skip -= 1
        elif word in ("-o", "-MF", "-MT", "-c"):
            skip = 1
        elif word in ("-MD", "-MMD") or word == str(layer_source) or word == entry["file"]:
            pass
        else:
            kept.append(word)
    return kept + ["-fsyntax-only", "-x", "c++", "-"]


def compile_probe(layer, header):
    folder = source / "src" / layer
    command = probe_command(folder / LAYERS[layer][0])
    return subprocess.run(command, cwd=folder, input=f'#include "{header}"\n', text=True,
                          capture_output=True)


failed = False
for layer, (_, reached, refused) in LAYERS.items():
    for header in reached:
        result = compile_probe(layer, header)
        if result.returncode == 0:
            print(f"{layer} reaches {header}, as it must")
        else:
            print(f"{layer} does not reach {header}:\n{result.stderr}")
            failed = True
    for header in refused:
        result = compile_probe(layer, header)
        not_found = re.search(re.escape(header) + r"(: No such file or directory|' file not found)",
                              result.stderr)
        if result.returncode != 0 and not_found:
            print(f"{layer} cannot include {header}, as it must not")
        elif result.returncode == 0:
            print(f"{layer} reaches {header}, a header above it")
            failed = True
        else:
            print(f"{layer} fails on {header} for another reason than its not being found:\n"
                  f"{result.stderr}")
            failed = True

climbing = subprocess.run(["grep", "-rnE", r'#include "([^"]*/)?\.\./', str(source / "src")],
                          text=True, capture_output=True)
if climbing.returncode == 0:
    print(f"includes that climb out of their folder:\n{climbing.stdout}")
    failed = True
elif climbing.returncode != 1:
    print(f"grep failed: {climbing.stderr}")
    failed = True

sys.exit(1 if failed else 0)
