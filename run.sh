#!/usr/bin/env bash
# Installs what is missing, builds PelvorPOS 360 (Release) and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/install_deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELVOR_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target pelvorpos
exec ./build/release/src/pelvorpos "$@"
