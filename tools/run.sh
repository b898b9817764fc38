#!/usr/bin/env bash
# Builds The Cantrix and starts it on its bundled database.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target Cantrix -j"$(nproc)"
exec build/cantrix/Cantrix
